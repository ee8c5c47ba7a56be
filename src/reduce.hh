// Reduction of the grammar: useless nonterminals and rules are found,
// reported and moved behind the useful ones.
#ifndef QUARN_REDUCE_HH
#define QUARN_REDUCE_HH

#include <cstdio>

#include "gram.hh"

// 0 until the reduction has run; then the useless nonterminals follow the
// nsyms useful symbols in `symbols', and the useless rules the nrules
// useful ones in `rules'.
extern symbol_number nuseless_nonterminals;
extern rule_number nuseless_productions;

// Sets nuseless_nonterminals, nuseless_productions and the rules' `useful'
// flags; renumbers symbols, rules and ritem; lowers nsyms, nvars, nrules
// and nritems.  Fatal when the start symbol derives nothing.
void reduce_grammar ();
// Releases the sets and puts both counts back to 0.
void reduce_free ();

// The report sections on useless nonterminals, unused terminals and
// useless rules, each only when it has content.
void reduce_output (FILE *out);

// Token I is used by no useful rule, not even as a %prec.
bool reduce_token_unused_in_grammar (symbol_number i);
// Nonterminal I is among the useless ones moved behind the useful symbols.
bool reduce_nonterminal_useless_in_grammar (symbol_number i);

#endif
