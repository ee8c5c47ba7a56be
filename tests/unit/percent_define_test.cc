// %define variables: origins and redefinitions, obsolete names, defaults,
// reading, Boolean values, kinds, accepted values, names and %code
// qualifiers.
#include "muscle-tab.hh"

#include <gtest/gtest.h>

#include <cstdlib>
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
using test_support::stderr_of;

// Gives each test empty string and muscle tables and fixed message settings, so expected messages
// can be compared byte for byte. Tests that loop over cases reset the muscle table themselves,
// because this setup runs once per test and not once per case.
class PercentDefine : public testing::Test
{
protected:
  void
  SetUp () override
  {
    // The program name prefixes messages that have no location, such as the fatal errors matched
    // below.
    set_program_name ("quarn");
    // The string table must exist before gram or cmdline builds a location, since both intern
    // their file name.
    uniqstrs_new ();
    muscle_init ();
    complain_init ();
    current_file = nullptr;
    // With caret output off, a diagnostic is just its message lines; no source text is quoted
    // after them.
    feature_flag = feature_none;
    // Plain ASCII quotes keep the quoted names in messages independent of the locale.
    set_custom_quoting (&quote_quoting_options, "'", "'");
  }

  void
  TearDown () override
  {
    // Puts back global state that would otherwise leak into later tests, then frees the tables in
    // the reverse order of their creation.
    feature_flag = feature_caret;
    muscle_free ();
    uniqstrs_free ();
  }
};

// The grammar file's location of columns C1 to C2 - 1 of line L.
location
gram (int l, int c1, int c2)
{
  // Both ends use the same interned name. The end column is exclusive while messages print the
  // last column: gram (5, 9, 17) shows as g.y:5.9-16, but muscles store 5.17.
  uniqstr f = uniqstr_new ("g.y");
  return {{f, l, c1}, {f, l, c2}};
}

// The location of the command line's argument I.
location
cmdline (int i)
{
  // Column -1 stands for no column. Messages then print only "<command line>:2", whereas the
  // muscles keep the raw form "2.-1".
  uniqstr f = uniqstr_new ("<command line>");
  return {{f, i, -1}, {f, i, -1}};
}

// Reads the raw muscle, still escaped, and does not mark the variable as read. The "<absent>"
// fallback separates a missing muscle from one whose value is empty, a difference many tests rely
// on.
std::string
value_of (std::string const &key)
{
  return test_support::muscle_value (key, "<absent>");
}

// Reads through the public function, which undoes the escaping and, unlike value_of, marks the
// variable as read. Checks for a missing mark must therefore run before the first call.
std::string
get (char const *variable)
{
  char *v = muscle_percent_define_get (variable);
  // The returned buffer belongs to the caller, so it is copied before being freed.
  std::string res = v;
  free (v);
  return res;
}

// The arguments of one insertion, kept as data so that a case can list several definitions to
// apply in order.
struct definition
{
  muscle_percent_define_how how;
  char const *value;
  location loc;
};
}

TEST_F (PercentDefine, origins_and_redefinitions)
{
  // The origin is stored as the text of its number: "0" for -D, "1" for -F and "2" for the grammar
  // file. The how column holds that text.
  auto const D = MUSCLE_PERCENT_DEFINE_D;
  auto const F = MUSCLE_PERCENT_DEFINE_F;
  auto const G = MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE;
  std::string const redefined
    = "g.y:5.9-16: error: %define variable 'lr.type' redefined\n";
  struct
  {
    std::vector<definition> defs;
    char const *value, *how;
    // Expected standard error for the whole sequence. Worked padding: "g.y:5.9-16: " is 12 columns
    // wide, so the note's text starts at column 16 after "g.y:1.9-15:" and five spaces. "<command
    // line>:2: " already takes 18 columns and gets no padding.
    std::string err;
  } const cases[] = {
    {{{D, "ielr", cmdline (2)}}, "ielr", "0", ""},
    // The command line never compares: the last -D or -F wins.
    {{{D, "ielr", cmdline (2)}, {D, "lalr", cmdline (4)}}, "lalr", "0", ""},
    {{{D, "ielr", cmdline (2)}, {F, "lalr", cmdline (4)}}, "lalr", "1", ""},
    // -F wins over the grammar silently.
    {{{D, "ielr", cmdline (2)}, {F, "canonical-lr", cmdline (3)},
      {G, "lalr", gram (5, 9, 17)}},
     "canonical-lr", "1", ""},
    // -D and earlier grammar definitions are replaced, with an error; the
    // note starts 4 columns deeper unless its own prefix is wider.
    {{{D, "ielr", cmdline (2)}, {G, "lalr", gram (5, 9, 17)}}, "lalr", "2",
     redefined + "<command line>:2: previous definition\n"},
    {{{G, "ielr", gram (1, 9, 16)}, {G, "lalr", gram (5, 9, 17)}}, "lalr",
     "2", redefined + "g.y:1.9-15:     previous definition\n"},
  };
  for (auto const &c : cases)
    {
      // Without a new table, the definitions of one case would count as earlier definitions for
      // the next. The status is reset too, as an error from a previous case would otherwise still
      // show.
      muscle_free ();
      muscle_init ();
      complaint_status = status_none;
      // One capture spans all insertions of the case, so a stray message from an early definition
      // also fails the comparison.
      std::string err = stderr_of ([&] {
        for (definition const &d : c.defs)
          muscle_percent_define_insert ("lr.type", d.loc, muscle_keyword,
                                        d.value, d.how);
      });
      EXPECT_EQ (c.err, err);
      // A redefinition error only raises the status: the run goes on and the new value is stored,
      // as the next check shows.
      EXPECT_EQ (c.err.empty () ? status_none : status_complaint,
                 complaint_status);
      EXPECT_EQ (c.value, get ("lr.type"));
      EXPECT_EQ (c.how, value_of ("percent_define_how(lr.type)"));
    }
}

TEST_F (PercentDefine, muscles_of_one_definition)
{
  location l = gram (3, 9, 17);
  // The value holds brackets and a dollar sign to exercise escaping: [ becomes @{, ] becomes @},
  // and $ becomes $][, which gives f@{u@}ll$][.
  muscle_percent_define_insert ("api.pure", l, muscle_keyword, "f[u]ll$",
                                MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
  // A second variable, with an empty string value, shows that kinds are stored per variable and
  // that the user list grows by a comma and a new entry.
  muscle_percent_define_insert ("parse.trace", cmdline (2), muscle_string, "",
                                MUSCLE_PERCENT_DEFINE_D);
  EXPECT_EQ ("f@{u@}ll$][", value_of ("percent_define(api.pure)"));
  // Both boundaries are stored as they are, so the exclusive end column 17 appears here, not the
  // 16 a message would print.
  EXPECT_EQ ("[[g.y:3.9]], [[g.y:3.17]]",
             value_of ("percent_define_loc(api.pure)"));
  // The outer ] and [ close and reopen the surrounding M4 quotes, so that the q4_syncline call is
  // expanded instead of being copied as text.
  EXPECT_EQ ("]q4_syncline(3, [[\"g.y\"]])[",
             value_of ("percent_define_syncline(api.pure)"));
  EXPECT_EQ ("2", value_of ("percent_define_how(api.pure)"));
  EXPECT_EQ ("keyword", value_of ("percent_define_kind(api.pure)"));
  EXPECT_EQ ("string", value_of ("percent_define_kind(parse.trace)"));
  // Must precede the call to get at the end of this test, which would create the mark.
  EXPECT_EQ ("<absent>", value_of ("percent_define_quarn_variables(api.pure)"));
  // Each entry holds the name and the two boundaries, in order of insertion.
  EXPECT_EQ ("[[[[api.pure]], [[g.y:3.9]], [[g.y:3.17]]]],"
             "[[[[parse.trace]], [[<command line>:2.-1]], "
             "[[<command line>:2.-1]]]]",
             value_of ("percent_define_user_variables"));
  // The location read back equals the one inserted, so callers can use it in messages.
  location back = muscle_percent_define_get_loc ("api.pure");
  EXPECT_EQ (0, location_cmp (l, back));
  EXPECT_STREQ ("]q4_syncline(3, [[\"g.y\"]])[",
                muscle_percent_define_get_syncline ("api.pure"));
  EXPECT_EQ ("f[u]ll$", get ("api.pure"));
}

TEST_F (PercentDefine, names_are_escaped_in_keys_and_lists)
{
  // Names need the same escaping as values, because they become part of M4 keys and lists. Left
  // raw, the ]] here would end the quoting early and expose m4_x( to expansion.
  muscle_percent_define_insert ("a]])m4_x([$@", cmdline (1), muscle_keyword,
                                "1", MUSCLE_PERCENT_DEFINE_D);
  // Traced by character: ]] gives @}@}, [ gives @{, $ gives $][ and @ gives @@. Raw muscle keys
  // need this escaped form.
  EXPECT_EQ ("1", value_of ("percent_define(a@}@})m4_x(@{$][@@)"));
  EXPECT_EQ ("[[[[a@}@})m4_x(@{$][@@]], [[<command line>:1.-1]], "
             "[[<command line>:1.-1]]]]",
             value_of ("percent_define_user_variables"));
  // The public functions take the plain name and find the escaped key themselves.
  EXPECT_TRUE (muscle_percent_define_ifdef ("a]])m4_x([$@"));
  EXPECT_EQ ("1", get ("a]])m4_x([$@"));
}

TEST_F (PercentDefine, obsolete_names_are_renamed)
{
  std::string const pre = "g.y:1.9-20: warning: deprecated directive: ";
  // Rows give the definition as written and the name and value it must end up under. Names match
  // exactly, so variants stays as it is. An empty value is left out of the quoted directive. The
  // obsolete variant moves its meaning into the value of api.value.type, but only when it is empty
  // or true; variant false is kept without a warning.
  struct
  {
    char const *name, *value, *new_name, *new_value;
    std::string err;
  } const cases[] = {
    {"lr.keep_unreachable_states", "", "lr.keep-unreachable-state", "",
     pre + "'%define lr.keep_unreachable_states', "
           "use '%define lr.keep-unreachable-state' [-Wdeprecated]\n"},
    {"lr.keep_unreachable_states", "true", "lr.keep-unreachable-state", "true",
     pre + "'%define lr.keep_unreachable_states true', "
           "use '%define lr.keep-unreachable-state true' [-Wdeprecated]\n"},
    {"api.push_pull", "pull", "api.push-pull", "pull",
     pre + "'%define api.push_pull pull', use '%define api.push-pull pull'"
           " [-Wdeprecated]\n"},
    {"namespace", "{a::b}", "api.namespace", "{a::b}",
     pre + "'%define namespace {a::b}', use '%define api.namespace {a::b}'"
           " [-Wdeprecated]\n"},
    {"variant", "", "api.value.type", "variant",
     pre + "'%define variant', use '%define api.value.type variant'"
           " [-Wdeprecated]\n"},
    {"variant", "true", "api.value.type", "variant",
     pre + "'%define variant true', use '%define api.value.type variant'"
           " [-Wdeprecated]\n"},
    {"variant", "false", "variant", "false", ""},
    {"variants", "", "variants", "", ""},
    {"lr.type", "lalr", "lr.type", "lalr", ""},
  };
  for (auto const &c : cases)
    {
      // Several rows map to the same new name, so a shared table would add redefinition errors.
      muscle_free ();
      muscle_init ();
      std::string err = stderr_of ([&] {
        muscle_percent_define_insert (c.name, gram (1, 9, 21), muscle_keyword,
                                      c.value,
                                      MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
      });
      EXPECT_EQ (c.err, err) << c.name;
      EXPECT_EQ (c.new_value, get (c.new_name)) << c.name;
      // When a name is unchanged it is of course defined, so only renamed rows require the old
      // name to be unknown.
      if (std::string (c.name) != c.new_name)
        {
          EXPECT_FALSE (muscle_percent_define_ifdef (c.name));
        }
      std::string list = value_of ("percent_define_user_variables");
      // Position 0 means that the list opens with the new name: the user list records the variable
      // after renaming.
      EXPECT_EQ (0u, list.find (std::string ("[[[[") + c.new_name + "]]"))
        << list;
    }
}

TEST_F (PercentDefine, defaults_fill_only_undefined_variables)
{
  muscle_percent_define_default ("lr.type", "lalr");
  EXPECT_EQ ("lalr", value_of ("percent_define(lr.type)"));
  EXPECT_EQ ("keyword", value_of ("percent_define_kind(lr.type)"));
  // A default has a placeholder file with -1 for line and column, and therefore an empty syncline
  // below.
  EXPECT_EQ ("[[<default value>:-1.-1]], [[<default value>:-1.-1]]",
             value_of ("percent_define_loc(lr.type)"));
  EXPECT_EQ ("", value_of ("percent_define_syncline(lr.type)"));
  // A default is no user definition: it records no origin, joins no user list and does not count
  // as read. This has to run before get reads lr.type.
  for (char const *absent :
       {"percent_define_how(lr.type)", "percent_define_user_variables",
        "percent_define_quarn_variables(lr.type)"})
    EXPECT_EQ ("<absent>", value_of (absent)) << absent;

  // The first default stays; a second one for the same variable is ignored, just as one is after a
  // command line definition.
  muscle_percent_define_default ("lr.type", "ielr");
  EXPECT_EQ ("lalr", get ("lr.type"));
  muscle_percent_define_insert ("api.pure", cmdline (1), muscle_keyword,
                                "full", MUSCLE_PERCENT_DEFINE_D);
  muscle_percent_define_default ("api.pure", "false");
  EXPECT_EQ ("full", get ("api.pure"));
  // No renaming for defaults.
  muscle_percent_define_default ("namespace", "n");
  EXPECT_EQ ("n", get ("namespace"));
  // A later grammar definition replaces a default without a message.
  std::string err = stderr_of ([] {
    muscle_percent_define_insert ("lr.type", gram (2, 1, 5), muscle_keyword,
                                  "ielr", MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
  });
  EXPECT_EQ ("", err);
  EXPECT_EQ ("ielr", get ("lr.type"));
}

TEST_F (PercentDefine, reading_marks_variables)
{
  // The mark is a muscle with an empty value, so its presence alone carries the meaning.
  char const *const mark = "percent_define_quarn_variables(x)";
  // Asking whether an undefined variable is defined leaves no mark.
  EXPECT_FALSE (muscle_percent_define_ifdef ("x"));
  EXPECT_EQ ("<absent>", value_of (mark));
  // Getting an undefined variable yields an empty string and marks it as read, yet does not define
  // it, as the last check on x shows.
  EXPECT_EQ ("", get ("x"));
  EXPECT_EQ ("", value_of (mark));
  EXPECT_EQ ("<absent>", value_of ("percent_define(x)"));

  muscle_percent_define_insert ("y", cmdline (1), muscle_keyword, "v",
                                MUSCLE_PERCENT_DEFINE_D);
  EXPECT_EQ ("<absent>", value_of ("percent_define_quarn_variables(y)"));
  // For a defined variable, the same question does count as reading.
  EXPECT_TRUE (muscle_percent_define_ifdef ("y"));
  EXPECT_EQ ("", value_of ("percent_define_quarn_variables(y)"));
}

TEST_F (PercentDefine, boolean_values)
{
  std::string const invalid
    = "g.y:2.9-12: error: invalid value for %define Boolean variable 'b'\n";
  // An empty value means true. Matching is case sensitive, so TRUE is invalid, and invalid values
  // read as false. A string "true" is still true but draws a kind warning.
  struct
  {
    char const *value;
    muscle_kind kind;
    bool expect;
    std::string err;
  } const cases[] = {
    {"", muscle_keyword, true, ""},
    {"true", muscle_keyword, true, ""},
    {"false", muscle_keyword, false, ""},
    {"maybe", muscle_keyword, false, invalid},
    {"TRUE", muscle_keyword, false, invalid},
    {"true", muscle_string, true,
     "g.y:2.9-12: warning: %define variable 'b' requires keyword values"
     " [-Wdeprecated]\n"},
  };
  for (auto const &c : cases)
    {
      muscle_free ();
      muscle_init ();
      complaint_status = status_none;
      muscle_percent_define_insert ("b", gram (2, 9, 13), c.kind, c.value,
                                    MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
      // An invalid value is reported once, however often it is read; a
      // kind warning at every reading.
      std::string err = stderr_of ([&] {
        for (int i = 0; i < 3; ++i)
          EXPECT_EQ (c.expect, muscle_percent_define_flag_if ("b"))
            << c.value;
      });
      // Three readings give one invalid value error but three kind warnings, so two more copies of
      // the text are added for the non-keyword row.
      std::string expect = c.err;
      if (c.kind != muscle_keyword)
        expect += c.err + c.err;
      EXPECT_EQ (expect, err) << c.value;
      // Only the error raises the status; the deprecation warning leaves it at none.
      EXPECT_EQ (c.err == invalid ? status_complaint : status_none,
                 complaint_status);
      // An empty muscle records that the invalid value was reported, which goes with the single
      // message over three readings.
      EXPECT_EQ (c.err == invalid ? "" : "<absent>",
                 value_of ("percent_define_invalid_boolean(b)"));
      EXPECT_EQ ("", value_of ("percent_define_quarn_variables(b)"));
    }
}

TEST_F (PercentDefine, fatal_errors_of_undefined_variables)
{
  // The first null ends the accepted values of nope, the second ends the whole list.
  char const *const values[] = { "nope", "a", nullptr, nullptr };
  // The bodies capture nothing, so they convert to plain function pointers. The patterns are
  // anchored at both ends, so any extra output fails the match.
  struct
  {
    void (*body) ();
    char const *message;
  } const cases[] = {
    {[] { muscle_percent_define_flag_if ("nope"); },
     "^quarn: fatal error: muscle_percent_define_flag: undefined %define "
     "variable 'nope'\n$"},
    {[] { muscle_percent_define_get_loc ("nope"); },
     "^quarn: fatal error: muscle_percent_define_get_raw: undefined %define "
     "variable 'nope'\n$"},
    {[] { muscle_percent_define_check_kind ("nope", muscle_keyword); },
     "^quarn: fatal error: muscle_percent_define_get_raw: undefined %define "
     "variable 'nope'\n$"},
  };
  // EXPECT_EXIT runs the body in a child process, so the fatal exit leaves this test running and
  // its tables untouched.
  for (auto const &c : cases)
    EXPECT_EXIT (c.body (), testing::ExitedWithCode (1), c.message);
  // Kept out of the table because it needs the local values array, which a lambda without captures
  // cannot use.
  EXPECT_EXIT (muscle_percent_define_check_values (values),
               testing::ExitedWithCode (1),
               "^quarn: fatal error: muscle_percent_define_get_raw: undefined "
               "%define variable 'nope'\n$");
}

TEST_F (PercentDefine, kind_checks)
{
  std::string const pre = "g.y:4.9-10: warning: %define variable 'k' requires ";
  struct
  {
    muscle_kind stored, expected;
    std::string err;
  } const cases[] = {
    {muscle_keyword, muscle_keyword, ""},
    {muscle_code, muscle_code, ""},
    {muscle_keyword, muscle_code, pre + "'{...}' values [-Wdeprecated]\n"},
    {muscle_code, muscle_keyword, pre + "keyword values [-Wdeprecated]\n"},
    {muscle_keyword, muscle_string,
     pre + "'\"...\"' values [-Wdeprecated]\n"},
  };
  for (auto const &c : cases)
    {
      // No table reset is needed here: with -D the last definition wins silently, so each round
      // simply replaces the value and kind of k.
      muscle_percent_define_insert ("k", gram (4, 9, 11), c.stored, "v",
                                    MUSCLE_PERCENT_DEFINE_D);
      EXPECT_EQ (c.err, stderr_of ([&] {
                   muscle_percent_define_check_kind ("k", c.expected);
                 }));
    }
  // Kind mismatches are only warnings, so the status is still none after all five rows.
  EXPECT_EQ (status_none, complaint_status);
}

TEST_F (PercentDefine, ensure_a_boolean_value)
{
  // With no definition, true is stored as an empty value and false as "false", both with the
  // grammar's origin. A -D value that already agrees is kept. One that disagrees is replaced with
  // an error, while a -F value stays even against the wanted one.
  struct
  {
    std::vector<definition> defs;
    bool wanted;
    char const *value, *how;
    std::string err;
  } const cases[] = {
    {{}, true, "", "2", ""},
    {{}, false, "false", "2", ""},
    {{{MUSCLE_PERCENT_DEFINE_D, "true", cmdline (1)}}, true, "true", "0", ""},
    {{{MUSCLE_PERCENT_DEFINE_D, "false", cmdline (1)}}, true, "", "2",
     "g.y:7.1-10: error: %define variable 'locations' redefined\n"
     "<command line>:1: previous definition\n"},
    {{{MUSCLE_PERCENT_DEFINE_F, "false", cmdline (1)}}, true, "false", "1",
     ""},
  };
  for (auto const &c : cases)
    {
      muscle_free ();
      muscle_init ();
      // Inserted outside the capture, so err holds only what the ensure call prints.
      for (definition const &d : c.defs)
        muscle_percent_define_insert ("locations", d.loc, muscle_keyword,
                                      d.value, d.how);
      std::string err = stderr_of ([&] {
        muscle_percent_define_ensure ("locations", gram (7, 1, 11), c.wanted);
      });
      EXPECT_EQ (c.err, err);
      EXPECT_EQ (c.value, get ("locations"));
      EXPECT_EQ (c.how, value_of ("percent_define_how(locations)"));
    }
}

TEST_F (PercentDefine, accepted_values)
{
  // Each group is a variable name, its accepted values and a null; one more null ends the list.
  char const *const values[] = {
    "lr.type", "lalr", "ielr", "canonical-lr", nullptr,
    "lr.default-reduction", "most", "consistent", "accepting", nullptr,
    nullptr
  };
  // The kind and the value are checked separately: lalr given as a string is accepted with a
  // warning. A rejected value is followed by one note for each accepted value, in list order.
  struct
  {
    char const *type, *reduction;
    muscle_kind kind;
    std::string err;
  } const cases[] = {
    {"lalr", "most", muscle_keyword, ""},
    {"canonical-lr", "accepting", muscle_keyword, ""},
    {"lalr", "most", muscle_string,
     "g.y:1.9-16: warning: %define variable 'lr.type' requires keyword "
     "values [-Wdeprecated]\n"},
    {"lalr1", "most", muscle_keyword,
     "g.y:1.9-16: error: invalid value for %define variable 'lr.type': "
     "'lalr1'\n"
     "g.y:1.9-16:     accepted value: 'lalr'\n"
     "g.y:1.9-16:     accepted value: 'ielr'\n"
     "g.y:1.9-16:     accepted value: 'canonical-lr'\n"},
    {"ielr", "", muscle_keyword,
     "<default value>: error: invalid value for %define variable "
     "'lr.default-reduction': ''\n"
     "<default value>:     accepted value: 'most'\n"
     "<default value>:     accepted value: 'consistent'\n"
     "<default value>:     accepted value: 'accepting'\n"},
  };
  for (auto const &c : cases)
    {
      muscle_free ();
      muscle_init ();
      complaint_status = status_none;
      muscle_percent_define_insert ("lr.type", gram (1, 9, 17), c.kind,
                                    c.type,
                                    MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
      // The default is stored without any check, so the empty value is rejected only later, at a
      // location that prints as "<default value>" with no line or column.
      muscle_percent_define_default ("lr.default-reduction", c.reduction);
      std::string err = stderr_of (
        [&] { muscle_percent_define_check_values (values); });
      EXPECT_EQ (c.err, err) << c.type;
      EXPECT_EQ (c.err.find ("error:") != std::string::npos ? status_complaint
                                                             : status_none,
                 complaint_status);
      // Checking values does not count as reading them.
      EXPECT_EQ ("<absent>", value_of ("percent_define_quarn_variables(lr.type)"));
    }
}

// Names of three forms; an undefined variable passes, and the check does
// not count as reading.
TEST_F (PercentDefine, names_of_their_form)
{
  // An identifier is a letter or underscore followed by letters, digits or underscores. A
  // qualified name joins identifiers with exactly one "::" and may start with "::". So "::a"
  // passes, while "a::" and "a::::b" fail because a component is empty.
  struct
  {
    char const *value;
    muscle_name_form form;
    bool ok;
  } const cases[] = {
    {"yy", name_identifier, true},
    {"_a1", name_identifier, true},
    {"", name_identifier, false},
    {"1a", name_identifier, false},
    {"a$1b", name_identifier, false},
    {"a b", name_identifier, false},
    {"", name_identifier_or_empty, true},
    {"TOK_", name_identifier_or_empty, true},
    {"a-b", name_identifier_or_empty, false},
    {"yy", name_qualified, true},
    {"a::b_2::c", name_qualified, true},
    {"::a", name_qualified, true},
    {"", name_qualified, false},
    {"::", name_qualified, false},
    {"a::", name_qualified, false},
    {"a:b", name_qualified, false},
    {"a::::b", name_qualified, false},
    {"a:: b", name_qualified, false},
  };
  for (auto const &c : cases)
    {
      muscle_free ();
      muscle_init ();
      complaint_status = status_none;
      muscle_percent_define_insert ("api.prefix", gram (1, 9, 19),
                                    muscle_code, c.value,
                                    MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
      std::string err = stderr_of (
        [&] { muscle_percent_define_check_name ("api.prefix", c.form); });
      // The message shows the value in its plain form, for instance 'a$1b' and not the escaped
      // text of the muscle.
      EXPECT_EQ (c.ok ? std::string ()
                      : "g.y:1.9-18: error: invalid value for %define "
                        "variable 'api.prefix': '" + std::string (c.value)
                        + "'\n",
                 err) << c.value;
      EXPECT_EQ (c.ok ? status_none : status_complaint, complaint_status);
      EXPECT_EQ ("<absent>",
                 value_of ("percent_define_quarn_variables(api.prefix)"));
    }
  // The last row of the table fails its check, so the status must be cleared before testing that
  // an undefined variable raises nothing.
  muscle_free ();
  muscle_init ();
  complaint_status = status_none;
  EXPECT_EQ ("", stderr_of ([] {
    muscle_percent_define_check_name ("api.namespace", name_qualified);
  }));
  EXPECT_EQ (status_none, complaint_status);
}

TEST_F (PercentDefine, code_blocks_with_qualifiers)
{
  // Each block has two locations, one for the qualifier and one for the code.
  location q1 = gram (2, 7, 15), c1 = gram (2, 16, 30);
  location q2 = gram (9, 7, 12), c2 = gram (9, 13, 20);
  muscle_percent_code_grow ("requires", q1, "int a;", c1);
  muscle_percent_code_grow ("requires", q2, "int b;", c2);
  muscle_percent_code_grow ("x]$", q2, "c", c2);
  // Blocks with the same qualifier are appended in call order, each with its own syncline and a
  // final newline.
  EXPECT_EQ ("]q4_syncline(2, [[\"g.y\"]])[\nint a;\n"
             "]q4_syncline(9, [[\"g.y\"]])[\nint b;\n",
             value_of ("percent_code(requires)"));
  EXPECT_EQ ("]q4_syncline(9, [[\"g.y\"]])[\nc\n",
             value_of ("percent_code(x@}$][)"));
  // The list keeps one entry per block, so requires appears twice. The boundaries are those of the
  // qualifier, and the last name is x]$ in escaped form, x@}$][.
  EXPECT_EQ ("[[[[requires]], [[g.y:2.7]], [[g.y:2.15]]]],"
             "[[[[requires]], [[g.y:9.7]], [[g.y:9.12]]]],"
             "[[[[x@}$][]], [[g.y:9.7]], [[g.y:9.12]]]]",
             value_of ("percent_code_user_qualifiers"));
}
