// LALR(1) look-ahead sets by the method of DeRemer and Pennello: the gotos
// numbered, their follow sets through the "reads" and "includes" relations,
// and each reduction's set collected through its "lookback" gotos.
#ifndef QUARN_LALR_HH
#define QUARN_LALR_HH

#include <climits>
#include <cstddef>

#include "bitsetv.hh"
#include "relation.hh"
#include "state.hh"

// The index of a goto (a transition on a nonterminal).
typedef unsigned goto_number;
constexpr goto_number GOTO_NUMBER_MAXIMUM = UINT_MAX;

// The goto maps: built by lalr (set_goto_map, which ielr also calls),
// renumbered by lalr_update_state_numbers, released by lalr_goto_maps_free
// (called by ielr and tables).
// nvars + 1 entries, by nonterminal number minus ntokens: the gotos on a
// nonterminal are numbered from its entry up to the next one; the last
// entry is ngotos.
extern goto_number *goto_map;
// ngotos entries, by goto: its source and target states.  Within one
// nonterminal the gotos are in ascending source state.
extern state_number *from_state;
extern state_number *to_state;
extern goto_number ngotos;
// ngotos entries, by goto: its follow tokens, as a set shared with other
// gotos; read through lalr_goto_follows_or.
extern relation_set *goto_follows;
// The number of look-ahead sets allocated, at least 1.
extern size_t nLA;

// Walk the enabled shifts on tokens of TRANSITIONS (a disabled transition,
// always a shift, does not end the walk), with ITER their index.
#define FOR_EACH_SHIFT(Transitions, Iter)                               \
  for (int Iter = 0;                                                    \
       Iter < (Transitions)->num                                        \
         && (TRANSITION_IS_DISABLED (Transitions, Iter)                 \
             || TRANSITION_IS_SHIFT (Transitions, Iter));               \
       ++Iter)                                                          \
    if (!TRANSITION_IS_DISABLED (Transitions, Iter))

// The whole computation: every reduction of a state that needs look-ahead
// gets its set.  Sets the goto maps, goto_follows, nLA, the states'
// `consistent' flags and look-ahead sets; reads the states, derives and
// nullable.  Dumps the sets under the "sets" trace.
void lalr ();
// Release the look-ahead sets; every state's lookahead_tokens becomes null.
void lalr_free ();
// Release goto_map, from_state and to_state; ngotos becomes 0.  The table
// builder calls it once the goto columns exist, the state splitting before
// it numbers the gotos of the split automaton.
void lalr_goto_maps_free ();
// Release goto_follows, which only the look-ahead phase reads.
void lalr_goto_follows_free ();

// Add the follow tokens of goto G to DST, a set of ntokens bits.
void lalr_goto_follows_or (bitset dst, goto_number g);

// Mark the states that need no look-ahead consistent and give the others
// their sets; reads lr.default-reduction.
void initialize_LA ();
// Build goto_map, ngotos, from_state and to_state from the states.
void set_goto_map ();
// The goto from S0 on the nonterminal SYM, which must exist.
goto_number map_goto (state_number s0, symbol_number sym);

// After unreachable states were removed (OLD_TO_NEW maps each old state to
// its new number, NSTATES_OLD for a removed one): drop the gotos of removed
// states and renumber the others.
void lalr_update_state_numbers (state_number old_to_new[],
                                state_number nstates_old);

#endif
