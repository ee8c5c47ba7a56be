// Bit matrices: the handles and the set records of a vector lie in one
// zero-filled block, the records right after the handle table.
#include "bitsetv.hh"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "xmalloc.hh"

bitsetv
bitsetv_alloc (bitset_bindex n_vecs, bitset_bindex n_bits, bitset_type type)
{
  size_t bytes = bitset_bytes (type, n_bits);
  if (n_vecs >= SIZE_MAX / (bytes + sizeof (bitset)))
    xalloc_die ();
  // Round the handle table up to a whole number of records, so that every
  // record keeps the alignment of the first.
  size_t vector_bytes = (n_vecs + 1) * sizeof (bitset) + bytes - 1;
  vector_bytes -= vector_bytes % bytes;
  char *block = static_cast<char *> (xcalloc (1, vector_bytes
                                                   + bytes * n_vecs));
  bitsetv bsetv = reinterpret_cast<bitsetv> (block);
  for (bitset_bindex i = 0; i < n_vecs; i++)
    {
      bsetv[i] = reinterpret_cast<bitset> (block + vector_bytes + i * bytes);
      bitset_init (bsetv[i], n_bits, type);
    }
  bsetv[n_vecs] = nullptr;
  return bsetv;
}

bitsetv
bitsetv_create (bitset_bindex n_vecs, bitset_bindex n_bits, unsigned attr)
{
  return bitsetv_alloc (n_vecs, n_bits, bitset_type_choose (n_bits, attr));
}

void
bitsetv_free (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    bitset_obstack_free (bsetv[i]);
  free (bsetv);
}

void
bitsetv_zero (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    bitset_zero (bsetv[i]);
}

void
bitsetv_ones (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    bitset_ones (bsetv[i]);
}

namespace
{
// The strongly connected components of the graph whose successors of node
// I are the bits of row I, sinks first (Tarjan's order), found with an
// explicit stack so that deep graphs cannot overflow the C stack.  COMP
// gets each node's component number; the result lists the nodes of each
// component in turn, COMP_START giving where each begins.
std::vector<bitset_bindex>
components (bitsetv bsetv, bitset_bindex n, std::vector<bitset_bindex> &comp,
            std::vector<bitset_bindex> &comp_start)
{
  constexpr bitset_bindex unseen = BITSET_BINDEX_MAX;
  std::vector<bitset_bindex> index (n, unseen), low (n);
  std::vector<bool> on_stack (n);
  std::vector<bitset_bindex> stack, order;
  // The DFS path: a node and the next successor to try from.
  std::vector<std::pair<bitset_bindex, bitset_bindex>> path;
  bitset_bindex counter = 0;
  comp.assign (n, 0);
  for (bitset_bindex root = 0; root < n; root++)
    {
      if (index[root] != unseen)
        continue;
      path.emplace_back (root, 0);
      index[root] = low[root] = counter++;
      stack.push_back (root);
      on_stack[root] = true;
      while (!path.empty ())
        {
          bitset_bindex v = path.back ().first;
          bitset_bindex w = bitset_next (bsetv[v], path.back ().second);
          if (w != BITSET_BINDEX_MAX)
            {
              path.back ().second = w + 1;
              if (index[w] == unseen)
                {
                  index[w] = low[w] = counter++;
                  stack.push_back (w);
                  on_stack[w] = true;
                  path.emplace_back (w, 0);
                }
              else if (on_stack[w] && index[w] < low[v])
                low[v] = index[w];
              continue;
            }
          path.pop_back ();
          if (!path.empty () && low[v] < low[path.back ().first])
            low[path.back ().first] = low[v];
          if (low[v] == index[v])
            {
              comp_start.push_back (order.size ());
              bitset_bindex c = comp_start.size () - 1;
              bitset_bindex x;
              do
                {
                  x = stack.back ();
                  stack.pop_back ();
                  on_stack[x] = false;
                  comp[x] = c;
                  order.push_back (x);
                }
              while (x != v);
            }
        }
    }
  comp_start.push_back (order.size ());
  return order;
}
} // namespace

// Row I becomes the nodes reachable from I in one or more steps.  The
// components are closed sinks first: a component reaches its members'
// successors and everything they reach, and all of itself when it has a
// cycle.  The result is the matrix Warshall's algorithm gives, in time
// linear in the edges times the row length instead of cubic, and in
// place: the component's first row gathers the result.
void
bitsetv_transitive_closure (bitsetv bsetv)
{
  bitset_bindex n = 0;
  while (bsetv[n])
    n++;
  std::vector<bitset_bindex> comp, comp_start;
  std::vector<bitset_bindex> order = components (bsetv, n, comp, comp_start);
  std::vector<bitset_bindex> succ;
  for (bitset_bindex c = 0; c + 1 < comp_start.size (); c++)
    {
      bitset_bindex first = comp_start[c], last = comp_start[c + 1];
      bitset reach = bsetv[order[first]];
      bool cycle = last - first > 1;
      for (bitset_bindex k = first; k < last; k++)
        {
          bitset_bindex v = order[k];
          // Read V's successors before REACH, which may be V's row, grows.
          succ.clear ();
          for (bitset_bindex w = bitset_next (bsetv[v], 0);
               w != BITSET_BINDEX_MAX; w = bitset_next (bsetv[v], w + 1))
            succ.push_back (w);
          if (k != first)
            bitset_or (reach, reach, bsetv[v]);
          for (bitset_bindex w : succ)
            if (comp[w] != c)
              bitset_or (reach, reach, bsetv[w]);
            else if (w == v)
              cycle = true;
        }
      if (cycle)
        for (bitset_bindex k = first; k < last; k++)
          bitset_set (reach, order[k]);
      for (bitset_bindex k = first + 1; k < last; k++)
        bitset_copy (bsetv[order[k]], reach);
    }
}

void
bitsetv_reflexive_transitive_closure (bitsetv bsetv)
{
  bitsetv_transitive_closure (bsetv);
  for (bitset_bindex i = 0; bsetv[i]; i++)
    bitset_set (bsetv[i], i);
}

void
bitsetv_dump (FILE *file, char const *title, char const *subtitle,
              bitsetv bsetv)
{
  fprintf (file, "%s\n", title);
  for (bitset_bindex i = 0; bsetv[i]; i++)
    {
      fprintf (file, "%s %lu\n", subtitle, (unsigned long) i);
      bitset_dump (file, bsetv[i]);
    }
  fprintf (file, "\n");
}

void
debug_bitsetv (bitsetv bsetv)
{
  for (bitset_bindex i = 0; bsetv[i]; i++)
    {
      fprintf (stderr, "%lu: ", (unsigned long) i);
      debug_bitset (bsetv[i]);
    }
  fprintf (stderr, "\n");
}
