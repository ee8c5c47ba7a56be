// Allocation that never returns null for a nonzero size: exhaustion prints
// "PROGRAM: memory exhausted" and exits with status 1.
#ifndef QUARN_XMALLOC_HH
#define QUARN_XMALLOC_HH

#include <cstddef>
#include <cstdint>

[[noreturn]] void xalloc_die ();

// Make every failing operator new end the run through xalloc_die, as the
// checked allocators do; called once at start-up.
void xalloc_set_new_handler ();

void *xmalloc (size_t n);
void *xzalloc (size_t n);
void *xcalloc (size_t n, size_t s);
void *xrealloc (void *p, size_t n);
void *x2realloc (void *p, size_t *pn);
void *xmemdup (void const *p, size_t n);
char *xstrdup (char const *s);
char *xstrndup (char const *s, size_t n);
char *xmemdup0 (void const *p, size_t n);

inline char *
xcharalloc (size_t n)
{
  return static_cast<char *> (xmalloc (n));
}

inline void *
xnmalloc (size_t n, size_t s)
{
  if (s && SIZE_MAX / s < n)
    xalloc_die ();
  return xmalloc (n * s);
}

inline void *
xnrealloc (void *p, size_t n, size_t s)
{
  if (s && SIZE_MAX / s < n)
    xalloc_die ();
  return xrealloc (p, n * s);
}

// Grow an array of S-byte elements whose count *PN holds: from nothing to
// 64 / S elements (at least 1), else by half, rounded up.
inline void *
x2nrealloc (void *p, size_t *pn, size_t s)
{
  size_t n = *pn;
  if (!p)
    {
      if (!n)
        {
          n = 64 / s;
          n += !n;
        }
    }
  else
    {
      if ((size_t) 0xAAAAAAAA / s <= n)
        xalloc_die ();
      n += (n + 1) / 2;
    }
  *pn = n;
  return xrealloc (p, n * s);
}

// Typed conveniences used throughout the program.
template <typename T>
inline T *
XNMALLOC (size_t n)
{
  return static_cast<T *> (xnmalloc (n, sizeof (T)));
}

template <typename T>
inline T *
XCALLOC (size_t n)
{
  return static_cast<T *> (xcalloc (n, sizeof (T)));
}

template <typename T>
inline T *
XNREALLOC (T *p, size_t n)
{
  return static_cast<T *> (xnrealloc (p, n, sizeof (T)));
}

#endif
