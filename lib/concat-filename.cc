// Building a file name from a directory, a name and a suffix.
#include "concat-filename.hh"

#include <cstdlib>
#include <cstring>

// Measures the parts first, then fills one malloc block of exactly that size, which the caller
// must free.
char *
concatenated_filename (char const *directory, char const *filename,
                       char const *suffix)
{
  if (strcmp (directory, ".") == 0)
    directory = "";
  size_t directory_len = strlen (directory);
  // The length test comes first, so an empty directory is not indexed.
  bool need_slash = directory_len && directory[directory_len - 1] != '/';
  size_t filename_len = strlen (filename);
  size_t suffix_len = suffix ? strlen (suffix) : 0;

  // need_slash adds 0 or 1: "lib" and "x.c" take 3 + 1 + 3 + 0 + 1 = 8.
  char *result = static_cast<char *> (
    malloc (directory_len + need_slash + filename_len + suffix_len + 1));
  if (!result)
    return nullptr;
  char *p = result;
  memcpy (p, directory, directory_len);
  p += directory_len;
  if (need_slash)
    *p++ = '/';
  memcpy (p, filename, filename_len);
  p += filename_len;
  if (suffix)
    memcpy (p, suffix, suffix_len);
  p[suffix_len] = '\0';
  return result;
}
