// Checked allocation.
#include "xmalloc.hh"

#include <cstdlib>
#include <cstring>

// Wraps the C allocators so that a null result for a nonzero size ends the run in xalloc_die;
// xmemdup and xzalloc build on xmalloc.
void *
xmalloc (size_t n)
{
  void *p = malloc (n);
  if (!p && n != 0)
    xalloc_die ();
  return p;
}

void *
xzalloc (size_t n)
{
  return memset (xmalloc (n), 0, n);
}

void *
xcalloc (size_t n, size_t s)
{
  if (s && SIZE_MAX / s < n)
    xalloc_die ();
  void *p = calloc (n, s);
  if (!p && n != 0 && s != 0)
    xalloc_die ();
  return p;
}

void *
xrealloc (void *p, size_t n)
{
  // Size zero frees the block and answers null, which must not be taken for exhaustion.
  if (!n && p)
    {
      free (p);
      return nullptr;
    }
  p = realloc (p, n);
  if (!p && n)
    xalloc_die ();
  return p;
}

void *
x2realloc (void *p, size_t *pn)
{
  return x2nrealloc (p, pn, 1);
}

void *
xmemdup (void const *p, size_t n)
{
  return memcpy (xmalloc (n), p, n);
}

char *
xstrdup (char const *s)
{
  return static_cast<char *> (xmemdup (s, strlen (s) + 1));
}
