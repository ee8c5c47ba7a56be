// Starting a child process connected to the caller by pipes, through
// posix_spawnp with file actions and, for slaves, the signal mask.
#include "spawn-pipe.hh"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "fatal-signal.hh"
#include "pipe-safer.hh"
#include "progname.hh"
#include "system.hh"
#include "wait-process.hh"

extern char **environ;

namespace
{
// Close FD, again while the close is interrupted by a signal.
int
nonintr_close (int fd)
{
  int retval;
  do
    retval = close (fd);
  while (retval < 0 && errno == EINTR);
  return retval;
}

// The pipes of one child: ifd is the child's output (the caller reads
// ifd[0]), ofd its input (the caller writes ofd[1]); -1 where absent.
struct child_pipes
{
  int ifd[2] = {-1, -1};
  int ofd[2] = {-1, -1};
};

void
close_pipe (int fd[2])
{
  for (int i = 0; i < 2; i++)
    if (fd[i] >= 0)
      nonintr_close (fd[i]);
}

// The child's descriptors, in order: pipe ends dup'ed to 0 and 1, every
// pipe end closed, then the redirections; last every descriptor from 3 on
// is closed, so that nothing else the caller has open leaks into the
// child.  0, or the error number.
int
prepare_actions (posix_spawn_file_actions_t *actions, child_pipes const &p,
                 char const *prog_stdin, char const *prog_stdout,
                 bool null_stderr)
{
  int err = 0;
  auto step = [&err] (int e) { if (!err) err = e; };
  bool pipe_stdin = p.ofd[0] >= 0;
  bool pipe_stdout = p.ifd[1] >= 0;
  if (pipe_stdin)
    step (posix_spawn_file_actions_adddup2 (actions, p.ofd[0], STDIN_FILENO));
  if (pipe_stdout)
    step (posix_spawn_file_actions_adddup2 (actions, p.ifd[1],
                                            STDOUT_FILENO));
  if (pipe_stdin)
    step (posix_spawn_file_actions_addclose (actions, p.ofd[0]));
  if (pipe_stdout)
    step (posix_spawn_file_actions_addclose (actions, p.ifd[1]));
  if (pipe_stdin)
    step (posix_spawn_file_actions_addclose (actions, p.ofd[1]));
  if (pipe_stdout)
    step (posix_spawn_file_actions_addclose (actions, p.ifd[0]));
  if (null_stderr)
    step (posix_spawn_file_actions_addopen (actions, STDERR_FILENO,
                                            "/dev/null", O_RDWR, 0));
  if (!pipe_stdin && prog_stdin)
    step (posix_spawn_file_actions_addopen (actions, STDIN_FILENO,
                                            prog_stdin, O_RDONLY, 0));
  if (!pipe_stdout && prog_stdout)
    step (posix_spawn_file_actions_addopen (actions, STDOUT_FILENO,
                                            prog_stdout,
                                            O_WRONLY | O_CREAT | O_TRUNC,
                                            0666));
  step (posix_spawn_file_actions_addclosefrom_np (actions, 3));
  return err;
}

// Spawn the child described by the arguments into *CHILD; 0, or the
// error number.  BLOCKED is the signal mask of a slave child, else null.
int
spawn (pid_t *child, char const *prog_path, char const *const *prog_argv,
       child_pipes const &p, char const *prog_stdin, char const *prog_stdout,
       bool null_stderr, sigset_t const *blocked)
{
  posix_spawn_file_actions_t actions;
  int err = posix_spawn_file_actions_init (&actions);
  if (err)
    return err;
  err = prepare_actions (&actions, p, prog_stdin, prog_stdout, null_stderr);
  posix_spawnattr_t attrs;
  bool attrs_allocated = false;
  if (!err && blocked)
    {
      err = posix_spawnattr_init (&attrs);
      attrs_allocated = !err;
      if (!err)
        err = posix_spawnattr_setsigmask (&attrs, blocked);
      if (!err)
        err = posix_spawnattr_setflags (&attrs, POSIX_SPAWN_SETSIGMASK);
    }
  if (!err)
    err = posix_spawnp (child, prog_path, &actions,
                        attrs_allocated ? &attrs : nullptr,
                        const_cast<char *const *> (prog_argv), environ);
  if (attrs_allocated)
    posix_spawnattr_destroy (&attrs);
  posix_spawn_file_actions_destroy (&actions);
  return err;
}

// Make one pipe into FD, or end the run.
void
make_pipe (int fd[2])
{
  if (pipe_safer (fd) < 0)
    program_error (exit_failure, errno, _("cannot create pipe"));
}

// The common body: the child's output is piped when PIPE_STDOUT, its input
// when PIPE_STDIN (else redirected from the files PROG_STDIN and
// PROG_STDOUT when given).  The caller's ends go to FD[0] (reading the
// child's output) and FD[1] (writing its input).
pid_t
create_pipe (char const *progname, char const *prog_path,
             char const *const *prog_argv, bool pipe_stdin, bool pipe_stdout,
             char const *prog_stdin, char const *prog_stdout,
             bool null_stderr, bool slave_process, bool exit_on_error,
             int fd[2])
{
  child_pipes p;
  if (pipe_stdout)
    make_pipe (p.ifd);
  if (pipe_stdin)
    make_pipe (p.ofd);

  sigset_t blocked_signals;
  if (slave_process)
    {
      sigprocmask (SIG_SETMASK, nullptr, &blocked_signals);
      block_fatal_signals ();
    }

  pid_t child = -1;
  int err = spawn (&child, prog_path, prog_argv, p, prog_stdin, prog_stdout,
                   null_stderr, slave_process ? &blocked_signals : nullptr);
  if (err)
    {
      if (slave_process)
        unblock_fatal_signals ();
      if (exit_on_error || !null_stderr)
        program_error (exit_on_error ? exit_failure : 0, err,
                       _("%s subprocess failed"), progname);
      close_pipe (p.ofd);
      close_pipe (p.ifd);
      errno = err;
      return -1;
    }

  if (slave_process)
    {
      register_slave_subprocess (child);
      unblock_fatal_signals ();
    }
  if (pipe_stdin)
    nonintr_close (p.ofd[0]);
  if (pipe_stdout)
    nonintr_close (p.ifd[1]);
  fd[0] = p.ifd[0];
  fd[1] = p.ofd[1];
  return child;
}
} // namespace

pid_t
create_pipe_bidi (char const *progname, char const *prog_path,
                  char const *const *prog_argv, bool null_stderr,
                  bool slave_process, bool exit_on_error, int fd[2])
{
  return create_pipe (progname, prog_path, prog_argv, true, true, nullptr,
                      nullptr, null_stderr, slave_process, exit_on_error, fd);
}

pid_t
create_pipe_in (char const *progname, char const *prog_path,
                char const *const *prog_argv, char const *prog_stdin,
                bool null_stderr, bool slave_process, bool exit_on_error,
                int fd[1])
{
  int iofd[2];
  pid_t result = create_pipe (progname, prog_path, prog_argv, false, true,
                              prog_stdin, nullptr, null_stderr,
                              slave_process, exit_on_error, iofd);
  if (result != -1)
    fd[0] = iofd[0];
  return result;
}

pid_t
create_pipe_out (char const *progname, char const *prog_path,
                 char const *const *prog_argv, char const *prog_stdout,
                 bool null_stderr, bool slave_process, bool exit_on_error,
                 int fd[1])
{
  int iofd[2];
  pid_t result = create_pipe (progname, prog_path, prog_argv, true, false,
                              nullptr, prog_stdout, null_stderr,
                              slave_process, exit_on_error, iofd);
  if (result != -1)
    fd[0] = iofd[1];
  return result;
}
