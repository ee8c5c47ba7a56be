// The expandable-table representation: growth on setting, the known-empty
// mark, sizes counted in whole entries, and the window over released
// elements.
#include <gtest/gtest.h>

#include "bitset.hh"
#include "bitset_fixture.hh"

namespace
{

bitset
table_set (bitset_bindex n_bits,
           std::initializer_list<bitset_bindex> bits = {})
{
  return make_set (BITSET_TABLE, n_bits, bits);
}

TEST (ebitset, growth_by_setting)
{
  struct
  {
    bitset_bindex n_bits, bit, size_after;
  } const cases[] = {
    { 0, 64, 65 },     // no table yet: grows to hold the bit
    { 10, 63, 10 },    // entry 0 is in use: no growth
    { 64, 64, 65 },
    { 65, 127, 65 },
    { 65, 1000, 1001 },
  };
  for (auto const &c : cases)
    {
      bitset bset = table_set (c.n_bits);
      bitset_set (bset, c.bit);
      EXPECT_EQ (c.size_after, bitset_size (bset)) << c.n_bits << " " << c.bit;
      EXPECT_EQ (members_t{ c.bit }, members (bset)) << c.n_bits;
      EXPECT_EQ (1u, bitset_count (bset));
      EXPECT_EQ (c.bit, bitset_last (bset));
      bitset_free (bset);
    }
}

TEST (ebitset, not_within_the_size)
{
  bitset src = table_set (70, { 0 }), dst = table_set (0);
  bitset_not (dst, src);
  EXPECT_EQ (70u, bitset_size (dst));
  EXPECT_EQ (69u, bitset_count (dst));
  EXPECT_EQ (1u, bitset_first (dst));
  EXPECT_EQ (69u, bitset_last (dst));
  bitset_free (src);
  bitset_free (dst);
}

TEST (ebitset, emptying_by_and)
{
  struct
  {
    std::initializer_list<bitset_bindex> dst;
    bool changed;
  } const cases[] = { { { 3, 100 }, true }, { {}, false } };
  for (auto const &c : cases)
    {
      bitset dst = table_set (128, c.dst);
      bitset empty = table_set (128), src2 = table_set (128, { 3 });
      EXPECT_EQ (c.changed, bitset_and_cmp (dst, empty, src2));
      EXPECT_TRUE (bitset_empty_p (dst));
      for (bitset s : { dst, empty, src2 })
        bitset_free (s);
    }
}

// Equality counts the entries in use, so sizes in different entries differ.
TEST (ebitset, equality_by_entries)
{
  struct
  {
    bitset_bindex n1, n2;
    bool equal;
  } const cases[] = { { 64, 128, false }, { 64, 64, true }, { 65, 128, true },
                      { 0, 0, true } };
  for (auto const &c : cases)
    {
      bitset a = table_set (c.n1), b = table_set (c.n2);
      EXPECT_EQ (c.equal, bitset_equal_p (a, b)) << c.n1 << " " << c.n2;
      bitset_free (a);
      bitset_free (b);
    }
}

// The reverse cursor counts from the end of the last entry in use; entries
// without an element are entered at their top bit.
TEST (ebitset, reverse_cursor)
{
  bitset bset = table_set (192, { 5, 70 });
  EXPECT_EQ ((members_t{ 70, 5 }), members_reverse (bset));
  bitset_free (bset);

  bitset only62 = table_set (192, { 62 });
  bitset_bindex buf[1], next = 100;
  ASSERT_EQ (1u, bitset_list_reverse (only62, buf, 1, &next));
  EXPECT_EQ (62u, buf[0]);
  EXPECT_EQ (192u - 62u, next);
  EXPECT_EQ (62u, bitset_prev (only62, 192 - 1 - 62));
  EXPECT_EQ (BITSET_BINDEX_MAX, bitset_prev (only62, 192 - 62));
  bitset_free (only62);

  // A bit above the size inside the last entry is reached.
  bitset small = table_set (10, { 63 });
  EXPECT_EQ (63u, bitset_last (small));
  bitset_free (small);
}

TEST (ebitset, known_empty_after_zero)
{
  bitset bset = table_set (300, { 7, 200 });
  bitset_zero (bset);
  EXPECT_EQ (nullptr, bset->b.cdata);
  EXPECT_TRUE (bitset_empty_p (bset));
  for (bitset_bindex i : { 7u, 200u, 0u, 299u })
    EXPECT_FALSE (bitset_test (bset, i)) << i;
  EXPECT_EQ (members_t{}, members (bset));
  bitset_set (bset, 299);
  EXPECT_EQ (members_t{ 299 }, members (bset));
  bitset_free (bset);
}

// An element released while it was the window must not stay reachable:
// the free list hands it to the next set that needs one.
TEST (ebitset, window_dropped_with_its_element)
{
  // The emptiness test drops the zero element of entry 0, the window, and
  // stops at entry 1.
  bitset a = table_set (128, { 100, 10 });
  bitset_reset (a, 10);
  EXPECT_FALSE (bitset_empty_p (a));
  bitset b = table_set (128, { 5 });
  bitset_set (a, 11);
  EXPECT_EQ (members_t{ 5 }, members (b));
  EXPECT_EQ ((members_t{ 11, 100 }), members (a));

  bitset c = table_set (256, { 10, 200 });
  bitset_resize (c, 64);
  bitset d = table_set (256, { 130 });
  bitset_set (c, 201);
  EXPECT_EQ (members_t{ 130 }, members (d));
  EXPECT_EQ ((members_t{ 10, 201 }), members (c));
  for (bitset s : { a, b, c, d })
    bitset_free (s);
}

// A shrink drops the entries beyond the new size; a later growth does not
// bring their bits back.
TEST (ebitset, resize)
{
  bitset bset = table_set (256, { 5, 200 });
  EXPECT_EQ (64u, bitset_resize (bset, 64));
  EXPECT_EQ (members_t{ 5 }, members (bset));
  EXPECT_EQ (256u, bitset_resize (bset, 256));
  EXPECT_EQ (members_t{ 5 }, members (bset));
  EXPECT_EQ (0u, bitset_resize (bset, 0));
  EXPECT_TRUE (bitset_empty_p (bset));
  bitset_free (bset);
}

// An empty destination changes only when it receives a bit.
TEST (ebitset, copy_into_empty)
{
  bitset none = table_set (100), may_hold = table_set (100, { 9 });
  bitset_reset (may_hold, 9);
  bitset dst = table_set (100);
  EXPECT_FALSE (bitset_or_cmp (dst, may_hold, none));
  EXPECT_FALSE (bitset_or_cmp (dst, none, may_hold));
  bitset_set (may_hold, 50);
  EXPECT_TRUE (bitset_or_cmp (dst, none, may_hold));
  EXPECT_EQ (members_t{ 50 }, members (dst));
  for (bitset s : { none, may_hold, dst })
    bitset_free (s);
}

} // namespace
