// Locations: advancing over text, the printed range forms, stored
// positions and the caret display of source lines.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "complain.hh"
#include "location.hh"
#include "progname.hh"
#include "test_support.hh"
#include "uniqstr.hh"

namespace
{
using test_support::printed;

// Runs boundaries and locations through advancing, printing, parsing and caret display, and
// compares the exact text with tables of cases. The fixture gives each test a new string table,
// diagnostics state and temporary directory, because file names are interned and the warnings go
// through complain. print_string and caret capture what the printers write, and range builds a
// location within one file. Ends are exclusive: the end column is the first one after the text,
// and the printed form shows one less. The last two tests also count the system calls of the
// process around location_caret.
std::string
print_string (location loc, unsigned *count = nullptr)
{
  unsigned n = 0;
  // The count leaves the lambda by reference, since printed hands back just the text.
  std::string res = printed ([&] (FILE *out) { n = location_print (loc, out); });
  if (count)
    *count = n;
  return res;
}

class Location : public testing::Test
{
protected:
  void
  SetUp () override
  {
    set_program_name ("quarn");
    uniqstrs_new ();
    complain_init ();
  }

  void
  TearDown () override
  {
    // Caret state goes first, while the interned file names still exist, so that nothing of one
    // test's files reaches the next.
    cleanup_caret ();
    uniqstrs_free ();
  }

  // Create the file NAME in the test directory; its interned path.
  uniqstr
  file (char const *name, char const *contents)
  {
    std::string path = tmp_ / name;
    test_support::write_file (path, contents);
    // The local string dies on return, so callers get the interned copy and never a pointer into
    // it.
    return uniqstr_new (path.c_str ());
  }

  // Interns a name under the test directory without creating the file, which is how the cases for
  // a missing file get their path.
  uniqstr
  path (char const *name)
  {
    return uniqstr_new ((tmp_ / name).c_str ());
  }

  test_support::temp_dir tmp_ {"location-test"};
  // Initialised from tmp_, so it must stay declared after it: members are constructed in
  // declaration order.
  std::string dir = tmp_.path ();
};

// C2 is exclusive: (f, 1, 7, 1, 11) covers columns 7 to 10, four carets.
location
range (uniqstr f, int l1, int c1, int l2, int c2)
{
  return {{f, l1, c1}, {f, l2, c2}};
}

std::string
caret (location loc)
{
  return printed ([&] (FILE *out) { location_caret (loc, out); });
}
}

TEST_F (Location, compute)
{
  struct
  {
    // The token starts at line and column; end_line and end_column are where the cursor must stop.
    // For "ab\tc" from column 1, the tab stands at 3 and moves to 9, c moves to 10, and the
    // printed end is 9.
    char const *token;
    int line, column;
    int end_line, end_column;
    char const *printed;
  } const cases[] = {
    {"a", 1, 1, 1, 2, "f.y:1.1"},
    {"abc", 2, 4, 2, 7, "f.y:2.4-6"},
    // A tab moves to the next multiple of 8 plus 1.
    {"ab\tc", 1, 1, 1, 10, "f.y:1.1-9"},
    {"\t", 1, 1, 1, 9, "f.y:1.1-8"},
    {"\t", 1, 8, 1, 9, "f.y:1.8"},
    {"\t", 1, 9, 1, 17, "f.y:1.9-16"},
    {"abcdefg\tx\t", 1, 1, 1, 17, "f.y:1.1-16"},
    // A newline goes to column 1 of the next line.
    {"\n", 1, 1, 2, 1, "f.y:1.1-2.0"},
    {"ab\ncd", 3, 5, 4, 3, "f.y:3.5-4.2"},
    {"x\n\n\ty", 1, 1, 3, 10, "f.y:1.1-3.9"},
    // Control characters take no column.
    {"a\rb", 1, 1, 1, 3, "f.y:1.1-2"},
  };
  uniqstr f = uniqstr_new ("f.y");
  for (auto const &c : cases)
    {
      // The cursor is both input and output: its old value becomes the start of loc, its new value
      // the end. Each case therefore needs a new one.
      boundary cur = {f, c.line, c.column};
      location loc;
      location_compute (&loc, &cur, c.token, strlen (c.token));
      EXPECT_EQ (c.line, loc.start.line) << c.printed;
      EXPECT_EQ (c.column, loc.start.column) << c.printed;
      EXPECT_EQ (c.end_line, cur.line) << c.printed;
      EXPECT_EQ (c.end_column, cur.column) << c.printed;
      EXPECT_TRUE (equal_boundaries (cur, loc.end)) << c.printed;
      EXPECT_EQ (c.printed, print_string (loc));
    }
}

TEST_F (Location, compute_multibyte_columns)
{
  // setlocale returns null when the system lacks the locale; without multibyte decoding the
  // expected columns would not hold, so the test is skipped.
  if (!setlocale (LC_ALL, "C.UTF-8"))
    GTEST_SKIP () << "no UTF-8 locale";
  boundary cur = {uniqstr_new ("f.y"), 1, 1};
  location loc;
  // A hex escape takes in every hex digit that follows. The t ends \xa9 here; a letter from a to f
  // in its place would change the byte.
  char const token[] = "\xc3\xa9t\xc3\xa9\t\xff";
  location_compute (&loc, &cur, token, strlen (token));
  // The locale belongs to the whole process, so later tests would inherit UTF-8 if it were not put
  // back.
  setlocale (LC_ALL, "C");
  // Three letters in five bytes, a tab to 9, an invalid byte one column.
  EXPECT_EQ (10, cur.column);
}

TEST_F (Location, compute_overflow)
{
  struct
  {
    // Counters stop at INT_MAX and warn on reaching it, but stay silent when they start there. A
    // tab from INT_MAX - 4 would go to 2147483649, so it stops at 2147483647 and prints as
    // 2147483646. In "a\nb" the line stays put while the newline still resets the column, so b
    // ends at 2.
    int line, column;
    char const *token;
    int end_line, end_column;
    char const *expect;
  } const cases[] = {
    {INT_MAX - 1, 1, "\n", INT_MAX, 1,
     "f.y:2147483646.1-2147483647.0: warning: line number overflow"
     " [-Wother]\n"},
    {INT_MAX, 1, "a\nb", INT_MAX, 2, ""},
    {1, INT_MAX - 2, "abcd", 1, INT_MAX,
     "f.y:1.2147483645-2147483646: warning: column number overflow"
     " [-Wother]\n"},
    {1, INT_MAX, "ab", 1, INT_MAX, ""},
    {1, INT_MAX - 4, "\t", 1, INT_MAX,
     "f.y:1.2147483643-2147483646: warning: column number overflow"
     " [-Wother]\n"},
  };
  uniqstr f = uniqstr_new ("f.y");
  for (auto const &c : cases)
    {
      boundary cur = {f, c.line, c.column};
      location loc;
      std::string err = test_support::stderr_of ([&] {
        location_compute (&loc, &cur, c.token, strlen (c.token));
      });
      EXPECT_EQ (c.expect, err);
      EXPECT_EQ (c.end_line, cur.line) << c.expect;
      EXPECT_EQ (c.end_column, cur.column) << c.expect;
    }
}

TEST_F (Location, print_forms)
{
  uniqstr a = uniqstr_new ("a.y");
  uniqstr b = uniqstr_new ("b.y");
  uniqstr cl = uniqstr_new ("<command line>");
  uniqstr tab = uniqstr_new ("dir/t\tb.y");
  struct
  {
    // An empty or reversed range on one line prints its start alone. An end at column 1 of a later
    // line prints as column 0, and -1 drops the column, or the line and column, from the text.
    location loc;
    char const *expect;
  } const cases[] = {
    {{{a, 1, 1}, {a, 1, 2}}, "a.y:1.1"},
    {{{a, 1, 1}, {a, 1, 1}}, "a.y:1.1"},
    {{{a, 1, 1}, {a, 1, 0}}, "a.y:1.1"},
    {{{a, 2, 3}, {a, 2, 9}}, "a.y:2.3-8"},
    {{{a, 2, 3}, {a, 4, 1}}, "a.y:2.3-4.0"},
    {{{a, 2, 3}, {a, 4, 5}}, "a.y:2.3-4.4"},
    {{{a, 1, 1}, {b, 3, 5}}, "a.y:1.1-b.y:3.4"},
    {{{a, 1, 1}, {b, 1, 2}}, "a.y:1.1-b.y:1.1"},
    {{{a, 1, 1}, {b, -1, -1}}, "a.y:1.1-b.y"},
    {{{cl, 3, -1}, {cl, 3, -1}}, "<command line>:3"},
    {{{cl, -1, -1}, {cl, -1, -1}}, "<command line>"},
    {{{a, 2, -1}, {a, 3, -1}}, "a.y:2-3"},
    {{{tab, 1, 1}, {tab, 1, 2}}, "dir/t\\tb.y:1.1"},
  };
  for (auto const &c : cases)
    {
      unsigned n = 0;
      EXPECT_EQ (c.expect, print_string (c.loc, &n));
      // The count covers the text as written, so the tab in the file name counts as two
      // characters, a backslash and a t.
      EXPECT_EQ (strlen (c.expect), n) << c.expect;
    }
}

TEST_F (Location, set_from_string)
{
  struct
  {
    // The last colon ends the file name: splitting "dir.d/a:b.y:10.22" at the first one would give
    // the file "dir.d/a".
    char const *text;
    char const *file;
    int line, column;
  } const cases[] = {
    {"f.y:3.5", "f.y", 3, 5},
    {"dir.d/a:b.y:10.22", "dir.d/a:b.y", 10, 22},
    {":0.0", "", 0, 0},
  };
  for (auto const &c : cases)
    {
      // boundary_set_from_string takes a pointer to non-const text, so it gets a writable copy
      // instead of the literal.
      std::string text = c.text;
      boundary b;
      boundary_set_from_string (&b, &text[0]);
      EXPECT_EQ (uniqstr_new (c.file), b.file) << c.text;
      EXPECT_EQ (c.line, b.line) << c.text;
      EXPECT_EQ (c.column, b.column) << c.text;
    }
}

TEST_F (Location, caret_forms)
{
  uniqstr f = file ("in.y", "first line\n\tx = y;\nabcdef\nlast");
  struct
  {
    location loc;
    char const *expect;
  } const cases[] = {
    {range (f, 1, 7, 1, 11), " first line\n       ^^^^\n"},
    // At least one caret, even for an empty range.
    {range (f, 1, 1, 1, 1), " first line\n ^\n"},
    {range (f, 1, 5, 1, 2), " first line\n     ^\n"},
    // Tabs are echoed unchanged.
    {range (f, 2, 9, 2, 10), " \tx = y;\n         ^\n"},
    // A range over lines marks its first line to the end.
    {range (f, 3, 3, 4, 2), " abcdef\n   ^^^^\n"},
    {range (f, 1, 11, 3, 1), " first line\n           ^\n"},
    // The last line has no newline.
    {range (f, 4, 2, 4, 4), " last\n  ^^\n"},
    {range (f, 4, 1, 5, 1), " last\n ^^^\n"},
    // Lines past the end of the file, and absent positions.
    {range (f, 5, 1, 5, 2), ""},
    {range (f, 50, 1, 50, 2), ""},
    {range (f, -1, 1, -1, 2), ""},
    {range (f, 1, -1, 1, -1), ""},
    {range (path ("missing.y"), 1, 1, 1, 2), ""},
    {range (nullptr, 1, 1, 1, 2), ""},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.expect, caret (c.loc))
      << "line " << c.loc.start.line << " column " << c.loc.start.column;
}

TEST_F (Location, caret_rereads_earlier_lines)
{
  std::string text;
  for (int i = 1; i <= 12; ++i)
    text += "line " + std::to_string (i) + "\n";
  uniqstr f = file ("in.y", text.c_str ());
  // The steps share the caret state, so their order matters: back from 10 to 3, the same line
  // again, the next line, a jump ahead, then past the end.
  struct
  {
    int line;
    char const *expect;
  } const steps[] = {
    {10, " line 10\n ^\n"}, {3, " line 3\n ^\n"}, {3, " line 3\n ^\n"},
    {4, " line 4\n ^\n"}, {12, " line 12\n ^\n"}, {40, ""},
    // After running off the end, an earlier line is found again.
    {11, " line 11\n ^\n"}, {1, " line 1\n ^\n"},
  };
  for (auto const &s : steps)
    EXPECT_EQ (s.expect, caret (range (f, s.line, 1, s.line, 2)))
      << "line " << s.line;
}

TEST_F (Location, caret_past_end_without_final_newline)
{
  uniqstr f = file ("in.y", "a\nb\nc");
  EXPECT_EQ ("", caret (range (f, 9, 1, 9, 2)));
  EXPECT_EQ (" c\n ^\n", caret (range (f, 3, 1, 3, 2)));
  EXPECT_EQ (" b\n ^\n", caret (range (f, 2, 1, 2, 2)));
}

TEST_F (Location, caret_follows_the_located_file)
{
  uniqstr a = file ("a.y", "a one\na two\n");
  uniqstr b = file ("b.y", "b one\nb two\nb three\n");
  // The missing file comes right after b.y, so it must print nothing rather than a line of the
  // file shown before, and a.y must be readable again after it.
  struct
  {
    location loc;
    char const *expect;
  } const steps[] = {
    {range (a, 2, 3, 2, 6), " a two\n   ^^^\n"},
    {range (b, 3, 1, 3, 2), " b three\n ^\n"},
    {range (path ("missing.y"), 1, 1, 1, 2), ""},
    {range (a, 1, 1, 1, 2), " a one\n ^\n"},
    {range (b, 2, 1, 2, 2), " b two\n ^\n"},
  };
  for (auto const &s : steps)
    EXPECT_EQ (s.expect, caret (s.loc)) << s.loc.start.file;
}

TEST_F (Location, caret_refuses_other_than_regular_files)
{
  std::string fifo = dir + "/fifo.y";
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
  // open would hang the test.
  ASSERT_EQ (0, mkfifo (fifo.c_str (), 0600));
  // Neither call may block or echo anything.
  EXPECT_EQ ("", caret (range (uniqstr_new (fifo.c_str ()), 1, 1, 1, 2)));
  EXPECT_EQ ("", caret (range (uniqstr_new (dir.c_str ()), 1, 1, 1, 2)));
  // The device yields zero bytes without end and no newline, so a search for the end of a line
  // would not finish.
  EXPECT_EQ ("", caret (range (uniqstr_new ("/dev/zero"), 1, 1, 1, 2)));
}

namespace
{
// The count of read or write system calls (FIELD "syscr" or "syscw") that
// this process has made.
long
syscalls (std::string const &field)
{
  // A result of -1 means that the file cannot be opened or lacks the field; callers skip their
  // test on it.
  FILE *io = fopen ("/proc/self/io", "r");
  if (!io)
    return -1;
  char name[32];
  long value, res = -1;
  // The width 31 leaves room for the NUL in name, and the newline in the format skips white space,
  // so the next name starts at its first letter.
  while (fscanf (io, "%31[^:]: %ld\n", name, &value) == 2)
    if (field == name)
      res = value;
  fclose (io);
  return res;
}
}

// Diagnostics in reverse line order find each line with one seek: the
// reads stay proportional to the diagnostics, not to the lines before
// them.
TEST_F (Location, caret_index_of_line_starts)
{
  if (syscalls ("syscr") < 0)
    GTEST_SKIP () << "no /proc/self/io";
  constexpr int lines = 2000;
  std::string text;
  for (int i = 1; i <= lines; ++i)
    text += std::string (99, 'a' + i % 26) + "\n";
  uniqstr f = file ("in.y", text.c_str ());
  FILE *out = fopen ("/dev/null", "w");
  ASSERT_TRUE (out);
  long before = syscalls ("syscr");
  for (int i = lines; 1 <= i; --i)
    location_caret (range (f, i, 1, i, 2), out);
  long reads = syscalls ("syscr") - before;
  fclose (out);
  // Rereading from the top would cost about 100,000 bytes per diagnostic on average, some 24 reads
  // with a 4096-byte buffer and near 49,000 in all, against a limit of 6,000.
  EXPECT_LT (reads, 3 * lines);
  EXPECT_EQ (" " + std::string (99, 'b') + "\n ^\n",
             caret (range (f, 1, 1, 1, 2)));
}

// Each diagnostic's two lines go out in one write, even on an unbuffered
// stream such as standard error.
TEST_F (Location, caret_written_whole)
{
  if (syscalls ("syscw") < 0)
    GTEST_SKIP () << "no /proc/self/io";
  uniqstr f = file ("in.y", (std::string (1000, 'x') + "\n").c_str ());
  FILE *out = fopen ("/dev/null", "w");
  ASSERT_TRUE (out);
  // Must come before any output to the stream. Without a buffer, each separate stdio call would
  // show up as a write of its own.
  setvbuf (out, nullptr, _IONBF, 0);
  long before = syscalls ("syscw");
  location_caret (range (f, 1, 1, 1, 900), out);
  long writes = syscalls ("syscw") - before;
  fclose (out);
  // The source line has 1000 letters and the range 899 carets, so output by single characters
  // would go far over the limit.
  EXPECT_LE (writes, 2);
}
