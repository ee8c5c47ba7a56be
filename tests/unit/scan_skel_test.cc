// The skeleton post-processor on canned macro-processor output: the text,
// the files and the diagnostics that each input produces.
#include "scan-skel.hh"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "test_support.hh"
#include "uniqstr.hh"

namespace
{
namespace fs = std::filesystem;

// A file that the run must leave: its content, or null for none at all.
struct file_expect
{
  char const *name;
  char const *content;
};

// Exit statuses of a run that returned: 100 plus the error level.
constexpr int returned = 100;
constexpr int returned_warning_as_error = 101;
constexpr int returned_complaint = 102;

struct skel_case
{
  char const *input;
  char const *out;     // standard output
  char const *err;     // standard error
  int status;          // returned..., or the exit status of a fatal error
  std::vector<file_expect> files = {};
  err_status before = status_none;  // error level when the scan starts
  int trace = trace_none;
};

// The text of the file P, empty when there is none.
std::string
slurp (fs::path const &p)
{
  return test_support::file_text (p).value_or ("");
}

class ScanSkel : public testing::Test
{
protected:
  test_support::temp_dir tmp_ {"scan-skel-test"};
  fs::path top = tmp_.path ();

  void
  SetUp () override
  {
    set_program_name ("quarn");
    set_custom_quoting (&quote_quoting_options, "'", "'");
    uniqstrs_new ();
    complain_init ();
    grammar_file = current_file = uniqstr_new ("g.y");
    tmp_.enter ();
  }

  void
  TearDown () override
  {
    tmp_.leave ();
    grammar_file = current_file = nullptr;
    uniqstrs_free ();
  }

  // Run case C in a child process inside a directory of its own, so
  // that fatal errors end only the child; then compare.
  void
  check (skel_case const &c, size_t n)
  {
    SCOPED_TRACE (std::string ("input: ") + c.input);
    fs::path dir = top / ("case" + std::to_string (n));
    fs::create_directory (dir);
    fs::current_path (dir);
    test_support::write_file (dir / "in.txt", c.input);
    fflush (nullptr);
    pid_t pid = fork ();
    ASSERT_LE (0, pid);
    if (pid == 0)
      run_child (c);
    int wstatus;
    ASSERT_EQ (pid, waitpid (pid, &wstatus, 0));
    ASSERT_TRUE (WIFEXITED (wstatus));
    EXPECT_EQ (c.status, WEXITSTATUS (wstatus));
    EXPECT_EQ (c.out, slurp (dir / "stdout.txt"));
    EXPECT_EQ (c.err, slurp (dir / "stderr.txt"));
    for (file_expect const &f : c.files)
      {
        SCOPED_TRACE (std::string ("file: ") + f.name);
        EXPECT_EQ (f.content != nullptr, fs::exists (dir / f.name));
        if (f.content)
          {
            EXPECT_EQ (f.content, slurp (dir / f.name));
          }
      }
    fs::current_path (top);
  }

  [[noreturn]] static void
  run_child (skel_case const &c)
  {
    if (!freopen ("stdout.txt", "w", stdout)
        || !freopen ("stderr.txt", "w", stderr))
      _exit (3);
    complaint_status = c.before;
    trace_flag = c.trace;
    FILE *in = fopen ("in.txt", "r");
    if (!in)
      _exit (4);
    scan_skel (in);
    fclose (in);
    // As the output step ends.
    output_files_finish (complaint_status != status_none);
    skel_scanner_free ();
    fflush (nullptr);
    _exit (returned + complaint_status);
  }

  void
  check_all (std::vector<skel_case> const &cases)
  {
    for (size_t i = 0; i < cases.size (); i++)
      check (cases[i], i);
  }
};

TEST_F (ScanSkel, TextAndEscapes)
{
  check_all ({
    {"a\nb", "a\nb", "", returned},
    // "@@{" is "@@" then the text "{".
    {"@@{|@{|@}|@'|@\n|@@@@", "@{|[|]|||@@", "", returned},
    {"x]y[z}{\t\r\n", "x]y[z}{\t\r\n", "", returned},
  });
}

TEST_F (ScanSkel, OutputFilesAndLines)
{
  check_all ({
    // The directive's line is line 2; "@oline@" names the next one.
    {"@output(foo.c@)a\n#line @oline@ @ofile@\n", "", "", returned,
     {{"foo.c", "a\n#line 3 \"foo.c\"\n"}}},
    // Text before the first file goes to standard output; each file
    // closes the one before and restarts the line count.
    {"pre\n@output(a@)A\n\n@output(b@)B @oline@\n", "pre\n", "", returned,
     {{"a", "A\n\n"}, {"b", "B 2\n"}}},
    // Neither "@" before a newline nor newlines in arguments count.
    {"@output(o@)a@\nb@basename(x\ny@)@oline@\n", "", "", returned,
     {{"o", "abx\ny2\n"}}},
    {"@output( foo.c@)x", "", "", returned, {{" foo.c", "x"}}},
    // Escapes inside an argument; white space before "@)" belongs to it.
    {"@output(a@{b@}@@c@'d@\ne @)z", "", "", returned,
     {{"a[b]@cde ", "z"}}},
    // Before any file, the name is empty.
    {"@ofile@ @output(./q\\.c@)@ofile@", "\"\" ", "", returned,
     {{"q\\.c", "\"./q\\\\.c\""}}},
    {"@basename(/a/b/c.y@)|@basename(a/b/@)|@basename(@)", "c.y|b/|", "",
     returned},
  });
}

TEST_F (ScanSkel, OutputNameChecks)
{
  check_all ({
    {"@output(a@)1@output(a@)2", "",
     "g.y: warning: conflicting outputs to file 'a' [-Wother]\n", returned,
     {{"a", "1"}}},
    // Once an error is reported, every later file goes to /dev/null.
    {"@output(g.y@)x@output(b@)y", "",
     "g.y: error: refusing to overwrite the input file 'g.y'\n",
     returned_complaint, {{"g.y", nullptr}, {"b", nullptr}}},
    {"@output(a@)x", "", "", returned_warning_as_error, {{"a", nullptr}},
     status_warning_as_error},
    {"@output(@)x", "", "quarn: : cannot open: No such file or directory\n",
     1},
  });
}

TEST_F (ScanSkel, Complain)
{
  check_all ({
    {"@complain(warn@,@,@,some text@)", "",
     "g.y: warning: some text [-Wother]\n", returned},
    // White space after "@," is skipped, before "@)" kept.
    {"@complain(warn@,\n\t @,\r @, some text @)", "",
     "g.y: warning: some text  [-Wother]\n", returned},
    {"@complain(complain@,f.y:3.5@,f.y:3.9@,bad %s@,x@)@output(o@)x", "",
     "f.y:3.5-8: error: bad x\n", returned_complaint, {{"o", nullptr}}},
    // A note indents under the diagnostic before it; the next diagnostic
    // starts a new group.
    {"@complain(complain@,f.y:1.1@,f.y:1.2@,first@)"
     "@complain(note@,f.y:12.3@,f.y:12.4@,second %s@,arg@)"
     "@complain(note@,@,@,third@)"
     "@complain(deprecated@,@,@,old@)",
     "",
     "f.y:1.1: error: first\n"
     "f.y:12.3:    second arg\n"
     "g.y:         third\n"
     "g.y: warning: old [-Wdeprecated]\n",
     returned_complaint},
    {"@complain(warn@,@,@,%s%s%s%s@,1@,2@,3@,4@)", "",
     "g.y: warning: 1234 [-Wother]\n", returned},
    // A fatal error leaves no file half written.
    {"@output(o@)x@complain(fatal@,@,@,stop@)y", "",
     "g.y: fatal error: stop\n", 1, {{"o", nullptr}}},
  });
}

TEST_F (ScanSkel, DirectiveErrors)
{
  check_all ({
    {"@complain(warn@,@,@)", "",
     "g.y: fatal error: too many arguments for complains\n", 1},
    {"@complain(warn@,@)", "",
     "g.y: fatal error: too few arguments for @complain directive in "
     "skeleton\n",
     1},
    {"@complain(warn@,@,@,m@,1@,2@,3@,4@,5@)", "",
     "g.y: fatal error: too many arguments for @complain directive in "
     "skeleton\n",
     1},
    {"@output(a@,b@)", "",
     "g.y: fatal error: too many arguments for @output directive in "
     "skeleton\n",
     1},
    {"@basename(a@, b@)", "",
     "g.y: fatal error: too many arguments for @basename directive in "
     "skeleton\n",
     1},
    {"@output(abc", "",
     "g.y: fatal error: unclosed @output directive in skeleton\n", 1},
    // A kind or a location that the program does not know is a fault of
    // the skeleton, never an abort.
    {"@complain(@)", "",
     "g.y: fatal error: too few arguments for @complain directive in "
     "skeleton\n",
     1},
    {"@complain(@,@,@,m@)", "",
     "g.y: fatal error: invalid argument '' for @complain directive in "
     "skeleton\n",
     1},
    {"@complain(bogus@,@,@,m@)", "",
     "g.y: fatal error: invalid argument 'bogus' for @complain directive in "
     "skeleton\n",
     1},
    {"@complain(complain@,abc@,def@,m@)", "",
     "g.y: fatal error: invalid argument 'abc' for @complain directive in "
     "skeleton\n",
     1},
    {"@complain(complain@,f.y:1.2@,@,m@)", "",
     "g.y: fatal error: invalid argument '' for @complain directive in "
     "skeleton\n",
     1},
    {"@complain(warn@,f.y:1.x@,f.y:1.2@,m@)", "",
     "g.y: fatal error: invalid argument 'f.y:1.x' for @complain directive "
     "in skeleton\n",
     1},
    {"@complain(warn@,f.y:.1@,f.y:1.2@,m@)", "",
     "g.y: fatal error: invalid argument 'f.y:.1' for @complain directive "
     "in skeleton\n",
     1},
    {"@complain(warn@,a:b.y:-1.-1@,a:b.y:-1.-1@,m@)", "",
     "a:b.y: warning: m [-Wother]\n", returned},
    {"@basename(a@,", "",
     "g.y: fatal error: unclosed @basename directive in skeleton\n", 1},
  });
}

TEST_F (ScanSkel, InvalidAt)
{
  std::string const prefix = "g.y: fatal error: invalid @ in skeleton: ";
  struct
  {
    char const *input;
    char const *out;
    char const *at;
  } const cases[] = {
    {"ab@", "ab", "@"},
    {"@foo bar\nx", "", "@foo bar"},
    {"@)", "", "@)"},
    {"@(x", "", "@"},
    {"@oline\n", "", "@oline"},
    {"@olinex@", "", "@olinex"},
    {"@basename x(", "", "@basename x"},
    {"@output", "", "@output"},
    {"a\n@output(a@x@)", "a\n", "@x"},
    {"@output(a@(@)", "", "@("},
    {"@output(a@", "", "@"},
  };
  std::vector<skel_case> table;
  for (auto const &c : cases)
    table.push_back ({c.input, c.out, "", 1});
  std::vector<std::string> errs;
  for (auto const &c : cases)
    errs.push_back (prefix + c.at + "\n");
  for (size_t i = 0; i < table.size (); i++)
    {
      table[i].err = errs[i].c_str ();
      check (table[i], i);
    }
}

TEST_F (ScanSkel, Trace)
{
  check_all ({
    {"a@@\n@basename(x@,\ty@)", "a@\n",
     "--accepting rule at line 11 (\"a\")\n"
     "--accepting rule at line 1 (\"@@\")\n"
     "--accepting rule at line 10 (\"\n\")\n"
     "--accepting rule at line 8 (\"@basename(\")\n"
     "--accepting rule at line 12 (\"x\")\n"
     "--accepting rule at line 18 (\"@,\")\n"
     "--accepting rule at line 20 (\"\t\")\n"
     "--accepting rule at line 21 (\"y\")\n"
     "--accepting rule at line 12 (\"y\")\n"
     "--accepting rule at line 18 (\"@)\")\n"
     "g.y: fatal error: too many arguments for @basename directive in "
     "skeleton\n",
     1, {}, status_none, trace_skeleton},
    {"@output(x", "",
     "--accepting rule at line 8 (\"@output(\")\n"
     "--accepting rule at line 12 (\"x\")\n"
     "--(end of buffer or a NUL)\n"
     "--EOF (start condition 1)\n"
     "g.y: fatal error: unclosed @output directive in skeleton\n",
     1, {}, status_none, trace_skeleton},
  });
}
// A failure to read the macro processor's output ends the run with the
// scanner's own message and status 2.
// A stream of one line of SIZE bytes, made as it is read.
struct long_line
{
  size_t left;
};

ssize_t
read_long_line (void *cookie, char *buf, size_t size)
{
  long_line *l = static_cast<long_line *> (cookie);
  size_t n = std::min (size, l->left);
  memset (buf, 'a', n);
  l->left -= n;
  return static_cast<ssize_t> (n);
}

// The peak resident size of this process, in bytes.
long
max_rss ()
{
  struct rusage ru;
  getrusage (RUSAGE_SELF, &ru);
  return ru.ru_maxrss * 1024L;
}

// Text reaches the output as it comes: a line of 256 MB costs no more
// than a few pages.
TEST (ScanSkelDeathTest, LongLineInBoundedMemory)
{
  constexpr size_t size = 256u << 20;
  EXPECT_EXIT (
    {
      long_line l{size};
      FILE *in = fopencookie (&l, "r", {read_long_line, nullptr, nullptr,
                                        nullptr});
      long before = max_rss ();
      if (!freopen ("/dev/null", "w", stdout))
        _exit (3);
      scan_skel (in);
      _exit (max_rss () - before < long (size / 8) ? 0 : 4);
    },
    testing::ExitedWithCode (0), "");
}

TEST (ScanSkelDeathTest, ReadFailure)
{
  EXPECT_EXIT (scan_skel (fopen ("/dev/null", "w")),
               testing::ExitedWithCode (2),
               "^input in flex scanner failed\n$");
}
} // namespace
