// The look-ahead phase: turns the LR(0) automaton into the one that the
// %define variable lr.type asks for, with look-ahead sets on its reductions.
#ifndef QUARN_IELR_HH
#define QUARN_IELR_HH

enum LrType
{
  LR_TYPE__LALR = 0,
  LR_TYPE__IELR = 1,
  LR_TYPE__CANONICAL_LR = 2
};

// Sets the look-ahead sets of the states' reductions and the goto maps of
// the final automaton (released by the table builder); reads lr.type and
// the LR(0) states.
void ielr ();

#endif
