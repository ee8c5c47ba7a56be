// The exit check of standard output and standard error.
#include "closeout.hh"

#include <cerrno>
#include <cstdio>
#include <libintl.h>
#include <unistd.h>

#include "close-stream.hh"
#include "progname.hh"
#include "quotearg.hh"

namespace
{
char const *file_name;
bool ignore_EPIPE;
}

void
close_stdout_set_file_name (char const *file)
{
  file_name = file;
}

void
close_stdout_set_ignore_EPIPE (bool ignore)
{
  ignore_EPIPE = ignore;
}

void
close_stdout ()
{
  if (close_stream (stdout) != 0 && !(ignore_EPIPE && errno == EPIPE))
    {
      char const *write_error = gettext ("write error");
      // Standard output is closed: the report must not flush it.
      if (file_name)
        program_error_unflushed (errno, "%s: %s", quotearg_colon (file_name),
                                 write_error);
      else
        program_error_unflushed (errno, "%s", write_error);
      _exit (exit_failure);
    }
  if (close_stream (stderr) != 0)
    _exit (exit_failure);
}
