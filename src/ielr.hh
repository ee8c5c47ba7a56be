// The look-ahead phase: turns the LR(0) automaton into the one that the
// %define variable lr.type asks for, with look-ahead sets on its
// reductions: LALR(1), IELR(1) or canonical LR(1).
#ifndef QUARN_IELR_HH
#define QUARN_IELR_HH

#include <cstddef>

#include "bitset.hh"
#include "state.hh"

enum LrType
{
  LR_TYPE__LALR = 0,
  LR_TYPE__IELR = 1,
  LR_TYPE__CANONICAL_LR = 2
};

// Sets `states' and `nstates' to the final automaton, the look-ahead sets
// of its reductions (released by lalr_free) and its goto maps (released
// by the table builder); reads lr.type and the LR(0) states.  Splits
// states for IELR(1) and canonical LR(1); dumps its tables under the
// "ielr" trace.
void ielr ();

// Whether LOOKAHEAD is in the LALR(1) look-ahead set of kernel item ITEM
// of S.  LHS is the left-hand side of the item's rule, or 0 when unknown.
// PREDECESSORS: per state, the null-terminated states with a transition
// to it.  ITEM_LOOKAHEAD_SETS memoises the sets, per state null or one
// entry per kernel item, null until computed.  Reads goto_follows.
bool ielr_item_has_lookahead (state *s, symbol_number lhs, size_t item,
                              symbol_number lookahead, state ***predecessors,
                              bitset **item_lookahead_sets);

#endif
