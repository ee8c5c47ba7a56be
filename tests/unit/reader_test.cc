// The grammar reader on grammar files: what each directive leaves in the
// option globals and the muscles, the parse traces, and the packed grammar.
#include "reader.hh"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "gram.hh"
#include "muscle-tab.hh"
#include "scan-code.hh"
#include "scan-gram.hh"
#include "symtab.hh"
#include "system.hh"
#include "test_support.hh"
#include "uniqstr.hh"

namespace
{
namespace ts = test_support;
using test_support::muscle_value;

// Each test runs the reader on files of its own temporary directory, with
// the option globals as a fresh run has them.
class ReaderTest : public GrammarTest
{
protected:
  // Write TEXT as FILE and read it; the diagnostics.
  static std::string read (std::string const &text, char const *file = "g.y")
  {
    // The globals, muscles and packed tables are left as the reader set them, for the test to
    // inspect. With tracing on, the returned text holds the parse trace as well.
    return ts::stderr_of ([&] { ts::read_grammar (text, file); });
  }

  // Fresh tables for a further grammar of the same test.
  void reset ()
  {
    // Runs the fixture's own end and start steps by hand, in that order, so that each row of a
    // table starts as a separate test would. Pointers into the earlier tables must not be kept
    // across this call.
    TearDown ();
    SetUp ();
  }
};

// Building a std::string from a null pointer is undefined, and many of the globals printed below
// are null when their directive is absent.
std::string
str (char const *s)
{
  return s ? s : "<null>";
}

// The option globals and reader flags that differ from a fresh run's, as
// "name=value" words.
std::string
changed_globals ()
{
  std::string res;
  // WORD is built before the call even if CHANGED is false, so each argument must be valid for an
  // unset global too; that is why the file names go through str.
  auto add = [&res] (bool changed, std::string const &word) {
    if (changed)
      res += (res.empty () ? "" : " ") + word;
  };
  // The order of these calls fixes the order of the words, and the expected strings in the tables
  // follow it: "%glr-parser" gives "glr nondeterministic".
  add (yacc_flag, "yacc");
  add (defines_flag, "defines");
  add (spec_defines_file, "defines_file=" + str (spec_defines_file));
  add (no_lines_flag, "no_lines");
  add (token_table_flag, "token_table");
  add (glr_parser, "glr");
  add (nondeterministic_parser, "nondeterministic");
  add (report_flag, "report=" + std::to_string (report_flag));
  add (spec_file_prefix, "file_prefix=" + str (spec_file_prefix));
  add (spec_name_prefix, "name_prefix=" + str (spec_name_prefix));
  add (spec_outfile, "outfile=" + str (spec_outfile));
  // Compared by address: the default language is the first entry of the table.
  add (language != &valid_languages[0],
       std::string ("language=") + language->language);
  add (skeleton, "skeleton=" + str (skeleton));
  // -1 stands for "not declared", so an explicit zero is still reported: "%expect-rr 0" gives
  // "expect_rr=0".
  add (expected_sr_conflicts != -1,
       "expect=" + std::to_string (expected_sr_conflicts));
  add (expected_rr_conflicts != -1,
       "expect_rr=" + std::to_string (expected_rr_conflicts));
  add (union_seen, "union_seen");
  add (tag_seen, "tag_seen");
  add (!default_prec, "no_default_prec");
  return res;
}

constexpr char const *rules_section = "%%\na: 'a' {};\n";

TEST_F (ReaderTest, DirectivesSetTheOptionGlobals)
{
  // A row names all the globals that may differ, so a directive that also touched another one
  // would fail. Where a directive is repeated the last one holds: "a.h" then "b.h" leaves b.h, and
  // %default-prec undoes %no-default-prec.
  struct row
  {
    char const *decls;
    char const *changed;
    int deprecated = 0;
  } const rows[] = {
    {"", ""},
    {"%yacc", "yacc"},
    {"%fixed-output-files", "yacc"},
    {"%defines", "defines"},
    {"%defines \"a.h\" %defines \"b.h\"", "defines defines_file=b.h"},
    {"%no-lines", "no_lines"},
    {"%token-table", "token_table"},
    {"%glr-parser", "glr nondeterministic"},
    {"%nondeterministic-parser", "nondeterministic"},
    {"%verbose", "report=1"},
    {"%file-prefix \"pre\"", "file_prefix=pre"},
    {"%name-prefix \"np_\"", "name_prefix=np_"},
    {"%output \"out.c\"", "outfile=out.c"},
    {"%language \"c++\"", "language=c++"},
    {"%skeleton \"my.m4\"", "skeleton=my.m4"},
    {"%expect 3 %expect-rr 0", "expect=3 expect_rr=0"},
    {"%union { int i; }", "union_seen"},
    {"%token <t> A", "tag_seen"},
    {"%type <t> a", "tag_seen"},
    {"%left <t> '+'", "tag_seen"},
    {"%no-default-prec", "no_default_prec"},
    {"%no-default-prec %default-prec", ""},
    {"%require \"0.1\"", ""},
    // Obsolete spellings, read as their replacements.
    {"%name-prefix = \"np_\"", "name_prefix=np_", 1},
    {"%name_prefix \"np_\"", "name_prefix=np_", 1},
    {"%file-prefix = \"pre\"", "file_prefix=pre", 1},
    {"%output = \"out.c\"", "outfile=out.c", 1},
    {"%fixed_output_files", "yacc", 1},
    {"%fixed-output_files", "yacc", 1},
    {"%token_table", "token_table", 1},
    {"%no_lines", "no_lines", 1},
    {"%no_default_prec", "no_default_prec", 1},
    {"%no-default_prec %default_prec", "", 2},
    {"%expect_rr 2", "expect_rr=2", 1},
  };
  for (row const &r : rows)
    {
      // The newline keeps the declarations apart from the "%%" that opens the rules.
      std::string err = read (std::string (r.decls) + "\n" + rules_section);
      EXPECT_EQ (changed_globals (), r.changed) << r.decls;
      // Only obsolete spellings draw diagnostics: one warning each.
      EXPECT_EQ (int (std::count (err.begin (), err.end (), '\n')),
                 r.deprecated)
        << r.decls << ": " << err;
      // Comes after the checks, because it clears the globals they read; without it one row's
      // settings would show up in the next.
      reset ();
    }
}

TEST_F (ReaderTest, SkeletonNamesWithASlashAreRelativeToTheGrammar)
{
  // The grammar's directory is put in front when the skeleton name has a slash and the grammar has
  // a directory: "dir/g.y" with "sub/my.m4" gives "dir/sub/my.m4". Doubled slashes after the
  // directory shrink to one, while a "./" in the name is kept.
  struct row
  {
    char const *file;
    char const *name;
    char const *skeleton;
  } const rows[] = {
    {"g.y", "my.m4", "my.m4"},
    {"dir/g.y", "my.m4", "my.m4"},
    {"g.y", "sub/my.m4", "sub/my.m4"},
    {"dir/g.y", "sub/my.m4", "dir/sub/my.m4"},
    {"dir//g.y", "sub/my.m4", "dir/sub/my.m4"},
    {"a/b/g.y", "./my.m4", "a/b/./my.m4"},
  };
  for (row const &r : rows)
    {
      read (std::string ("%skeleton \"") + r.name + "\"\n" + rules_section,
            r.file);
      EXPECT_EQ (str (skeleton), r.skeleton) << r.file << " " << r.name;
      reset ();
    }
}

TEST_F (ReaderTest, DirectivesStoreMuscles)
{
  struct row
  {
    char const *decls;
    char const *key;
    char const *value;
  } const rows[] = {
    // %define values and how they were written.
    {"%define var", "percent_define(var)", ""},
    {"%define var", "percent_define_kind(var)", "keyword"},
    {"%define var word", "percent_define(var)", "word"},
    {"%define var {a{b}c}", "percent_define(var)", "a{b}c"},
    {"%define var {a{b}c}", "percent_define_kind(var)", "code"},
    {"%define \"var\" \"s\"", "percent_define(var)", "s"},
    {"%define \"var\" \"s\"", "percent_define_kind(var)", "string"},
    {"%define var x", "percent_define_how(var)", "2"},
    // Directives that stand for %define variables.
    {"%error-verbose", "percent_define(parse.error)", "verbose"},
    {"%error_verbose", "percent_define(parse.error)", "verbose"},
    {"%debug", "percent_define(parse.trace)", ""},
    {"%locations", "percent_define(locations)", ""},
    {"%pure-parser", "percent_define(api.pure)", ""},
    {"%pure_parser", "percent_define(api.pure)", ""},
    // Code sections, each with its line synchronisation.
    {"%code {int x;}", "percent_code()", "]q4_syncline(1, [[\"g.y\"]])[\nint x;\n"},
    {"%code requires {int x;}", "percent_code(requires)",
     "]q4_syncline(1, [[\"g.y\"]])[\nint x;\n"},
    {"%{ int p; %}", "pre_prologue", "]q4_syncline(1, [[\"g.y\"]])[\n int p; \n"},
    {"%union {int i;}\n%{ int p; %}", "post_prologue",
     "]q4_syncline(2, [[\"g.y\"]])[\n int p; \n"},
    {"%union {int i;}", "union_members", "]q4_syncline(1, [[\"g.y\"]])[\nint i;\n"},
    {"%union u {int i;}", "union_name", "]q4_syncline(1, [[\"g.y\"]])[\nu\n"},
    {"%union {int i;}", "union_name", "<none>"},
    {"%initial-action {a = $$;}", "initial_action",
     "]q4_syncline(1, [[\"g.y\"]])[\n{a = ]q4_dollar_dollar([])[;}\n"},
    // Values also come back through the muscle table, the
    // front-end defaults among them.
    {"", "percent_define(lr.type)", "lalr"},
    {"", "percent_define(lr.default-reduction)", "most"},
    {"%define lr.type canonical-lr", "percent_define(lr.default-reduction)",
     "accepting"},
    {"", "percent_define(lr.keep-unreachable-state)", "false"},
  };
  for (row const &r : rows)
    {
      // The diagnostics are dropped on purpose: rows such as "%error_verbose" use underscore
      // spellings, and this test looks at the stored values alone.
      read (std::string (r.decls) + "\n" + rules_section);
      EXPECT_EQ (muscle_value (r.key), r.value) << r.decls;
      reset ();
    }
}

TEST_F (ReaderTest, AForcedDefinitionOutranksTheGrammar)
{
  // The definition does not come from a grammar file, so it has no position to give.
  location cmd = empty_location;
  // Must be inserted before the reading, since the point is that a value already present wins. The
  // grammar then sets the variable twice, by %define and by %pure-parser, and both are passed over
  // without a diagnostic.
  muscle_percent_define_insert ("api.pure", cmd, muscle_keyword, "false",
                                MUSCLE_PERCENT_DEFINE_F);
  EXPECT_EQ (read ("%define api.pure true\n%pure-parser\n%%\na: 'a';\n"), "");
  EXPECT_EQ (muscle_value ("percent_define(api.pure)"), "false");
  // Still the rank of the forced definition; one written in the grammar is stored as 2, as the
  // table above shows.
  EXPECT_EQ (muscle_value ("percent_define_how(api.pure)"), "1");
}

TEST_F (ReaderTest, TheEpilogueIsKeptAsWritten)
{
  EXPECT_EQ (read ("%%\na: 'a';\n%%\nint main () { return 0; }\n"), "");
  EXPECT_EQ (muscle_value ("epilogue"),
             "]q4_syncline(3, [[\"g.y\"]])[\n\nint main () { return 0; }\n");
}

TEST_F (ReaderTest, ParameterDeclarationsFeedTheirLists)
{
  // A list entry pairs the declaration with the parameter's name, and entries are joined by a
  // comma and a newline. %param feeds both lists, the other two directives one each. Surrounding
  // blanks are trimmed, and square brackets in the declaration are written @{ and @} because plain
  // ones would upset the m4 quoting: "int a[2]" is stored as "int a@{2@}" with the name a.
  struct row
  {
    char const *decls;
    char const *lex_param;
    char const *parse_param;
  } const rows[] = {
    {"%param {int *p} {char **q}",
     "[[[int *p]], [[p]]],\n[[[char **q]], [[q]]]",
     "[[[int *p]], [[p]]],\n[[[char **q]], [[q]]]"},
    {"%lex-param {int a}", "[[[int a]], [[a]]]", "<none>"},
    {"%parse-param { \tstruct s *ctx \n}", "<none>",
     "[[[struct s *ctx]], [[ctx]]]"},
    {"%parse-param {int a[2]}", "<none>", "[[[int a@{2@}]], [[a]]]"},
    {"%parse-param {void}", "<none>", "[[[void]], [[void]]]"},
    {"%param {x_1 (*f) (int)} %lex-param {long n}",
     "[[[x_1 (*f) (int)]], [[int]]],\n[[[long n]], [[n]]]",
     "[[[x_1 (*f) (int)]], [[int]]]"},
  };
  for (row const &r : rows)
    {
      // A correct declaration must draw no diagnostic, whatever its layout.
      EXPECT_EQ (read (std::string (r.decls) + "\n" + rules_section), "")
        << r.decls;
      EXPECT_EQ (muscle_value ("lex_param"), r.lex_param) << r.decls;
      EXPECT_EQ (muscle_value ("parse_param"), r.parse_param) << r.decls;
      reset ();
    }
}

TEST_F (ReaderTest, AParameterWithoutIdentifierIsAnError)
{
  // Each braced parameter is judged by itself. The first one passes, while {*} at columns 14 to 16
  // and {1} at 18 to 20 hold no identifier and are reported separately.
  EXPECT_EQ (read ("%param {int} {*} {1}\n%%\na: 'a';\n"),
             "g.y:1.14-16: error: missing identifier in parameter declaration\n"
             "g.y:1.18-20: error: missing identifier in parameter declaration\n");
  // The faulty parameters add nothing, and the good one before them is kept.
  EXPECT_EQ (muscle_value ("lex_param"), "[[[int]], [[int]]]");
}

// "tag=number" for each symbol in number order, " | " between the tokens
// and the nonterminals.
std::string
symbols_summary ()
{
  // Relies on the packed numbering, where the tokens take 0 to ntokens - 1 and the nonterminals
  // follow. The user number is printed for tokens alone.
  std::string res;
  for (symbol_number i = 0; i < nsyms; ++i)
    {
      // No separator before symbol 0, the bar before the first nonterminal and a blank otherwise.
      res += i ? i == ntokens ? " | " : " " : "";
      res += symbols[i]->tag;
      if (i < ntokens)
        res += "=" + std::to_string (symbols[i]->user_token_number);
    }
  return res;
}

// Each rule as "lhs: rhs...", with "[prec]" when it has a precedence and
// "{action}" when it has an action.
std::vector<std::string>
rules_summary ()
{
  // Reads the packed tables, so the grammar must have been read without errors; after an error the
  // rules array is null.
  std::vector<std::string> res;
  for (rule_number r = 0; r < nrules; ++r)
    {
      std::string s = std::string (rules[r].lhs->tag) + ":";
      // A right-hand side runs up to the first negative item. Zero must not stop the loop, because
      // it is the number of the end token, which closes rule 0.
      for (item_number *i = rules[r].rhs; *i >= 0; ++i)
        s += std::string (" ") + symbols[*i]->tag;
      // The "!" marks a precedence that came from %prec instead of from a token of the rule.
      if (rules[r].prec)
        s += std::string (" [") + rules[r].prec->tag
             + (rules[r].precsym ? "!" : "") + "]";
      // The action text has braces of its own, so {x} in the grammar appears as {{x}} in the
      // expected strings.
      if (rules[r].action)
        s += std::string (" {") + rules[r].action + "}";
      res.push_back (s);
    }
  return res;
}

TEST_F (ReaderTest, PackingNumbersTokensFirstAndEndsEachRule)
{
  EXPECT_EQ (read ("%token B\n%%\na: B;\n"), "");
  // The first free user number is 258, after 256 for error and 257 for $undefined. The internal
  // numbers are the positions in this list: B is 3, $accept is 4 and a is 5.
  EXPECT_EQ (symbols_summary (),
             "$end=0 error=256 $undefined=257 B=258 | $accept a");
  EXPECT_EQ (rules_summary (),
             (std::vector<std::string>{"$accept: a $end [$end]", "a: B [B]"}));
  // Starts one before ritem, because the array has a leading element there that must be 0; a walk
  // backwards from the first rule can stop on it.
  std::vector<item_number> items (ritem - 1, ritem + nritems);
  // After the leading 0 come rule 0 as 5 0 -1, for a and $end, and rule 1 as 3 -2, for B. Rule r
  // is thus ended by -1 - r, so that even rule 0 has a negative end mark.
  EXPECT_EQ (items, (std::vector<item_number>{0, 5, 0, -1, 3, -2}));
  // Rule 0 takes three items with its end mark, so rule 1 starts at the fourth.
  EXPECT_EQ (rules[1].rhs, ritem + 3);
  EXPECT_TRUE (rules[0].useful && rules[1].useful);
  EXPECT_EQ (rules[1].user_number, 1);
}

TEST_F (ReaderTest, PackedRules)
{
  // Rule 0 is the added one, which derives the start symbol and the end token. Where an action
  // refers to $1, the first number in the macro call is how many symbols stand before the action
  // and the second is the one asked for: with a mid-rule action and 'b' ahead of it, $1 becomes
  // (2, 1).
  struct row
  {
    char const *grammar;
    std::vector<std::string> rules;
  } const rows[] = {
    // Mid-rule actions become rules of their own, before their rule.
    {"%%\na: 'b' {x} 'c' {y};\n",
     {"$accept: a $end [$end]", "$@1: {{x}}", "a: 'b' $@1 'c' ['c'] {{y}}"}},
    {"%%\na: {x} {y} 'b';\n",
     {"$accept: a $end [$end]", "$@1: {{x}}", "$@2: {{y}}", "a: $@1 $@2 'b' ['b']"}},
    // The start symbol is the first rule's that is not a mid-rule's.
    {"%%\na: {x} b;\nb: 'b';\n",
     {"$accept: a $end [$end]", "$@1: {{x}}", "a: $@1 b", "b: 'b' ['b']"}},
    {"%start b\n%%\na: b;\nb: 'b';\n",
     {"$accept: b $end [$end]", "a: b", "b: 'b' ['b']"}},
    // A mid-rule value that is set or used renames its symbol.
    {"%%\na: {$$ = 1;} {f ($1);};\n",
     {"$accept: a $end [$end]", "@1: {{]q4_lhs_value([])[ = 1;}}",
      "a: @1 {{f (]q4_rhs_value(1, 1, [])[);}}"}},
    {"%%\na: {x} 'b' {f ($1);};\n",
     {"$accept: a $end [$end]", "@1: {{x}}",
      "a: @1 'b' ['b'] {{f (]q4_rhs_value(2, 1, [])[);}}"}},
    // The last token gives the precedence, %prec replaces it, and
    // %no-default-prec leaves only %prec.
    {"%left '+' '*'\n%left UMINUS\n%%\ne: e '+' e | e '*' e %prec UMINUS "
     "| NUM;\n%token NUM;\n",
     {"$accept: e $end [$end]", "e: e '+' e ['+']", "e: e '*' e [UMINUS!]",
      "e: NUM [NUM]"}},
    {"%no-default-prec\n%left '+' '*'\n%left UMINUS\n%%\ne: e '+' e "
     "| e '*' e %prec UMINUS | NUM;\n%token NUM;\n",
     {"$accept: e $end", "e: e '+' e", "e: e '*' e [UMINUS!]", "e: NUM"}},
  };
  for (row const &r : rows)
    {
      // An empty text also shows that these grammars draw no warnings, for instance about unused
      // values.
      EXPECT_EQ (read (r.grammar), "") << r.grammar;
      EXPECT_EQ (rules_summary (), r.rules) << r.grammar;
      reset ();
    }
}

TEST_F (ReaderTest, ATokenNumberedZeroIsTheEndToken)
{
  EXPECT_EQ (read ("%token END 0 A\n%%\na: A END;\n"), "");
  // END takes the place of $end as symbol 0 instead of being added beside it, and A still gets the
  // first free number, 258.
  EXPECT_EQ (symbols_summary (),
             "END=0 error=256 $undefined=257 A=258 | $accept a");
  // Wrapped in a std::string to compare the text; two char pointers would be compared by address.
  EXPECT_EQ (endtoken->tag, std::string ("END"));
  EXPECT_EQ (rules_summary ()[0], "$accept: a END [END]");
}

// Each symbol as "tag:type:user number:precedence/associativity".
std::string
symbol_summary (char const *tag)
{
  // Searches the packed symbols by their printed tag. A tag that is not found gives a text no
  // expectation contains, so the comparison fails with a readable message instead of a crash.
  for (symbol_number i = 0; i < nsyms; ++i)
    if (STREQ (symbols[i]->tag, tag))
      {
        symbol const *s = symbols[i];
        return std::string (tag) + ":" + str (s->type_name) + ":"
               + std::to_string (s->user_token_number) + ":"
               + std::to_string (s->prec) + "/" + std::to_string (s->assoc);
      }
  return std::string (tag) + " missing";
}

TEST_F (ReaderTest, SymbolDeclarationsSetTypesNumbersAndPrecedence)
{
  // A type tag holds for the symbols after it until the next tag, so <u> covers both B and C. Each
  // precedence declaration opens a new level, from 1 for '+' to 5 for G, and plain tokens stay at
  // level 0.
  EXPECT_EQ (read ("%token <t> A <u> B 5 \"b\" C\n"
                   "%left '+'\n%left <v> D\n"
                   "%right <w> E 7\n"
                   "%nonassoc F\n"
                   "%precedence G\n"
                   "%token H\n"
                   "%%\n"
                   "a: A B C D E F G H '+' {};\n"),
             "");
  std::vector<std::string> got;
  // The automatic numbers skip tokens that bring their own: A, C, D, F, G and H get 258 to 263,
  // while B and E keep 5 and 7 and '+' has its character code, 43.
  for (char const *tag : {"A", "\"b\"", "C", "'+'", "D", "E", "F", "G", "H"})
    got.push_back (symbol_summary (tag));
  // The string literal stands for its identifier after packing.
  EXPECT_EQ (got, (std::vector<std::string>{
                    "A:t:258:0/0", "\"b\":u:5:0/0", "C:u:259:0/0",
                    "'+':<null>:43:1/2", "D:v:260:2/2", "E:w:7:3/1",
                    "F:<null>:261:4/3", "G:<null>:262:5/4",
                    "H:<null>:263:0/0"}));
}

TEST_F (ReaderTest, CharacterAndStringLiteralsNameTheirTokens)
{
  // After C++ has read the string, the grammar holds the usual escaped literals for newline,
  // apostrophe and backslash, and a bare double quote. Each character token is numbered by its
  // code, and its tag is written in escaped form again, where the double quote needs no backslash
  // between apostrophes.
  EXPECT_EQ (read ("%token S \"a\\\"b\"\n%%\na: '\\n' '\\'' '\\\\' '\"' S;\n"),
             "");
  EXPECT_EQ (symbols_summary (),
             "$end=0 error=256 $undefined=257 \"a\\\"b\"=258 '\\n'=10 "
             "'\\''=39 '\\\\'=92 '\"'=34 | $accept a");
}

TEST_F (ReaderTest, RuleZeroIsLocatedAtTheFirstRule)
{
  EXPECT_EQ (read ("%%\n\na: {x} b;\nb: 'b';\n"), "");
  // The first rule is the mid-rule action's, located at the action.
  location const &l = rules[0].location;
  EXPECT_EQ (l.start.line, 3);
  // The action {x} fills columns 4 to 6; an end column is one past the last character, hence 7.
  EXPECT_EQ (l.start.column, 4);
  EXPECT_EQ (l.end.column, 7);
  // Packed rule 1 is the mid-rule action's, and rule 0 takes over its location.
  EXPECT_EQ (location_cmp (rules[1].location, l), 0);
  // A rule is located at its right-hand side.
  EXPECT_EQ (rules[2].location.start.column, 4);
  // The right-hand side runs from the action to b in column 8, so it ends at 9.
  EXPECT_EQ (rules[2].location.end.column, 9);
  // The start symbol is the one written first in the grammar, not the generated symbol of the
  // mid-rule action, and its location is that of the name in column 1.
  EXPECT_STREQ (startsymbol->tag, "a");
  EXPECT_EQ (startsymbol_location.start.column, 1);
}

TEST_F (ReaderTest, MergeFunctionsAreNumberedInOrderOfFirstUse)
{
  // The <t> given to a and b is the type recorded with each function. The functions f and g are
  // both used twice, and by the second rule set too, to show that a name seen before gets no new
  // entry.
  EXPECT_EQ (read ("%glr-parser\n%type <t> a b\n%%\n"
                   "a: b %merge <f> | 'a' {} %merge <g> | 'c' {} %merge <f>;\n"
                   "b: 'b' {} %merge <g>;\n"),
             "");
  std::vector<std::string> names;
  for (merger_list *m = merge_functions; m; m = m->next)
    names.push_back (std::string (m->name) + "<" + m->type + ">");
  EXPECT_EQ (names, (std::vector<std::string>{"f<t>", "g<t>"}));
  // Zero means no merge function. The first entry of the list is number 1, so f is 1 and g is 2,
  // and the later uses repeat those numbers: rule 3 has 1 and rule 4 has 2.
  std::vector<int> numbers;
  for (rule_number r = 0; r < nrules; ++r)
    numbers.push_back (rules[r].merger);
  EXPECT_EQ (numbers, (std::vector<int>{0, 1, 2, 1, 2}));
}

TEST_F (ReaderTest, DprecIsRecordedPerRule)
{
  // The 0 in column 36 is rejected, since zero is what a rule without %dprec carries, as rules[2]
  // shows below.
  EXPECT_EQ (read ("%glr-parser\n%%\na: 'a' %dprec 2 | 'b' | 'c' %dprec 0;\n"),
             "g.y:3.36: error: %dprec must be followed by positive number\n");
  // The failed reading leaves no packed rules to look at, so a correct grammar is read afresh.
  reset ();
  EXPECT_EQ (read ("%glr-parser\n%%\na: 'a' %dprec 2 | 'b';\n"), "");
  EXPECT_EQ (rules[1].dprec, 2);
  EXPECT_EQ (rules[2].dprec, 0);
}

TEST_F (ReaderTest, AnErrorLeavesTheGrammarUnpacked)
{
  // The "=" in column 6 cannot follow A in a rule. The second rule uses c, which is defined
  // nowhere and would draw a diagnostic of its own if the checks after parsing were run.
  EXPECT_EQ (read ("%token A\n%%\na: A = ;\nb: c;\n"),
             "g.y:3.6: error: syntax error, unexpected =\n");
  // No check ran: the undefined "c" goes unreported.
  EXPECT_EQ (rules, nullptr);
  EXPECT_EQ (ritem, nullptr);
}

// Whether LINE matches PATTERN, where "*" stands for any text.
bool
glob_match (char const *pattern, char const *line)
{
  // An exhausted pattern matches an exhausted line alone, so the pattern must cover the whole line
  // and not just its start.
  if (!*pattern)
    return !*line;
  // Tries the star as empty first, then lets it take one character and tries again. There is no
  // way to escape a star; where a trace line really contains one, as in <*>, the pattern's star
  // matches it like other text.
  if (*pattern == '*')
    return glob_match (pattern + 1, line)
           || (*line && glob_match (pattern, line + 1));
  // At the end of the line the characters differ, which stops the recursion before it could step
  // past the terminator.
  return *pattern == *line && glob_match (pattern + 1, line + 1);
}

// Whether the lines of HAVE include lines matching WANT, in this order.
::testing::AssertionResult
lines_in_order (std::string const &have, std::vector<std::string> const &want)
{
  std::vector<std::string> lines;
  // A newline ends a line instead of starting another, so "a\nb\n" gives two lines and no empty
  // third one.
  for (size_t pos = 0; pos < have.size ();)
    {
      size_t nl = have.find ('\n', pos);
      // On a last line without a newline nl is npos, and substr cuts the oversized length down to
      // what is left.
      lines.push_back (have.substr (pos, nl - pos));
      pos = nl == std::string::npos ? have.size () : nl + 1;
    }
  // The index moves forward and is not set back, so each pattern takes the earliest line left that
  // fits it. Lines in between are skipped, which is why this check alone does not notice extra
  // output.
  size_t i = 0;
  for (std::string const &w : want)
    {
      // An empty pattern is met by an empty line alone, which the epilogue lines of the traces
      // below depend on.
      while (i < lines.size () && !glob_match (w.c_str (), lines[i].c_str ()))
        ++i;
      if (i == lines.size ())
        return ::testing::AssertionFailure ()
               << "missing, or out of order: " << w << "\nin:\n" << have;
      // Steps past the matched line, so two equal patterns need two such lines.
      ++i;
    }
  return ::testing::AssertionSuccess ();
}

TEST_F (ReaderTest, TheParseTracePrintsEachKindOfValue)
{
  trace_flag = trace_parse;
  // The numbers in the margin are the line numbers seen in the trace as "g.y:N". Each line brings
  // in another kind of value: prologue code, a flag, parameters, the forms of %define, tags,
  // numbers, strings and rules.
  std::string trace = read (
    "%{ p %}\n"                                       // 1
    "%debug %param {int *x}\n"                        // 2
    "%define api.value.type {u} %define v \"s\"\n"    // 3
    "%define w\n"                                     // 4
    "%token <t> A 5 \"a\"\n"                          // 5
    "%destructor {d} <*>\n"                           // 6
    "%%\n"                                            // 7
    "e[r]: 'c' A {x} | A;\n"                          // 8
    "%%\nep\n");
  // The stars in place of rule numbers keep the test independent of how the reader's own rules are
  // numbered. Braced code prints its text on lines of its own, so one token takes several
  // patterns. Empty nonterminals still have a location, such as 8.4 for the right-hand side before
  // 'c'. The final warning comes after the parse: A, the second symbol of the rule, has the type
  // <t> and no action uses it.
  EXPECT_TRUE (lines_in_order (trace, {
    "Starting parse",
    "Entering state 0",
    "Stack now 0",
    "*Next token is token \"%{...%}\" (g.y:1.1-7: {",
    " p ",
    "})",
    "*Next token is token \"%<flag>\" (g.y:2.1-6: %parse.trace)",
    "*Next token is token \"%param\" (g.y:2.8-13: %param)",
    "*Next token is token \"{...}\" (g.y:2.15-22: {",
    "{int *x}",
    "})",
    "*Next token is token \"identifier\" (g.y:3.9-22: api.value.type)",
    "-> $$ = nterm variable (g.y:3.9-22: api.value.type)",
    "-> $$ = nterm value (g.y:3.24-26: {u})",
    "-> $$ = nterm variable (g.y:3.36: v)",
    "*Next token is token \"string\" (g.y:3.38-40: \"s\")",
    "-> $$ = nterm value (g.y:3.38-40: \"s\")",
    "-> $$ = nterm value (g.y:4.10: )",
    "*Next token is token \"<tag>\" (g.y:5.8-10: <t>)",
    "*Next token is token \"integer\" (g.y:5.14: 5)",
    "-> $$ = nterm string_as_id (g.y:5.16-18: \"a\")",
    "-> $$ = nterm code_props_type (g.y:6.1-11: %destructor)",
    "*Next token is token \"<*>\" (g.y:6.17-19: )",
    "-> $$ = nterm tag (g.y:6.17-19: <*>)",
    "*Next token is token \"identifier:\" (g.y:8.1: e:)",
    "-> $$ = nterm id_colon (g.y:8.1: e:)",
    "*Next token is token \"[identifier]\" (g.y:8.3: [r])",
    "*Next token is token \"char\" (g.y:8.7-9: 'c')",
    "-> $$ = nterm id (g.y:8.7-9: 'c')",
    "-> $$ = nterm symbol (g.y:8.7-9: 'c')",
    "Reducing stack by rule * (line *):",
    "   $1 = nterm rhs (g.y:8.4: )",
    "   $2 = nterm symbol (g.y:8.7-9: 'c')",
    "   $3 = nterm named_ref.opt (g.y:8.10: )",
    "*Next token is token \"epilogue\" (g.y:9.3-11.0: {",
    "",
    "ep",
    "",
    "})",
    "*Now at end of input.",
    "Shifting token \"end of file\" (g.y:11.1: )",
    "Cleanup: popping token \"end of file\" (g.y:11.1: )",
    "Cleanup: popping nterm input (g.y:1.1-11.0: )",
    "g.y:8.11: warning: unused value: $2 [-Wother]",
  }));
}

// The whole trace of the smallest grammar: every line, in order.
TEST_F (ReaderTest, TheParseTraceOfAnEmptyRule)
{
  trace_flag = trace_parse;
  std::string trace = read ("%%\ne: ;\n");
  // State and rule numbers are literal here, so a change to the reader's grammar can renumber much
  // of this list; the line numbers alone are left open. A LAC line lists the steps tried in
  // advance for one token: R reduces by a rule, G goes to a state and S shifts. The one for ";"
  // reads R94 G98 R81 G120 R86 G128 R83 G127 S130, and the entries after it carry out those same
  // steps, through state 98 to the shift into state 130.
  std::vector<std::string> want = {
    "Starting parse",
    "Entering state 0",
    "Reducing stack by rule 2 (line *):",
    "-> $$ = nterm prologue_declarations (g.y:1.1: )",
    "Stack now 0",
    "Entering state 2",
    "Reading a token: Next token is token \"%%\" (g.y:1.1-2: )",
    "Shifting token \"%%\" (g.y:1.1-2: )",
    "Entering state 36",
    "Reading a token: Next token is token \"identifier:\" (g.y:2.1: e:)",
    "Shifting token \"identifier:\" (g.y:2.1: e:)",
    "Entering state 72",
    "Reducing stack by rule 104 (line *):",
    "   $1 = token \"identifier:\" (g.y:2.1: e:)",
    "-> $$ = nterm id_colon (g.y:2.1: e:)",
    "Stack now 0 2 36",
    "Entering state 73",
    "Reading a token: Next token is token \";\" (g.y:2.4: )",
    "LAC: initial context established for \";\"",
    "LAC: checking lookahead \";\": R94 G98 R81 G120 R86 G128 R83 G127 S130",
    "Reducing stack by rule 94 (line *):",
    "-> $$ = nterm named_ref.opt (g.y:2.2: )",
    "Stack now 0 2 36 73",
    "Entering state 98",
    "Reducing stack by rule 81 (line *):",
    "-> $$ = nterm $@4 (g.y:2.2: )",
    "Stack now 0 2 36 73 98",
    "Entering state 120",
    "Reducing stack by rule 86 (line *):",
    "-> $$ = nterm rhs (g.y:2.2: )",
    "Stack now 0 2 36 73 98 120",
    "Entering state 128",
    "Next token is token \";\" (g.y:2.4: )",
    "Reducing stack by rule 83 (line *):",
    "   $1 = nterm rhs (g.y:2.2: )",
    "-> $$ = nterm rhses.1 (g.y:2.2: )",
    "Stack now 0 2 36 73 98 120",
    "Entering state 127",
    "Next token is token \";\" (g.y:2.4: )",
    "Shifting token \";\" (g.y:2.4: )",
    "LAC: initial context discarded due to shift",
    "Entering state 130",
    "Reducing stack by rule 85 (line *):",
    "   $1 = nterm rhses.1 (g.y:2.2: )",
    "   $2 = token \";\" (g.y:2.4: )",
    "-> $$ = nterm rhses.1 (g.y:2.4: )",
    "Stack now 0 2 36 73 98 120",
    "Entering state 127",
    "Reading a token: Now at end of input.",
    "LAC: initial context established for \"end of file\"",
    "LAC: checking lookahead \"end of file\": R82 G77 R78 G76 R76 G75 R108 G102 R1 G1 S3",
    "Reducing stack by rule 82 (line *):",
    "   $1 = nterm id_colon (g.y:2.1: e:)",
    "   $2 = nterm named_ref.opt (g.y:2.2: )",
    "   $3 = nterm $@4 (g.y:2.2: )",
    "   $4 = nterm rhses.1 (g.y:2.4: )",
    "-> $$ = nterm rules (g.y:2.1-4: )",
    "Stack now 0 2 36",
    "Entering state 77",
    "Reducing stack by rule 78 (line *):",
    "   $1 = nterm rules (g.y:2.1-4: )",
    "-> $$ = nterm rules_or_grammar_declaration (g.y:2.1-4: )",
    "Stack now 0 2 36",
    "Entering state 76",
    "Reducing stack by rule 76 (line *):",
    "   $1 = nterm rules_or_grammar_declaration (g.y:2.1-4: )",
    "-> $$ = nterm grammar (g.y:2.1-4: )",
    "Stack now 0 2 36",
    "Entering state 75",
    "Now at end of input.",
    "Reducing stack by rule 108 (line *):",
    "-> $$ = nterm epilogue.opt (g.y:2.5: )",
    "Stack now 0 2 36 75",
    "Entering state 102",
    "Reducing stack by rule 1 (line *):",
    "   $1 = nterm prologue_declarations (g.y:1.1: )",
    "   $2 = token \"%%\" (g.y:1.1-2: )",
    "   $3 = nterm grammar (g.y:2.1-4: )",
    "   $4 = nterm epilogue.opt (g.y:2.5: )",
    "-> $$ = nterm input (g.y:1.1-2.4: )",
    "Stack now 0",
    "Entering state 1",
    "Now at end of input.",
    "Shifting token \"end of file\" (g.y:3.1: )",
    "LAC: initial context discarded due to shift",
    "Entering state 3",
    "Stack now 0 1 3",
    "Cleanup: popping token \"end of file\" (g.y:3.1: )",
    "Cleanup: popping nterm input (g.y:1.1-2.4: )",
  };
  // Together with the ordered match this makes the comparison exact: each pattern uses up a line
  // of its own, so with equal counts no line is left over.
  EXPECT_EQ (size_t (std::count (trace.begin (), trace.end (), '\n')),
             want.size ());
  EXPECT_TRUE (lines_in_order (trace, want));
}

TEST_F (ReaderTest, TheParseTraceShowsRecoveryAndLookAheadChecks)
{
  trace_flag = trace_parse;
  std::string trace = read ("%%\na: = ;\n");
  // The "=" is checked before it may reduce anything: the rule is never
  // begun.
  EXPECT_EQ (trace.find ("nterm rhs"), std::string::npos);
  // The check for "=" ends in Err, so the message is built while id_colon is still on top of the
  // stack. Recovery pops it, and the error token then covers the popped a: and the offending
  // token, from column 1 to 4. The "=" cannot follow the error token either and is discarded; the
  // ";" can, so it is shifted and the pair is reduced as a rule.
  EXPECT_TRUE (lines_in_order (trace, {
    "*Next token is token \"=\" (g.y:2.4: )",
    "LAC: initial context established for \"=\"",
    "LAC: checking lookahead \"=\": R* G* Err",
    "Constructing syntax error message",
    "g.y:2.4: error: syntax error, unexpected =",
    "Error: popping nterm id_colon (g.y:2.1: a:)",
    "Stack now 0 2 36",
    "LAC: initial context discarded due to error recovery",
    "Shifting token error (g.y:2.1-4: )",
    "LAC: initial context established for \"=\"",
    "LAC: checking lookahead \"=\": Err",
    "Error: discarding token \"=\" (g.y:2.4: )",
    "Error: popping token error (g.y:2.1-4: )",
    "Shifting token error (g.y:2.1-4: )",
    "*Next token is token \";\" (g.y:2.6: )",
    "Shifting token \";\" (g.y:2.6: )",
    "Reducing stack by rule * (line *):",
    "   $1 = token error (g.y:2.1-4: )",
    "   $2 = token \";\" (g.y:2.6: )",
  }));
}
} // namespace
