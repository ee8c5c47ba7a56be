// Building a file name, memory exhaustion ending the run.
#include "xconcat-filename.hh"

#include "xmalloc.hh"

char *
xconcatenated_filename (char const *directory, char const *filename,
                        char const *suffix)
{
  char *result = concatenated_filename (directory, filename, suffix);
  if (!result)
    xalloc_die ();
  return result;
}
