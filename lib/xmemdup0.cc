// Copy of a byte block with a terminating NUL.
#include "xmalloc.hh"

#include <cstring>

char *
xmemdup0 (void const *p, size_t n)
{
  char *res = xcharalloc (n + 1);
  memcpy (res, p, n);
  res[n] = '\0';
  return res;
}
