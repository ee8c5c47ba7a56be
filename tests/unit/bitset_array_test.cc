// The generic layer (choice of representation, queries, iteration, dumps)
// and the edges of the fixed-size array: word boundaries, cursors of the
// list operations, bits beyond the size.
#include <gtest/gtest.h>

#include "abitset.hh"
#include "bitset.hh"
#include "bitset_fixture.hh"
#include "obstack-finish.hh"
#include "test_support.hh"
#include "xmalloc.hh"

// The obstack macros expand to these two names to get and release chunks, so both must be defined
// before obstack_init is used.
#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

namespace
{
using test_support::printed;
using test_support::stderr_of;


TEST (bitset_type_choose, by_attributes)
{
  struct
  {
    unsigned attr;
    // Sparse leads to a list whatever it is combined with here, and fixed outweighs table.
    bitset_type want;
  } const cases[] = {
    { 0, BITSET_VARRAY },
    { BITSET_ATTR_FIXED, BITSET_ARRAY },
    { BITSET_ATTR_FIXED | BITSET_ATTR_SPARSE, BITSET_LIST },
    { BITSET_ATTR_FIXED | BITSET_ATTR_TABLE, BITSET_ARRAY },
    { BITSET_ATTR_TABLE, BITSET_TABLE },
    { BITSET_ATTR_TABLE | BITSET_ATTR_SPARSE, BITSET_LIST },
    { BITSET_ATTR_DENSE, BITSET_VARRAY },
    { BITSET_ATTR_VARIABLE, BITSET_VARRAY },
    { BITSET_ATTR_SPARSE, BITSET_LIST },
    { 16, BITSET_VARRAY },
  };
  for (auto const &c : cases)
    {
      // The choice is checked on its own and again through a created set, so bitset_create has to
      // follow the same rule.
      EXPECT_EQ (c.want, bitset_type_choose (100, c.attr)) << c.attr;
      bitset bset = bitset_create (100, c.attr);
      EXPECT_EQ (c.want, bitset_type_get (bset)) << c.attr;
      EXPECT_STREQ (bitset_type_names[c.want], bitset_type_name_get (bset));
      EXPECT_TRUE (bitset_empty_p (bset));
      bitset_free (bset);
    }
}

TEST (bitset_type_choose, contradictions_abort)
{
  // The empty pattern accepts any message; only the death of the child process counts.
  EXPECT_DEATH (bitset_type_choose (10, BITSET_ATTR_FIXED
                                          | BITSET_ATTR_VARIABLE), "");
  EXPECT_DEATH (bitset_type_choose (10, BITSET_ATTR_DENSE
                                          | BITSET_ATTR_SPARSE), "");
  EXPECT_DEATH (bitset_bytes (BITSET_STATS, 10), "");
}

// Sets of one word have their own table; 0 bits use the general one.
TEST (abitset, tables_by_size)
{
  bitset b0 = make_set (BITSET_ARRAY, 0), b1 = make_set (BITSET_ARRAY, 1);
  bitset b32 = make_set (BITSET_ARRAY, 32), b33 = make_set (BITSET_ARRAY, 33);
  bitset b64 = make_set (BITSET_ARRAY, 64);
  // Sets are compatible when they share a table. Sizes 1 and 32 fit one word, 33 and 64 need two,
  // and 0 needs none, which puts it with the larger sizes.
  EXPECT_TRUE (bitset_compatible_p (b1, b32));
  EXPECT_FALSE (bitset_compatible_p (b32, b33));
  EXPECT_TRUE (bitset_compatible_p (b0, b64));
  EXPECT_TRUE (bitset_compatible_p (b33, b64));
  for (bitset b : { b0, b1, b32, b33, b64 })
    bitset_free (b);
}

// The record holds the header and the words, padded to the record
// alignment so that records can follow each other in one block.
TEST (abitset, record_size)
{
  size_t header = offsetof (abitset_struct, words);
  size_t align = alignof (bitset_union);
  for (bitset_bindex n : { 0u, 1u, 32u, 33u, 64u, 65u, 1000u })
    {
      // The two bounds below, with the divisibility check, pin the size to the smallest multiple
      // of the alignment that holds header and words.
      size_t bytes = abitset_bytes (n);
      EXPECT_EQ (0u, bytes % align) << n;
      EXPECT_LE (header + bitset_nwords (n) * sizeof (bitset_word), bytes);
      EXPECT_GT (header + bitset_nwords (n) * sizeof (bitset_word) + align,
                 bytes);
    }
}

TEST (abitset, edges_of_the_size)
{
  struct
  {
    bitset_bindex n_bits;
    // Equals n_bits in each row: setting all bits must not touch the unused part of the last word.
    // With 33 bits, two words could hold 64, yet the count is 33.
    bitset_bindex ones_count;
  } const cases[] = { { 0, 0 }, { 1, 1 }, { 31, 31 }, { 32, 32 },
                      { 33, 33 }, { 64, 64 }, { 65, 65 } };
  for (auto const &c : cases)
    {
      bitset bset = make_set (BITSET_ARRAY, c.n_bits);
      EXPECT_TRUE (bitset_empty_p (bset)) << c.n_bits;
      // BITSET_BINDEX_MAX means that there is no such member, since 0 is a valid index.
      EXPECT_EQ (BITSET_BINDEX_MAX, bitset_first (bset));
      bitset_ones (bset);
      EXPECT_EQ (c.ones_count, bitset_count (bset)) << c.n_bits;
      EXPECT_EQ (c.n_bits ? c.n_bits - 1 : BITSET_BINDEX_MAX,
                 bitset_last (bset)) << c.n_bits;
      bitset_free (bset);
    }
  bitset empty40 = make_set (BITSET_ARRAY, 40), not40 = make_set (BITSET_ARRAY, 40);
  // Forty bits occupy two words, so 24 bits of the second are unused. A plain complement would set
  // them and give a count of 64.
  bitset_not (not40, empty40);
  EXPECT_EQ (40u, bitset_count (not40));
  EXPECT_EQ (39u, bitset_last (not40));
  bitset_free (empty40);
  bitset_free (not40);
}

TEST (abitset, bits_beyond_the_last_word)
{
  bitset bset = make_set (BITSET_ARRAY, 64, { 63 });
  // Clearing or testing a bit past the last word is harmless and reads as not set, whereas setting
  // one dies.
  bitset_reset (bset, 64);
  EXPECT_FALSE (bitset_test (bset, 64));
  EXPECT_FALSE (bitset_test (bset, 1000));
  EXPECT_EQ (members_t{ 63 }, members (bset));
  EXPECT_DEATH (bitset_set (bset, 64), "");
  // A fixed-size array accepts a resize only to the size it already has.
  EXPECT_EQ (64u, bitset_resize (bset, 64));
  EXPECT_DEATH (bitset_resize (bset, 65), "");
  bitset_free (bset);
}

// One step of a walk: a list call from CURSOR with room for NUM.
struct list_step
{
  bitset_bindex cursor;
  // At most 8, the size of the buffer in expect_steps.
  bitset_bindex num;
  members_t want;
  bitset_bindex cursor_after;   // BITSET_BINDEX_MAX: not checked
};

void
expect_steps (bitset bset, bool reverse, std::vector<list_step> const &steps)
{
  for (list_step const &s : steps)
    {
      bitset_bindex buf[8];
      // The list call both reads and rewrites this cursor. Each step starts from its own cursor,
      // so steps do not depend on each other.
      bitset_bindex next = s.cursor;
      bitset_bindex n = (reverse ? bitset_list_reverse : bitset_list)
        (bset, buf, s.num, &next);
      EXPECT_EQ (s.want, members_t (buf, buf + n))
        << (reverse ? "reverse " : "") << "from " << s.cursor;
      if (s.cursor_after != BITSET_BINDEX_MAX)
        {
          EXPECT_EQ (s.cursor_after, next)
            << (reverse ? "reverse " : "") << "from " << s.cursor;
        }
    }
}

TEST (abitset, list_cursors)
{
  // Marks a step whose final cursor is left unchecked.
  constexpr bitset_bindex any = BITSET_BINDEX_MAX;
  struct
  {
    bitset_bindex n_bits;
    std::initializer_list<bitset_bindex> bits;
    bool reverse;
    // Forward, a full buffer leaves the cursor one past the last index stored: room for 2 in {3,
    // 40, 41} stops at 41. Sets of several words that run out end on the word boundary, 128 for
    // 100 bits, while one-word sets stay just after the last find. Reverse cursors count from the
    // top: in 64 bits, finding 40 leaves 64 - 40 = 24, the next call starts at bit 64 - 1 - 24 =
    // 39, and finding 3 leaves 61.
    std::vector<list_step> steps;
  } const cases[] = {
    { 64, { 3, 40, 41 }, false,
      { { 0, 2, { 3, 40 }, 41 }, { 41, 2, { 41 }, 64 }, { 64, 2, {}, 64 } } },
    { 10, { 1, 4 }, false,
      { { 0, 1, { 1 }, 2 }, { 2, 1, { 4 }, 5 }, { 5, 1, {}, 5 } } },
    { 10, { 1, 4 }, false, { { 0, 8, { 1, 4 }, 5 }, { 10, 8, {}, 10 } } },
    { 32, { 0, 31 }, false, { { 1, 8, { 31 }, 32 }, { 31, 1, { 31 }, 32 } } },
    { 100, { 5, 33, 95 }, false,
      { { 6, 8, { 33, 95 }, 128 }, { 33, 1, { 33 }, 34 },
        { 96, 8, {}, 128 } } },
    { 0, {}, false, { { 0, 8, {}, 0 } } },
    { 64, { 3, 40 }, true,
      { { 0, 1, { 40 }, 24 }, { 24, 1, { 3 }, 61 }, { 61, 1, {}, any } } },
    { 64, { 3, 40 }, true, { { 64, 1, {}, 64 } } },
    { 33, { 0, 32 }, true, { { 0, 8, { 32, 0 }, any }, { 1, 8, { 0 }, any } } },
  };
  for (auto const &c : cases)
    {
      bitset bset = make_set (BITSET_ARRAY, c.n_bits, c.bits);
      expect_steps (bset, c.reverse, c.steps);
      bitset_free (bset);
    }
}

TEST (bitset_queries, next_first_last_only)
{
  bitset bset = make_set (BITSET_ARRAY, 40);
  // An empty set has no next and no last member, and no bit is its only one.
  EXPECT_EQ (BITSET_BINDEX_MAX, bitset_next (bset, 0));
  EXPECT_EQ (BITSET_BINDEX_MAX, bitset_last (bset));
  EXPECT_FALSE (bitset_only_set_p (bset, 0));
  bitset_set (bset, 3);
  bitset_set (bset, 17);
  EXPECT_EQ (3u, bitset_first (bset));
  // The search includes its start, so 17 finds itself and 18 finds nothing.
  EXPECT_EQ (17u, bitset_next (bset, 17));
  EXPECT_EQ (BITSET_BINDEX_MAX, bitset_next (bset, 18));
  EXPECT_EQ (17u, bitset_last (bset));
  // The position is counted from the top, as in the reverse list: 40 - 1 - 16 = 23 stands for bit
  // 16, so 17 is passed over and 3 is found.
  EXPECT_EQ (3u, bitset_prev (bset, 40 - 1 - 16));
  EXPECT_FALSE (bitset_only_set_p (bset, 3));
  bitset_reset (bset, 17);
  EXPECT_TRUE (bitset_only_set_p (bset, 3));
  EXPECT_FALSE (bitset_only_set_p (bset, 4));
  bitset_free (bset);
  bitset zero = make_set (BITSET_ARRAY, 8, { 0 });
  // Member 0 must not be taken for an empty result.
  EXPECT_EQ (0u, bitset_first (zero));
  bitset_free (zero);
}

TEST (abitset, results_of_the_cmp_forms)
{
  bitset a = make_set (BITSET_ARRAY, 64, { 1, 2, 40 });
  bitset b = make_set (BITSET_ARRAY, 64, { 2, 40 });
  bitset dst = make_set (BITSET_ARRAY, 64, { 2, 40 });
  // The cmp forms tell whether the destination changed. It already holds {2, 40}, the intersection
  // of a and b, so the answer is false.
  EXPECT_FALSE (bitset_and_cmp (dst, a, b));
  EXPECT_FALSE (bitset_or_cmp (dst, dst, b));
  // The destination may also be an operand. Bit 1 is new here, and the next call, which intersects
  // b with itself, removes it again.
  EXPECT_TRUE (bitset_or_cmp (dst, dst, a));
  EXPECT_TRUE (bitset_and_cmp (dst, b, b));
  // Asks whether the second set lies within the first, so the order of the arguments matters.
  EXPECT_TRUE (bitset_subset_p (a, b));
  EXPECT_FALSE (bitset_subset_p (b, a));
  for (bitset s : { a, b, dst })
    bitset_free (s);
}

// Between array sets of different tables the copy is the generic one,
// which clears the destination first.
TEST (abitset, copy_between_tables)
{
  bitset small = make_set (BITSET_ARRAY, 20, { 0, 19 });
  bitset large = make_set (BITSET_ARRAY, 64, { 5, 63 });
  // 20 bits fit one word and 64 do not, so the tables differ. Members 5 and 63 must be gone
  // afterwards.
  EXPECT_TRUE (bitset_copy_ (large, small));
  EXPECT_EQ ((members_t{ 0, 19 }), members (large));
  // Bit 40 lies beyond the size of the source, so it vanishes only if the whole destination is
  // cleared.
  bitset_set (large, 40);
  bitset_copy (large, small);
  EXPECT_EQ ((members_t{ 0, 19 }), members (large));
  bitset_free (small);
  bitset_free (large);
}

TEST (bitset_iteration, batches_and_break)
{
  bitset bset = make_set (BITSET_ARRAY, 5000);
  // The even numbers from 0 to 4998, enough that one batch cannot hold them all.
  for (bitset_bindex i = 0; i < 5000; i += 2)
    bitset_set (bset, i);
  EXPECT_EQ (2500u, bitset_count (bset));
  members_t got = members (bset);
  ASSERT_EQ (2500u, got.size ());
  EXPECT_EQ (4998u, got.back ());
  EXPECT_EQ (4998u, members_reverse (bset).front ());

  // A break leaves the whole walk, also past the first batch.
  bitset_iterator iter;
  bitset_bindex i, seen = 0;
  BITSET_FOR_EACH (iter, bset, i, 0)
    {
      seen++;
      if (i == 3000)
        break;
    }
  // 0 to 3000 in steps of 2 is 1501 members, counting the one that triggers the break.
  EXPECT_EQ (1501u, seen);
  seen = 0;
  // The start need not be a member: from 4001 the walk visits 4002 to 4998, which is 499 members.
  BITSET_FOR_EACH (iter, bset, i, 4001)
    seen++;
  EXPECT_EQ (499u, seen);
  bitset_free (bset);
}

TEST (bitset_dump, layouts)
{
  bitset bset = make_set (BITSET_ARRAY, 10);
  EXPECT_EQ ("n_bits = 10, set = {}\n",
             stderr_of ([&] { debug_bitset (bset); }));
  EXPECT_EQ ("", stderr_of ([] { debug_bitset (nullptr); }));
  bitset_set (bset, 2);
  bitset_set (bset, 9);
  // bitset_dump writes just the indices, each followed by a space, while debug_bitset adds the
  // size and the braces.
  EXPECT_EQ ("2 9 ", printed ([&] (FILE *out) { bitset_dump (out, bset); }));
  bitset_free (bset);

  // The line counter starts at 30 and counts one to three per index.
  bitset full = make_set (BITSET_ARRAY, 201);
  bitset_ones (full);
  // First and last index of each line. A line ends once the counter passes 70: 0 to 9 bring it
  // from 30 to 40, then 10 to 25 add 2 each and give 72. Later lines count from 0, so 26 to 61
  // make 72, and 123 to 146 at 3 each make 72.
  std::pair<int, int> const lines[] = { { 0, 25 },    { 26, 61 },
                                        { 62, 97 },   { 98, 122 },
                                        { 123, 146 }, { 147, 170 },
                                        { 171, 194 }, { 195, 200 } };
  std::string want = "n_bits = 201, set = {";
  for (auto const &line : lines)
    {
      // The break comes before an index, not after one, so the first line has none and the last
      // ends with the brace.
      if (line.first)
        want += "\n";
      for (int i = line.first; i <= line.second; i++)
        want += std::to_string (i) + " ";
    }
  want += "}\n";
  EXPECT_EQ (want, stderr_of ([&] { debug_bitset (full); }));
  bitset_free (full);
}

// Sets in a caller's growing buffer: zero-filled, released with the buffer.
TEST (bitset_obstack, alloc_and_free)
{
  struct obstack obs;
  obstack_init (&obs);
  bitset_type const types[]
    = { BITSET_ARRAY, BITSET_LIST, BITSET_TABLE, BITSET_VARRAY };
  for (bitset_type type : types)
    {
      // Dirty the buffer so that zero-filling is seen.
      memset (obstack_alloc (&obs, 256), 0xa5, 256);
      bitset bset = bitset_obstack_alloc (&obs, 70, type);
      EXPECT_TRUE (bitset_empty_p (bset)) << bitset_type_names[type];
      // The highest valid index of a 70-bit set, past the first two words.
      bitset_set (bset, 69);
      EXPECT_EQ (members_t{ 69 }, members (bset));
      bitset_obstack_free (bset);
    }
  // A null object releases everything in the obstack, including the filler blocks, which the loop
  // leaves in place.
  obstack_free (&obs, nullptr);
}

} // namespace
