// Bit matrices: the one-block layout, closure against a reachability
// reference on every representation, and the three dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bitset_fixture.hh"
#include "bitsetv-print.hh"
#include "bitsetv.hh"
#include "test_support.hh"

namespace
{
using test_support::printed;
using test_support::stderr_of;


// Counts handles up to the null one that ends the table, so a matrix without sets gives 0.
bitset_bindex
rows (bitsetv m)
{
  bitset_bindex n = 0;
  while (m[n])
    n++;
  return n;
}

// The handles, then the records B bytes apart right after the handle table
// rounded up to a whole record.
TEST (bitsetv, one_block_layout)
{
  for (bitset_bindex n_bits : { 0u, 1u, 33u, 100u })
    for (bitset_bindex n_vecs : { 1u, 3u, 10u })
      {
        bitsetv m = bitsetv_create (n_vecs, n_bits, BITSET_ATTR_FIXED);
        ASSERT_EQ (n_vecs, rows (m));
        // The size of one record. It must not be 0 even for sets of 0 bits, since the check of the
        // table size divides by it.
        size_t b = bitset_bytes (BITSET_ARRAY, n_bits);
        size_t table = (char *) m[0] - (char *) m;
        // Together the three checks allow one value: the smallest multiple of b that holds n_vecs
        // handles and the closing null. With 8-byte handles, 3 sets need 32 bytes; if b were 24,
        // the table would take 48.
        EXPECT_EQ (0u, table % b);
        EXPECT_GE (table, (n_vecs + 1) * sizeof (bitset));
        EXPECT_LT (table, (n_vecs + 1) * sizeof (bitset) + b);
        for (bitset_bindex i = 0; i < n_vecs; i++)
          {
            EXPECT_EQ ((char *) m[0] + i * b, (char *) m[i]);
            EXPECT_EQ (n_bits, bitset_size (m[i]));
            EXPECT_TRUE (bitset_empty_p (m[i]));
          }
        bitsetv_free (m);
      }
}

TEST (bitsetv, no_sets)
{
  // With no rows, m[0] is already the closing null. Filling, clearing and closure must then stop
  // at once, and the dump consists of its final newline alone.
  bitsetv m = bitsetv_create (0, 10, BITSET_ATTR_FIXED);
  EXPECT_EQ (nullptr, m[0]);
  bitsetv_zero (m);
  bitsetv_ones (m);
  bitsetv_reflexive_transitive_closure (m);
  EXPECT_EQ ("\n", stderr_of ([&] { debug_bitsetv (m); }));
  bitsetv_free (m);
}

TEST (bitsetv, ones_and_zero)
{
  // 40 bits fill one 32-bit word and part of a second, so a fill that ran on to the word's end
  // would show in the count and in the last member.
  bitsetv m = bitsetv_create (3, 40, BITSET_ATTR_FIXED);
  bitsetv_ones (m);
  for (bitset_bindex i = 0; i < 3; i++)
    {
      EXPECT_EQ (40u, bitset_count (m[i]));
      EXPECT_EQ (39u, bitset_last (m[i]));
    }
  bitsetv_zero (m);
  for (bitset_bindex i = 0; i < 3; i++)
    EXPECT_TRUE (bitset_empty_p (m[i]));
  bitsetv_free (m);
}

// Row i lists, in ascending order, the nodes k that have an edge from i. The order matters where
// rows are compared with contents.
typedef std::vector<members_t> relation_t;

// Builds a square matrix, so each node named in rel must be below rel.size (). The caller releases
// it with bitsetv_free.
bitsetv
matrix (relation_t const &rel, unsigned attr)
{
  bitsetv m = bitsetv_create (rel.size (), rel.size (), attr);
  for (size_t i = 0; i < rel.size (); i++)
    for (bitset_bindex k : rel[i])
      bitset_set (m[i], k);
  return m;
}

relation_t
contents (bitsetv m)
{
  relation_t out;
  for (bitset_bindex i = 0; m[i]; i++)
    out.push_back (members (m[i]));
  return out;
}

TEST (bitsetv, closure_examples)
{
  struct
  {
    // The cases are a chain, a cycle of two, a lone node and a path 3, 0, 2, 1. In the last, row 3
    // closes to { 0, 1, 2 }: no path leads back to 3, so only the reflexive closure adds it.
    relation_t rel, closure, reflexive;
  } const cases[] = {
    { { { 1 }, { 2 }, {} }, { { 1, 2 }, { 2 }, {} },
      { { 0, 1, 2 }, { 1, 2 }, { 2 } } },
    { { { 1 }, { 0 } }, { { 0, 1 }, { 0, 1 } }, { { 0, 1 }, { 0, 1 } } },
    { { {} }, { {} }, { { 0 } } },
    { { { 2 }, {}, { 1 }, { 0 } }, { { 1, 2 }, {}, { 1 }, { 0, 1, 2 } },
      { { 0, 1, 2 }, { 1 }, { 1, 2 }, { 0, 1, 2, 3 } } },
  };
  for (auto const &c : cases)
    {
      bitsetv m = matrix (c.rel, BITSET_ATTR_FIXED);
      bitsetv_transitive_closure (m);
      EXPECT_EQ (c.closure, contents (m));
      bitsetv_free (m);
      // Closure works in place, so the reflexive variant needs a fresh matrix.
      m = matrix (c.rel, BITSET_ATTR_FIXED);
      bitsetv_reflexive_transitive_closure (m);
      EXPECT_EQ (c.reflexive, contents (m));
      bitsetv_free (m);
    }
}

// Nodes reachable from each node in one or more steps, by search.
relation_t
reachable (relation_t const &rel)
{
  relation_t out;
  for (size_t from = 0; from < rel.size (); from++)
    {
      std::vector<bool> seen (rel.size ());
      // The search starts from the successors and leaves the start node unmarked, so that node
      // appears in its own row only if a cycle returns to it. With edges 0 to 1 and 1 to 0, the
      // row of 0 is { 0, 1 }.
      std::vector<bitset_bindex> todo (rel[from].begin (), rel[from].end ());
      while (!todo.empty ())
        {
          bitset_bindex k = todo.back ();
          todo.pop_back ();
          // A node may be stacked several times; skipping those already seen is what ends the
          // search on a cycle.
          if (seen[k])
            continue;
          seen[k] = true;
          todo.insert (todo.end (), rel[k].begin (), rel[k].end ());
        }
      members_t row;
      for (size_t k = 0; k < rel.size (); k++)
        if (seen[k])
          row.push_back (k);
      out.push_back (row);
    }
  return out;
}

TEST (bitsetv, closure_on_every_representation)
{
  std::mt19937 gen (4);
  for (unsigned attr : { BITSET_ATTR_FIXED, BITSET_ATTR_SPARSE,
                         BITSET_ATTR_TABLE, 0u })
    for (size_t n : { 1u, 7u, 40u, 70u })
      {
        relation_t rel (n);
        std::uniform_int_distribution<bitset_bindex> node (0, n - 1);
        // Each node gets at most two edges, and either may be a loop to itself.
        for (size_t i = 0; i < n; i++)
          for (int e = 0; e < 2; e++)
            if (gen () % 3)
              rel[i].push_back (node (gen));
        for (members_t &row : rel)
          {
            // Both draws can hit the same node. std::unique drops only adjacent repeats, hence the
            // sort before it.
            std::sort (row.begin (), row.end ());
            row.erase (std::unique (row.begin (), row.end ()), row.end ());
          }
        bitsetv m = matrix (rel, attr);
        bitsetv_transitive_closure (m);
        EXPECT_EQ (reachable (rel), contents (m)) << attr << " " << n;
        bitsetv_free (m);
      }
}

TEST (bitsetv, text_dumps)
{
  bitsetv m = matrix ({ { 1, 2 }, {}, { 0 } }, BITSET_ATTR_FIXED);
  // bitsetv_dump ends a row's members with a space and no newline, so the next heading continues
  // on that line.
  EXPECT_EQ ("Title\nrow 0\n1 2 row 1\nrow 2\n0 \n",
             printed ([&] (FILE *out) {
               bitsetv_dump (out, "Title", "row", m);
             }));
  EXPECT_EQ ("0: n_bits = 3, set = {1 2 }\n"
             "1: n_bits = 3, set = {}\n"
             "2: n_bits = 3, set = {0 }\n"
             "\n",
             stderr_of ([&] { debug_bitsetv (m); }));
  bitsetv_free (m);
}

TEST (bitsetv, matrix_dump)
{
  bitsetv m = bitsetv_create (2, 12, BITSET_ATTR_FIXED);
  bitset_set (m[0], 0);
  bitset_set (m[0], 11);
  // Columns 0 to 9 have a blank in the tens line; 10 and 11 show a 1 there.
  EXPECT_EQ ("M BEGIN\n"
             "             11\n"
             "   012345678901\n"
             "  .------------.\n"
             " 0|1          1|\n"
             " 1|            |\n"
             "  `------------'\n"
             "M END\n\n",
             printed ([&] (FILE *out) { bitsetv_matrix_dump (out, "M", m); }));
  bitsetv_free (m);

  // Beyond 99 the tens line shows the tens digit alone; rows count on.
  bitsetv wide = bitsetv_create (11, 106, BITSET_ATTR_FIXED);
  bitset_set (wide[10], 105);
  std::string dump
    = printed ([&] (FILE *out) { bitsetv_matrix_dump (out, "W", wide); });
  std::vector<std::string> lines;
  // Text after the last newline would be dropped, but the dump ends in one. Its closing blank line
  // counts as an empty entry.
  for (size_t start = 0, end; (end = dump.find ('\n', start)) != dump.npos;
       start = end + 1)
    lines.push_back (dump.substr (start, end - start));
  // One title, two header lines, a border, 11 rows, a border, the end line and a blank line make
  // 18. Row i is therefore lines[4 + i], and column k sits at offset 3 + k.
  ASSERT_EQ (18u, lines.size ());
  EXPECT_EQ ('0', lines[1][3 + 105]);
  EXPECT_EQ ('5', lines[2][3 + 105]);
  EXPECT_EQ ('9', lines[1][3 + 99]);
  EXPECT_EQ ('0', lines[1][3 + 100]);
  EXPECT_EQ ("10|" + std::string (105, ' ') + "1|", lines[14]);
  bitsetv_free (wide);
}

} // namespace
