// Relations: directed graphs over the nodes 0 to n-1, one row of successors
// per node, with the digraph propagation of sets along the edges.
#ifndef QUARN_RELATION_HH
#define QUARN_RELATION_HH

#include <climits>
#include <cstddef>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "bitsetv.hh"

typedef unsigned relation_node;
// The row terminator; no node carries this number.
constexpr relation_node RELATION_END = UINT_MAX;

// The targets of one node's edges, in order, ended by RELATION_END; null
// for a node without edges.  Each row is a separate allocation.
typedef relation_node *relation_nodes;
// One row per node, by node number; the relation owns its rows.
typedef relation_nodes *relation;

// A new row holding EDGES and the terminator, or null when there are none.
relation_nodes relation_row (std::vector<relation_node> const &edges);
// Release the N rows of R and R itself.
void relation_free (relation r, relation_node n);

// For each node "%3lu: " and "%3lu " per target, a newline; then one more.
void relation_print (relation r, relation_node size, FILE *out);

// Make the set of every node the union of its own and those of every node
// it reaches along R (the DeRemer-Pennello digraph traversal).  The sets
// are changed in place; R is left as it is.
void relation_digraph (relation r, relation_node size, bitsetv *function);

// Replace *R_ARG by its transpose: row j lists, in ascending order, every
// node with an edge to j (once per edge).  Releases the old rows and array.
// Prints both relations under the "sets" trace.
void relation_transpose (relation *R_arg, relation_node n);

// A relation in two allocations: the targets of node i are targets[start[i]]
// up to targets[start[i + 1]], in order.  start has one entry per node and
// one more.
struct relation_packed
{
  std::vector<unsigned> start;
  std::vector<relation_node> targets;
};

// The same as relation_print and relation_transpose, on packed relations.
void relation_packed_print (relation_packed const &r, FILE *out);
void relation_packed_transpose (relation_packed *r);

// One set of a relation_sets store, or RELATION_SET_NONE, the empty set.
typedef unsigned relation_set;
constexpr relation_set RELATION_SET_NONE = UINT_MAX;

// Sets of N_BITS bits made with ATTR, shared between the nodes of a
// relation: a record counts its holders and changes in place only while it
// has one.  The sets of finished components are interned by contents, so
// that equal sets end in one record.
struct relation_sets
{
  bitset_bindex n_bits = 0;
  unsigned attr = 0;
  // VERSION changes whenever the bits change or the record is reused.
  struct record
  {
    bitset set;
    unsigned refs;
    unsigned version;
    bool interned;
    size_t hash;
  };
  std::vector<record> records;
  std::vector<relation_set> unused;
  std::unordered_multimap<size_t, relation_set> interned;
};

// A new empty set held once, to be filled through relation_sets_bits.
relation_set relation_sets_new (relation_sets *sets);
// The bits of S, which must not be RELATION_SET_NONE.
bitset relation_sets_bits (relation_sets const *sets, relation_set s);
// One more or one less holder of S (RELATION_SET_NONE is ignored); the last
// release frees the set.
void relation_sets_hold (relation_sets *sets, relation_set s);
void relation_sets_release (relation_sets *sets, relation_set s);
// Free every set; the store becomes empty.
void relation_sets_free (relation_sets *sets);

// relation_digraph over R with node i's set in OF[i], a set of SETS: OF is
// updated, shared records are copied before they change.
void relation_digraph_shared (relation_packed const &r, relation_sets *sets,
                              relation_set *of);

#endif
