// Moving a descriptor off the standard ones.
#include "fd-safer.hh"

#include <cerrno>
#include <unistd.h>

#include "dup-safer.hh"

int
fd_safer (int fd)
{
  if (STDIN_FILENO <= fd && fd <= STDERR_FILENO)
    {
      int f = dup_safer (fd);
      int e = errno;
      close (fd);
      errno = e;
      fd = f;
    }
  return fd;
}
