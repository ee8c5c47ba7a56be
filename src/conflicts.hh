// Conflict resolution by precedence and associativity, the accounts of the
// resolutions for the reports, and the counts of the conflicts that remain
// checked against %expect and %expect-rr.
#ifndef QUARN_CONFLICTS_HH
#define QUARN_CONFLICTS_HH

#include <cstdio>

#include "state.hh"

// The kind of one logged resolution.
enum conflict_resolution
{
  shift_resolution = 0,     // the token has the higher precedence
  reduce_resolution = 1,    // the rule has the higher precedence
  left_resolution = 2,
  right_resolution = 3,
  nonassoc_resolution = 4
};

// nstates entries, by state number: a conflict remains in the state.
extern bool *conflicts;

// Resolve the shift/reduce conflicts of every state: disables the shifts
// and removes the look-ahead tokens that lose, gives every state an errs
// record and the texts of its resolutions, sets `conflicts'.  Reads the
// states' look-ahead sets, the precedences, report_flag and xml_flag;
// records precedence usage.
void conflicts_solve ();
// Release `conflicts', the working sets and the resolution texts.
void conflicts_free ();

// Carry the flags over to the numbers that OLD_TO_NEW gives; NSTATES_OLD
// marks a removed state.
void conflicts_update_state_numbers (state_number old_to_new[],
                                     state_number nstates_old);
// Remove the states that resolution made unreachable and renumber what
// refers to states: the states, the goto maps and `conflicts'.
void conflicts_remove_unreachable_states ();

// Report the conflicts that remain, against %expect and %expect-rr.
void conflicts_print ();
// The text report's line per state with conflicts.
void conflicts_output (FILE *out);
// Shift/reduce conflicts plus reduce/reduce conflicts counted once per
// extra reduction.
int conflicts_total_count ();

#endif
