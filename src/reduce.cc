// Reduction of the grammar: useless nonterminals and rules.
#include "reduce.hh"

symbol_number nuseless_nonterminals = 0;
rule_number nuseless_productions = 0;
