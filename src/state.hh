// Parser states with their transitions, reductions and explicit errors;
// the kernel hash that finds a state again, and the removal of the states
// that cannot be reached.
#ifndef QUARN_STATE_HH
#define QUARN_STATE_HH

#include <climits>
#include <cstddef>
#include <cstdio>

#include "bitset.hh"
#include "gram.hh"

typedef int state_number;
constexpr state_number STATE_NUMBER_MAXIMUM = INT_MAX;

inline int
state_number_as_int (state_number s)
{
  return s;
}

struct state;
// The bookkeeping node of a state while states are split.
struct state_list;

// Outgoing transitions, sorted by the targets' accessing symbols: shifts
// on tokens first, then gotos on nonterminals.  A shift that conflict
// resolution disabled has a null target.
struct transitions
{
  int num;
  state *states[];
};

// The symbol of transition NUM, which must not be disabled.
#define TRANSITION_SYMBOL(Transitions, Num)                     \
  ((Transitions)->states[Num]->accessing_symbol)
#define TRANSITION_IS_SHIFT(Transitions, Num)                   \
  (TRANSITION_SYMBOL (Transitions, Num) < ntokens)
#define TRANSITION_IS_GOTO(Transitions, Num)                    \
  (!TRANSITION_IS_SHIFT (Transitions, Num))
#define TRANSITION_IS_ERROR(Transitions, Num)                   \
  (TRANSITION_IS_SHIFT (Transitions, Num)                       \
   && TRANSITION_SYMBOL (Transitions, Num) == errtoken->number)
#define TRANSITION_DISABLE(Transitions, Num)                    \
  ((Transitions)->states[Num] = nullptr)
#define TRANSITION_IS_DISABLED(Transitions, Num)                \
  (!(Transitions)->states[Num])

// The rules reduced in a state, with one look-ahead set per rule when the
// state needs look-ahead (the sets belong to the look-ahead matrix).
struct reductions
{
  int num;
  bitset *lookahead_tokens;
  rule *rules[];
};

// The tokens that %nonassoc made explicit errors in a state.
struct errs
{
  int num;
  symbol *symbols[];
};

struct state
{
  // Equal to the index in `states'.
  state_number number;
  // The symbol of every transition into the state; 0 for state 0.
  symbol_number accessing_symbol;
  // Each null until set, and set at most once.
  ::transitions *transitions;
  ::reductions *reductions;
  ::errs *errs;
  // Only while states are split; null otherwise.
  ::state_list *state_list;
  // No look-ahead is needed.
  bool consistent;
  // The report texts of the conflicts resolved in the state, or null.
  char const *solved_conflicts;
  char const *solved_conflicts_xml;
  // The kernel: ascending indexes into ritem.
  size_t nitems;
  item_number items[];
};

// 0 at start; also the number of the next state.  Written by state (new
// states, the removal of unreachable ones).
extern state_number nstates;
// nstates entries, by state number.  Written by LR0 (the LR(0) automaton),
// ielr (the split automaton) and state (the renumbering).
extern state **states;
// The state that reduces rule 0.  Written by LR0.
extern state *final_state;

// A new state numbered nstates, with a copy of the kernel CORE, entered
// into the kernel hash.
state *state_new (symbol_number sym, size_t nitems, item_number const *core);
// A new state numbered nstates like S: same accessing symbol, kernel,
// transition targets, reduced rules (without look-ahead sets) and
// `consistent' flag.  Not entered into the kernel hash.
state *state_new_isocore (state const *s);

void state_transitions_set (state *s, int num, state **dst);
void state_reductions_set (state *s, int num, rule **reds);
void state_errs_set (state *s, int num, symbol **tokens);
errs *errs_new (int num, symbol **tokens);

// The target of the transition on SYM, which must exist and, when SYM is
// a token, not be disabled.
state *transitions_to (transitions *shifts, symbol_number sym);
// The index of that transition.
int transitions_index (transitions const *shifts, symbol_number sym);
// The index of R among the reductions of S, or -1.
int state_reduction_find (state const *s, rule const *r);

// "  [" and the look-ahead tokens of R's reduction in S, "]"; nothing when
// S has no look-ahead sets or does not reduce R.
void state_rule_lookahead_tokens_print (state const *s, rule const *r,
                                        FILE *out);
// The same as a <lookaheads> element at LEVEL.
void state_rule_lookahead_tokens_print_xml (state const *s, rule const *r,
                                            FILE *out, int level);

// The kernel hash, alive while the LR(0) states are built.
void state_hash_new ();
void state_hash_free ();
void state_hash_insert (state *s);
// The state whose kernel is exactly CORE, or null.
state *state_hash_lookup (size_t nitems, item_number const *core);

// Remove the states that state 0 cannot reach, keeping the others in
// order; OLD_TO_NEW (nstates entries) gets each state's new number, the
// old nstates for a removed one.  Lowers nstates.
void state_remove_unreachable_states (state_number old_to_new[]);

// Release every state (not its look-ahead sets or texts) and `states'.
void states_free ();

#endif
