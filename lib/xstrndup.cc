// Bounded string copy.
#include "xmalloc.hh"

#include <cstring>

// Measures with strnlen, so the source needs no terminator within n bytes.
char *
xstrndup (char const *s, size_t n)
{
  size_t len = strnlen (s, n);
  return xmemdup0 (s, len);
}
