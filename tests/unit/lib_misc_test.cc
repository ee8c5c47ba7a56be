// Small support modules: character tests, screen width, exit check,
// errno access, file names and descriptors kept off 0, 1 and 2.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "basename-lgpl.hh"
#include "c-ctype.hh"
#include "c-strcasecmp.hh"
#include "close-stream.hh"
#include "closeout.hh"
#include "dup-safer.hh"
#include "fd-safer.hh"
#include "fopen-safer.hh"
#include "get-errno.hh"
#include "mbswidth.hh"
#include "pipe-safer.hh"
#include "progname.hh"
#include "test_support.hh"
#include "xconcat-filename.hh"
#include "xmalloc.hh"

// Checks small helpers mostly through tables: a local array pairs inputs with expected results,
// and a loop runs the function under test and names the failing input. Behaviour that ends the
// process or closes standard descriptors runs in a death-test child, whose exit status and
// standard error carry the verdict, so the test process keeps its own streams. Fatal paths are
// also run in-process, by a hook that turns the exit into an exception. errno, the program name
// and the exit hook are process-wide, so tests set them just before the calls that depend on them.
TEST (c_ctype, classes_match_ascii_definitions)
{
  // Each test against the set of bytes it accepts, over -1 to 255.
  struct
  {
    char const *name;
    bool (*test) (int);
    char const *accepts;
  } const cases[] = {
    {"alnum", c_isalnum,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
    {"alpha", c_isalpha,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
    {"blank", c_isblank, " \t"},
    {"digit", c_isdigit, "0123456789"},
    {"lower", c_islower, "abcdefghijklmnopqrstuvwxyz"},
    {"upper", c_isupper, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"space", c_isspace, " \t\n\v\f\r"},
    {"xdigit", c_isxdigit, "0123456789ABCDEFabcdef"},
    {"punct", c_ispunct, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
  };
  // The b > 0 guard matters because strchr also finds the terminating null: without it, byte 0
  // would count as accepted by every class.
  for (auto const &c : cases)
    for (int b = -1; b < 256; b++)
      EXPECT_EQ (b > 0 && strchr (c.accepts, b) != nullptr, c.test (b))
        << c.name << " " << b;

  // The value -1, which is EOF, must fall in none of these ranges. Space (32) is printable but not
  // graphic, and 127 is a control character.
  for (int b = -1; b < 256; b++)
    {
      EXPECT_EQ (0 <= b && b <= 127, c_isascii (b)) << b;
      EXPECT_EQ ((0 <= b && b <= 31) || b == 127, c_iscntrl (b)) << b;
      EXPECT_EQ (32 <= b && b <= 126, c_isprint (b)) << b;
      EXPECT_EQ (33 <= b && b <= 126, c_isgraph (b)) << b;
    }
  EXPECT_EQ ('a', c_tolower ('A'));
  EXPECT_EQ ('z', c_tolower ('z'));
  // '@' is the byte just before 'A', as '[' below is the one just after 'Z': both ends of the
  // letter range are probed.
  EXPECT_EQ ('@', c_tolower ('@'));
  EXPECT_EQ (0xC9, c_tolower (0xC9));
  EXPECT_EQ ('Q', c_toupper ('q'));
  EXPECT_EQ ('[', c_toupper ('['));
  EXPECT_EQ (-1, c_toupper (-1));
}

TEST (c_strcasecmp, ascii_only)
{
  struct
  {
    char const *a, *b;
    int sign;
  } const cases[] = {
    {"UTF-8", "utf-8", 0}, {"", "", 0}, {"abc", "ABD", -1},
    {"abc", "ab", 1}, {"ab", "abc", -1}, {"Z", "a", 1},
    // Bytes above 127 are compared as unsigned and never case-folded.
    {"\xc9", "\xe9", -1}, {"\xe9", "a", 1},
  };
  for (auto const &c : cases)
    {
      // Only the sign is compared, since the size of a nonzero result is left open. "Z" against
      // "a" gives 1 because folding comes first: 'z' is above 'a', though the raw 'Z' is below it.
      int r = c_strcasecmp (c.a, c.b);
      EXPECT_EQ (c.sign, (r > 0) - (r < 0)) << c.a << " " << c.b;
    }
  char const *same = "x";
  EXPECT_EQ (0, c_strcasecmp (same, same));
}

TEST (mbswidth, unibyte_locale)
{
  struct
  {
    // A std::string with an explicit length keeps an embedded null, which takes no column: "a\0b"
    // has three bytes and width 1 + 0 + 1 = 2.
    std::string text;
    int flags;
    int width;
  } const cases[] = {
    {"abc", 0, 3},
    {"a\tb", 0, 2},
    {"a\xe9", 0, 2},    // unprintable but no control character
    {std::string ("a\0b", 3), 0, 2},
    {"a\tb", MBSW_REJECT_UNPRINTABLE, -1},
    {"", 0, 0},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.width, mbsnwidth (c.text.data (), c.text.size (), c.flags))
      << c.text;
  EXPECT_EQ (4, zel_mbswidth ("$@`x", 0));
}

TEST (mbswidth, utf8_locale)
{
  test_support::scoped_locale utf8 ("C.UTF-8");
  // Stop here when the locale is missing: taken byte by byte, "caf\xc3\xa9" would come out as 5
  // columns, not 4.
  ASSERT_TRUE (utf8.ok);
  struct
  {
    std::string text;
    int flags;
    // The two reject flags are independent: "a\xff" gives -1 under MBSW_REJECT_INVALID but still 2
    // under MBSW_REJECT_UNPRINTABLE.
    int width;
  } const cases[] = {
    {"caf\xc3\xa9", 0, 4},                 // a two-byte letter: 1 column
    {"\xe6\x97\xa5", 0, 2},                // a wide character
    {"a\tb\x01", 0, 2},                    // control characters: 0
    {"$@`", 0, 3},
    {"a\xff" "b", 0, 3},                   // an invalid byte: 1
    {"a\xe6\x97", 0, 2},                   // incomplete at the end: 1
    {std::string ("a\0b", 3), 0, 2},
    {"a\xff", MBSW_REJECT_INVALID, -1},
    {"a\xe6\x97", MBSW_REJECT_INVALID, -1},
    {"a\t", MBSW_REJECT_UNPRINTABLE, -1},
    {"a\xff", MBSW_REJECT_UNPRINTABLE, 2},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.width, mbsnwidth (c.text.data (), c.text.size (), c.flags))
      << c.text;
}

TEST (progname, kept_as_started)
{
  // The directory and the "lt-" prefix are dropped only when the name lies directly in a "/.libs/"
  // directory. ".libs/lt-quarn" has no slash before ".libs", so it stays whole, as does a bare
  // "lt-quarn".
  struct
  {
    char const *argv0;
    char const *name;
  } const cases[] = {
    {"/usr/local/bin/quarn", "/usr/local/bin/quarn"},
    {"./quarn", "./quarn"},
    {"lt-quarn", "lt-quarn"},
    {"build/.libs/lt-quarn", "quarn"},
    {"/x/.libs/quarn", "quarn"},
    {".libs/lt-quarn", ".libs/lt-quarn"},
    {"/x/libs/lt-quarn", "/x/libs/lt-quarn"},
  };
  for (auto const &c : cases)
    {
      set_program_name (c.argv0);
      EXPECT_STREQ (c.name, program_name) << c.argv0;
    }
  EXPECT_DEATH (set_program_name (nullptr),
                "^A NULL argv\\[0\\] was passed through an exec system "
                "call.\n$");
}

TEST (progname, system_error_reports)
{
  set_program_name ("/opt/bin/quarn");
  EXPECT_EXIT (xalloc_die (), testing::ExitedWithCode (1),
               "^/opt/bin/quarn: memory exhausted\n$");
  // A nonzero error number appends the system's text for it, and a nonzero status ends the
  // process, hence the child.
  EXPECT_EXIT (program_error (1, ENOENT, "%s: cannot open", "f.y"),
               testing::ExitedWithCode (1),
               "^/opt/bin/quarn: f.y: cannot open: No such file or "
               "directory\n$");
  // With status 0 the call returns, so it can run in this process with standard error captured;
  // error number 0 adds no suffix.
  std::string err = test_support::stderr_of ([&] {
    program_error (0, 0, "no %s", "exit");
  });
  EXPECT_EQ ("/opt/bin/quarn: no exit\n",
             err);
}

namespace
{
// Carries the exit status from the hook up to hooked_status, as a type of its own so that the
// handler there catches nothing else.
struct hooked_exit
{
  int status;
};

// Leaves by throwing, which unwinds out of the fatal call instead of ending the process.
[[noreturn]] void
throw_hooked_exit (int status)
{
  throw hooked_exit{status};
}

// The exit status that BODY hands to the exit hook; -1 when it returns.
template <typename Body>
int
hooked_status (Body body)
{
  program_exit_hook = throw_hooked_exit;
  int res = -1;
  try
    {
      body ();
    }
  catch (hooked_exit const &e)
    {
      res = e.status;
    }
  // Clear the hook on both paths, or a later fatal call outside hooked_status would throw with no
  // handler to catch it.
  program_exit_hook = nullptr;
  return res;
}
}

// Every fatal failure goes through the hook when one is set, so that a
// fuzz target gets control back.
TEST (progname, exit_hook_gets_the_fatal_status)
{
  set_program_name ("quarn");
  // The capture only keeps the expected messages out of the test output; its result is dropped.
  test_support::stderr_of ([] {
    EXPECT_EQ (1, hooked_status (xalloc_die));
    EXPECT_EQ (1, hooked_status ([] { program_error (1, 0, "x"); }));
    EXPECT_EQ (-1, hooked_status ([] { program_error (0, 0, "x"); }));
    EXPECT_EQ (1, hooked_status ([] { complain (nullptr, fatal, "x"); }));
    EXPECT_EQ (2, hooked_status ([] { program_exit (2); }));
  });
}

namespace
{
// Point standard output at FILE (or close descriptor 1 when null), write
// TEXT, and run the exit check; exit 0 when it returns.
void
exit_check (char const *file, char const *text, char const *name = nullptr)
{
  set_program_name ("quarn");
  if (file)
    {
      // Status 3 keeps a failed setup apart from the 0 and 1 that the tests expect.
      if (!freopen (file, "w", stdout))
        _exit (3);
    }
  else
    close (1);
  // The text normally stays in the stdio buffer, so a full device or closed descriptor shows up
  // only when close_stdout flushes it.
  fputs (text, stdout);
  close_stdout_set_file_name (name);
  close_stdout ();
  // _exit skips the exit handlers and stdio buffers that the child inherited from the test
  // process.
  _exit (0);
}
}

TEST (closeout, exit_check)
{
  EXPECT_EXIT (exit_check ("/dev/null", "fine\n"),
               testing::ExitedWithCode (0), "^$");
  EXPECT_EXIT (exit_check ("/dev/full", "lost\n"),
               testing::ExitedWithCode (1),
               "^quarn: write error: No space left on device\n$");
  EXPECT_EXIT (exit_check ("/dev/full", "lost\n", "out:put"),
               testing::ExitedWithCode (1),
               "^quarn: out:put: write error: No space left on device\n$");
  // Standard output closed before start: nothing pending is no error.
  EXPECT_EXIT (exit_check (nullptr, ""), testing::ExitedWithCode (0), "^$");
  EXPECT_EXIT (exit_check (nullptr, "lost\n"), testing::ExitedWithCode (1),
               "^quarn: write error: Bad file descriptor\n$");
}

TEST (closeout, close_stream)
{
  // An error indicator with a successful close: failure, errno 0.
  FILE *f = fopen ("/dev/null", "r");
  ASSERT_NE (nullptr, f);
  // Writing to a read-only stream sets its error indicator but leaves the descriptor intact, so
  // the close itself still succeeds.
  EXPECT_EQ (EOF, fputc ('x', f));
  // A nonzero start value proves that close_stream itself resets errno to 0.
  errno = EIO;
  EXPECT_EQ (EOF, close_stream (f));
  EXPECT_EQ (0, errno);

  f = fopen ("/dev/null", "w");
  fputs ("text", f);
  EXPECT_EQ (0, close_stream (f));

  set_errno (EPIPE);
  EXPECT_EQ (EPIPE, get_errno ());
  EXPECT_EQ (EPIPE, errno);
}

TEST (file_names, components)
{
  struct
  {
    char const *name;
    char const *last;
    // The length of the whole name without trailing slashes, though a root keeps one: "a//b//"
    // gives 4 and "///" gives 1. The last component, in contrast, keeps its trailing slashes.
    size_t len;
  } const cases[] = {
    {"dir/foo.y", "foo.y", 9},
    {"foo.y", "foo.y", 5},
    {"/usr/", "usr/", 4},
    {"a/b/", "b/", 3},
    {"a//b//", "b//", 4},
    {"/", "", 1},
    {"///", "", 1},
    {"//x", "x", 3},
    {"", "", 0},
  };
  for (auto const &c : cases)
    {
      EXPECT_STREQ (c.last, last_component (c.name)) << c.name;
      EXPECT_EQ (c.len, base_len (c.name)) << c.name;
    }
}

TEST (file_names, concatenation)
{
  // A slash is added only where the directory lacks one; "." and an empty directory add nothing,
  // while "./" is kept. A null suffix and an empty one act alike.
  struct
  {
    char const *directory, *file, *suffix, *expect;
  } const cases[] = {
    {".", "m4lode/m4lode.m4", nullptr, "m4lode/m4lode.m4"},
    {"/usr/share/quarn", "quarn.m4", nullptr, "/usr/share/quarn/quarn.m4"},
    {"/usr/share/quarn/", "quarn.m4", nullptr, "/usr/share/quarn/quarn.m4"},
    {"", "quarn.m4", nullptr, "quarn.m4"},
    {"./", "x", nullptr, "./x"},
    {"data", "c-skel", ".m4", "data/c-skel.m4"},
    {"..", "x", "", "../x"},
  };
  for (auto const &c : cases)
    {
      char *r = concatenated_filename (c.directory, c.file, c.suffix);
      EXPECT_STREQ (c.expect, r) << c.directory;
      // Both variants return allocated memory that the caller must free.
      free (r);
      r = xconcatenated_filename (c.directory, c.file, c.suffix);
      EXPECT_STREQ (c.expect, r) << c.directory;
      free (r);
    }
}

namespace
{
// In a child: close the standard descriptors in CLOSED, run the safe
// openers and exit 0 when every result is at 3 or above and usable.
void
safe_descriptors (bool const closed[3])
{
  // An open takes the lowest free descriptor, so closing these first makes a plain open land on 0,
  // 1 or 2.
  for (int fd = 0; fd < 3; fd++)
    if (closed[fd])
      close (fd);
  bool ok = true;

  FILE *f = fopen_safer ("/dev/null", "w");
  ok = ok && f && fileno (f) >= 3 && fputs ("x", f) >= 0 && fclose (f) == 0;

  int p[2];
  // Once ok is false, the short circuit skips the later checks, so p is never read unset.
  ok = ok && pipe_safer (p) == 0 && p[0] >= 3 && p[1] >= 3;
  ok = ok && write (p[1], "y", 1) == 1;
  char c = 0;
  ok = ok && read (p[0], &c, 1) == 1 && c == 'y';

  int fd = open ("/dev/null", O_RDONLY);
  int safe = fd_safer (fd);
  // A descriptor already at 3 or above comes back unchanged; a lower one is replaced by a copy and
  // closed. With all three closed, open gives 0, safe is at least 3, and fcntl on 0 must fail.
  ok = ok && safe >= 3 && (fd >= 3 ? safe == fd : fcntl (fd, F_GETFD) == -1);
  // Unlike fd_safer, dup_safer makes a new descriptor even when its argument is already high
  // enough.
  int dup = dup_safer (safe);
  ok = ok && dup >= 3 && dup != safe;
  _exit (ok ? 0 : 1);
}
}

TEST (safe_descriptors, stay_off_the_standard_ones)
{
  bool const cases[][3] = {
    {false, false, false}, {false, true, false}, {true, true, true},
    {true, false, false},
  };
  for (auto const &closed : cases)
    EXPECT_EXIT (safe_descriptors (closed), testing::ExitedWithCode (0), "")
      << closed[0] << closed[1] << closed[2];
}

TEST (safe_descriptors, failures_report_errno)
{
  errno = 0;
  EXPECT_EQ (nullptr, fopen_safer ("/nonexistent/dir/file", "r"));
  EXPECT_EQ (ENOENT, errno);
  EXPECT_EQ (-1, dup_safer (-1));
  EXPECT_EQ (EBADF, errno);
  // A negative argument passes straight through, so the result of a failed open can be handed over
  // directly.
  EXPECT_EQ (-5, fd_safer (-5));
  // With 0 closed, fd_safer of 0 duplicates nothing and reports EBADF.
  EXPECT_EXIT (
    {
      close (0);
      _exit (fd_safer (0) == -1 && errno == EBADF ? 0 : 1);
    },
    testing::ExitedWithCode (0), "");
}
