// Memory exhaustion.
#include "xmalloc.hh"

#include <cstdlib>
#include <libintl.h>

#include "progname.hh"

void
xalloc_die ()
{
  program_error (exit_failure, 0, "%s", gettext ("memory exhausted"));
  abort ();
}
