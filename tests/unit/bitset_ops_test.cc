// Every set operation on every representation, plain and behind the
// counting wrapper, checked against a vector of flags: exhaustively
// over small universes (also spread across word and element boundaries)
// and on random sets of the edge sizes.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "bitset.hh"
#include "bitset_fixture.hh"
#include "test_support.hh"

namespace
{
using test_support::stderr_of;


// The reference set: one flag per bit (bytes are cheaper than vector<bool>
// in unoptimised builds).
typedef std::vector<unsigned char> ref_t;

// The parameter of one run of the suite: the representation, and whether its sets are allocated
// with statistics on.
struct config
{
  bitset_type type;
  bool stats;
};

// googletest needs a distinct name for each parameter; the suffix separates the two runs of one
// representation.
std::string
config_name (testing::TestParamInfo<config> const &info)
{
  return std::string (bitset_type_names[info.param.type])
         + (info.param.stats ? "_stats" : "");
}

// A universe: sets of N_BITS bits whose members are drawn from POSITIONS.
struct universe
{
  // Each position must be below n_bits, because subset uses it as an index into a vector of that
  // length.
  bitset_bindex n_bits;
  std::vector<bitset_bindex> positions;
};

// The small and spread universes have equally many positions, so the same masks drive both. The
// spread ones sit at the edges of 32-bit words, and 64 also falls into a second list element,
// which holds two words.
universe const small5 = { 5, { 0, 1, 2, 3, 4 } };
universe const spread5 = { 65, { 0, 31, 32, 63, 64 } };
universe const small3 = { 3, { 0, 1, 2 } };
universe const spread3 = { 65, { 31, 32, 64 } };

// Bit i of the mask selects positions[i]: mask 18 (binary 10010) on spread5 gives { 31, 64 }.
// Higher mask bits are ignored, so ~mask selects the complement within the universe.
ref_t
subset (universe const &u, unsigned mask)
{
  ref_t ref (u.n_bits);
  for (size_t i = 0; i < u.positions.size (); i++)
    if (mask >> i & 1)
      ref[u.positions[i]] = true;
  return ref;
}

// Sizes at and around the word boundaries 32 and 64, sizes that end inside a word, and 0 for a set
// without bits.
bitset_bindex const edge_sizes[] = { 0, 1, 31, 32, 33, 64, 65, 100, 130, 200 };

// Takes one draw per bit; density 0.0 gives the empty set and 1.0 the full one.
ref_t
random_ref (std::mt19937 &gen, bitset_bindex n_bits, double density)
{
  std::bernoulli_distribution bit (density);
  ref_t ref (n_bits);
  for (bitset_bindex i = 0; i < n_bits; i++)
    ref[i] = bit (gen);
  return ref;
}

std::string
show (ref_t const &ref)
{
  std::string s = "{";
  for (size_t i = 0; i < ref.size (); i++)
    if (ref[i])
      s += " " + std::to_string (i);
  return s + " } of " + std::to_string (ref.size ());
}

// The ascending order matches what members returns, so the two compare directly.
members_t
ref_members (ref_t const &ref)
{
  members_t out;
  for (size_t i = 0; i < ref.size (); i++)
    if (ref[i])
      out.push_back (i);
  return out;
}

// Describes a case; built only when a check fails.
typedef std::function<std::string ()> what_t;

// Every observable of BSET agrees with REF.
void
expect_holds (bitset bset, ref_t const &ref, what_t const &what)
{
  // Forward and reverse walks, single-bit tests, count and emptiness are checked apart, as each is
  // a separate operation that could disagree with the others.
  members_t want = ref_members (ref);
  EXPECT_EQ (want, members (bset)) << what ();
  EXPECT_EQ (members_t (want.rbegin (), want.rend ()), members_reverse (bset))
    << what ();
  // The flags must be exactly 0 or 1 for this comparison with a bool. The loop stops at the first
  // wrong bit to keep a failure to one message.
  for (size_t i = 0; i < ref.size (); i++)
    if (bitset_test (bset, i) != ref[i])
      {
        ADD_FAILURE () << what () << ": bit " << i;
        break;
      }
  EXPECT_EQ (want.size (), bitset_count (bset)) << what ();
  EXPECT_EQ (want.empty (), bitset_empty_p (bset)) << what ();
}

// One operation in two forms, with its truth function for a single bit. The cmp form also reports
// whether the destination's contents changed.
struct binary_op
{
  char const *name;
  void (*op) (bitset, bitset, bitset);
  bool (*cmp) (bitset, bitset, bitset);
  bool (*ref) (bool, bool);
};

binary_op const binary_ops[] = {
  { "and", bitset_and, bitset_and_cmp, [] (bool a, bool b) { return a && b; } },
  { "andn", bitset_andn, bitset_andn_cmp,
    [] (bool a, bool b) { return a && !b; } },
  { "or", bitset_or, bitset_or_cmp, [] (bool a, bool b) { return a || b; } },
  { "xor", bitset_xor, bitset_xor_cmp, [] (bool a, bool b) { return a != b; } },
};

// As binary_op, with a third source; ref combines the first two operands before it applies the
// third.
struct ternary_op
{
  char const *name;
  void (*op) (bitset, bitset, bitset, bitset);
  bool (*cmp) (bitset, bitset, bitset, bitset);
  bool (*ref) (bool, bool, bool);
};

ternary_op const ternary_ops[] = {
  { "and_or", bitset_and_or, bitset_and_or_cmp,
    [] (bool a, bool b, bool c) { return (a && b) || c; } },
  { "andn_or", bitset_andn_or, bitset_andn_or_cmp,
    [] (bool a, bool b, bool c) { return (a && !b) || c; } },
  { "or_and", bitset_or_and, bitset_or_and_cmp,
    [] (bool a, bool b, bool c) { return (a || b) && c; } },
};

// Which operand the destination is: a set of its own, or a source.
enum alias
{
  // The values index srcs and refs in run_ternary, with 0 for the separate destination, so their
  // order must match those arrays.
  DST_APART,
  DST_SRC1,
  DST_SRC2,
  DST_SRC3
};

class bitset_ops : public testing::TestWithParam<config>
{
protected:
  // A set of the configuration holding REF; released at the end.
  bitset
  make (ref_t const &ref)
  {
    // Statistics are on only while this set is allocated. Switching them off afterwards, even if
    // they were never on, keeps the setting from reaching sets made elsewhere.
    if (GetParam ().stats)
      bitset_stats_enable ();
    bitset bset = bitset_alloc (ref.size (), GetParam ().type);
    bitset_stats_disable ();
    for (size_t i = 0; i < ref.size (); i++)
      if (ref[i])
        bitset_set (bset, i);
    // The fixture owns the set from here on, so a test must not free it itself.
    made.push_back (bset);
    return bset;
  }

  // googletest calls this after each test, which covers sets a test did not release, also when a
  // fatal check ended it early.
  void
  TearDown () override
  {
    for (bitset bset : made)
      bitset_free (bset);
  }

  // Frees the sets in the middle of a test, so the exhaustive loops do not pile them up. Clearing
  // the list is essential: otherwise the final TearDown would free the same handles again. Handles
  // from make are dead after this.
  void
  release ()
  {
    TearDown ();
    made.clear ();
  }

  void run_binary (binary_op const &op, bool cmp, alias a, ref_t const &r1,
                   ref_t const &r2, ref_t const &rdst);
  void run_ternary (ternary_op const &op, bool cmp, alias a,
                    ref_t const &r1, ref_t const &r2, ref_t const &r3,
                    ref_t const &rdst);
  void run_unary (ref_t const &ref, ref_t const &other);

  std::vector<bitset> made;
};

void
bitset_ops::run_binary (binary_op const &op, bool cmp, alias a,
                        ref_t const &r1, ref_t const &r2, ref_t const &rdst)
{
  bitset s1 = make (r1), s2 = make (r2);
  // With an aliased destination rdst is unused, and what the destination held before is the
  // content of that source.
  bitset dst = a == DST_SRC1 ? s1 : a == DST_SRC2 ? s2 : make (rdst);
  ref_t before = a == DST_SRC1 ? r1 : a == DST_SRC2 ? r2 : rdst;
  ref_t want (r1.size ());
  // Computed from the flags and not from the sets, so a destination that overwrites its own source
  // cannot disturb the expectation.
  for (size_t i = 0; i < want.size (); i++)
    want[i] = op.ref (r1[i], r2[i]);
  // Captures by reference, so it is valid only until this function returns.
  what_t what = [&] {
    return std::string (op.name) + (cmp ? "_cmp" : "") + " alias "
           + std::to_string (a) + " of " + show (r1) + " and " + show (r2)
           + " into " + show (before);
  };
  // The result tells whether the contents changed. For "and" of { 0 } and { 0, 1 } the result is {
  // 0 }: into src1 the call returns false, into src2 it returns true.
  if (cmp)
    EXPECT_EQ (before != want, op.cmp (dst, s1, s2)) << what ();
  else
    op.op (dst, s1, s2);
  expect_holds (dst, want, what);
  // A source that is not the destination must come through untouched; the one that is must hold
  // the result.
  EXPECT_EQ (ref_members (a == DST_SRC1 ? want : r1), members (s1))
    << what () << ": src1";
  EXPECT_EQ (ref_members (a == DST_SRC2 ? want : r2), members (s2))
    << what () << ": src2";
  release ();
}

void
bitset_ops::run_ternary (ternary_op const &op, bool cmp, alias a,
                         ref_t const &r1, ref_t const &r2, ref_t const &r3,
                         ref_t const &rdst)
{
  bitset s1 = make (r1), s2 = make (r2), s3 = make (r3);
  // The destination of its own is made even when a source takes that role, so that the alias value
  // can serve as the index in both arrays.
  bitset const srcs[] = { make (rdst), s1, s2, s3 };
  ref_t const *const refs[] = { &rdst, &r1, &r2, &r3 };
  bitset dst = srcs[a];
  ref_t want (r1.size ());
  for (size_t i = 0; i < want.size (); i++)
    want[i] = op.ref (r1[i], r2[i], r3[i]);
  what_t what = [&] {
    return std::string (op.name) + (cmp ? "_cmp" : "") + " alias "
           + std::to_string (a) + " of " + show (r1) + ", " + show (r2)
           + ", " + show (r3) + " into " + show (*refs[a]);
  };
  if (cmp)
    EXPECT_EQ (*refs[a] != want, op.cmp (dst, s1, s2, s3)) << what ();
  else
    op.op (dst, s1, s2, s3);
  expect_holds (dst, want, what);
  // Starts at 1 to leave out the separate destination. When i equals a, the source was overwritten
  // and must show the result.
  for (int i = 1; i < 4; i++)
    EXPECT_EQ (ref_members (i == a ? want : *refs[i]), members (srcs[i]))
      << what () << ": source " << i;
  release ();
}

// The one-set operations and queries on REF; OTHER is what a destination
// holds before it is overwritten.
void
bitset_ops::run_unary (ref_t const &ref, ref_t const &other)
{
  // The steps build on each other: src must keep ref until the last block, because copy and
  // equality use it, while dst passes from complement to copy, full and empty.
  bitset_bindex n = ref.size ();
  what_t what = [&] { return show (ref); };
  members_t want = ref_members (ref);
  bitset src = make (ref);
  expect_holds (src, ref, what);
  EXPECT_EQ (n, bitset_size (src)) << what ();
  EXPECT_EQ (GetParam ().type, bitset_type_get (src)) << what ();

  // Queries: first, last, next from every cursor, only_set_p.
  EXPECT_EQ (want.empty () ? BITSET_BINDEX_MAX : want.front (),
             bitset_first (src)) << what ();
  EXPECT_EQ (want.empty () ? BITSET_BINDEX_MAX : want.back (),
             bitset_last (src)) << what ();
  // Includes the cursor n, one past the last bit, where next must find nothing and only_set_p must
  // be false.
  for (bitset_bindex k = 0; k <= n; k++)
    {
      // The lowest member at or above k, found by a plain scan; it stays BITSET_BINDEX_MAX if
      // there is none.
      bitset_bindex next = BITSET_BINDEX_MAX;
      for (bitset_bindex i = k; i < n && next == BITSET_BINDEX_MAX; i++)
        if (ref[i])
          next = i;
      EXPECT_EQ (next, bitset_next (src, k)) << what () << " from " << k;
      EXPECT_EQ (want.size () == 1 && want[0] == k, bitset_only_set_p (src, k))
        << what () << " only " << k;
    }

  // Batches of every width walk the same members, both ways.
  for (bitset_bindex num : { 1u, 2u, 3u, 31u, 64u, 65u, 1024u })
    {
      std::vector<bitset_bindex> buf (num);
      members_t got, got_reverse;
      // The cursor that each call moves on and the next one resumes from. A batch shorter than num
      // ends the walk, so four members in batches of 2 take three calls, the last returning 0.
      bitset_bindex next = 0, count;
      do
        {
          count = bitset_list (src, buf.data (), num, &next);
          got.insert (got.end (), buf.begin (), buf.begin () + count);
        }
      while (count == num);
      // The reverse walk also starts at 0, since its cursor counts from the end.
      next = 0;
      do
        {
          count = bitset_list_reverse (src, buf.data (), num, &next);
          got_reverse.insert (got_reverse.end (), buf.begin (),
                              buf.begin () + count);
        }
      while (count == num);
      EXPECT_EQ (want, got) << what () << " in batches of " << num;
      EXPECT_EQ (members_t (want.rbegin (), want.rend ()), got_reverse)
        << what () << " in reverse batches of " << num;
    }

  // Complement, apart and in place.
  ref_t complement (n);
  // Covers only the n bits of the set, so a complement that leaks past the size fails the check.
  for (bitset_bindex i = 0; i < n; i++)
    complement[i] = !ref[i];
  // Starts with other contents, so that bits left over from before would show up.
  bitset dst = make (other);
  bitset_not (dst, src);
  expect_holds (dst, complement, [&] { return "not " + what (); });
  bitset self = make (ref);
  bitset_not (self, self);
  expect_holds (self, complement, [&] { return "not in place " + what (); });

  // Copy, equality and toggling.
  bitset_copy (dst, src);
  expect_holds (dst, ref, [&] { return "copy " + what (); });
  EXPECT_TRUE (bitset_equal_p (dst, src)) << what ();
  bitset_copy (dst, dst);
  expect_holds (dst, ref, [&] { return "copy to itself " + what (); });
  // A set of 0 bits has no bit to toggle.
  if (n)
    {
      bitset_bindex k = n / 2;
      // bitset_toggle returns the new value of the bit, hence the negated flag first and the
      // original one after the second toggle.
      EXPECT_EQ (!ref[k], bitset_toggle (dst, k)) << what ();
      EXPECT_EQ (!ref[k], bitset_test (dst, k)) << what ();
      EXPECT_FALSE (bitset_equal_p (dst, src)) << what ();
      EXPECT_EQ (ref[k], bitset_toggle (dst, k)) << what ();
      EXPECT_TRUE (bitset_equal_p (dst, src)) << what ();
    }

  // Filling and clearing.
  bitset_ones (dst);
  expect_holds (dst, ref_t (n, true), [&] { return "ones after " + what (); });
  bitset_zero (dst);
  expect_holds (dst, ref_t (n, false), [&] { return "zero after " + what (); });

  // Single-bit changes keep the rest.
  ref_t changed = ref;
  // Sets or resets depending on the flag, so both calls are made on bits that really change.
  for (bitset_bindex i = 0; i < n; i += 3)
    {
      changed[i] = !changed[i];
      if (changed[i])
        bitset_set (src, i);
      else
        bitset_reset (src, i);
    }
  expect_holds (src, changed, [&] { return "every third bit flipped in " + what (); });
  release ();
}

TEST_P (bitset_ops, one_set_operations)
{
  // The destination starts as the complement of the source, so it is wrong at each position of the
  // universe until it is overwritten.
  for (universe const *u : { &small5, &spread5 })
    for (unsigned m = 0; m < 32; m++)
      run_unary (subset (*u, m), subset (*u, ~m));
  // The fixed seed gives the same sequence of numbers on each run.
  std::mt19937 gen (1);
  for (bitset_bindex n : edge_sizes)
    for (double density : { 0.0, 0.05, 0.5, 1.0 })
      run_unary (random_ref (gen, n, density), random_ref (gen, n, 0.5));
}

TEST_P (bitset_ops, predicates)
{
  for (universe const *u : { &small5, &spread5 })
    for (unsigned m1 = 0; m1 < 32; m1++)
      for (unsigned m2 = 0; m2 < 32; m2++)
        {
          bitset a = make (subset (*u, m1)), b = make (subset (*u, m2));
          auto what = [&] {
            return show (subset (*u, m1)) + " and " + show (subset (*u, m2));
          };
          EXPECT_EQ (m1 == m2, bitset_equal_p (a, b)) << what ();
          // True if b lies within a, the second argument in the first. With m1 = 7 and m2 = 5
          // nothing of m2 is left outside m1; with the two swapped, bit 1 is left and the answer
          // is false.
          EXPECT_EQ ((m2 & ~m1) == 0, bitset_subset_p (a, b)) << what ();
          EXPECT_EQ ((m1 & m2) == 0, bitset_disjoint_p (a, b)) << what ();
          release ();
        }
}

TEST_P (bitset_ops, two_source_operations)
{
  // The exclusive or flips positions 0, 2 and 4 of the first source, so a separate destination
  // starts out agreeing with it at some positions and differing at others.
  for (universe const *u : { &small5, &spread5 })
    for (unsigned m1 = 0; m1 < 32; m1++)
      for (unsigned m2 = 0; m2 < 32; m2++)
        for (binary_op const &op : binary_ops)
          for (alias a : { DST_APART, DST_SRC1, DST_SRC2 })
            for (bool cmp : { false, true })
              run_binary (op, cmp, a, subset (*u, m1), subset (*u, m2),
                          subset (*u, m1 ^ 0x15));
  std::mt19937 gen (2);
  for (bitset_bindex n : edge_sizes)
    for (binary_op const &op : binary_ops)
      for (alias a : { DST_APART, DST_SRC1, DST_SRC2 })
        for (bool cmp : { false, true })
          run_binary (op, cmp, a, random_ref (gen, n, 0.3),
                      random_ref (gen, n, 0.6), random_ref (gen, n, 0.5));
}

TEST_P (bitset_ops, three_source_operations)
{
  // m packs three masks of three bits, so 512 values cover each combination. For m = 83 the
  // sources get masks 3, 2 and 1, and the separate destination gets 4, the complement of the
  // first.
  for (universe const *u : { &small3, &spread3 })
    for (unsigned m = 0; m < 512; m++)
      for (ternary_op const &op : ternary_ops)
        for (alias a : { DST_APART, DST_SRC1, DST_SRC2, DST_SRC3 })
          for (bool cmp : { false, true })
            run_ternary (op, cmp, a, subset (*u, m & 7),
                         subset (*u, m >> 3 & 7), subset (*u, m >> 6),
                         subset (*u, ~m & 7));
  std::mt19937 gen (3);
  // Aliasing with the second source is left to the exhaustive loops above.
  for (bitset_bindex n : edge_sizes)
    for (ternary_op const &op : ternary_ops)
      for (alias a : { DST_APART, DST_SRC1, DST_SRC3 })
        for (bool cmp : { false, true })
          run_ternary (op, cmp, a, random_ref (gen, n, 0.5),
                       random_ref (gen, n, 0.5), random_ref (gen, n, 0.3),
                       random_ref (gen, n, 0.5));
}

// Few members spread over a wide set: many elements for the list and table
// representations, long runs of zero words for the arrays.
TEST_P (bitset_ops, wide_sparse_sets)
{
  constexpr bitset_bindex n = 100000;
  std::mt19937 gen (5);
  std::uniform_int_distribution<bitset_bindex> pos (0, n - 1);
  for (int round = 0; round < 8; round++)
    {
      ref_t r1 (n), r2 (n);
      // Draws may repeat, so 60 is an upper bound for them. Each fourth round also puts a common
      // member into both sets, at 0, 4000 and so on up to 56000, which keeps the intersection from
      // being empty.
      for (int k = 0; k < 60; k++)
        {
          r1[pos (gen)] = true;
          r2[pos (gen)] = true;
          if (k % 4 == 0)
            r1[k * 1000] = r2[k * 1000] = true;
        }
      for (binary_op const &op : binary_ops)
        {
          // dst has the contents of s2 but is a set of its own, so this is not an aliased call.
          bitset s1 = make (r1), s2 = make (r2), dst = make (r2);
          op.op (dst, s1, s2);
          ref_t want (n);
          for (bitset_bindex i = 0; i < n; i++)
            want[i] = op.ref (r1[i], r2[i]);
          EXPECT_EQ (ref_members (want), members (dst)) << op.name;
          // The destination already holds the result of the same operation, so a second run must
          // report no change.
          EXPECT_FALSE (op.cmp (dst, s1, s2)) << op.name;
          EXPECT_TRUE (bitset_subset_p (s1, s1));
          EXPECT_EQ (ref_members (r1) == ref_members (r2),
                     bitset_equal_p (s1, s2));
          bitset_bindex cursor = pos (gen);
          bitset_bindex next = cursor;
          // Ends at n if no member follows the cursor, which the check below turns into
          // BITSET_BINDEX_MAX.
          while (next < n && !r1[next])
            next++;
          EXPECT_EQ (next < n ? next : BITSET_BINDEX_MAX,
                     bitset_next (s1, cursor));
          release ();
        }
    }
}

// The verbose dump is the same whatever the representation.
TEST_P (bitset_ops, verbose_dump)
{
  ref_t ref (130);
  ref[0] = ref[5] = ref[100] = true;
  bitset bset = make (ref);
  // The set is not released here; TearDown frees it.
  EXPECT_EQ ("n_bits = 130, set = {0 5 100 }\n",
             stderr_of ([&] { debug_bitset (bset); }));
}

// Each TEST_P above runs once for each of these eight configurations.
INSTANTIATE_TEST_SUITE_P (
  representations, bitset_ops,
  testing::Values (config{ BITSET_ARRAY, false }, config{ BITSET_LIST, false },
                   config{ BITSET_TABLE, false },
                   config{ BITSET_VARRAY, false },
                   config{ BITSET_ARRAY, true }, config{ BITSET_LIST, true },
                   config{ BITSET_TABLE, true }, config{ BITSET_VARRAY, true }),
  config_name);

// A copy between any two representations goes through the generic copy
// and keeps the source.
TEST (bitset_copy, across_representations)
{
  bitset_type const types[]
    = { BITSET_ARRAY, BITSET_LIST, BITSET_TABLE, BITSET_VARRAY };
  for (bitset_type from : types)
    for (bitset_type to : types)
      for (bitset_bindex n : { 20u, 64u, 130u })
        {
          bitset src = make_set (from, n, { 0, 19 });
          bitset_set (src, n - 1);
          // The old members 1, 2 and 3 are not in the source, so any that survived the copy would
          // be noticed.
          bitset dst = make_set (to, n, { 1, 2, 3 });
          bitset_copy (dst, src);
          members_t want = { 0, 19 };
          // With 20 bits the last bit is 19, which is already in the list; adding it again would
          // expect a duplicate that a set cannot return.
          if (n - 1 != 19)
            want.push_back (n - 1);
          EXPECT_EQ (want, members (dst))
            << bitset_type_names[from] << " to " << bitset_type_names[to]
            << ", " << n << " bits";
          EXPECT_EQ (want, members (src));
          bitset_free (src);
          bitset_free (dst);
        }
}

} // namespace
