// Starting a child process connected to the caller by pipes.
#ifndef QUARN_SPAWN_PIPE_HH
#define QUARN_SPAWN_PIPE_HH

#include <sys/types.h>

// Each function starts PROG_PATH (looked up along PATH when it holds no
// "/") with the null-terminated PROG_ARGV (element 0 the command) and the
// current environment, and answers the child's process id.  The child
// inherits the caller's descriptors 0, 1 and 2 except where piped or
// redirected, and no other; NULL_STDERR sends its standard error to
// "/dev/null".  A SLAVE_PROCESS child is registered for the hang-up at
// exit and on fatal signals, which stay blocked until it is.  A failure to
// start it is "%s subprocess failed" with PROGNAME and the system's text:
// fatal (status 1) when EXIT_ON_ERROR, else a message unless NULL_STDERR
// and the answer -1 with errno set.  A child that cannot run the program
// ends with status 127 (see wait_subprocess).  A pipe that cannot be
// created is the fatal "cannot create pipe".

// Both ways: FD[0] reads the child's standard output, FD[1] writes its
// standard input.
pid_t create_pipe_bidi (char const *progname, char const *prog_path,
                        char const *const *prog_argv, bool null_stderr,
                        bool slave_process, bool exit_on_error, int fd[2]);

// FD[0] reads the child's standard output; its standard input is the file
// PROG_STDIN when given, else the caller's.
pid_t create_pipe_in (char const *progname, char const *prog_path,
                      char const *const *prog_argv, char const *prog_stdin,
                      bool null_stderr, bool slave_process, bool exit_on_error,
                      int fd[1]);

// FD[0] writes the child's standard input; its standard output is the
// file PROG_STDOUT (created or truncated) when given, else the caller's.
pid_t create_pipe_out (char const *progname, char const *prog_path,
                       char const *const *prog_argv, char const *prog_stdout,
                       bool null_stderr, bool slave_process,
                       bool exit_on_error, int fd[1]);

#endif
