// The LR(0) automaton of the reduced grammar, built breadth-first.
#ifndef QUARN_LR0_HH
#define QUARN_LR0_HH

// Sets states, nstates and final_state, every state with its transitions
// and reductions; reads the reduced grammar and derives.
void generate_states ();

#endif
