// The command line: options, word lists, %define values and selections.
#include "getargs.hh"

#include <gtest/gtest.h>

#include <getopt.h>

#include <string>
#include <vector>

#include "complain.hh"
#include "files.hh"
#include "muscle-tab.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "system.hh"
#include "test_support.hh"
#include "uniqstr.hh"

namespace
{
namespace ts = test_support;
using test_support::muscle_value;

// Each test parses a fresh command line over fresh tables.
class GetargsTest : public ::testing::Test
{
protected:
  // The string and muscle tables are created before the options are reset, so parse can store file
  // names and %define values at once. Tests with several command lines call TearDown and SetUp
  // between them to get the same start.
  void
  SetUp () override
  {
    set_program_name ("quarn");
    set_custom_quoting (&quote_quoting_options, "'", "'");
    uniqstrs_new ();
    muscle_init ();
    ts::options_reset ();
  }

  // Runs in the reverse order of SetUp: the options point to strings such as the grammar file
  // name, so they are cleared before the tables holding those strings are freed.
  void
  TearDown () override
  {
    ts::options_reset ();
    muscle_free ();
    uniqstrs_free ();
  }

  // Parse "quarn ARGS... g.y"; the strings live as long as the test, as
  // the options keep pointers into them.
  void
  parse (std::vector<std::string> args, char const *grammar = "g.y")
  {
    // This ends the life of the strings of an earlier parse, so the options of that parse must
    // have been reset before a second call.
    storage_.clear ();
    storage_.push_back ("quarn");
    for (std::string &a : args)
      storage_.push_back (a);
    storage_.push_back (grammar);
    // Pointers are taken only once all strings are in storage_. A push_back can move the strings
    // to new memory, and pointers taken earlier would then dangle.
    argv_.clear ();
    for (std::string &s : storage_)
      argv_.push_back (&s[0]);
    // An argument vector ends with a null pointer that the count leaves out: for quarn, -k and g.y
    // the vector has 4 elements and getargs receives 3.
    argv_.push_back (nullptr);
    // Setting optind to 0 makes the GNU getopt start over and forget its position in the previous
    // command line.
    optind = 0;
    getargs (int (argv_.size ()) - 1, argv_.data ());
  }

  // Parse and return what the diagnostics printed.
  std::string
  parse_stderr (std::vector<std::string> args)
  {
    // Captures only what is printed during the parse; the options keep their new values for the
    // test to examine.
    return ts::stderr_of ([&] { parse (args); });
  }

private:
  // Owns the characters that argv_ and the option globals point to, so it must outlive their use
  // in a test.
  std::vector<std::string> storage_;
  std::vector<char *> argv_;
};

TEST_F (GetargsTest, WordLists)
{
  // All bits set: the value a bare --trace gives, and the one from which the "no-" words take bits
  // away.
  int const every = ~0;
  struct
  {
    std::vector<std::string> args;
    int trace, report, feature;
  } const cases[] = {
    {{}, 0, 0, feature_caret},
    {{"--trace"}, every, 0, feature_caret},
    {{"-T"}, every, 0, feature_caret},
    {{"--trace=no-time"}, 0, 0, feature_caret},
    {{"--trace=all,no-time"}, every & ~trace_time, 0, feature_caret},
    {{"--trace=no-none"}, every, 0, feature_caret},
    {{"-Tscan,parse", "-Tno-scan"}, trace_parse, 0, feature_caret},
    {{"--trace=m4,mus,ti"}, trace_m4 | trace_muscles | trace_time, 0,
     feature_caret},
    {{"--trace=,,ielr,"}, trace_ielr, 0, feature_caret},
    {{"--trace=grammar", "--trace=none"}, 0, 0, feature_caret},
    {{"--report=state"}, 0, report_states, feature_caret},
    {{"-r", "itemsets"}, 0, report_states | report_itemsets, feature_caret},
    {{"--report=look"}, 0, report_states | report_lookahead_tokens,
     feature_caret},
    {{"--report=solved,no-states"}, 0, report_solved_conflicts,
     feature_caret},
    // "solved" includes the states bit, and so does its removal.
    {{"--report=all", "--report=no-solved"}, 0,
     every & ~(report_states | report_solved_conflicts), feature_caret},
    {{"-v"}, 0, report_states, feature_caret},
    {{"-v", "--report=none"}, 0, 0, feature_caret},
    {{"--feature=none"}, 0, 0, 0},
    {{"-fnone", "-f"}, 0, 0, every},
    {{"--feature=no-caret"}, 0, 0, 0},
    {{"--feature=none,diagnostics-show-caret"}, 0, 0, feature_caret},
  };
  // Words act from left to right, and repeated options add to each other: -Tscan,parse followed by
  // -Tno-scan leaves trace_parse. Empty words between commas are skipped, unambiguous beginnings
  // such as "mus" are accepted, "none" clears the set and "no-none" fills it. Features start from
  // feature_caret and not from zero.
  for (auto const &c : cases)
    {
      std::string line;
      for (std::string const &a : c.args)
        line += a + " ";
      SCOPED_TRACE (line);
      // Because words accumulate, the bits of one row would leak into the next without a complete
      // reset.
      TearDown ();
      SetUp ();
      parse (c.args);
      EXPECT_EQ (trace_flag, c.trace);
      EXPECT_EQ (report_flag, c.report);
      EXPECT_EQ (feature_flag, c.feature);
    }
}

TEST_F (GetargsTest, OptionGlobals)
{
  // -d and -x come without an argument, so they turn their output on and leave the file name null.
  // The graph is named twice, and the later g.dot wins over first.dot.
  parse ({"-y", "-d", "-l", "-k", "-o", "out.c", "-b", "pre", "-pyy",
          "-gfirst.dot", "--graph=g.dot", "-x", "--report-file=r.txt"},
         "foo.y");
  EXPECT_TRUE (yacc_flag);
  EXPECT_TRUE (defines_flag);
  EXPECT_EQ (spec_defines_file, nullptr);
  EXPECT_TRUE (no_lines_flag);
  EXPECT_TRUE (token_table_flag);
  EXPECT_STREQ (spec_outfile, "out.c");
  EXPECT_STREQ (spec_file_prefix, "pre");
  EXPECT_STREQ (spec_name_prefix, "yy");
  EXPECT_TRUE (graph_flag);
  EXPECT_STREQ (spec_graph_file, "g.dot");
  EXPECT_TRUE (xml_flag);
  EXPECT_EQ (spec_xml_file, nullptr);
  EXPECT_STREQ (spec_verbose_file, "r.txt");
  EXPECT_STREQ (grammar_file, "foo.y");
  // Compares addresses and not text: both variables must hold the same stored string.
  EXPECT_EQ (current_file, grammar_file);
  // uniqstr_new returns the existing string for equal text, so equal addresses show that the name
  // was put in the table.
  EXPECT_EQ (grammar_file, uniqstr_new ("foo.y"));
}

// After a command line that changes every option global, the resets of
// the command line and the file names give a fresh run's values.
TEST_F (GetargsTest, ResetsRestoreAFreshRun)
{
  parse ({"-y", "-d", "-l", "-k", "-t", "-o", "out.c", "-b", "pre", "-pyy",
          "-g", "-x", "-v", "-Tparse", "-fnone", "-L", "c++", "-S", "s.m4",
          "--report-file=r.txt", "--defines=h.h"});
  // No option in the command line above is there to set these two, so they are raised by hand to
  // show that the reset lowers them.
  glr_parser = nondeterministic_parser = true;
  // Calls the two resets directly, and before TearDown, so the checks below see their effect and
  // nothing else's.
  getargs_reset ();
  files_reset ();
  EXPECT_EQ (trace_flag, trace_none);
  EXPECT_EQ (report_flag, report_none);
  EXPECT_EQ (feature_flag, feature_caret);
  for (bool flag : {yacc_flag, defines_flag, graph_flag, xml_flag,
                    no_lines_flag, token_table_flag, glr_parser,
                    nondeterministic_parser})
    EXPECT_FALSE (flag);
  EXPECT_STREQ (language->language, "c");
  // 2 is the priority of a built-in default, which lets both the grammar (1) and the command line
  // (0) replace it.
  EXPECT_EQ (language_prio, 2);
  EXPECT_EQ (skeleton, nullptr);
  EXPECT_EQ (skeleton_prio, 2);
  // Leaves getopt ready to scan another command line from its beginning.
  EXPECT_EQ (optind, 0);
  // The globals differ in type, and a braced list in a range-for needs a single one, hence the
  // casts.
  for (char const *name :
       {(char const *) spec_outfile, (char const *) spec_file_prefix,
        spec_name_prefix, (char const *) spec_defines_file,
        (char const *) spec_graph_file, (char const *) spec_xml_file,
        (char const *) spec_verbose_file, grammar_file, current_file})
    EXPECT_EQ (name, nullptr);
}

TEST_F (GetargsTest, OptionsAfterTheOperandAndLongForms)
{
  parse ({"--defines=p.h", "--xml=r.xml", "--output-file=a.c"}, "g.y");
  EXPECT_TRUE (defines_flag);
  EXPECT_STREQ (spec_defines_file, "p.h");
  EXPECT_STREQ (spec_xml_file, "r.xml");
  EXPECT_STREQ (spec_outfile, "a.c");
  // A second command line in the same test must not inherit defines_flag or the file names of the
  // first.
  TearDown ();
  SetUp ();
  // The operand need not come last.
  parse ({"g.y", "--fixed-output-files"}, "-k");
  EXPECT_TRUE (yacc_flag);
  EXPECT_TRUE (token_table_flag);
  EXPECT_STREQ (grammar_file, "g.y");
}

TEST_F (GetargsTest, DefineValues)
{
  // The form of the value decides its kind: a pair of braces makes code and a pair of double
  // quotes a string, each without its delimiters, and anything else is a keyword. A lone brace or
  // quote is no pair and stays in the value. -D is recorded as 0 and -F as 1.
  parse ({"-Dbare", "-Dkw=lalr", "--define=code={ x }", "-Fstr=\"a b\"",
          "-Dempty=", "-Dbrace={", "-D", "quote=\"", "-t"});
  struct
  {
    char const *name;
    char const *value;
    char const *kind;
    char const *how;
    int line;
  } const cases[] = {
    {"bare", "", "keyword", "0", 1},
    {"kw", "lalr", "keyword", "0", 2},
    {"code", " x ", "code", "0", 3},
    {"str", "a b", "string", "1", 4},
    {"empty", "", "keyword", "0", 5},
    {"brace", "{", "keyword", "0", 6},
    {"quote", "\"", "keyword", "0", 8},
    {"parse.trace", "", "keyword", "0", 9},
  };
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.name);
      std::string n = c.name;
      char *value = muscle_percent_define_get (c.name);
      EXPECT_STREQ (value, c.value);
      // muscle_percent_define_get hands its result over to the caller, so it is released here.
      free (value);
      EXPECT_EQ (muscle_value ("percent_define_kind(" + n + ")"), c.kind);
      EXPECT_EQ (muscle_value ("percent_define_how(" + n + ")"), c.how);
      location loc = muscle_percent_define_get_loc (c.name);
      EXPECT_STREQ (loc.start.file, "<command line>");
      EXPECT_EQ (loc.start.line, c.line);
      // An argument has a line but no column, and -1 marks that at both ends.
      EXPECT_EQ (loc.start.column, -1);
      EXPECT_EQ (loc.end.line, c.line);
      EXPECT_EQ (loc.end.column, -1);
    }
}

TEST_F (GetargsTest, LaterDefineReplacesEarlierSilently)
{
  // A repeated definition on the command line is no error: the later -F takes over the value and
  // also the recorded kind of option. --locations sets a %define variable, read back below as a
  // flag.
  EXPECT_EQ (parse_stderr ({"-Dapi.pure=full", "-Fapi.pure=false",
                            "--locations"}),
             "");
  char *value = muscle_percent_define_get ("api.pure");
  EXPECT_STREQ (value, "false");
  free (value);
  EXPECT_EQ (muscle_value ("percent_define_how(api.pure)"), "1");
  EXPECT_TRUE (muscle_percent_define_flag_if ("locations"));
  EXPECT_EQ (complaint_status, status_none);
}

TEST_F (GetargsTest, FileNameMuscleIsEscaped)
{
  parse ({}, "a$b[c]@\"d.y");
  // The name becomes a quoted string that must pass through M4 unchanged: $ becomes $][, the
  // brackets become @{ and @}, @ is doubled, and the double quote gets a backslash.
  EXPECT_EQ (muscle_value ("file_name"), "\"a$][b@{c@}@@\\\"d.y\"");
}

TEST_F (GetargsTest, LanguageSelection)
{
  struct
  {
    std::vector<std::string> args;
    char const *language;
    char const *err;
  } const cases[] = {
    {{}, "c", ""},
    {{"-LC++"}, "c++", ""},
    {{"--language=Java"}, "java", ""},
    {{"-L", "pascal"},
     "c", "<command line>:2: error: pascal: invalid language\n"},
    {{"-Lc", "-k", "-Lc"},
     "c", "<command line>:3: error: multiple language declarations are "
          "invalid\n"},
    {{"-Lbad", "-Ljava"},
     "java", "<command line>:1: error: bad: invalid language\n"},
  };
  // Names match regardless of case. An unknown name leaves the choice open, so java is accepted
  // after bad, while a second valid choice is an error even if it repeats the first. The number in
  // each message is the position of the argument at fault: 3 for the second -Lc.
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.err);
      TearDown ();
      SetUp ();
      EXPECT_EQ (parse_stderr (c.args), c.err);
      EXPECT_STREQ (language->language, c.language);
      // Both kinds of mistake count as errors, so the status has to agree with whether a message
      // is expected.
      EXPECT_EQ (complaint_status, *c.err ? status_complaint : status_none);
    }
}

// The grammar's %language and %skeleton give way to the command line.
TEST_F (GetargsTest, CommandLineWinsOverGrammar)
{
  parse ({"-Ljava", "-Sown.m4"});
  std::string err = test_support::stderr_of ([&] {
    // The second argument is a priority, and the lower number wins. The command line chose at 0,
    // so a choice at 1 is ignored without a message, and the recorded priorities stay 0.
    language_argmatch ("c++", 1, empty_location);
    skeleton_arg ("other.m4", 1, empty_location);
  });
  EXPECT_EQ (err, "");
  EXPECT_STREQ (language->language, "java");
  EXPECT_STREQ (skeleton, "own.m4");
  EXPECT_EQ (language_prio, 0);
  EXPECT_EQ (skeleton_prio, 0);
}

TEST_F (GetargsTest, GrammarChoicesAndDuplicates)
{
  parse ({});
  location loc;
  boundary_set (&loc.start, uniqstr_new ("g.y"), 3, 1);
  // The end boundary is exclusive, so columns 1 to 10 are printed as 3.1-9.
  boundary_set (&loc.end, uniqstr_new ("g.y"), 3, 10);
  // With carets on, a diagnostic would also try to quote the source line; turning them off keeps
  // the expected text to the message.
  feature_flag = feature_none;
  std::string err = test_support::stderr_of ([&] {
    // The first choices at priority 1 replace the defaults at 2. The next two come at the same
    // priority, so each is reported and the first choice stays.
    language_argmatch ("c++", 1, loc);
    skeleton_arg ("a.m4", 1, loc);
    language_argmatch ("c", 1, loc);
    skeleton_arg ("b.m4", 1, loc);
  });
  EXPECT_EQ (err,
             "g.y:3.1-9: error: multiple language declarations are invalid\n"
             "g.y:3.1-9: error: multiple skeleton declarations are invalid\n");
  EXPECT_STREQ (language->language, "c++");
  EXPECT_STREQ (skeleton, "a.m4");
}

TEST_F (GetargsTest, SkeletonTwiceOnCommandLine)
{
  // The message points to the second argument, which repeats the choice, and the first skeleton
  // remains in force.
  EXPECT_EQ (parse_stderr ({"-Sa.m4", "--skeleton=b.m4"}),
             "<command line>:2: error: multiple skeleton declarations are "
             "invalid\n");
  EXPECT_STREQ (skeleton, "a.m4");
}

TEST_F (GetargsTest, YaccTurnsYaccWarningsIntoErrors)
{
  struct
  {
    std::vector<std::string> args;
    char const *err;
  } const cases[] = {
    {{}, ""},
    {{"-y"}, "g.y:1.1: error: POSIX [-Werror=yacc]\n"},
    {{"--yacc", "-Wno-error=yacc"}, "g.y:1.1: warning: POSIX [-Wyacc]\n"},
    {{"-Wyacc"}, "g.y:1.1: warning: POSIX [-Wyacc]\n"},
    {{"-W"}, ""},
    {{"-y", "-Wno-yacc"}, ""},
  };
  // -y makes this category an error, and the -W options after it can lower it to a warning or
  // silence it. A plain -W does not turn it on, so nothing is printed for that row.
  for (auto const &c : cases)
    {
      SCOPED_TRACE (c.err);
      // The severity of each warning category is global as well, so an error set by -y would
      // otherwise carry over to the next row.
      TearDown ();
      SetUp ();
      parse (c.args);
      feature_flag = feature_none;
      location loc;
      boundary_set (&loc.start, uniqstr_new ("g.y"), 1, 1);
      // Start and end coincide, so the location prints as the single position 1.1 with no range.
      loc.end = loc.start;
      std::string err = test_support::stderr_of ([&] {
        complain (&loc, Wyacc, "POSIX");
      });
      EXPECT_EQ (err, c.err);
    }
}

TEST_F (GetargsTest, CommandLineLocation)
{
  parse ({"-k", "-D", "x"});
  location loc = command_line_location ();
  // The file part is stored in the string table, so it can be compared by address with a second
  // request for the same text.
  EXPECT_EQ (loc.start.file, uniqstr_new ("<command line>"));
  EXPECT_TRUE (equal_boundaries (loc.start, loc.end));
  EXPECT_EQ (loc.start.column, -1);
}

TEST (GetargsTable, Languages)
{
  struct
  {
    char const *name, *skel, *src, *hdr;
    bool tab;
  } const rows[] = {
    {"c", "c-skel.m4", ".c", ".h", true},
    {"c++", "c++-skel.m4", ".cc", ".hh", true},
    {"java", "java-skel.m4", ".java", ".java", false},
    {"", "", "", "", false},
  };
  // Needs no fixture, because valid_languages is a constant table. The rows are compared by index,
  // so their order is checked along with their contents.
  for (size_t i = 0; i < sizeof rows / sizeof *rows; i++)
    {
      quarn_language const &l = valid_languages[i];
      EXPECT_STREQ (l.language, rows[i].name);
      EXPECT_STREQ (l.skeleton, rows[i].skel);
      EXPECT_STREQ (l.src_extension, rows[i].src);
      EXPECT_STREQ (l.header_extension, rows[i].hdr);
      // add_tab decides whether ".tab" goes into derived names: C turns foo.y into foo.tab.c,
      // while Java turns Foo.y into Foo.java.
      EXPECT_EQ (l.add_tab, rows[i].tab);
    }
}
}
