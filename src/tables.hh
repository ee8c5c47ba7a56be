// The parser tables: an action row per state and a goto column per
// nonterminal, each with its default, packed into one shared table with a
// parallel check; the conflict lists of nondeterministic parsers.
#ifndef QUARN_TABLES_HH
#define QUARN_TABLES_HH

#include <climits>

#include "state.hh"

typedef int base_number;
constexpr base_number BASE_MINIMUM = INT_MIN;
constexpr base_number BASE_MAXIMUM = INT_MAX;
typedef int vector_number;
// In an action row: > 0 shift to that state, v < 0 reduce by rule -1 - v,
// 0 the state's default; ACTION_NUMBER_MINIMUM, while the tables are
// built, an explicit syntax error (table_ninf in the finished table).
typedef int action_number;
constexpr action_number ACTION_NUMBER_MINIMUM = INT_MIN;

// nstates entries, by state: the default reduction's rule number + 1, 0
// when the default action is a syntax error.
extern rule_number *yydefact;
// nvars entries, by nonterminal number minus ntokens: the default goto
// target, -1 for a nonterminal without gotos.
extern state_number *yydefgoto;

// nstates + nvars: the states' action rows, then the nonterminals' goto
// columns (vector nstates + sym - ntokens for nonterminal sym).
extern int nvectors;
// nvectors entries, by vector: the offset in `table' of its entries (the
// entry of token or source state x at base + x); base_ninf for a vector
// without entries of its own.
extern base_number *base;
// high + 1 entries: the actions and goto targets, and the token or source
// state that owns each slot (-1 for a free slot).
extern base_number *table;
extern base_number *check;
// high + 1 entries, parallel to `table': for a nondeterministic parser the
// index in conflict_list of the slot's alternative reductions, else 0.
extern unsigned *conflict_table;
// conflict_list_cnt entries: lists of rule numbers + 1, each ended by 0,
// from index 1 on.
extern unsigned *conflict_list;
extern int conflict_list_cnt;
// One less than the smallest of 0 and the real values of `base' and of
// `table': a vector without entries, an explicit syntax error.
extern base_number base_ninf;
extern base_number table_ninf;
// The highest slot of `table' in use.
extern int high;

// Build all of the above from the states (with their look-ahead sets and
// errs), the goto maps, which it releases, nondeterministic_parser and
// lr.default-reduction; for a deterministic parser sets the rules' `useful'
// flags to whether some action reduces them.
void tables_generate ();
// How a long search for a base is shared between threads: the number of
// threads (below 0: one per processor that the process may run on, at
// most 8; 0 or 1: the caller alone), and the number of blocks of 64 bases
// a search walks alone before others join it.
extern int tables_search_workers;
extern int tables_search_alone;
void tables_free ();

#endif
