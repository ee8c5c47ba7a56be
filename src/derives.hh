// For each nonterminal, the rules that have it as left-hand side.
#ifndef QUARN_DERIVES_HH
#define QUARN_DERIVES_HH

#include "gram.hh"

// nvars entries, by nonterminal number minus ntokens: a null-terminated
// list of its rules in rule order.  The lists lie in one block that
// derives[0] points to.
extern rule ***derives;

// Sets derives; reads the reduced grammar.  Prints it under the "sets"
// trace.
void derives_compute ();
void derives_free ();

#endif
