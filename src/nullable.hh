// Which nonterminals derive the empty string.
#ifndef QUARN_NULLABLE_HH
#define QUARN_NULLABLE_HH

#include "gram.hh"

// nvars entries, by nonterminal number minus ntokens.
extern bool *nullable;

// Sets nullable; reads the reduced grammar.  Prints it under the "sets"
// trace.
void nullable_compute ();
void nullable_free ();

#endif
