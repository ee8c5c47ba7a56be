// Allocation helpers: growth rule of x2nrealloc and the copy helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "xmalloc.hh"

TEST (xmalloc, x2nrealloc_growth)
{
  struct
  {
    size_t start, size, expect;
    bool null_array;
  } const cases[] = {
    {0, 4, 16, true}, {0, 100, 1, true}, {7, 4, 7, true},
    {10, 1, 15, false}, {15, 1, 23, false}, {1, 8, 2, false},
  };
  for (auto const &c : cases)
    {
      size_t n = c.start;
      void *p = c.null_array ? nullptr : xmalloc (c.start * c.size);
      p = x2nrealloc (p, &n, c.size);
      EXPECT_EQ (c.expect, n) << "start " << c.start << " size " << c.size;
      free (p);
    }
}

TEST (xmalloc, realloc_zero_frees)
{
  void *p = xmalloc (10);
  EXPECT_EQ (nullptr, xrealloc (p, 0));
}

TEST (xmalloc, copies)
{
  char *a = xmemdup0 ("abcdef", 3);
  EXPECT_STREQ ("abc", a);
  char *b = xstrndup ("ab", 10);
  EXPECT_STREQ ("ab", b);
  char *c = xstrndup ("abcdef", 2);
  EXPECT_STREQ ("ab", c);
  free (a);
  free (b);
  free (c);
}
