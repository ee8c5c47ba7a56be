// Reading and writing the system error number.
#include "get-errno.hh"

#include <cerrno>

int
get_errno ()
{
  return errno;
}

void
set_errno (int e)
{
  errno = e;
}
