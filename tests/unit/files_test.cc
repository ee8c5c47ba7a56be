// Output file names, the output registry and the checked file access.
#include "files.hh"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "complain.hh"
#include "getargs.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "system.hh"
#include "test_support.hh"
#include "uniqstr.hh"

namespace
{
namespace ts = test_support;

// Checks how output names are derived from the grammar file and the options, how clashing outputs
// are refused, and how files are opened, replaced and removed. The names live in globals that
// compute_output_file_names fills in from other globals, so a test sets the options, calls it and
// reads the results, with reset_names between rounds. Names passed to output_file_name_check enter
// a registry that later checks and unlink_generated_sources rely on, which makes the order of
// those calls matter. Tests that touch the disk work in temporary directories and clean up after
// themselves.
std::string
str (char const *s)
{
  // A std::string must not be built from a null pointer, and a name that was not computed is null;
  // this way it shows up as a readable mismatch.
  return s ? s : "(null)";
}

// Every option the names depend on back to its default, the derived names
// and the registry released; the grammar file stays.
void
reset_names ()
{
  // Both pointers are set aside before the reset and put back after it, so a loop can reset the
  // names between cases without choosing its input file again.
  uniqstr file = grammar_file;
  uniqstr current = current_file;
  ts::options_reset ();
  grammar_file = file;
  current_file = current;
}

// Gives each test an empty string table, default options and g.y as the input file.
class FilesTest : public ::testing::Test
{
protected:
  void
  SetUp () override
  {
    set_program_name ("quarn");
    // The expected messages contain plain single quotes, so the quoting style is fixed here and
    // does not follow the locale.
    set_custom_quoting (&quote_quoting_options, "'", "'");
    uniqstrs_new ();
    reset_names ();
    // Comes after reset_names, which would otherwise restore whatever the two variables held
    // before, and after uniqstrs_new, which prepares the table the name is stored in.
    grammar_file = current_file = uniqstr_new ("g.y");
  }

  void
  TearDown () override
  {
    reset_names ();
    // reset_names puts these two pointers back, and they point into the table freed next, so they
    // are cleared in between.
    grammar_file = current_file = nullptr;
    uniqstrs_free ();
  }
};

// One row of options and the names they must lead to: file_prefix is the argument of -b and
// outfile that of -o, with null for an option not given.
struct name_case
{
  char const *grammar;
  char const *lang;
  bool yacc;
  char const *file_prefix;
  char const *outfile;
  char const *parser;
  char const *header;
  char const *report;
};

// "report" is the base of the text report, the graph and the XML report.
name_case const name_cases[] = {
  {"foo.y", "c", false, nullptr, nullptr, "foo.tab.c", "foo.tab.h", "foo"},
  {"dir/foo.yy", "c", false, nullptr, nullptr,
   "foo.tab.cc", "foo.tab.hh", "foo"},
  {"foo.y", "c++", false, nullptr, nullptr, "foo.tab.cc", "foo.tab.hh", "foo"},
  {"Foo.y", "java", false, nullptr, nullptr, "Foo.java", "Foo.java", "Foo"},
  {"foo", "c++", false, nullptr, nullptr, "foo.tab.c", "foo.tab.h", "foo"},
  {"foo.yy", "c", true, nullptr, nullptr, "y.tab.c", "y.tab.h", "y"},
  {"foo.y", "c", false, "out/p", nullptr,
   "out/p.tab.c", "out/p.tab.h", "out/p"},
  {"foo.y", "c", false, nullptr, "bar.c", "bar.c", "bar.h", "bar"},
  {"foo.y", "c", false, nullptr, "bar.tab.cc", "bar.tab.cc", "bar.tab.hh",
   "bar"},
  {"foo.y", "c", false, nullptr, "bar", "bar", "bar.h", "bar"},
  // Beyond the basic rows: other grammar extensions, a directory in -o,
  // an upper-case extension, a dot in a directory name.
  {"foo.ypp", "c", false, nullptr, nullptr,
   "foo.tab.cpp", "foo.tab.hpp", "foo"},
  {"foo.Y", "c", false, nullptr, nullptr, "foo.tab.C", "foo.tab.H", "foo"},
  {"foo.y", "c", false, nullptr, "d/x.C", "d/x.C", "d/x.H", "d/x"},
  {"foo.y", "c", false, nullptr, "v1.0/tab", "v1.0/tab", "v1.0/tab.h",
   "v1.0/tab"},
  {"a.b/foo", "c", false, nullptr, nullptr, "foo.tab.c", "foo.tab.h", "foo"},
  {"foo.y", "c", true, "pre", nullptr, "pre.tab.c", "pre.tab.h", "pre"},
  {"foo.yy", "c", false, nullptr, "x.tab.c", "x.tab.c", "x.tab.h", "x"},
  // ".tab" is an infix only after some base.
  {"foo.y", "c", false, nullptr, ".tab.c", ".tab.c", ".tab.h", ".tab"},
};

TEST_F (FilesTest, ComputeOutputFileNames)
{
  // The rows fix the priorities: -o beats the grammar's name, and -b beats the "y" of -y. An
  // extension carries over letter by letter, so .ypp gives .cpp and .hpp, and .Y gives .C and .H.
  // A dot in a directory is no extension, so v1.0/tab gets the header v1.0/tab.h.
  for (name_case const &c : name_cases)
    {
      SCOPED_TRACE (std::string (c.grammar) + " -L" + c.lang
                    + (c.yacc ? " -y" : "") + " -b" + str (c.file_prefix)
                    + " -o" + str (c.outfile));
      // The names computed for the previous row would otherwise count as names given by the user
      // and be kept.
      reset_names ();
      grammar_file = c.grammar;
      language_argmatch (c.lang, 0, empty_location);
      // 2 is the priority of a run without a language choice. With it restored, the selection just
      // made at priority 0 is not taken for an earlier declaration.
      language_prio = 2;
      yacc_flag = c.yacc;
      spec_file_prefix = const_cast<char *> (c.file_prefix);
      spec_outfile = const_cast<char *> (c.outfile);
      // A name is derived only for an output that was asked for, so everything is switched on to
      // check all five names in one pass.
      defines_flag = graph_flag = xml_flag = true;
      report_flag = report_states;

      compute_output_file_names ();

      std::string report = c.report;
      EXPECT_EQ (str (parser_file_name), c.parser);
      EXPECT_EQ (str (spec_defines_file), c.header);
      EXPECT_EQ (str (spec_verbose_file), report + ".output");
      EXPECT_EQ (str (spec_graph_file), report + ".dot");
      EXPECT_EQ (str (spec_xml_file), report + ".xml");
    }
}

// dir_prefix keeps its trailing slash and is empty for a bare name. all_but_ext drops only the
// last extension, so the ".tab" of p.tab.c stays, and a -b prefix gains one: out/p becomes
// out/p.tab.
TEST_F (FilesTest, NameParts)
{
  struct
  {
    char const *outfile;
    char const *prefix;
    char const *dir;
    char const *all_but_ext;
  } const cases[] = {
    {"sub/dir/p.tab.c", nullptr, "sub/dir/", "sub/dir/p.tab"},
    {nullptr, "out/p", "out/", "out/p.tab"},
    {nullptr, nullptr, "", "g.tab"},
  };
  for (auto const &c : cases)
    {
      SCOPED_TRACE (str (c.outfile) + " " + str (c.prefix));
      reset_names ();
      spec_outfile = const_cast<char *> (c.outfile);
      spec_file_prefix = const_cast<char *> (c.prefix);
      compute_output_file_names ();
      EXPECT_EQ (str (dir_prefix), c.dir);
      EXPECT_EQ (str (all_but_ext), c.all_but_ext);
    }
}

TEST_F (FilesTest, NamesOnlyWhenAskedAndGivenNamesKept)
{
  // With no output requested, only the parser gets a name and the other four variables must stay
  // null.
  compute_output_file_names ();
  EXPECT_EQ (str (parser_file_name), "g.tab.c");
  EXPECT_EQ (spec_defines_file, nullptr);
  EXPECT_EQ (spec_graph_file, nullptr);
  EXPECT_EQ (spec_xml_file, nullptr);
  EXPECT_EQ (spec_verbose_file, nullptr);

  reset_names ();
  defines_flag = graph_flag = xml_flag = true;
  report_flag = report_states;
  // The same variables also hold derived names, which reset_names releases, so the given names are
  // heap copies and not literals.
  spec_defines_file = xstrdup ("h.h");
  spec_graph_file = xstrdup ("graph");
  spec_xml_file = xstrdup ("x");
  spec_verbose_file = xstrdup ("report.txt");
  compute_output_file_names ();
  EXPECT_EQ (str (spec_defines_file), "h.h");
  // A given name is taken as it stands: "graph" does not become "graph.dot".
  EXPECT_EQ (str (spec_graph_file), "graph");
  EXPECT_EQ (str (spec_xml_file), "x");
  EXPECT_EQ (str (spec_verbose_file), "report.txt");
}

// Each name is checked in turn; the expected name afterwards and the
// diagnostics printed.  The names are of files that do not exist.
TEST_F (FilesTest, OutputFileNameCheck)
{
  struct
  {
    char const *name;
    char const *after;
    char const *err;
  } const steps[] = {
    {"g.output", "g.output", ""},
    {"g.y", "/dev/null",
     "g.y: error: refusing to overwrite the input file 'g.y'\n"},
    {"g.output", "/dev/null",
     "g.y: warning: conflicting outputs to file 'g.output' [-Wother]\n"},
    // Another spelling of one file, there or not yet there, is the same
    // output.
    {"./g.output", "/dev/null",
     "g.y: warning: conflicting outputs to file 'g.output' [-Wother]\n"},
    {"g.tab.c", "g.tab.c", ""},
    {"./g.tab.c", "/dev/null",
     "g.y: warning: conflicting outputs to file 'g.tab.c' [-Wother]\n"},
    {"g.tab.h", "g.tab.h", ""},
    // Outputs to one device lose nothing: only equal texts conflict.
    {"/dev/null", "/dev/null", ""},
    {"/dev/./null", "/dev/./null", ""},
  };
  // The steps share one registry, so their order is part of the test: g.output is accepted first
  // and refused when it comes again, also as ./g.output. The status is cleared so that the check
  // after the loop sees only what these steps raise.
  complaint_status = status_none;
  for (auto const &s : steps)
    {
      SCOPED_TRACE (s.name);
      // The check takes the address of the name because it may replace it with /dev/null, so each
      // step hands over a heap copy and frees whatever is there afterwards.
      char *name = xstrdup (s.name);
      std::string err = test_support::stderr_of ([&] {
        output_file_name_check (&name, false);
      });
      EXPECT_EQ (err, s.err);
      EXPECT_STREQ (name, s.after);
      free (name);
    }
  // Refusing to overwrite the input is an error, while conflicting outputs are only warnings; the
  // status keeps the error to the end. It is then cleared for the tests that follow.
  EXPECT_EQ (complaint_status, status_complaint);
  complaint_status = status_none;
}

// The input file under another name (a hard link, a symbolic link, a
// longer path) is the input file too.
TEST_F (FilesTest, RefusesInputFileUnderAnotherName)
{
  // mkdtemp writes the generated name over the X characters, so this has to be a modifiable array.
  char dir[] = "/tmp/quarn-files-XXXXXX";
  ASSERT_NE (mkdtemp (dir), nullptr);
  std::string d = dir;
  std::string input = d + "/in.y";
  // The input must exist on disk, since a hard link can be made only to an existing file.
  FILE *f = fopen (input.c_str (), "w");
  ASSERT_NE (f, nullptr);
  fclose (f);
  ASSERT_EQ (link (input.c_str (), (d + "/hard.c").c_str ()), 0);
  // The target of a symbolic link is resolved from the link's own directory, so the bare name is
  // enough.
  ASSERT_EQ (symlink ("in.y", (d + "/soft.c").c_str ()), 0);
  // Only grammar_file changes. current_file is still g.y, which is why the messages begin with g.y
  // and not with the temporary path.
  grammar_file = uniqstr_new (input.c_str ());

  for (std::string other : {d + "/hard.c", d + "/soft.c", d + "/./in.y"})
    {
      SCOPED_TRACE (other);
      char *name = xstrdup (other.c_str ());
      std::string err = test_support::stderr_of ([&] {
        output_file_name_check (&name, true);
      });
      EXPECT_EQ (err,
                 "g.y: error: refusing to overwrite the input file '"
                 + other + "'\n");
      EXPECT_STREQ (name, "/dev/null");
      free (name);
    }
  // A file that does not exist yet is no conflict.
  char *name = xstrdup ((d + "/new.c").c_str ());
  output_file_name_check (&name, true);
  EXPECT_EQ (str (name), d + "/new.c");
  free (name);
  complaint_status = status_none;

  // new.c was only checked and never created, so removing these three empties the directory, as
  // rmdir requires.
  for (char const *n : {"/in.y", "/hard.c", "/soft.c"})
    unlink ((d + n).c_str ());
  rmdir (dir);
}

TEST_F (FilesTest, UnlinkGeneratedSourcesRemovesOnlySources)
{
  char dir[] = "/tmp/quarn-files-XXXXXX";
  ASSERT_NE (mkdtemp (dir), nullptr);
  std::string src = std::string (dir) + "/p.c";
  std::string report = std::string (dir) + "/p.output";
  for (std::string const &n : {src, report})
    {
      FILE *f = fopen (n.c_str (), "w");
      ASSERT_NE (f, nullptr);
      fclose (f);
    }
  char *a = xstrdup (src.c_str ());
  char *b = xstrdup (report.c_str ());
  // The second argument marks a generated source. Only p.c and never.h are registered with true,
  // so p.output has to survive the removal.
  output_file_name_check (&a, true);
  output_file_name_check (&b, false);
  // A source registered but never written: its removal fails silently.
  char *c = xstrdup ((std::string (dir) + "/never.h").c_str ());
  output_file_name_check (&c, true);
  unlink_generated_sources ();
  EXPECT_NE (access (src.c_str (), F_OK), 0);
  EXPECT_EQ (access (report.c_str (), F_OK), 0);
  free (a);
  free (b);
  free (c);
  // The report was kept on purpose, so the test removes it before it can remove the directory.
  unlink (report.c_str ());
  rmdir (dir);
}

// The names in the directory DIR, sorted.
std::vector<std::string>
entries (std::string const &dir)
{
  std::vector<std::string> res;
  for (auto const &e : std::filesystem::directory_iterator (dir))
    res.push_back (e.path ().filename ());
  // A directory is listed in no fixed order, and the callers compare by position.
  std::sort (res.begin (), res.end ());
  return res;
}

// An output is a temporary file beside its name until it is committed:
// the old file stays whole until then, and discarding leaves it.
TEST_F (FilesTest, OutputsReplaceTheirFileWhole)
{
  ts::temp_dir tmp ("quarn-files");
  std::string out = tmp / "out.c";
  ts::write_file (out, "old\n");
  // Discarding comes first, so the second round still finds the old text to replace.
  for (bool commit : {false, true})
    {
      FILE *f = output_file_open (out.c_str ());
      fputs ("new\n", f);
      output_file_close (f, false);
      std::vector<std::string> names = entries (tmp.path ());
      // The temporary name begins with a dot, which sorts before the 'o' of out.c, so it is
      // names[0].
      ASSERT_EQ (2u, names.size ());
      EXPECT_EQ (0u, names[0].find (".quarn-")) << names[0];
      EXPECT_EQ ("old\n", ts::file_text (out).value_or (""));
      if (commit)
        output_files_commit ();
      else
        output_files_discard ();
      // Either way the temporary file is gone: committing moves it over out.c and discarding
      // deletes it.
      EXPECT_EQ ((std::vector<std::string>{"out.c"}), entries (tmp.path ()));
      EXPECT_EQ (commit ? "new\n" : "old\n",
                 ts::file_text (out).value_or (""));
    }
  // A report is put in place as it is closed.
  std::string report = tmp / "g.output";
  FILE *f = output_file_open (report.c_str ());
  fputs ("report\n", f);
  // Passing true commits this one file at once, with no call of output_files_commit.
  output_file_close (f, true);
  EXPECT_EQ ("report\n", ts::file_text (report).value_or (""));
}

TEST (FilesHelpers, Concat2AndTr)
{
  char *s = concat2 ("foo", ".tab");
  EXPECT_STREQ (s, "foo.tab");
  EXPECT_STREQ (tr (s, 'o', '0'), "f00.tab");
  free (s);
  s = concat2 ("", "");
  EXPECT_STREQ (s, "");
  free (s);
}

TEST (FilesDeathTest, FailuresEndTheRun)
{
  // These checks run without the fixture, so the program name that starts each message is set
  // here. EXPECT_EXIT runs its statement in a child process and matches the exit code and the
  // error output.
  set_program_name ("quarn");
  EXPECT_EXIT (xfopen ("/nonexistent/g.y", "r"),
               ::testing::ExitedWithCode (1),
               "^quarn: /nonexistent/g.y: cannot open: "
               "No such file or directory\n$");
  // Writing to a stream opened for reading sets its error flag. xfclose must notice that flag even
  // though closing the stream itself succeeds.
  EXPECT_EXIT (
    {
      FILE *f = fopen ("/dev/null", "r");
      fputc ('x', f);
      xfclose (f);
    },
    ::testing::ExitedWithCode (1), "^quarn: input/output error\n$");
  EXPECT_EXIT (xfdopen (-1, "r"), ::testing::ExitedWithCode (1),
               "^quarn: fdopen: Bad file descriptor\n$");
}

TEST (FilesDeathTest, OpenedFilesStayOffStandardDescriptors)
{
  // With 0 and 1 closed, a plain open would return descriptor 0, and later standard input or
  // output would use the file. The exit code names the descriptor on failure: 10 for 0, 11 for 1
  // and 12 for 2.
  EXPECT_EXIT (
    {
      close (0);
      close (1);
      FILE *f = xfopen ("/dev/null", "r");
      int fd = fileno (f);
      xfclose (f);
      exit (fd >= 3 ? 0 : 10 + fd);
    },
    ::testing::ExitedWithCode (0), "");
}
}
