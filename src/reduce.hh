// Reduction of the grammar: useless nonterminals and rules are moved behind
// the useful ones.
#ifndef QUARN_REDUCE_HH
#define QUARN_REDUCE_HH

#include "gram.hh"

// 0 until the reduction has run; then the useless nonterminals follow the
// nsyms useful symbols in `symbols', and the useless rules the nrules
// useful ones in `rules'.
extern symbol_number nuseless_nonterminals;
extern rule_number nuseless_productions;

#endif
