// The diagnostic service: -W words, severities, layout, related notes,
// open lines, the caret under diagnostics and the run's error level.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "progname.hh"
#include "test_support.hh"
#include "uniqstr.hh"

namespace
{
// The diagnostic settings, the current file and the unique strings are all global, so the fixture
// builds them anew around each test.
class Complain : public testing::Test
{
protected:
  void
  SetUp () override
  {
    // The program name is the prefix of diagnostics that have neither a location nor a current
    // file, hence the "quarn: " in the expected texts.
    set_program_name ("quarn");
    uniqstrs_new ();
    reset ();
  }

  // The settings of a run that has not parsed its command line yet.
  void
  reset ()
  {
    // Brings back the default warning settings and the initial error level. Tests that loop over
    // cases call reset for each one, because -W words and the level otherwise carry over.
    complain_init ();
    current_file = nullptr;
    // With the caret feature off, no source lines are mixed into the expected messages. Tests
    // about carets switch it on themselves.
    feature_flag = feature_none;
  }

  // current_file may point to a unique string made by a test, so it is cleared before the strings
  // are freed.
  void
  TearDown () override
  {
    cleanup_caret ();
    current_file = nullptr;
    feature_flag = feature_caret;
    uniqstrs_free ();
  }

  // The end column is exclusive: columns 5 to 9 print as "5-8", and 1 to 2 prints as the single
  // column "1.1".
  location
  loc (char const *file, int l1, int c1, int l2, int c2)
  {
    uniqstr f = uniqstr_new (file);
    return {{f, l1, c1}, {f, l2, c2}};
  }
};

void
apply_words (std::vector<char const *> const &words)
{
  // A null word stands for -W without a value and is passed on as null. Other words are copied
  // first, because the parser takes a writable string and literals must not be modified.
  for (char const *w : words)
    {
      std::string copy = w ? w : "";
      warnings_argmatch (w ? &copy[0] : nullptr);
    }
}

// What one warning of FLAGS prints after the -W WORDS.
std::string
warning_after (std::vector<char const *> const &words, warnings flags)
{
  // The words are applied outside the capture, so the result holds only what the warning prints;
  // an empty string means that the warning is disabled.
  apply_words (words);
  return test_support::stderr_of ([&] { complain (nullptr, flags, "msg"); });
}

// Run BODY in a child process that must exit with status 1, with its
// standard error in a file; the text of that file.
template <typename Body>
std::string
exit_stderr (Body body)
{
  // The directory belongs to the parent, and the child writes the file. Leaving through exit does
  // not destroy local objects, so the child does not remove the directory before the parent has
  // read the file.
  test_support::temp_dir dir ("complain-test");
  std::string path = dir / "stderr";
  // Only the child redirects its standard error. It leaves with 2 if that fails and with 3 if the
  // body returns, and both fail the expected status of 1. The pattern is empty because the text
  // goes to the file and is compared by the caller.
  EXPECT_EXIT (
    {
      if (!freopen (path.c_str (), "w", stderr))
        _exit (2);
      body ();
      _exit (3);
    },
    testing::ExitedWithCode (1), "");
  return test_support::file_text (path).value_or ("");
}

// Follows the first line of every message about a bad word; the order of the list is part of what
// is compared.
std::string const valid_warnings
  = "Valid arguments are:\n"
    "  - 'none'\n  - 'midrule-values'\n  - 'yacc'\n  - 'conflicts-sr'\n"
    "  - 'conflicts-rr'\n  - 'deprecated'\n  - 'empty-rule'\n"
    "  - 'precedence'\n  - 'other'\n  - 'all'\n  - 'error'\n"
    "  - 'everything'\n";
}

TEST_F (Complain, warning_words)
{
  std::string const w = "quarn: warning: msg";
  std::string const e = "quarn: error: msg";
  // Words are applied in order, then one warning is issued. For example, "error" makes errors of
  // the enabled warnings without enabling others, so Wyacc stays silent, whereas "no-error=none"
  // reaches every category, and Wyacc becomes an error. "no-error=other" undoes "error" for that
  // one category and leaves deprecated an error.
  struct
  {
    std::vector<char const *> words;
    warnings flags;
    std::string expect;
  } const cases[] = {
    // Defaults.
    {{}, Wyacc, ""},
    {{}, Wmidrule_values, ""},
    {{}, Wother, w + " [-Wother]\n"},
    {{}, Wconflicts_sr, w + " [-Wconflicts-sr]\n"},
    {{}, Wdeprecated, w + " [-Wdeprecated]\n"},
    // Categories, "all" (no yacc) and "everything".
    {{"yacc"}, Wyacc, w + " [-Wyacc]\n"},
    {{"all"}, Wyacc, ""},
    {{"all"}, Wprecedence, w + " [-Wprecedence]\n"},
    {{nullptr}, Wmidrule_values, w + " [-Wmidrule-values]\n"},
    {{nullptr}, Wyacc, ""},
    {{"everything"}, Wyacc, w + " [-Wyacc]\n"},
    // "none", its negation, and later words overriding earlier ones.
    {{"none"}, Wother, ""},
    {{"none,yacc"}, Wyacc, w + " [-Wyacc]\n"},
    {{"none,yacc"}, Wother, ""},
    {{"no-none"}, Wyacc, w + " [-Wyacc]\n"},
    {{"no-other"}, Wother, ""},
    {{"yacc,no-yacc"}, Wyacc, ""},
    {{"no-yacc", "yacc"}, Wyacc, w + " [-Wyacc]\n"},
    {{",,yacc,"}, Wyacc, w + " [-Wyacc]\n"},
    // Unique abbreviations.
    {{"none,conflicts-s"}, Wconflicts_sr, w + " [-Wconflicts-sr]\n"},
    {{"none,conflicts-s"}, Wconflicts_rr, ""},
    {{"mid"}, Wmidrule_values, w + " [-Wmidrule-values]\n"},
    // Turning warnings into errors.
    {{"error"}, Wother, e + " [-Werror=other]\n"},
    {{"error"}, Wyacc, ""},
    {{"error,no-error"}, Wother, w + " [-Wother]\n"},
    {{"error", "no-error=other"}, Wother, w + " [-Wother]\n"},
    {{"error", "no-error=other"}, Wdeprecated, e + " [-Werror=deprecated]\n"},
    {{"error=precedence"}, Wprecedence, e + " [-Werror=precedence]\n"},
    {{"error=precedence"}, Wother, w + " [-Wother]\n"},
    {{"error=precedence,no-precedence"}, Wprecedence, ""},
    {{"error,error=none"}, Wother, w + " [-Wother]\n"},
    {{"no-error=none"}, Wyacc, e + " [-Werror=yacc]\n"},
    // Words whose value has no category change nothing.
    {{"err"}, Wother, w + " [-Wother]\n"},
    {{"error=error"}, Wother, w + " [-Wother]\n"},
    {{"no-error=error"}, Wother, w + " [-Wother]\n"},
  };
  for (auto const &c : cases)
    {
      reset ();
      std::string words;
      // A null word is shown as "(none)" in the failure message, since a std::string cannot be
      // built from a null pointer.
      for (char const *s : c.words)
        words += std::string (s ? s : "(none)") + " ";
      EXPECT_EQ (c.expect, warning_after (c.words, c.flags))
        << "-W " << words << "flags " << c.flags;
    }
}

TEST_F (Complain, yacc_option_word)
{
  // -y applies "error=yacc" with the lengths of its prefixes.
  warning_argmatch ("error=yacc", 0, 6);
  EXPECT_EQ ("quarn: error: msg [-Werror=yacc]\n", warning_after ({}, Wyacc));
  // Printing the warning as an error raised the level; merely applying the word would not have.
  EXPECT_EQ (status_warning_as_error, complaint_status);
  // Withdrawing the error leaves the category enabled as a warning, although yacc is off by
  // default.
  EXPECT_EQ ("quarn: warning: msg [-Wyacc]\n",
             warning_after ({"no-error=yacc"}, Wyacc));
}

TEST_F (Complain, warning_is_unset)
{
  // A category is unset while it is off and no word has mentioned it. Several categories together
  // are unset only if each of them is: Wother is on by default, so adding it to Wyacc makes the
  // answer false.
  EXPECT_TRUE (warning_is_unset (Wempty_rule));
  EXPECT_TRUE (warning_is_unset (Wyacc | Wmidrule_values));
  EXPECT_FALSE (warning_is_unset (Wother));
  EXPECT_FALSE (warning_is_unset (Wyacc | Wother));
  apply_words ({"no-empty-rule"});
  // Switching a category off explicitly also counts as a choice, so it is no longer unset even
  // though it still prints nothing.
  EXPECT_FALSE (warning_is_unset (Wempty_rule));
  apply_words ({"error=yacc"});
  EXPECT_FALSE (warning_is_unset (Wyacc));
}

TEST_F (Complain, bad_warning_words)
{
  // "conflicts" fits both conflicts-sr and conflicts-rr, and "e" fits empty-rule, error and
  // everything, so both are ambiguous. The message quotes the word without its leading "no-", but
  // after "error=" a "no-" is not accepted as a prefix and is quoted as part of the name.
  struct
  {
    char const *word;
    std::string expect;
  } const cases[] = {
    {"conflicts", "quarn: ambiguous argument 'conflicts' for '--warning'\n"},
    {"e", "quarn: ambiguous argument 'e' for '--warning'\n"},
    {"foo", "quarn: invalid argument 'foo' for '--warning'\n"},
    {"no-foo", "quarn: invalid argument 'foo' for '--warning'\n"},
    {"error=no-other", "quarn: invalid argument 'no-other' for '--warning'\n"},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.expect + valid_warnings,
               exit_stderr ([&] { apply_words ({c.word}); }))
      << c.word;
}

TEST_F (Complain, severity_words_and_prefixes)
{
  location l = loc ("f.y", 3, 5, 3, 9);
  std::string err = test_support::stderr_of ([&] {
    complain (&l, complaint, "bad %s", "x");
    complain (&l, Wother, "odd %d", 7);
    // The silent flag drops the category in brackets but keeps the severity word.
    complain (&l, Wother | silent, "quiet");
    complain (&l, complaint | no_caret, "no category");
    complain (nullptr, complaint, "before the grammar file");
    // From here on, a diagnostic without a location is prefixed with the current file instead of
    // the program name.
    current_file = uniqstr_new ("dir/g.y");
    complain (nullptr, Wdeprecated, "after it");
  });
  EXPECT_EQ ("f.y:3.5-8: error: bad x\n"
             "f.y:3.5-8: warning: odd 7 [-Wother]\n"
             "f.y:3.5-8: warning: quiet\n"
             "f.y:3.5-8: error: no category\n"
             "quarn: error: before the grammar file\n"
             "dir/g.y: warning: after it [-Wdeprecated]\n",
             err);

  location f = loc ("f.y", 1, 1, 1, 2);
  EXPECT_EQ ("f.y:1.1: fatal error: stop here\n",
             exit_stderr ([&] {
               // A fatal diagnostic ends the process with status 1, so it has to run in a child.
               complain (&f, fatal, "stop %s", "here");
             }));
}

TEST_F (Complain, related_notes)
{
  location first = loc ("f.y", 1, 1, 1, 6);
  location second = loc ("f.y", 12, 3, 12, 8);
  location wide = loc ("a-much-longer-name.y", 100, 1, 100, 2);
  unsigned indent = 0;
  std::string err = test_support::stderr_of ([&] {
    // The later use gets the error, and the earlier one follows as an indented note without a
    // severity word.
    duplicate_directive ("%prec", first, second);
    // An indent of zero makes this the main message, and the width of its prefix is stored:
    // "f.y:1.1-5: " is 11 wide, and adding 4 gives 15. Later messages start their text at column
    // 15 and omit "error:". The prefix "f.y:12.3-7:" is 11 wide and gets 4 spaces of padding; the
    // wider one already passes column 15 and gets a single space.
    complain_indent (&first, complaint, &indent, "first");
    indent += 4;
    complain_indent (&wide, complaint, &indent, "wider prefix");
    complain_indent (&second, complaint | silent, &indent, "note %d", 2);
  });
  EXPECT_EQ ("f.y:12.3-7: error: only one %prec allowed per rule\n"
             "f.y:1.1-5:      previous declaration\n"
             "f.y:1.1-5: error: first\n"
             "a-much-longer-name.y:100.1: wider prefix\n"
             "f.y:12.3-7:    note 2\n",
             err);
  // The wide prefix did not push the indentation further, so the notes after it still line up with
  // the main message.
  EXPECT_EQ (15u, indent);
}

TEST_F (Complain, silent_warning_leaves_no_indentation)
{
  location l = loc ("f.y", 2, 1, 2, 2);
  unsigned indent = 0;
  std::string err = test_support::stderr_of ([&] {
    // Wyacc is off by default, so nothing is printed and no width is stored. A nonzero indent here
    // would turn the next message that uses it into a note.
    complain_indent (&l, Wyacc, &indent, "disabled");
    complain (&l, complaint, "plain");
  });
  EXPECT_EQ ("f.y:2.1: error: plain\n", err);
  EXPECT_EQ (0u, indent);
}

TEST_F (Complain, open_line)
{
  location l = loc ("f.y", 1, 1, 1, 2);
  std::string err = test_support::stderr_of ([&] {
    // A format ending in ": " leaves the line open, and the next diagnostic continues on it with
    // its own full prefix.
    complain (&l, complaint, "while reading: ");
    complain (&l, complaint, "the end");
    // The category is still printed on an open line, only the line break is left out. The last
    // call shows that a colon without a space closes the line as usual.
    complain (nullptr, Wother, ": ");
    complain (nullptr, Wother, "x");
    // Only the format counts, not the formatted text.
    complain (nullptr, complaint, "%s", "not open: ");
    complain (nullptr, complaint, ":");
  });
  EXPECT_EQ ("f.y:1.1: error: while reading: f.y:1.1: error: the end\n"
             "quarn: warning: :  [-Wother]quarn: warning: x [-Wother]\n"
             "quarn: error: not open: \n"
             "quarn: error: :\n",
             err);
}

TEST_F (Complain, complaint_status_transitions)
{
  // The level only rises in these cases: a complaint outranks a warning turned into an error,
  // whichever comes first. A disabled warning leaves it alone even under "error", and silent and
  // no_caret do not stop a complaint from counting.
  struct
  {
    std::vector<char const *> words;
    std::vector<warnings> diagnostics;
    err_status expect;
  } const cases[] = {
    {{}, {}, status_none},
    {{}, {Wother, Wconflicts_rr}, status_none},
    {{"error"}, {Wyacc}, status_none},
    {{"error"}, {Wother}, status_warning_as_error},
    {{"error=other"}, {Wdeprecated, Wother}, status_warning_as_error},
    {{}, {complaint}, status_complaint},
    {{}, {complaint | silent | no_caret}, status_complaint},
    {{"error"}, {complaint, Wother}, status_complaint},
    {{"error"}, {Wother, complaint, Wother}, status_complaint},
  };
  for (auto const &c : cases)
    {
      reset ();
      apply_words (c.words);
      // The text is captured only to keep it out of the test output; the level is what counts.
      test_support::stderr_of ([&] {
        for (warnings w : c.diagnostics)
          complain (nullptr, w, "m");
      });
      EXPECT_EQ (c.expect, complaint_status)
        << "case " << (&c - cases) << " of " << c.words.size () << " words";
    }
}

TEST_F (Complain, skeleton_diagnostics)
{
  location l = loc ("g.y", 4, 2, 4, 6);
  // Skeleton arguments are passed as plain char pointers, so the texts sit in writable arrays
  // instead of literals.
  char m1[] = "plain %d text", m2[] = "bad %s and %s", m3[] = "100%% %s";
  char x[] = "x", y[] = "y", z[] = "z";
  char *one[] = {m1};
  char *three[] = {m2, x, y};
  char *fewer[] = {m3, x, y};
  unsigned indent = 0;
  std::string err = test_support::stderr_of ([&] {
    // With a single argument the message is printed as it stands, so "%d" is not taken as a
    // conversion that lacks its value.
    complain_args (&l, Wother, &indent, 1, one);
    // The previous call stored its prefix width, which would turn the next message into a note.
    indent = 0;
    complain_args (&l, complaint, &indent, 3, three);
    indent += 4;
    // The format uses one of its two arguments and the surplus one is ignored; "%%" prints one
    // percent sign. The text starts at column 15: a prefix of 11 plus 4.
    complain_args (nullptr, complaint | silent | no_caret, &indent, 3, fewer);
  });
  EXPECT_EQ ("g.y:4.2-5: warning: plain %d text [-Wother]\n"
             "g.y:4.2-5: error: bad x and y\n"
             "quarn:         100% x\n",
             err);

  // Formats with a conversion other than %s, with more %s than arguments, or with a percent sign
  // at the end are refused as fatal errors. argc includes the format itself, so "%s and %s" with 2
  // has only one argument for two places. An argc of 0 is refused with the same message as 6.
  struct
  {
    char const *format;
    int argc;
    std::string expect;
  } const bad[] = {
    {"value %d", 2, "invalid format in skeleton directive: 'value %d'"},
    {"%s and %s", 2, "invalid format in skeleton directive: '%s and %s'"},
    {"trailing %", 2, "invalid format in skeleton directive: 'trailing %'"},
    {"%n%s", 3, "invalid format in skeleton directive: '%n%s'"},
    {"six", 6, "too many arguments for complains"},
    {"none", 0, "too many arguments for complains"},
  };
  for (auto const &b : bad)
    {
      std::string format = b.format;
      // Six entries, so that even the case with argc 6 stays within the array.
      char *argv[6] = {&format[0], x, y, z, x, y};
      EXPECT_EQ ("g.y:4.2-5: fatal error: " + b.expect + "\n",
                 exit_stderr ([&] {
                   complain_args (&l, complaint, &indent, b.argc, argv);
                 }))
        << b.format;
    }
}

TEST_F (Complain, deprecated_directive)
{
  location l = loc ("f.y", 2, 1, 2, 13);
  std::string err = test_support::stderr_of ([&] {
    // With carets off, the message has to name the directive itself. With carets on, the name is
    // left out, since the quoted source line is meant to show it.
    deprecated_directive (&l, "%pure_parser", "%define api.pure");
    feature_flag = feature_caret;
    deprecated_directive (&l, "%pure_parser", "%define api.pure");
  });
  EXPECT_EQ ("f.y:2.1-12: warning: deprecated directive: '%pure_parser', "
             "use '%define api.pure' [-Wdeprecated]\n"
             "f.y:2.1-12: warning: deprecated directive, "
             "use '%define api.pure' [-Wdeprecated]\n",
             err);
}

// Carets under diagnostics: only with a location, the caret feature, no
// no_caret, and a closed line.
TEST_F (Complain, caret_under_diagnostics)
{
  test_support::temp_dir dir ("complain-caret");
  std::string path = dir / "in.y";
  test_support::write_file (path, "%token FOO\n%%\nexp: FOO;\n");
  location l = loc (path.c_str (), 3, 6, 3, 9);
  std::string prefix = path + ":3.6-8: ";

  // The fixture switched carets off, so they are turned on here, and off again before the last
  // diagnostic.
  feature_flag = feature_caret;
  std::string err = test_support::stderr_of ([&] {
    complain (&l, complaint, "shown");
    complain (&l, complaint | no_caret, "no_caret");
    complain (nullptr, complaint, "no location");
    // No source line may break into an open line, so the quote and the carets appear once, after
    // the diagnostic that closes it.
    complain (&l, complaint, "open: ");
    complain (&l, Wother, "closing");
    feature_flag = feature_none;
    complain (&l, complaint, "feature off");
  });
  EXPECT_EQ (prefix + "error: shown\n exp: FOO;\n      ^^^\n"
             + prefix + "error: no_caret\n"
             + "quarn: error: no location\n"
             + prefix + "error: open: " + prefix
             + "warning: closing [-Wother]\n exp: FOO;\n      ^^^\n"
             + prefix + "error: feature off\n",
             err);
}
