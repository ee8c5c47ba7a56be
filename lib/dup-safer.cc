// Duplicating a descriptor off the standard ones.
#include "dup-safer.hh"

#include <fcntl.h>
#include <unistd.h>

int
dup_safer (int fd)
{
  return fcntl (fd, F_DUPFD, STDERR_FILENO + 1);
}
