// The output step: turns the grammar and the tables into muscles and runs
// the macro processor over the data directory's files.
#include "output.hh"

#include "system.hh"

char const *
pkgdatadir ()
{
  char const *cp = getenv ("QUARN_PKGDATADIR");
  return cp ? cp : QUARN_PKGDATADIR_DEFAULT;
}
