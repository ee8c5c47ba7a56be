// The text report (".output"): useless symbols and rules, conflicts, the
// grammar with its cross-reference, and every state with its actions.
#ifndef QUARN_PRINT_HH
#define QUARN_PRINT_HH

#include "bitset.hh"
#include "state.hh"

// Writes spec_verbose_file.  Reads the reduced grammar, the states with
// their look-ahead sets, errs and resolution texts, yydefact and
// report_flag.
void print_results ();

// Shared with the XML report and the graph.

// The items that the text report and the graph show for S: its kernel,
// or with the item-set report its closure (in `itemset').
void print_state_items (state const *s, item_number const **items,
                        size_t *n);
// The default reduction of S as yydefact gives it, or null.
rule const *print_default_reduction (state const *s);
// TAKEN := the tokens of S's enabled shifts and %nonassoc errors.
void print_taken_tokens (state const *s, bitset taken);

// One token line of a state's reductions: TOKEN reduced by R, or R shown
// as a disabled alternative.
typedef void (*print_reduction_fn) (symbol const *token, rule const *r,
                                    bool enabled, void *data);
// Calls EMIT for every token line of S's reductions in report order: by
// token, the reduction that takes the token, then the ones that lose it.
// A token that the default reduction DEFAULT_RULE takes is left to the
// "$default" line unless a later reduction also wants it.  TAKEN holds
// the tokens of print_taken_tokens; nothing when S has no look-ahead sets.
void print_reduction_lines (state const *s, rule const *default_rule,
                            bitset taken, print_reduction_fn emit,
                            void *data);

#endif
