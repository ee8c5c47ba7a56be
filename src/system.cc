// Process-wide helpers declared in system.hh.
#include "system.hh"

void
quarn_assert_fail (char const *cond, char const *file, int line)
{
  fflush (stdout);
  fprintf (stderr, "%s:%d: assertion failed: %s\n", file, line, cond);
  abort ();
}
