// Clean-up actions run when the program is killed by a catchable fatal
// signal, and the blocking of those signals around critical sections.
#include "fatal-signal.hh"

#include <csignal>
#include <cstdlib>

#include "xmalloc.hh"

namespace
{
// The catchable fatal signals; an entry becomes -1 when its signal was
// ignored at the first look (it then stays ignored).
int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXCPU, SIGXFSZ};

bool fatal_signals_initialized = false;

// Take the signals that are ignored now out of the list; once.
void
init_fatal_signals ()
{
  if (fatal_signals_initialized)
    return;
  for (int &sig : fatal_signals)
    {
      struct sigaction action;
      if (sigaction (sig, nullptr, &action) >= 0
          && action.sa_handler == SIG_IGN)
        sig = -1;
    }
  fatal_signals_initialized = true;
}

struct actions_entry_t
{
  volatile action_t action;
};

// The registered actions.  The handler reads them at any moment: an entry
// is complete before the count that makes it visible grows, and a full
// array is replaced by a complete copy before the old one is released.
actions_entry_t static_actions[32];
actions_entry_t *volatile actions = static_actions;
sig_atomic_t volatile actions_count = 0;
size_t actions_allocated = sizeof static_actions / sizeof static_actions[0];

// Dispositions in force before the handlers, by signal number.
constexpr int num_saved_sigactions = 64;
struct sigaction saved_sigactions[num_saved_sigactions];

typedef void (*handler_t) (int);

// The handler field of a disposition record.
handler_t
get_handler (struct sigaction const *a)
{
  return a->sa_handler;
}

// Put back the dispositions saved by install_handlers; one that ignored
// its signal becomes the default action, so that a re-raised signal ends
// the process.
void
uninstall_handlers ()
{
  for (int sig : fatal_signals)
    if (sig >= 0)
      {
        struct sigaction action = saved_sigactions[sig];
        if (get_handler (&action) == SIG_IGN)
          action.sa_handler = SIG_DFL;
        sigaction (sig, &action, nullptr);
      }
}

// Run the actions from the last registered to the first, each taken off
// the list before it runs (so that a second signal arriving meanwhile does
// not run it twice), then end the process by SIG.
void
fatal_signal_handler (int sig)
{
  for (;;)
    {
      int n = actions_count;
      if (n == 0)
        break;
      n--;
      actions_count = n;
      actions[n].action ();
    }
  uninstall_handlers ();
  raise (sig);
}

// Install fatal_signal_handler for every signal still in the list, keeping
// the signal unblocked while the handler runs so that it can be entered
// again.
void
install_handlers ()
{
  struct sigaction action;
  action.sa_handler = &fatal_signal_handler;
  action.sa_flags = SA_NODEFER;
  sigemptyset (&action.sa_mask);
  for (int sig : fatal_signals)
    if (sig >= 0)
      {
        if (!(sig < num_saved_sigactions))
          abort ();
        sigaction (sig, &action, &saved_sigactions[sig]);
      }
}

sigset_t fatal_signal_set;
bool fatal_signal_set_initialized = false;

void
init_fatal_signal_set ()
{
  if (fatal_signal_set_initialized)
    return;
  init_fatal_signals ();
  sigemptyset (&fatal_signal_set);
  for (int sig : fatal_signals)
    if (sig >= 0)
      sigaddset (&fatal_signal_set, sig);
  fatal_signal_set_initialized = true;
}
} // namespace

// Appends ACTION to the list (doubling a full list into a new array);
// the first call installs the handlers.
void
at_fatal_signal (action_t action)
{
  static bool cleanup_initialized = false;
  if (!cleanup_initialized)
    {
      init_fatal_signals ();
      install_handlers ();
      cleanup_initialized = true;
    }

  if (actions_count == static_cast<sig_atomic_t> (actions_allocated))
    {
      actions_entry_t *old_actions = actions;
      size_t old_allocated = actions_allocated;
      size_t new_allocated = 2 * actions_allocated;
      actions_entry_t *new_actions
        = XNMALLOC<actions_entry_t> (new_allocated);
      // No memcpy: the copy must not tear an entry the handler may read.
      for (size_t k = 0; k < old_allocated; k++)
        new_actions[k].action = old_actions[k].action;
      actions = new_actions;
      actions_allocated = new_allocated;
      if (old_actions != static_actions)
        free (old_actions);
    }
  actions[actions_count].action = action;
  actions_count = actions_count + 1;
}

void
block_fatal_signals ()
{
  init_fatal_signal_set ();
  sigprocmask (SIG_BLOCK, &fatal_signal_set, nullptr);
}

void
unblock_fatal_signals ()
{
  init_fatal_signal_set ();
  sigprocmask (SIG_UNBLOCK, &fatal_signal_set, nullptr);
}
