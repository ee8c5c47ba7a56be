// The exit check of standard output and standard error.
#ifndef QUARN_CLOSEOUT_HH
#define QUARN_CLOSEOUT_HH

// Registered with atexit first thing, so it runs last.  Closes standard
// output; a failure reports "write error" with the system's text and ends
// the process at once (_exit) with exit_failure, as exit may not be called
// from an exit handler.  Then closes standard error, silently ending with
// exit_failure when that fails.
void close_stdout ();

// A file name to put in front of the message (none by default).
void close_stdout_set_file_name (char const *file);
// Whether a broken pipe on standard output is ignored (not by default).
void close_stdout_set_ignore_EPIPE (bool ignore);

#endif
