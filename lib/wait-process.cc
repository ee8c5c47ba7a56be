// Waiting for child processes, and the registry of slave children that
// receive the hang-up signal when the program exits or is killed.
#include "wait-process.hh"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

#include "fatal-signal.hh"
#include "progname.hh"
#include "system.hh"

// The reports of wait_subprocess: fatal when EXIT_ON_ERROR, else a message
// when SHOW.
#define wait_report(Exit_on_error, Show, Errnum, ...)                    \
  do                                                                    \
    {                                                                   \
      if ((Exit_on_error) || (Show))                                    \
        program_error ((Exit_on_error) ? exit_failure : 0, (Errnum),    \
                       __VA_ARGS__);                                    \
    }                                                                   \
  while (0)

namespace
{
struct slaves_entry_t
{
  sig_atomic_t volatile used;
  pid_t volatile child;
};

// The registry.  cleanup_slaves reads it from a signal handler at any
// moment: an entry is complete before it is marked used or counted,
// entries are only ever marked unused, and a full array is replaced by a
// complete copy before the old one is released.
slaves_entry_t static_slaves[32];
slaves_entry_t *volatile slaves = static_slaves;
sig_atomic_t volatile slaves_count = 0;
size_t slaves_allocated = sizeof static_slaves / sizeof static_slaves[0];

// Send SIGHUP to every registered child not yet waited for, from the last
// entry to the first; each entry is consumed before its child is
// signalled, so an interrupted run entered again signals nobody twice.
void
cleanup_slaves ()
{
  for (;;)
    {
      int n = slaves_count;
      if (n == 0)
        break;
      n--;
      slaves_count = n;
      if (slaves[n].used)
        kill (slaves[n].child, SIGHUP);
    }
}

// Move the registry to an array of twice the capacity; on exhaustion
// CHILD is hung up and the run ends (whose exit hangs up the others).
void
grow_slaves (pid_t child)
{
  size_t new_allocated = 2 * slaves_allocated;
  slaves_entry_t *old_slaves = slaves;
  slaves_entry_t *new_slaves = static_cast<slaves_entry_t *> (
    malloc (new_allocated * sizeof (slaves_entry_t)));
  if (!new_slaves)
    {
      kill (child, SIGHUP);
      xalloc_die ();
    }
  for (size_t k = 0; k < slaves_allocated; k++)
    {
      new_slaves[k].child = old_slaves[k].child;
      new_slaves[k].used = old_slaves[k].used;
    }
  slaves = new_slaves;
  slaves_allocated = new_allocated;
  if (old_slaves != static_slaves)
    free (old_slaves);
}

// Mark every entry of CHILD unused; entries are never removed.
void
unregister_slave_subprocess (pid_t child)
{
  int n = slaves_count;
  for (int k = 0; k < n; k++)
    if (slaves[k].used && slaves[k].child == child)
      slaves[k].used = 0;
}

} // namespace

void
register_slave_subprocess (pid_t child)
{
  static bool cleanup_slaves_registered = false;
  if (!cleanup_slaves_registered)
    {
      atexit (cleanup_slaves);
      at_fatal_signal (cleanup_slaves);
      cleanup_slaves_registered = true;
    }

  int n = slaves_count;
  for (int k = 0; k < n; k++)
    if (!slaves[k].used)
      {
        slaves[k].child = child;
        slaves[k].used = 1;
        return;
      }
  if (static_cast<size_t> (n) == slaves_allocated)
    grow_slaves (child);
  slaves[n].child = child;
  slaves[n].used = 1;
  slaves_count = n + 1;
}

// Waits for CHILD (again after a mere stop, and again after an
// interruption), unregisters a slave, then interprets the status.
int
wait_subprocess (pid_t child, char const *progname, bool ignore_sigpipe,
                 bool null_stderr, bool slave_process, bool exit_on_error,
                 int *termsigp)
{
  if (termsigp)
    *termsigp = 0;
  int status = 0;
  for (;;)
    {
      if (waitpid (child, &status, 0) < 0)
        {
          if (errno == EINTR)
            continue;
          wait_report (exit_on_error, !null_stderr, errno,
                       _("%s subprocess"), progname);
          return 127;
        }
      if (!WIFSTOPPED (status))
        break;
    }

  if (slave_process)
    unregister_slave_subprocess (child);

  if (WIFSIGNALED (status))
    {
      int sig = WTERMSIG (status);
      if (termsigp)
        *termsigp = sig;
      if (sig == SIGPIPE && ignore_sigpipe)
        return 0;
      wait_report (exit_on_error, !null_stderr && !termsigp, 0,
                   _("%s subprocess got fatal signal %d"), progname, sig);
      return 127;
    }
  if (!WIFEXITED (status))
    abort ();
  if (WEXITSTATUS (status) == 127)
    {
      wait_report (exit_on_error, !null_stderr, 0,
                   _("%s subprocess failed"), progname);
      return 127;
    }
  return WEXITSTATUS (status);
}
