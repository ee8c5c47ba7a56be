// Allocation helpers: growth rule of x2nrealloc and the copy helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "progname.hh"
#include "xmalloc.hh"

// Checks the allocation helpers: how x2nrealloc picks a new element count, what zero sizes do, how
// the copy helpers end their results, and that a request which cannot be met prints a message and
// exits with status 1. The exit cases run in child processes, so the test program itself goes on.
TEST (xmalloc, x2nrealloc_growth)
{
  struct
  {
    size_t start, size, expect;
    // With a null array a count of 0 is replaced by a first guess, at least 1, and a nonzero count
    // is kept. Otherwise the count grows by half, rounded up: 15 becomes 23.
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
  // The block is already freed here, so p must not be freed again.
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

TEST (xmalloc, zero_sizes_and_copies)
{
  // A zero size may give null without ending the run.
  free (xmalloc (0));
  free (xcalloc (0, 8));
  unsigned char *z = static_cast<unsigned char *> (xzalloc (32));
  for (int i = 0; i < 32; i++)
    EXPECT_EQ (0, z[i]);
  free (z);
  int *c = XCALLOC<int> (4);
  EXPECT_EQ (0, c[3]);
  c = XNREALLOC (c, 8);
  c[7] = 7;
  free (c);

  char *d = static_cast<char *> (xmemdup ("a\0b", 3));
  EXPECT_EQ (0, memcmp ("a\0b", d, 3));
  free (d);
  char *s = xstrdup ("text");
  EXPECT_STREQ ("text", s);
  free (s);
  char *n = xmemdup0 ("a\0b", 3);
  // Four bytes are compared to take in the null added after the three copied ones.
  EXPECT_EQ (0, memcmp ("a\0b", n, 4));
  free (n);
}

TEST (xmalloc, overflow_is_exhaustion)
{
  char const *message = "^quarn: memory exhausted\n$";
  program_name = "quarn";
  // The product is exactly one more than SIZE_MAX, so unchecked it would wrap to 0 and pass for an
  // empty request.
  EXPECT_EXIT (xnmalloc (SIZE_MAX / 4 + 1, 4), testing::ExitedWithCode (1),
               message);
  EXPECT_EXIT (xcalloc (SIZE_MAX / 2 + 1, 2), testing::ExitedWithCode (1),
               message);
  EXPECT_EXIT (xnrealloc (nullptr, SIZE_MAX / 8 + 1, 8),
               testing::ExitedWithCode (1), message);
  size_t count = 0xAAAAAAAA / 16;
  // Reachable when the child ends, where leaks are looked for.
  static void *grown;
  grown = xmalloc (16);
  EXPECT_EXIT (x2nrealloc (grown, &count, 16), testing::ExitedWithCode (1),
               message);
  free (grown);
}

// Under AddressSanitizer (gcc and clang tell it differently).
#if defined __SANITIZE_ADDRESS__
#define ADDRESS_SANITIZER 1
#elif defined __has_feature
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif

// A container that cannot grow ends the run as the checked allocators do.
TEST (xmallocDeathTest, failing_new_is_memory_exhaustion)
{
#ifdef ADDRESS_SANITIZER
  GTEST_SKIP () << "the sanitizer's allocator reports such requests itself";
#endif
  set_program_name ("quarn");
  // The handler is installed inside the statement, so only the child gets it. With a 64-bit
  // size_t, 2^62 bytes is still a length the vector accepts, so the failure comes from operator
  // new.
  EXPECT_EXIT (
    {
      xalloc_set_new_handler ();
      std::vector<char> v (size_t (1) << 62);
      v[0] = 1;
    },
    testing::ExitedWithCode (1), "^quarn: memory exhausted\n$");
}
