// Clean-up actions run when the program is killed by a catchable fatal
// signal (interrupt, termination, hang-up, broken pipe, CPU-time and
// file-size limits), and the blocking of those signals.
#ifndef QUARN_FATAL_SIGNAL_HH
#define QUARN_FATAL_SIGNAL_HH

// A clean-up action; it may run at any moment of the main thread's work,
// so it must only use async-signal-safe operations.
typedef void (*action_t) ();

// Run ACTION, after every action registered later, when a fatal signal
// arrives; the signal then ends the process as its default action does.
// The first call installs the handlers; a fatal signal that is ignored at
// that moment stays ignored and is never handled nor blocked.
void at_fatal_signal (action_t action);

// Add the fatal signals that are not ignored to the blocked signals of the
// process, or remove them from it.
void block_fatal_signals ();
void unblock_fatal_signals ();

#endif
