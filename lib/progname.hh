// The program's name and the system-error report built on it.
#ifndef QUARN_PROGNAME_HH
#define QUARN_PROGNAME_HH

// The name put in front of system-error reports; set once at start-up.
extern char const *program_name;

// Exit status of fatal failures: always 1.
extern int const exit_failure;

void set_program_name (char const *argv0);

// The end of the run on a fatal failure (a fatal diagnostic, a failed
// file access, memory exhaustion, a failed %require): exit with STATUS,
// after calling program_exit_hook when it is set.  The hook is for code
// that runs the phases many times in one process and must get control
// back (a fuzz target): it must not return.
[[noreturn]] void program_exit (int status);
extern void (*program_exit_hook) (int status);

// The system-error report: flush standard output, then print on standard
// error PROGRAM_NAME ": " MESSAGE, then ": " and the system's text for
// ERRNUM when ERRNUM is nonzero, and a newline.  Exit with STATUS when it
// is nonzero.
void program_error (int status, int errnum, char const *format, ...)
  __attribute__ ((format (printf, 3, 4)));

// The same report without flushing standard output and without exiting:
// for the exit check, which reports after closing standard output.
void program_error_unflushed (int errnum, char const *format, ...)
  __attribute__ ((format (printf, 2, 3)));

#endif
