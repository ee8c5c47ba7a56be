// Splitting of file names at slashes.
#include "basename-lgpl.hh"

#include <cstring>

char *
last_component (char const *name)
{
  char const *base = name;
  // Skipping leading slashes first makes a name of slashes alone yield the empty string.
  while (*base == '/')
    base++;
  bool last_was_slash = false;
  for (char const *p = base; *p; p++)
    if (*p == '/')
      last_was_slash = true;
    else if (last_was_slash)
      {
        base = p;
        last_was_slash = false;
      }
  return const_cast<char *> (base);
}

size_t
base_len (char const *name)
{
  size_t len = strlen (name);
  // The bound keeps "/" at length 1, while "a//" also gives 1.
  while (1 < len && name[len - 1] == '/')
    len--;
  return len;
}
