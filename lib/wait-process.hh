// Waiting for child processes, and the registry of slave children that
// receive the hang-up signal when the program exits or is killed.
#ifndef QUARN_WAIT_PROCESS_HH
#define QUARN_WAIT_PROCESS_HH

#include <sys/types.h>

// Wait for CHILD and interpret its end; PROGNAME names it in messages.
// Answers the exit status, or 127 after "%s subprocess failed" (exit
// status 127), "%s subprocess got fatal signal %d" or a failure of the
// wait itself ("%s subprocess" with the system's text); a child killed by
// SIGPIPE answers 0 when IGNORE_SIGPIPE.  Each report is fatal (status 1)
// when EXIT_ON_ERROR, else a message unless NULL_STDERR (for a signal,
// also none when TERMSIGP is given).  *TERMSIGP, when given, gets the
// terminating signal or 0.  A SLAVE_PROCESS child leaves the registry.
int wait_subprocess (pid_t child, char const *progname, bool ignore_sigpipe,
                     bool null_stderr, bool slave_process, bool exit_on_error,
                     int *termsigp);

// Record CHILD so that it is sent SIGHUP at exit or on a fatal signal
// until it has been waited for.
void register_slave_subprocess (pid_t child);

#endif
