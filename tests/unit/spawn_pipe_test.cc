// Child processes: pipes both ways, redirections, the descriptors and
// signal mask a child starts with, the interpretation of its end, and the
// hang-up of registered children at exit and on fatal signals.
#include "spawn-pipe.hh"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fatal-signal.hh"
#include "progname.hh"
#include "test_support.hh"
#include "wait-process.hh"

namespace
{
namespace fs = std::filesystem;

// Everything readable from FD, which is then closed.
std::string
read_all (int fd)
{
  std::string res;
  char buf[512];
  ssize_t n;
  while ((n = read (fd, buf, sizeof buf)) > 0)
    res.append (buf, n);
  close (fd);
  return res;
}

void
write_all (int fd, std::string const &text)
{
  EXPECT_EQ (static_cast<ssize_t> (text.size ()),
             write (fd, text.data (), text.size ()));
}

// A slave child running sh -c SCRIPT with NAME as $1; FD gets the pipes.
pid_t
start_sh (char const *script, int fd[2], char const *name = "",
          bool null_stderr = false)
{
  char const *argv[] = {"sh", "-c", script, "sh", name, nullptr};
  return create_pipe_bidi ("m4", "sh", argv, null_stderr, true, false, fd);
}

// The lowest descriptor free now: a leak on some path moves it up.
int
lowest_free_fd ()
{
  int fd = dup (0);
  close (fd);
  return fd;
}

class SpawnPipe : public testing::Test
{
protected:
  void
  SetUp () override
  {
    set_program_name ("quarn");
  }
};

TEST_F (SpawnPipe, BothWays)
{
  int fd[2];
  char const *argv[] = {"cat", nullptr};
  pid_t pid = create_pipe_bidi ("m4", "/bin/cat", argv, false, true, true, fd);
  ASSERT_LT (0, pid);
  write_all (fd[1], "hello\nworld");
  close (fd[1]);
  EXPECT_EQ ("hello\nworld", read_all (fd[0]));
  EXPECT_EQ (0, wait_subprocess (pid, "m4", false, false, true, true,
                                 nullptr));
}

TEST_F (SpawnPipe, Redirections)
{
  test_support::temp_dir dir ("spawn-pipe-test");
  std::string in = dir / "in", out = dir / "out";
  test_support::write_file (in, "from a file\n");
  char const *argv[] = {"cat", nullptr};
  int fd[1];

  pid_t pid = create_pipe_in ("cat", "cat", argv, in.c_str (), false, false,
                              true, fd);
  EXPECT_EQ ("from a file\n", read_all (fd[0]));
  EXPECT_EQ (0, wait_subprocess (pid, "cat", false, false, false, true,
                                 nullptr));

  pid = create_pipe_out ("cat", "cat", argv, out.c_str (), false, false,
                         true, fd);
  write_all (fd[0], "to a file\n");
  close (fd[0]);
  EXPECT_EQ (0, wait_subprocess (pid, "cat", false, false, false, true,
                                 nullptr));
  int ofd = open (out.c_str (), O_RDONLY);
  EXPECT_EQ ("to a file\n", read_all (ofd));
}

// How wait_subprocess reads each end of a child, without exit_on_error.
TEST_F (SpawnPipe, EndsOfChildren)
{
  struct
  {
    char const *script;
    bool ignore_sigpipe;
    bool null_stderr;
    bool want_termsig;
    int result;
    int termsig;
    char const *err;
  } const cases[] = {
    {"exit 0", false, false, false, 0, 0, ""},
    // A failing status is handed back as it is, for the caller to judge.
    {"exit 1", false, false, false, 1, 0, ""},
    {"exit 3", false, false, true, 3, 0, ""},
    {"exit 127", false, false, false, 127, 0, "quarn: m4 subprocess failed\n"},
    {"exit 127", false, true, false, 127, 0, ""},
    {"kill -TERM $$", false, false, false, 127, 0,
     "quarn: m4 subprocess got fatal signal 15\n"},
    {"kill -TERM $$", false, false, true, 127, SIGTERM, ""},
    {"kill -TERM $$", false, true, false, 127, 0, ""},
    {"kill -PIPE $$", false, false, false, 127, 0,
     "quarn: m4 subprocess got fatal signal 13\n"},
    {"kill -PIPE $$", true, false, true, 0, SIGPIPE, ""},
    // The child's standard error is the caller's unless null_stderr.
    {"echo oops >&2", false, false, false, 0, 0, "oops\n"},
  };
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.script);
      int termsig = -1;
      int res = 0;
      std::string err = test_support::stderr_of ([&] {
        int fd[2];
        pid_t pid = start_sh (c.script, fd, "", c.null_stderr);
        close (fd[1]);
        read_all (fd[0]);
        res = wait_subprocess (pid, "m4", c.ignore_sigpipe, c.null_stderr,
                               true, false,
                               c.want_termsig ? &termsig : nullptr);
      });
      EXPECT_EQ (c.err, err);
      EXPECT_EQ (c.result, res);
      if (c.want_termsig)
        {
          EXPECT_EQ (c.termsig, termsig);
        }
    }
}

TEST_F (SpawnPipe, FailuresWithoutExit)
{
  int before = lowest_free_fd ();
  char const *argv[] = {"m4", nullptr};
  int fd[2] = {-7, -7};
  for (bool null_stderr : {false, true})
    {
      std::string err = test_support::stderr_of ([&] {
        errno = 0;
        EXPECT_EQ (-1, create_pipe_bidi ("m4", "/nonexistent/m4", argv,
                                         null_stderr, true, false, fd));
        EXPECT_EQ (ENOENT, errno);
      });
      EXPECT_EQ (null_stderr ? ""
                             : "quarn: m4 subprocess failed: "
                               "No such file or directory\n",
                 err);
    }
  EXPECT_EQ (before, lowest_free_fd ());
  EXPECT_EQ (-7, fd[0]);

  // Waiting for a process that is no child of ours.
  std::string err = test_support::stderr_of ([&] {
    EXPECT_EQ (127, wait_subprocess (getpid (), "m4", false, false, true,
                                     false, nullptr));
  });
  EXPECT_EQ ("quarn: m4 subprocess: No child processes\n",
             err);
}

TEST_F (SpawnPipe, FatalFailures)
{
  char const *argv[] = {"m4", nullptr};
  int fd[2];
  EXPECT_EXIT (create_pipe_bidi ("m4", "/nonexistent/m4", argv, false, true,
                                 true, fd),
               testing::ExitedWithCode (1),
               "^quarn: m4 subprocess failed: No such file or directory\n$");
  struct
  {
    char const *script;
    char const *err;
  } const cases[] = {
    {"exit 127", "^quarn: m4 subprocess failed\n$"},
    {"kill -KILL $$", "^quarn: m4 subprocess got fatal signal 9\n$"},
  };
  for (auto const &c : cases)
    EXPECT_EXIT (
      {
        pid_t pid = start_sh (c.script, fd);
        wait_subprocess (pid, "m4", false, false, true, true, nullptr);
      },
      testing::ExitedWithCode (1), c.err);
  EXPECT_EXIT (wait_subprocess (getpid (), "m4", false, false, true, true,
                                nullptr),
               testing::ExitedWithCode (1),
               "^quarn: m4 subprocess: No child processes\n$");
}

// A child gets none of the caller's descriptors from 3 on, not even the
// pipes of another child.
TEST_F (SpawnPipe, NoDescriptorLeaksIntoTheChild)
{
  int other[2];
  pid_t cat = start_sh ("cat", other);
  int high = fcntl (0, F_DUPFD, 50);
  ASSERT_LE (50, high);
  std::string script = "for fd in 0 1 2 " + std::to_string (other[0]) + " "
                       + std::to_string (other[1]) + " "
                       + std::to_string (high)
                       + "; do test -e /proc/self/fd/$fd && echo $fd;"
                         " done; true";
  int fd[2];
  pid_t pid = start_sh (script.c_str (), fd);
  close (fd[1]);
  EXPECT_EQ ("0\n1\n2\n", read_all (fd[0]));
  EXPECT_EQ (0, wait_subprocess (pid, "m4", false, false, true, true,
                                 nullptr));
  close (high);
  close (other[1]);
  read_all (other[0]);
  wait_subprocess (cat, "m4", false, false, true, true, nullptr);
}

// A slave starts with the signal mask from before the spawn, which
// blocks the fatal signals only meanwhile.
TEST_F (SpawnPipe, SignalMaskOfTheChild)
{
  sigset_t usr1, before, after;
  sigemptyset (&usr1);
  sigaddset (&usr1, SIGUSR1);
  sigprocmask (SIG_BLOCK, &usr1, nullptr);
  sigprocmask (SIG_SETMASK, nullptr, &before);
  char const *argv[] = {"grep", "SigBlk", "/proc/self/status", nullptr};
  int fd[2];
  pid_t pid = create_pipe_bidi ("grep", "grep", argv, false, true, true, fd);
  sigprocmask (SIG_SETMASK, nullptr, &after);
  sigprocmask (SIG_UNBLOCK, &usr1, nullptr);
  close (fd[1]);
  // SIGUSR1 is bit 10 of the mask.
  EXPECT_EQ ("SigBlk:\t0000000000000200\n", read_all (fd[0]));
  EXPECT_EQ (0, wait_subprocess (pid, "grep", false, false, true, true,
                                 nullptr));
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXCPU, SIGXFSZ, SIGUSR1})
    EXPECT_EQ (sigismember (&before, sig), sigismember (&after, sig)) << sig;
}

// The m4 wrapper of the data directory, run through the pipes as the
// output step runs it, with a stand-in for the real m4 that shows its
// arguments.
TEST_F (SpawnPipe, M4WrapperMapsTheOptionAndKeepsTheRest)
{
  std::string wrapper
    = fs::path (__FILE__).parent_path () / "../../data/m4-wrapper";
  test_support::temp_dir dir ("spawn-pipe-test");
  std::string shower = dir / "show-args";
  test_support::write_file (
    shower, "#!/bin/sh\nfor a; do printf '[%s]' \"$a\"; done\ncat\n");
  chmod (shower.c_str (), 0755);
  setenv ("QUARN_REAL_M4", shower.c_str (), 1);
  char const *argv[] = {wrapper.c_str (), "--zel", "-I", "/a b/--zel", "",
                        "$x '*'", "--zel", "-", nullptr};
  int fd[2];
  pid_t pid = create_pipe_bidi ("m4", wrapper.c_str (), argv, false, true,
                                true, fd);
  write_all (fd[1], "input\n");
  close (fd[1]);
  EXPECT_EQ ("[--gnu][-I][/a b/--zel][][$x '*'][--zel][-]input\n",
             read_all (fd[0]));
  EXPECT_EQ (0, wait_subprocess (pid, "m4", false, false, true, true,
                                 nullptr));
  unsetenv ("QUARN_REAL_M4");
}

// Shell children that write "hup" into their marker file $1 on SIGHUP;
// each gives up by itself after a few seconds.
char const hup_script[]
  = "trap 'echo hup > \"$1\"; exit 0' HUP; echo ready;"
    " i=0; while [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done; exit 1";

// Start a hang-up child on MARKER and wait until its trap is set.
void
start_hup_child (std::string const &marker)
{
  int fd[2];
  start_sh (hup_script, fd, marker.c_str ());
  char c;
  if (read (fd[0], &c, 1) != 1)
    _exit (5);
}

// Whether every marker file says "hup" within a few seconds.
bool
all_hung_up (std::vector<std::string> const &markers)
{
  for (int tries = 0; tries < 100; tries++)
    {
      bool all = true;
      for (std::string const &m : markers)
        {
          FILE *f = fopen (m.c_str (), "r");
          char buf[4] = "";
          all &= f && fgets (buf, sizeof buf, f) && std::string (buf) == "hup";
          if (f)
            fclose (f);
        }
      if (all)
        return true;
      std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
  return false;
}

class SlaveDeathTest : public SpawnPipe
{
protected:
  test_support::temp_dir tmp_ {"spawn-pipe-test"};
  fs::path dir = tmp_.path ();

  std::vector<std::string>
  markers (int n)
  {
    std::vector<std::string> res;
    for (int i = 0; i < n; i++)
      res.push_back (dir / ("m" + std::to_string (i)));
    return res;
  }
};

TEST_F (SlaveDeathTest, InterruptHangsUpChildThenEndsBySignal)
{
  auto m = markers (1);
  EXPECT_EXIT (
    {
      start_hup_child (m[0]);
      raise (SIGINT);
      _exit (6);
    },
    testing::KilledBySignal (SIGINT), "");
  EXPECT_TRUE (all_hung_up (m));
}

// An exit (a fatal error, say) hangs up every child not waited for: here
// one entry freed by a wait is reused, then the registry grows past its
// first 32 entries.
TEST_F (SlaveDeathTest, ExitHangsUpEveryRegisteredChild)
{
  auto m = markers (33);
  EXPECT_EXIT (
    {
      int fd[2];
      pid_t done = start_sh ("exit 0", fd);
      wait_subprocess (done, "m4", false, false, true, true, nullptr);
      for (std::string const &marker : m)
        start_hup_child (marker);
      exit (1);
    },
    testing::ExitedWithCode (1), "");
  EXPECT_TRUE (all_hung_up (m));
}

// With SIGHUP ignored before the first child: 0 when it is neither
// handled nor blocked and SIGINT is both.
int
check_ignored_hangup ()
{
  signal (SIGHUP, SIG_IGN);
  int fd[2];
  char const *argv[] = {"cat", nullptr};
  create_pipe_bidi ("cat", "cat", argv, false, true, true, fd);
  block_fatal_signals ();
  sigset_t mask;
  sigprocmask (SIG_SETMASK, nullptr, &mask);
  unblock_fatal_signals ();
  struct sigaction hup;
  struct sigaction intr;
  sigaction (SIGHUP, nullptr, &hup);
  sigaction (SIGINT, nullptr, &intr);
  raise (SIGHUP);
  bool ok = !sigismember (&mask, SIGHUP) && sigismember (&mask, SIGINT)
            && hup.sa_handler == SIG_IGN && intr.sa_handler != SIG_DFL;
  return ok ? 0 : 7;
}

// A program started with SIGHUP ignored keeps ignoring it.  Needs a fresh
// process, in which no child has been registered yet.
TEST_F (SlaveDeathTest, IgnoredSignalStaysIgnored)
{
  GTEST_FLAG_SET (death_test_style, "threadsafe");
  EXPECT_EXIT (_exit (check_ignored_hangup ()), testing::ExitedWithCode (0),
               "");
}

void
register_two_actions ()
{
  at_fatal_signal ([] { (void) !write (2, "first\n", 6); });
  at_fatal_signal ([] { (void) !write (2, "second\n", 7); });
}

// Actions run from the last registered to the first, then the signal
// ends the process.
TEST_F (SlaveDeathTest, ActionsRunLastFirst)
{
  EXPECT_EXIT (
    {
      register_two_actions ();
      raise (SIGTERM);
      _exit (8);
    },
    testing::KilledBySignal (SIGTERM), "^second\nfirst\n$");
}
} // namespace
