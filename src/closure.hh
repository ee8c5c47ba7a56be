// LR(0) closure of a kernel, through the rules that each nonterminal can
// start a leftmost expansion with.
#ifndef QUARN_CLOSURE_HH
#define QUARN_CLOSURE_HH

#include <cstddef>

#include "gram.hh"

// After `closure': the closure, ascending, in nitemset items.
extern item_number *itemset;
extern size_t nitemset;

// Sets itemset (room for N items) and the closure's rule sets; reads the
// reduced grammar and derives.  Prints the first sets under the "sets"
// trace.
void new_closure (unsigned n);
void free_closure ();

// The closure of the N kernel items CORE (ascending) into itemset and
// nitemset.
void closure (item_number const *core, size_t n);

#endif
