// The variable-size array: growth on setting, operands of different sizes
// (missing words count as zero), the three-source fallback and resizing.
#include <gtest/gtest.h>

#include "bitset.hh"
#include "bitset_fixture.hh"

namespace
{

bitset
varray_set (bitset_bindex n_bits,
            std::initializer_list<bitset_bindex> bits = {})
{
  return make_set (BITSET_VARRAY, n_bits, bits);
}

TEST (vbitset, growth_by_setting)
{
  bitset bset = bitset_create (0, 0);
  EXPECT_EQ (BITSET_VARRAY, bitset_type_get (bset));
  EXPECT_EQ (0u, bset->b.csize);
  bitset_set (bset, 64);
  EXPECT_EQ (65u, bitset_size (bset));
  EXPECT_EQ (3u, bset->b.csize);
  EXPECT_EQ (members_t{ 64 }, members (bset));
  bitset_set (bset, 1000);
  EXPECT_EQ (1001u, bitset_size (bset));
  EXPECT_EQ ((members_t{ 64, 1000 }), members (bset));
  bitset_free (bset);

  // A bit inside the last word is set without growing, and listed.
  bitset small = varray_set (10, { 31 });
  EXPECT_EQ (10u, bitset_size (small));
  EXPECT_EQ (members_t{ 31 }, members (small));
  bitset_free (small);
}

// Sources of 40 and 100 bits: the result is 100 bits long.
TEST (vbitset, operands_of_different_sizes)
{
  struct
  {
    char const *name;
    void (*op) (bitset, bitset, bitset);
    bool swap;
    members_t want;
  } const cases[] = {
    { "or", bitset_or, false, { 1, 3, 60, 99 } },
    { "or", bitset_or, true, { 1, 3, 60, 99 } },
    { "and", bitset_and, false, { 3 } },
    { "and", bitset_and, true, { 3 } },
    { "andn", bitset_andn, false, { 1 } },       // 40 bits minus 100 bits
    { "andn", bitset_andn, true, { 60, 99 } },   // 100 bits minus 40 bits
    { "xor", bitset_xor, false, { 1, 60, 99 } },
    { "xor", bitset_xor, true, { 1, 60, 99 } },
  };
  for (auto const &c : cases)
    {
      bitset short_set = varray_set (40, { 1, 3 });
      bitset long_set = varray_set (100, { 3, 60, 99 });
      bitset dst = varray_set (0, {});
      bitset_set (dst, 200);
      if (c.swap)
        c.op (dst, long_set, short_set);
      else
        c.op (dst, short_set, long_set);
      EXPECT_EQ (c.want, members (dst)) << c.name << " " << c.swap;
      EXPECT_EQ (100u, bitset_size (dst)) << c.name;
      for (bitset s : { short_set, long_set, dst })
        bitset_free (s);
    }
}

TEST (vbitset, or_into_a_shorter_destination)
{
  bitset a = varray_set (40, { 1 }), b = varray_set (100, { 99 });
  bitset dst = varray_set (0);
  EXPECT_TRUE (bitset_or_cmp (dst, a, b));
  EXPECT_EQ (100u, bitset_size (dst));
  EXPECT_EQ ((members_t{ 1, 99 }), members (dst));
  EXPECT_FALSE (bitset_or_cmp (dst, a, b));
  // In place, the destination grows to the longer source.
  EXPECT_TRUE (bitset_or_cmp (a, a, b));
  EXPECT_EQ ((members_t{ 1, 99 }), members (a));
  for (bitset s : { a, b, dst })
    bitset_free (s);
}

TEST (vbitset, comparisons_of_different_sizes)
{
  struct
  {
    std::initializer_list<bitset_bindex> bits40, bits100;
    bool equal, long_in_short, short_in_long, disjoint;
  } const cases[] = {
    { { 3 }, { 3 }, true, true, true, false },
    { { 3 }, { 3, 90 }, false, false, true, false },
    { {}, {}, true, true, true, true },
    { { 1 }, { 90 }, false, false, false, true },
  };
  for (auto const &c : cases)
    {
      bitset s = varray_set (40, c.bits40), l = varray_set (100, c.bits100);
      EXPECT_EQ (c.equal, bitset_equal_p (s, l));
      EXPECT_EQ (c.equal, bitset_equal_p (l, s));
      EXPECT_EQ (c.long_in_short, bitset_subset_p (s, l));
      EXPECT_EQ (c.short_in_long, bitset_subset_p (l, s));
      EXPECT_EQ (c.disjoint, bitset_disjoint_p (s, l));
      bitset_free (s);
      bitset_free (l);
    }
}

// Sources of different sizes go through the generic form, with the same
// bits as with equal sizes.
TEST (vbitset, three_sources_of_different_sizes)
{
  for (bitset_bindex n3 : { 40u, 100u })
    {
      bitset a = varray_set (40, { 1, 2, 5 }), b = varray_set (40, { 2, 7 });
      bitset c = varray_set (n3, { 5, 30 }), dst = varray_set (40, { 9 });
      EXPECT_TRUE (bitset_and_or_cmp (dst, a, b, c)) << n3;
      EXPECT_EQ ((members_t{ 2, 5, 30 }), members (dst)) << n3;
      EXPECT_FALSE (bitset_and_or_cmp (dst, a, b, c)) << n3;
      bitset_or_and (dst, a, b, c);
      EXPECT_EQ (members_t{ 5 }, members (dst)) << n3;
      bitset_andn_or (dst, a, b, c);
      EXPECT_EQ ((members_t{ 1, 5, 30 }), members (dst)) << n3;
      for (bitset s : { a, b, c, dst })
        bitset_free (s);
    }
}

// A shrink clears the bits above the new size, so that a growth does not
// bring them back; an explicit growth keeps every bit.
TEST (vbitset, resize)
{
  bitset bset = varray_set (64, { 5, 35, 63 });
  EXPECT_EQ (36u, bitset_resize (bset, 36));
  EXPECT_EQ ((members_t{ 5, 35 }), members (bset));
  EXPECT_EQ (33u, bitset_resize (bset, 33));
  EXPECT_EQ (64u, bitset_resize (bset, 64));
  EXPECT_EQ (members_t{ 5 }, members (bset));
  EXPECT_EQ (1000u, bitset_resize (bset, 1000));
  bitset_set (bset, 999);
  EXPECT_EQ ((members_t{ 5, 999 }), members (bset));
  EXPECT_EQ (0u, bitset_resize (bset, 0));
  EXPECT_TRUE (bitset_empty_p (bset));
  bitset_set (bset, 3);
  EXPECT_EQ (members_t{ 3 }, members (bset));
  bitset_free (bset);
}

} // namespace
