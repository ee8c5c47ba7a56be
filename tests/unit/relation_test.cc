// Relations: set propagation along the edges, transposition, the trace
// print, and traversals deeper than the C stack would allow by recursion.
#include "relation.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "getargs.hh"
#include "test_support.hh"

namespace
{
using rows = std::vector<std::vector<relation_node>>;
constexpr relation_node none = RELATION_END;

// A relation with the rows R; a row {none} stands for a null row, an empty
// row for one holding only the terminator.
relation
make (rows const &r)
{
  relation res = static_cast<relation> (malloc (r.size () * sizeof *res + 1));
  for (size_t i = 0; i < r.size (); ++i)
    {
      if (r[i].size () == 1 && r[i][0] == none)
        {
          res[i] = nullptr;
          continue;
        }
      res[i] = static_cast<relation_nodes> (
        malloc ((r[i].size () + 1) * sizeof (relation_node)));
      for (size_t j = 0; j < r[i].size (); ++j)
        res[i][j] = r[i][j];
      res[i][r[i].size ()] = RELATION_END;
    }
  return res;
}

// The rows of R, null rows as {none}.
rows
contents (relation r, size_t n)
{
  rows res (n);
  for (size_t i = 0; i < n; ++i)
    if (!r[i])
      res[i] = {none};
    else
      for (relation_node const *p = r[i]; *p != RELATION_END; ++p)
        res[i].push_back (*p);
  return res;
}

// The packed relation with the rows R; a row {none} is empty.
relation_packed
packed (rows const &r)
{
  relation_packed res;
  res.start.push_back (0);
  for (auto const &row : r)
    {
      for (relation_node j : row)
        if (j != none)
          res.targets.push_back (j);
      res.start.push_back (unsigned (res.targets.size ()));
    }
  return res;
}

// The rows of R, empty ones as {none}.
rows
contents (relation_packed const &r)
{
  rows res (r.start.size () - 1);
  for (size_t i = 0; i < res.size (); ++i)
    {
      res[i].assign (r.targets.begin () + r.start[i],
                     r.targets.begin () + r.start[i + 1]);
      if (res[i].empty ())
        res[i] = {none};
    }
  return res;
}

std::string
printed (relation r, relation_node n)
{
  return test_support::printed (
    [&] (FILE *out) { relation_print (r, n, out); });
}

struct digraph_case
{
  char const *name;
  rows edges;
  rows sets;      // the bits of each node's set before
  rows expected;  // and after
};

class Digraph : public testing::TestWithParam<digraph_case>
{
};

TEST_P (Digraph, PropagatesAlongEdges)
{
  digraph_case const &c = GetParam ();
  size_t n = c.edges.size ();
  relation r = make (c.edges);
  bitsetv f = bitsetv_create (n, 8, BITSET_ATTR_FIXED);
  for (size_t i = 0; i < n; ++i)
    for (relation_node b : c.sets[i])
      bitset_set (f[i], b);
  bitsetv before = f;
  relation_digraph (r, relation_node (n), &f);
  EXPECT_EQ (f, before);
  for (size_t i = 0; i < n; ++i)
    {
      std::vector<relation_node> got;
      for (relation_node b = 0; b < 8; ++b)
        if (bitset_test (f[i], b))
          got.push_back (b);
      EXPECT_EQ (got, c.expected[i]) << c.name << " node " << i;
    }
  EXPECT_EQ (contents (r, n), c.edges);
  bitsetv_free (f);
  relation_free (r, n);
}

digraph_case const digraph_cases[] = {
  {"no edges", {{none}, {none}, {}}, {{1}, {2}, {3}}, {{1}, {2}, {3}}},
  {"cycle and a node into it",
   {{1}, {0}, {0}},
   {{1}, {2}, {3}},
   {{1, 2}, {1, 2}, {1, 2, 3}}},
  // 1 is done before 0 follows its edge to 2: it gets 2's bits only from
  // the root when the component is popped.
  {"cycle whose root reaches further",
   {{1, 2}, {0}, {none}},
   {{0}, {1}, {3}},
   {{0, 1, 3}, {0, 1, 3}, {3}}},
  {"chain", {{1}, {2}, {none}}, {{0}, {1}, {2}}, {{0, 1, 2}, {1, 2}, {2}}},
  {"self loop and duplicate edges",
   {{0, 1, 1}, {none}},
   {{0}, {4}},
   {{0, 4}, {4}}},
  // 3 is reached into a finished component {1, 2} and through 0 again.
  {"edge into a finished component",
   {{1, 3}, {2}, {1}, {1}},
   {{0}, {1}, {2}, {3}},
   {{0, 1, 2, 3}, {1, 2}, {1, 2}, {1, 2, 3}}},
  {"two components in one traversal",
   {{1}, {0, 2}, {3}, {2}},
   {{0}, {1}, {2}, {3}},
   {{0, 1, 2, 3}, {0, 1, 2, 3}, {2, 3}, {2, 3}}},
  {"empty relation", {}, {}, {}},
};

// The same propagation over shared sets (lists, so that the sets are not
// of the representation of the other test): the same bits, and nodes that
// end with equal sets share one record, which is freed with its last
// holder.
TEST_P (Digraph, SharedSetsPropagateAlike)
{
  digraph_case const &c = GetParam ();
  size_t n = c.edges.size ();
  relation_packed r = packed (c.edges);
  relation_sets sets;
  sets.n_bits = 8;
  sets.attr = BITSET_ATTR_SPARSE;
  std::vector<relation_set> of (n, RELATION_SET_NONE);
  for (size_t i = 0; i < n; ++i)
    for (relation_node b : c.sets[i])
      {
        if (of[i] == RELATION_SET_NONE)
          of[i] = relation_sets_new (&sets);
        bitset_set (relation_sets_bits (&sets, of[i]), b);
      }
  relation_digraph_shared (r, &sets, of.data ());
  for (size_t i = 0; i < n; ++i)
    {
      std::vector<relation_node> got;
      if (of[i] != RELATION_SET_NONE)
        for (relation_node b = 0; b < 8; ++b)
          if (bitset_test (relation_sets_bits (&sets, of[i]), b))
            got.push_back (b);
      EXPECT_EQ (got, c.expected[i]) << c.name << " node " << i;
      for (size_t j = 0; j < i; ++j)
        EXPECT_EQ (of[i] == of[j], c.expected[i] == c.expected[j])
          << c.name << " nodes " << j << " and " << i;
    }
  for (relation_set s : of)
    relation_sets_release (&sets, s);
  for (auto const &rec : sets.records)
    EXPECT_EQ (rec.set, nullptr) << c.name;
  EXPECT_TRUE (sets.interned.empty ()) << c.name;
  relation_sets_free (&sets);
}

INSTANTIATE_TEST_SUITE_P (Relations, Digraph, testing::ValuesIn (digraph_cases));

// A record shared by two nodes is copied before one of them grows: the
// other keeps its bits.  A record that adds nothing leaves the set as it is.
TEST (Relation, SharedRecordCopiedBeforeItChanges)
{
  relation_sets sets;
  sets.n_bits = 70;
  sets.attr = BITSET_ATTR_SPARSE;
  relation_set a = relation_sets_new (&sets);
  relation_set b = relation_sets_new (&sets);
  bitset_set (relation_sets_bits (&sets, a), 1);
  bitset_set (relation_sets_bits (&sets, b), 69);
  relation_sets_hold (&sets, a);
  // 0 -> 2 -> 1: node 2 holds a too, 1 adds 69 to 2 and then to 0.
  std::vector<relation_set> of = {a, b, a};
  relation_digraph_shared (packed ({{2}, {none}, {1, 1}}), &sets, of.data ());
  EXPECT_EQ (of[0], of[2]);
  EXPECT_NE (of[0], a);
  EXPECT_EQ (bitset_count (relation_sets_bits (&sets, of[0])), 2u);
  EXPECT_EQ (bitset_count (relation_sets_bits (&sets, of[1])), 1u);
  for (relation_set s : of)
    relation_sets_release (&sets, s);
  for (auto const &rec : sets.records)
    EXPECT_EQ (rec.set, nullptr);
  relation_sets_free (&sets);
}

struct transpose_case
{
  rows edges;
  rows expected;
};

class Transpose : public testing::TestWithParam<transpose_case>
{
};

TEST_P (Transpose, ReversesEveryEdge)
{
  transpose_case const &c = GetParam ();
  size_t n = c.edges.size ();
  relation r = make (c.edges);
  relation_transpose (&r, relation_node (n));
  EXPECT_EQ (contents (r, n), c.expected);
  relation_free (r, n);
}

transpose_case const transpose_cases[] = {
  {{{1}, {0}, {0}}, {{1, 2}, {0}, {none}}},
  {{{none}, {}, {none}}, {{none}, {none}, {none}}},
  {{{1, 1, 0}, {1}}, {{0}, {0, 0, 1}}},
  {{}, {}},
};

TEST_P (Transpose, PackedReversesEveryEdge)
{
  transpose_case const &c = GetParam ();
  relation_packed r = packed (c.edges);
  relation_packed_transpose (&r);
  EXPECT_EQ (contents (r), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Relations, Transpose,
                          testing::ValuesIn (transpose_cases));

TEST (Relation, PrintAndTransposeTrace)
{
  relation r = make ({{1, 12}, {none}, {0}});
  EXPECT_EQ (printed (r, 3), "  0:   1  12 \n  1: \n  2:   0 \n\n");
  free (r[0]);
  r[0] = nullptr;

  trace_flag = trace_sets;
  std::string err = test_support::stderr_of ([&] {
    relation_transpose (&r, 3);
  });
  trace_flag = trace_none;
  EXPECT_EQ (err, "relation_transpose: input\n"
                  "  0: \n  1: \n  2:   0 \n\n"
                  "relation_transpose: output\n"
                  "  0:   2 \n  1: \n  2: \n\n");
  relation_free (r, 3);

  // A packed relation prints and traces alike.
  relation_packed p = packed ({{1, 12}, {none}, {0}});
  EXPECT_EQ (test_support::printed (
               [&] (FILE *out) { relation_packed_print (p, out); }),
             "  0:   1  12 \n  1: \n  2:   0 \n\n");
  p = packed ({{none}, {none}, {0}});
  trace_flag = trace_sets;
  std::string packed_err = test_support::stderr_of ([&] {
    relation_packed_transpose (&p);
  });
  trace_flag = trace_none;
  EXPECT_EQ (packed_err, err);
}

// A row holds its edges in order and the terminator; no edges, no row.
TEST (Relation, RowOfEdges)
{
  EXPECT_EQ (relation_row ({}), nullptr);
  relation r = static_cast<relation> (malloc (2 * sizeof (relation_nodes)));
  r[0] = relation_row ({3, 0, 3});
  r[1] = relation_row ({});
  EXPECT_EQ (contents (r, 2), (rows{{3, 0, 3}, {none}}));
  relation_free (r, 2);
}

// A path and a cycle longer than any recursion on the C stack could walk.
TEST (Relation, LongPathAndCycle)
{
  relation_node const n = 1 << 19;
  for (bool cycle : {false, true})
    {
      relation r = static_cast<relation> (malloc (n * sizeof *r));
      for (relation_node i = 0; i < n; ++i)
        {
          r[i] = nullptr;
          if (i + 1 < n || cycle)
            {
              r[i] = static_cast<relation_nodes> (malloc (2 * sizeof **r));
              r[i][0] = (i + 1) % n;
              r[i][1] = RELATION_END;
            }
        }
      bitsetv f = bitsetv_create (n, 2, BITSET_ATTR_FIXED);
      bitset_set (f[n - 1], 1);
      bitset_set (f[0], 0);
      relation_digraph (r, n, &f);
      EXPECT_TRUE (bitset_test (f[0], 1)) << cycle;
      EXPECT_TRUE (bitset_test (f[n / 2], 1)) << cycle;
      EXPECT_EQ (bitset_test (f[n - 1], 0), cycle);
      bitsetv_free (f);
      relation_free (r, n);
    }
}
} // namespace
