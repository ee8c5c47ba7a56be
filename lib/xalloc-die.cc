// Memory exhaustion.
#include "xmalloc.hh"

#include <cstdlib>
#include <libintl.h>
#include <new>

#include "progname.hh"

// Prints the message as a fatal error; abort backs the noreturn promise if program_error returns.
void
xalloc_die ()
{
  program_error (exit_failure, 0, "%s", gettext ("memory exhausted"));
  abort ();
}

void
xalloc_set_new_handler ()
{
  std::set_new_handler (xalloc_die);
}
