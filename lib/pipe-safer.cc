// Pipes whose ends are off the standard descriptors.
#include "pipe-safer.hh"

#include <cerrno>
#include <unistd.h>

#include "fd-safer.hh"

int
pipe_safer (int fd[2])
{
  if (pipe (fd) != 0)
    return -1;
  for (int i = 0; i < 2; i++)
    {
      fd[i] = fd_safer (fd[i]);
      if (fd[i] < 0)
        {
          int e = errno;
          close (fd[1 - i]);
          errno = e;
          return -1;
        }
    }
  return 0;
}
