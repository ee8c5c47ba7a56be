// The linked-list representation: elements made, kept and released by the
// operations (seen through debug_lbitset), the reverse cursor counted from
// the last element, and bits beyond the size.
#include <gtest/gtest.h>

#include "bitset.hh"
#include "bitset_fixture.hh"
#include "lbitset.hh"
#include "test_support.hh"

namespace
{
using test_support::stderr_of;


bitset
list_set (bitset_bindex n_bits, std::initializer_list<bitset_bindex> bits = {})
{
  return make_set (BITSET_LIST, n_bits, bits);
}

std::string
elements (bitset bset)
{
  return stderr_of ([&] { debug_lbitset (bset); });
}

TEST (lbitset, debug_layout)
{
  bitset bset = list_set (64, { 1, 33 });
  EXPECT_EQ ("Elt 0\n  Word 0: 1\n  Word 1: 1\n", elements (bset));
  EXPECT_EQ ("", stderr_of ([] { debug_lbitset (nullptr); }));
  bitset_free (bset);
}

// The size bounds nothing: a bit anywhere gets its element.
TEST (lbitset, bits_beyond_the_size)
{
  bitset bset = list_set (10, { 1000 });
  EXPECT_EQ ("Elt 30\n  Word 0:\n  Word 1: 8\n", elements (bset));
  EXPECT_FALSE (bitset_test (bset, 999));
  EXPECT_EQ ("Elt 30\n  Word 0:\n  Word 1: 8\n", elements (bset));
  EXPECT_EQ (10u, bitset_size (bset));
  EXPECT_EQ (members_t{ 1000 }, members (bset));
  EXPECT_EQ (1000u, bitset_last (bset));

  // Filling works on the bits below the size and keeps the rest.
  bitset_ones (bset);
  members_t want = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000 };
  EXPECT_EQ (want, members (bset));
  EXPECT_EQ (200u, bitset_resize (bset, 200));
  EXPECT_EQ (200u, bitset_size (bset));
  EXPECT_EQ (want, members (bset));
  bitset_free (bset);
}

TEST (lbitset, zero_elements)
{
  bitset bset = list_set (100, { 70 });
  bitset_reset (bset, 70);
  EXPECT_EQ ("Elt 2\n  Word 0:\n  Word 1:\n", elements (bset));
  EXPECT_EQ (BITSET_BINDEX_MAX, bitset_first (bset));
  EXPECT_TRUE (bitset_empty_p (bset));
  EXPECT_EQ ("", elements (bset));
  bitset_free (bset);
}

TEST (lbitset, emptying_by_and)
{
  struct
  {
    std::initializer_list<bitset_bindex> dst;
    bool changed;
  } const cases[] = { { { 7, 300 }, true }, { {}, false } };
  for (auto const &c : cases)
    {
      bitset dst = list_set (400, c.dst);
      bitset src1 = list_set (400, { 7 }), src2 = list_set (400);
      EXPECT_EQ (c.changed, bitset_and_cmp (dst, src1, src2));
      EXPECT_EQ ("", elements (dst));
      EXPECT_FALSE (bitset_and_cmp (dst, src2, src1));
      for (bitset s : { dst, src1, src2 })
        bitset_free (s);
    }
}

// The merge drops the elements of DST that the result does not need.
TEST (lbitset, merge_releases_old_elements)
{
  bitset a = list_set (2000, { 3 }), b = list_set (2000, { 200 });
  bitset dst = list_set (2000, { 70, 1000 });
  EXPECT_TRUE (bitset_or_cmp (dst, a, b));
  EXPECT_EQ ((members_t{ 3, 200 }), members (dst));
  EXPECT_EQ ("Elt 0\n  Word 0: 3\n  Word 1:\n"
             "Elt 6\n  Word 0: 8\n  Word 1:\n",
             elements (dst));
  // An intersection without common bits keeps no element at all.
  EXPECT_TRUE (bitset_and_cmp (dst, a, b));
  EXPECT_EQ ("", elements (dst));
  for (bitset s : { a, b, dst })
    bitset_free (s);
}

// An empty destination changes when it receives a bit, not an element.
TEST (lbitset, copy_into_empty)
{
  bitset src = list_set (100, { 5 }), none = list_set (100);
  bitset dst = list_set (100);
  EXPECT_TRUE (bitset_or_cmp (dst, src, none));
  EXPECT_EQ (members_t{ 5 }, members (dst));
  EXPECT_FALSE (bitset_or_cmp (dst, src, none));

  bitset zero_elt = list_set (100, { 6 });
  bitset_reset (zero_elt, 6);
  bitset empty_dst = list_set (100);
  EXPECT_FALSE (bitset_or_cmp (empty_dst, zero_elt, none));
  EXPECT_TRUE (bitset_empty_p (empty_dst));
  for (bitset s : { src, none, dst, zero_elt, empty_dst })
    bitset_free (s);
}

TEST (lbitset, not_within_the_size)
{
  bitset src = list_set (70, { 0 }), dst = list_set (70);
  bitset_not (dst, src);
  members_t want;
  for (bitset_bindex i = 1; i < 70; i++)
    want.push_back (i);
  EXPECT_EQ (want, members (dst));
  bitset_free (src);
  bitset_free (dst);
}

// The reverse cursor counts from the end of the last element.
TEST (lbitset, reverse_cursor)
{
  bitset bset = list_set (1000, { 5, 130 });
  EXPECT_EQ (130u, bitset_last (bset));
  EXPECT_EQ ((members_t{ 130, 5 }), members_reverse (bset));
  bitset_bindex buf[2], next = 0;
  ASSERT_EQ (1u, bitset_list_reverse (bset, buf, 1, &next));
  EXPECT_EQ (192u - 130u, next);
  EXPECT_EQ (5u, bitset_prev (bset, next));
  EXPECT_EQ (130u, bitset_prev (bset, 192 - 1 - 130));
  EXPECT_EQ (5u, bitset_prev (bset, 192 - 130));
  EXPECT_EQ (BITSET_BINDEX_MAX, bitset_prev (bset, 192 - 5));
  next = 192;
  EXPECT_EQ (0u, bitset_list_reverse (bset, buf, 2, &next));

  // Forward, a finished walk leaves the cursor after the last element.
  next = 6;
  ASSERT_EQ (1u, bitset_list (bset, buf, 2, &next));
  EXPECT_EQ (192u, next);
  bitset_free (bset);
}

// Walks from a cursor far into a long list start from the element used
// last, and batches across many elements keep their order.
TEST (lbitset, long_sparse_lists)
{
  bitset bset = list_set (0);
  members_t want;
  for (bitset_bindex i = 0; i < 3000; i++)
    want.push_back (i * 97 + i % 5);
  for (auto it = want.rbegin (); it != want.rend (); ++it)
    bitset_set (bset, *it);
  EXPECT_EQ (want, members (bset));
  EXPECT_EQ (members_t (want.rbegin (), want.rend ()), members_reverse (bset));
  for (bitset_bindex k : { 0u, 1500u, 2999u })
    EXPECT_EQ (want[k], bitset_next (bset, want[k])) << k;
  bitset_free (bset);
}

// Released elements are recycled, and the storage can be dropped whole
// once no list set is alive.
TEST (lbitset, release_memory)
{
  for (int round = 0; round < 3; round++)
    {
      bitset a = list_set (5000, { 1, 2000, 4000 });
      bitset b = list_set (5000);
      bitset_copy (b, a);
      EXPECT_EQ ((members_t{ 1, 2000, 4000 }), members (b));
      bitset_free (a);
      bitset_free (b);
      bitset_release_memory ();
    }
}

} // namespace
