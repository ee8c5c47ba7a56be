// Relations over numbered nodes: building and releasing rows, the digraph
// traversal that propagates sets along the edges, transposition, and the
// trace print; each for relations of separate rows and for packed ones, the
// latter over shared sets.
#include "relation.hh"

#include <algorithm>
#include <vector>

#include "getargs.hh"
#include "system.hh"

namespace
{
// Row access for the traversal and the print: the target of edge E of node
// I, RELATION_END past the last one.
struct rows_of_relation
{
  relation r;
  relation_node target (relation_node i, relation_node e) const
  {
    return r[i] ? r[i][e] : RELATION_END;
  }
};

struct rows_of_packed
{
  relation_packed const *r;
  relation_node target (relation_node i, relation_node e) const
  {
    unsigned k = r->start[i] + e;
    return k < r->start[i + 1] ? r->targets[k] : RELATION_END;
  }
};

template <class Rows>
void
print_rows (Rows rows, relation_node size, FILE *out)
{
  for (relation_node i = 0; i < size; ++i)
    {
      fprintf (out, "%3lu: ", (unsigned long) i);
      relation_node j;
      for (relation_node e = 0; (j = rows.target (i, e)) != RELATION_END; ++e)
        fprintf (out, "%3lu ", (unsigned long) j);
      fputc ('\n', out);
    }
  fputc ('\n', out);
}

// The "sets" trace of a transposition, before (WHAT "input") or after.
template <class Rows>
void
transpose_trace (char const *what, Rows rows, relation_node size)
{
  if (!(trace_flag & trace_sets))
    return;
  fprintf (stderr, "relation_transpose: %s\n", what);
  print_rows (rows, size, stderr);
}

// The sets of a traversal over a bit-matrix vector: one set per node.
struct vector_sets
{
  bitsetv F;
  void unite (relation_node i, relation_node j)
  {
    bitset_or (F[i], F[i], F[j]);
  }
  void take (relation_node j, relation_node i) { bitset_copy (F[j], F[i]); }
  void finish (relation_node) {}
};

// Take record A out of the index of interned sets.
void
unintern_record (relation_sets *s, relation_set a)
{
  relation_sets::record &rec = s->records[a];
  auto range = s->interned.equal_range (rec.hash);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == a)
      {
        s->interned.erase (it);
        break;
      }
  rec.interned = false;
}

// The sets of a traversal over shared records (see relation_sets).
struct shared_sets
{
  relation_sets *s = nullptr;
  relation_set *of = nullptr;
  // The records (and their versions) known to add nothing to the set of
  // node MEMO_NODE: a row often names many gotos of one set, which a
  // subset test would scan each time.
  relation_node memo_node = RELATION_END;
  std::pair<relation_set, unsigned> memo[4];
  unsigned memo_next = 0;

  bitset bits (relation_set r) const { return s->records[r].set; }

  // F[i] becomes F[i] | F[j]: nothing when F[j] adds nothing, F[j]'s
  // record when it holds F[i], else F[i]'s own record (copied first when
  // shared) with F[j] added.
  void unite (relation_node i, relation_node j)
  {
    relation_set a = of[i], b = of[j];
    if (b == RELATION_SET_NONE || a == b || known (i, b))
      return;
    if (a == RELATION_SET_NONE || bitset_subset_p (bits (b), bits (a)))
      {
        relation_sets_hold (s, b);
        relation_sets_release (s, a);
        of[i] = b;
        return;
      }
    if (!bitset_subset_p (bits (a), bits (b)))
      {
        a = own (i);
        bitset_or (bits (a), bits (a), bits (b));
        ++s->records[a].version;
      }
    memo[memo_next++ % 4] = {b, s->records[b].version};
  }

  // Whether B is known to add nothing to node I's set.
  bool known (relation_node i, relation_set b)
  {
    if (memo_node != i)
      {
        memo_node = i;
        for (auto &m : memo)
          m = {RELATION_SET_NONE, 0};
      }
    for (auto const &m : memo)
      if (m.first == b && m.second == s->records[b].version)
        return true;
    return false;
  }

  // The record of node I, held by I alone and out of the index.
  relation_set own (relation_node i)
  {
    relation_set a = of[i];
    relation_sets::record &rec = s->records[a];
    if (rec.refs == 1)
      {
        if (rec.interned)
          unintern_record (s, a);
        return a;
      }
    relation_set c = relation_sets_new (s);
    bitset_copy (bits (c), bits (a));
    relation_sets_release (s, a);
    return of[i] = c;
  }

  void take (relation_node j, relation_node i)
  {
    relation_sets_hold (s, of[i]);
    relation_sets_release (s, of[j]);
    of[j] = of[i];
  }

  // Node I's set is final: use the record of an equal set when there is
  // one, else enter I's record in the index.
  void finish (relation_node i)
  {
    relation_set a = of[i];
    if (a == RELATION_SET_NONE || s->records[a].interned)
      return;
    size_t h = hash (bits (a));
    auto range = s->interned.equal_range (h);
    for (auto it = range.first; it != range.second; ++it)
      if (bitset_equal_p (bits (it->second), bits (a)))
        {
          relation_sets_hold (s, it->second);
          relation_sets_release (s, a);
          of[i] = it->second;
          return;
        }
    s->records[a].interned = true;
    s->records[a].hash = h;
    s->interned.emplace (h, a);
  }

  static size_t hash (bitset b)
  {
    size_t h = 14695981039346656037u;
    bitset_iterator iter;
    bitset_bindex k;
    BITSET_FOR_EACH (iter, b, k, 0)
      h = (h ^ k) * 1099511628211u;
    return h;
  }
};

// The working state of one traversal.  INDEX of a node is 0 while it is
// unvisited, the stack height at which it was pushed (lowered to the lowest
// height it reaches) while it is on the stack, and INFINITY once its
// component is finished; the stack never exceeds SIZE nodes, so INFINITY is
// above every height.
template <class Rows, class Sets>
struct digraph
{
  Rows R;
  Sets F;
  std::vector<relation_node> INDEX;
  std::vector<relation_node> VERTICES;
  relation_node top = 0;
  relation_node infinity;

  // A node whose row is being walked: the next edge to follow, and the
  // height at which it was pushed.
  struct frame
  {
    relation_node node;
    relation_node edge;
    relation_node height;
  };
  std::vector<frame> pending;

  digraph (Rows r, Sets f, relation_node size)
    : R (r), F (f), INDEX (size + 1, 0), VERTICES (size + 1, 0),
      infinity (size + 2)
  {
    for (relation_node i = 0; i < size; ++i)
      if (INDEX[i] == 0 && R.target (i, 0) != RELATION_END)
        traverse (i);
  }

  void push (relation_node i)
  {
    VERTICES[++top] = i;
    INDEX[i] = top;
    pending.push_back ({i, 0, top});
  }

  // The component whose root is I is finished: every member takes the
  // root's set, which holds the union over the component and all it reaches.
  void pop_component (relation_node i)
  {
    F.finish (i);
    for (;;)
      {
        relation_node j = VERTICES[top--];
        INDEX[j] = infinity;
        if (j == i)
          break;
        F.take (j, i);
      }
  }

  // The recursive traversal of Tarjan's algorithm, with its own stack of
  // rows being walked.  An edge to an unvisited node is left pending until
  // that node is done, then followed like any other: the index is lowered
  // and the target's set united in, once per edge, in row order.
  void traverse (relation_node start)
  {
    push (start);
    while (!pending.empty ())
      {
        frame &f = pending.back ();
        relation_node i = f.node;
        relation_node j = R.target (i, f.edge);
        if (j == RELATION_END)
          {
            relation_node height = f.height;
            pending.pop_back ();
            if (INDEX[i] == height)
              pop_component (i);
          }
        else if (INDEX[j] == 0)
          push (j);
        else
          {
            if (INDEX[i] > INDEX[j])
              INDEX[i] = INDEX[j];
            F.unite (i, j);
            ++f.edge;
          }
      }
  }
};

template <class Rows, class Sets>
void
run_digraph (Rows r, Sets f, relation_node size)
{
  digraph<Rows, Sets> d (r, f, size);
}
} // namespace

relation_nodes
relation_row (std::vector<relation_node> const &edges)
{
  if (edges.empty ())
    return nullptr;
  relation_nodes res = XNMALLOC<relation_node> (edges.size () + 1);
  std::copy (edges.begin (), edges.end (), res);
  res[edges.size ()] = RELATION_END;
  return res;
}

void
relation_free (relation r, relation_node n)
{
  for (relation_node i = 0; i < n; ++i)
    free (r[i]);
  free (r);
}

void
relation_print (relation r, relation_node size, FILE *out)
{
  print_rows (rows_of_relation{r}, size, out);
}

void
relation_digraph (relation r, relation_node size, bitsetv *function)
{
  run_digraph (rows_of_relation{r}, vector_sets{*function}, size);
}

void
relation_transpose (relation *R_arg, relation_node n)
{
  relation r = *R_arg;
  transpose_trace ("input", rows_of_relation{r}, n);

  std::vector<relation_node> nedges (n, 0);
  for (relation_node i = 0; i < n; ++i)
    if (r[i])
      for (relation_node j = 0; r[i][j] != RELATION_END; ++j)
        ++nedges[r[i][j]];

  relation new_R = XNMALLOC<relation_nodes> (n);
  std::vector<relation_node *> end (n, nullptr);
  for (relation_node i = 0; i < n; ++i)
    {
      new_R[i] = nullptr;
      if (nedges[i] > 0)
        {
          new_R[i] = XNMALLOC<relation_node> (nedges[i] + 1);
          new_R[i][nedges[i]] = RELATION_END;
          end[i] = new_R[i];
        }
    }

  for (relation_node i = 0; i < n; ++i)
    if (r[i])
      for (relation_node j = 0; r[i][j] != RELATION_END; ++j)
        *end[r[i][j]]++ = i;

  relation_free (r, n);

  *R_arg = new_R;
  transpose_trace ("output", rows_of_relation{new_R}, n);
}

void
relation_packed_print (relation_packed const &r, FILE *out)
{
  print_rows (rows_of_packed{&r}, relation_node (r.start.size () - 1), out);
}

// Counting sort of the edges by target: the new row of j lists its sources
// in ascending order, once per edge.
void
relation_packed_transpose (relation_packed *r)
{
  relation_node n = relation_node (r->start.size () - 1);
  transpose_trace ("input", rows_of_packed{r}, n);
  relation_packed res;
  res.start.assign (n + 1, 0);
  for (relation_node j : r->targets)
    ++res.start[j + 1];
  for (relation_node j = 0; j < n; ++j)
    res.start[j + 1] += res.start[j];
  res.targets.resize (r->targets.size ());
  // start[j] is the fill position of row j until the rows are full; it then
  // holds where row j + 1 begins, and the entries move up by one.
  for (relation_node i = 0; i < n; ++i)
    for (unsigned k = r->start[i]; k < r->start[i + 1]; ++k)
      res.targets[res.start[r->targets[k]]++] = i;
  for (relation_node j = n; j > 0; --j)
    res.start[j] = res.start[j - 1];
  res.start[0] = 0;
  *r = std::move (res);
  transpose_trace ("output", rows_of_packed{r}, n);
}

relation_set
relation_sets_new (relation_sets *sets)
{
  relation_set res;
  if (sets->unused.empty ())
    {
      res = relation_set (sets->records.size ());
      aver (res != RELATION_SET_NONE);
      sets->records.push_back ({});
    }
  else
    {
      res = sets->unused.back ();
      sets->unused.pop_back ();
    }
  relation_sets::record &rec = sets->records[res];
  rec = {bitset_create (sets->n_bits, sets->attr), 1, rec.version + 1, false,
         0};
  return res;
}

bitset
relation_sets_bits (relation_sets const *sets, relation_set s)
{
  return sets->records[s].set;
}

void
relation_sets_hold (relation_sets *sets, relation_set s)
{
  if (s != RELATION_SET_NONE)
    ++sets->records[s].refs;
}

void
relation_sets_release (relation_sets *sets, relation_set s)
{
  if (s == RELATION_SET_NONE)
    return;
  relation_sets::record &rec = sets->records[s];
  if (--rec.refs)
    return;
  if (rec.interned)
    unintern_record (sets, s);
  bitset_free (rec.set);
  rec.set = nullptr;
  sets->unused.push_back (s);
}

void
relation_sets_free (relation_sets *sets)
{
  for (relation_sets::record &rec : sets->records)
    if (rec.set)
      bitset_free (rec.set);
  *sets = relation_sets{};
}

void
relation_digraph_shared (relation_packed const &r, relation_sets *sets,
                         relation_set *of)
{
  shared_sets f;
  f.s = sets;
  f.of = of;
  run_digraph (rows_of_packed{&r}, f, relation_node (r.start.size () - 1));
}
