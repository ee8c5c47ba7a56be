// Relations: directed graphs over the nodes 0 to n-1, one row of successors
// per node, with the digraph propagation of sets along the edges.
#ifndef QUARN_RELATION_HH
#define QUARN_RELATION_HH

#include <climits>
#include <cstdio>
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

#endif
