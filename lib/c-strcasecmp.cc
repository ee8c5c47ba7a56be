// ASCII case-insensitive string comparison.
#include "c-strcasecmp.hh"

#include "c-ctype.hh"

// Compares lower-cased bytes pairwise until they differ or both strings end.
int
c_strcasecmp (char const *a, char const *b)
{
  if (a == b)
    return 0;
  // Unsigned bytes keep values above 127 sorting after ASCII letters.
  unsigned char const *p1 = reinterpret_cast<unsigned char const *> (a);
  unsigned char const *p2 = reinterpret_cast<unsigned char const *> (b);
  unsigned char c1, c2;
  do
    {
      c1 = c_tolower (*p1++);
      c2 = c_tolower (*p2++);
    }
  while (c1 && c1 == c2);
  return c1 - c2;
}
