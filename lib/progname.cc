// Program name and system-error reports.
#include "progname.hh"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

// Keeps the program name taken from argv[0], prints error reports on standard error under that
// name, and ends the process. Both public report functions hand their arguments to one shared
// formatter; program_error then leaves through program_exit when its status is nonzero.
char const *program_name = nullptr;
int const exit_failure = 1;
void (*program_exit_hook) (int status) = nullptr;

void
set_program_name (char const *argv0)
{
  if (!argv0)
    {
      fputs ("A NULL argv[0] was passed through an exec system call.\n",
             stderr);
      abort ();
    }
  // A program run from a libtool build tree lives in ".libs/" and carries
  // the "lt-" prefix; report it under its real name.
  char const *slash = strrchr (argv0, '/');
  char const *base = slash ? slash + 1 : argv0;
  // The length test keeps base - 7 inside the string. "/b/.libs/lt-quarn" gives "quarn"; outside
  // such a directory the whole argv[0] is kept, path included.
  if (base - argv0 >= 7 && strncmp (base - 7, "/.libs/", 7) == 0)
    {
      argv0 = base;
      if (strncmp (base, "lt-", 3) == 0)
        argv0 = base + 3;
    }
  program_name = argv0;
}

void
program_exit (int status)
{
  if (program_exit_hook)
    program_exit_hook (status);
  exit (status);
}

namespace
{
void
report (int errnum, char const *format, va_list args)
{
  fprintf (stderr, "%s: ", program_name ? program_name : "quarn");
  vfprintf (stderr, format, args);
  if (errnum)
    {
      char const *s = strerror (errnum);
      fprintf (stderr, ": %s", s ? s : gettext ("Unknown system error"));
    }
  putc ('\n', stderr);
  fflush (stderr);
}
}

void
program_error (int status, int errnum, char const *format, ...)
{
  // Text already buffered for standard output has to come out before the report.
  fflush (stdout);
  va_list args;
  va_start (args, format);
  report (errnum, format, args);
  va_end (args);
  if (status)
    program_exit (status);
}

void
program_error_unflushed (int errnum, char const *format, ...)
{
  va_list args;
  va_start (args, format);
  report (errnum, format, args);
  va_end (args);
}
