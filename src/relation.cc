// Relations over numbered nodes: building and releasing rows, the digraph
// traversal that propagates sets along the edges, transposition, and the
// trace print.
#include "relation.hh"

#include <algorithm>

#include "getargs.hh"
#include "system.hh"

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
  for (relation_node i = 0; i < size; ++i)
    {
      fprintf (out, "%3lu: ", (unsigned long) i);
      if (r[i])
        for (relation_node j = 0; r[i][j] != RELATION_END; ++j)
          fprintf (out, "%3lu ", (unsigned long) r[i][j]);
      fputc ('\n', out);
    }
  fputc ('\n', out);
}

namespace
{
// The working state of one traversal.  INDEX of a node is 0 while it is
// unvisited, the stack height at which it was pushed (lowered to the lowest
// height it reaches) while it is on the stack, and INFINITY once its
// component is finished; the stack never exceeds SIZE nodes, so INFINITY is
// above every height.
struct digraph
{
  relation R;
  bitsetv F;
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
    for (;;)
      {
        relation_node j = VERTICES[top--];
        INDEX[j] = infinity;
        if (j == i)
          break;
        bitset_copy (F[j], F[i]);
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
        relation_node j = R[i] ? R[i][f.edge] : RELATION_END;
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
            bitset_or (F[i], F[i], F[j]);
            ++f.edge;
          }
      }
  }
};
} // namespace

void
relation_digraph (relation r, relation_node size, bitsetv *function)
{
  digraph d;
  d.R = r;
  d.F = *function;
  d.infinity = size + 2;
  d.INDEX.assign (size + 1, 0);
  d.VERTICES.assign (size + 1, 0);
  for (relation_node i = 0; i < size; ++i)
    if (d.INDEX[i] == 0 && r[i])
      d.traverse (i);
  *function = d.F;
}

void
relation_transpose (relation *R_arg, relation_node n)
{
  relation r = *R_arg;
  if (trace_flag & trace_sets)
    {
      fputs ("relation_transpose: input\n", stderr);
      relation_print (r, n, stderr);
    }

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
  if (trace_flag & trace_sets)
    {
      fputs ("relation_transpose: output\n", stderr);
      relation_print (new_R, n, stderr);
    }
}
