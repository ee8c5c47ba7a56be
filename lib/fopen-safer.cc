// Opening streams whose descriptors are off the standard ones.
#include "fopen-safer.hh"

#include <cerrno>
#include <unistd.h>

#include "dup-safer.hh"

FILE *
fopen_safer (char const *file, char const *mode)
{
  FILE *fp = fopen (file, mode);
  if (!fp)
    return nullptr;
  int fd = fileno (fp);
  if (fd < STDIN_FILENO || STDERR_FILENO < fd)
    return fp;

  // The duplicate is taken while fp still holds the low descriptor; closing first would end access
  // to the opened file.
  int f = dup_safer (fd);
  if (f < 0)
    {
      // fclose may overwrite errno, so the duplication's error is kept across it.
      int e = errno;
      fclose (fp);
      errno = e;
      return nullptr;
    }
  if (fclose (fp) != 0 || !(fp = fdopen (f, mode)))
    {
      int e = errno;
      close (f);
      errno = e;
      return nullptr;
    }
  return fp;
}
