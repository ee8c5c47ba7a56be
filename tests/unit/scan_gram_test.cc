// The grammar-file scanner: token streams with values and locations, the
// diagnostics, and independence from read blocks and line-end styles.
#include "scan-gram.hh"

#include <gtest/gtest.h>

#include <clocale>
#include <unistd.h>

#include <string>
#include <vector>

#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "parse-gram.hh"
#include "quotearg.hh"
#include "system.hh"
#include "test_support.hh"
#include "uniqstr.hh"

namespace
{
using tokens = std::vector<std::string>;

// A text with newlines, tabs, quotes and other bytes made visible.
std::string
show (char const *s)
{
  // A byte below a space, other than a newline or tab, comes out as a backslash and its decimal
  // code, so a carriage return left in a token text would show as \13 and fail the comparison. The
  // text ends at its first NUL.
  std::string r = "\"";
  for (; *s; ++s)
    switch (*s)
      {
      case '\n': r += "\\n"; break;
      case '\t': r += "\\t"; break;
      case '"': r += "\\\""; break;
      case '\\': r += "\\\\"; break;
      default:
        // Where char is signed, the bytes of a UTF-8 letter are negative. The lower bound 0 < *s
        // keeps them out of this branch, so they are appended as they are.
        if (0 < *s && *s < ' ')
          r += "\\" + std::to_string (*s);
        else
          r += *s;
      }
  return r + "\"";
}

// Leaves the file name to show_token. The column is signed: the case for '%error_verbose' expects
// a start of 1.-12.
std::string
show (boundary b)
{
  return std::to_string (b.line) + "." + std::to_string (b.column);
}

// One token as "NAME VALUE @START-END", with the file name before START
// when it is not g.y.
std::string
show_token (int code, GRAM_STYPE const &val, location const &loc)
{
  // The name comes with one enclosing character at each end, which substr drops. What is left may
  // hold spaces, as "end of file" does, so a caller that wants the first word has to cut it.
  std::string name = gram_token_name (code);
  std::string r = name.substr (1, name.size () - 2);
  // Only the member that belongs to the token code may be read. scan passes the same val to each
  // gram_lex call, so for a code not listed here the union can still hold the value of an earlier
  // token; such tokens print no value.
  switch (code)
    {
    case GRAM_STRING: case GRAM_BRACED_CODE: case GRAM_BRACED_PREDICATE:
    case GRAM_EPILOGUE: case GRAM_PROLOGUE:
      r += " " + show (val.code);
      break;
    case GRAM_PERCENT_FLAG: case GRAM_BRACKETED_ID: case GRAM_ID:
    case GRAM_ID_COLON: case GRAM_TAG:
      r += " " + std::string (val.uniqstr);
      break;
    // Printed as a number, so that a newline or quote character needs no escaping: 'x' gives "char
    // 120".
    case GRAM_CHAR:
      r += " " + std::to_string (val.character);
      break;
    case GRAM_INT:
      r += " " + std::to_string (val.integer);
      break;
    case GRAM_PERCENT_PARAM:
      r += " " + std::to_string (val.param);
      break;
    }
  r += " @";
  // After a #line directive with a file name the start lies in another file, and the prefix makes
  // that visible: "@f.y:7.2-7.2". The end never gets a prefix.
  if (!STREQ (loc.start.file, "g.y"))
    r += std::string (loc.start.file) + ":";
  // The end is exclusive, one column past the token: "a" at the start of a line is 1.1-1.2. The
  // diagnostics print an inclusive end instead, so the same columns read 1.1 there.
  return r + show (loc.start) + "-" + show (loc.end);
}

// What one scan produced, as plain strings, so that it stays valid after the scanner and the input
// file are gone.
struct scan_result
{
  // Ends with the "end of file" token, unless the scan ran into the limit on the number of tokens.
  tokens toks;
  // All that was written to stderr while the tokens were read, in order; empty for a silent scan.
  std::string diagnostics;
};

// A file holding TEXT, opened for reading.
FILE *
input_file (std::string const &text)
{
  // A tmpfile stream is binary, so "\r\n", a lone "\r" and NUL bytes reach the scanner unchanged,
  // and the file disappears when it is closed. The caller must close it.
  FILE *in = tmpfile ();
  // Writes by size and not up to a NUL, because NullBytes passes texts with NUL bytes inside.
  fwrite (text.data (), 1, text.size (), in);
  // Besides going back to the first byte, this is the repositioning that C requires between
  // writing to a stream and reading from it.
  rewind (in);
  return in;
}

// Scan TEXT, named g.y, to its end, reading BLOCK bytes at a time.
scan_result
scan (std::string const &text, size_t block = 8192)
{
  scan_result res;
  FILE *in = input_file (text);
  // The stream and the block size are in place before gram_scanner_initialize and the first
  // gram_lex. The size is set for each scan, so one chosen by an earlier scan has no effect here.
  gram_in = in;
  gram_scanner_block_size_set (block);
  // Needs the table that SetUpTestSuite creates with uniqstrs_new.
  current_file = uniqstr_new ("g.y");
  gram_scanner_initialize ();
  location loc;
  // Lines and columns count from 1. Both ends start at the same boundary, so loc is an empty span
  // before the first token.
  boundary_set (&loc.start, current_file, 1, 1);
  loc.end = loc.start;
  GRAM_STYPE val;
  memset (&val, 0, sizeof val);
  // The capture covers the whole loop, so the messages of all tokens end up in one string, in the
  // order in which they were given.
  res.diagnostics = test_support::stderr_of ([&] {
    // The limit keeps a scanner that never reaches the end from hanging the test: the list then
    // lacks "end of file" and the comparison fails. A case with 1000 tokens or more would need a
    // higher limit.
    for (int i = 0; i < 1000; ++i)
      {
        int code = gram_lex (&val, &loc);
        // Turned into a string at once, since val and loc are overwritten by the next call and the
        // token text belongs to the scanner. The push comes before the test for code 0, so the end
        // of the file is listed too.
        res.toks.push_back (show_token (code, val, loc));
        if (!code)
          break;
      }
  });
  // The scanner is released while its stream is still open. Then gram_in is cleared, so that it
  // does not point to a closed file.
  gram_scanner_free ();
  fclose (in);
  gram_in = nullptr;
  return res;
}

// The string table, the diagnostics and the quoting are set up once and shared by the tests of the
// suite. Before each test only feature_flag is reset, so a test that changes other global state,
// such as the locale or the scan trace, has to put it back itself.
class ScanGram : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    uniqstrs_new ();
    complain_init ();
    // Fixes plain ASCII quotes. With its default options quote chooses the marks by locale, and
    // the tests that switch to a UTF-8 locale would then see other quotes than the expected
    // messages hold.
    set_custom_quoting (&quote_quoting_options, "'", "'");
    // No caret display: the diagnostics name a file that is not there.
    ASSERT_NE (access ("g.y", F_OK), 0);
  }

  // DeprecationWithCaretFeature turns the caret feature on, which changes the wording of messages;
  // the reset keeps that from reaching the tests that run after it.
  void SetUp () override { feature_flag = feature_none; }
};

// One input with its full expected output. Each case runs with every block size and line-end style
// as well, so its expectations must hold for all of them.
struct scan_case
{
  // A NUL-terminated string, so an input with NUL bytes cannot be a case here. Lines end in "\n",
  // which BlockSizesAndLineEnds replaces.
  char const *input;
  tokens toks;
  char const *diagnostics;
};

// Inputs, their tokens and their diagnostics.  The block-size and
// line-end test rescans each of them.
std::vector<scan_case> const cases = {
  // Every token code, with its value and location.
  {"%token %nterm %type %destructor %printer %left %right %nonassoc\n"
   "%precedence %prec %dprec %merge %code %default-prec %define\n"
   "%defines %error-verbose %expect %expect-rr %locations %file-prefix\n"
   "%glr-parser %initial-action %language %name-prefix %no-default-prec\n"
   "%no-lines %nondeterministic-parser %output %require %skeleton\n"
   "%start %token-table %verbose %yacc %lex-param %union %empty\n"
   "\"s\" {c} %?{p} [n] 'x' = id | a: ; <t> <*> <> 42 %{q%} %%\n"
   "%%\nepi\n",
   {"%token @1.1-1.7", "%nterm @1.8-1.14", "%type @1.15-1.20",
    "%destructor @1.21-1.32", "%printer @1.33-1.41", "%left @1.42-1.47",
    "%right @1.48-1.54", "%nonassoc @1.55-1.64",
    "%precedence @2.1-2.12", "%prec @2.13-2.18", "%dprec @2.19-2.25",
    "%merge @2.26-2.32", "%code @2.33-2.38", "%default-prec @2.39-2.52",
    "%define @2.53-2.60",
    "%defines @3.1-3.9", "%error-verbose @3.10-3.24", "%expect @3.25-3.32",
    "%expect-rr @3.33-3.43", "%<flag> locations @3.44-3.54",
    "%file-prefix @3.55-3.67",
    "%glr-parser @4.1-4.12", "%initial-action @4.13-4.28",
    "%language @4.29-4.38", "%name-prefix @4.39-4.51",
    "%no-default-prec @4.52-4.68",
    "%no-lines @5.1-5.10", "%nondeterministic-parser @5.11-5.35",
    "%output @5.36-5.43", "%require @5.44-5.52", "%skeleton @5.53-5.62",
    "%start @6.1-6.7", "%token-table @6.8-6.20", "%verbose @6.21-6.29",
    "%yacc @6.30-6.35", "%param 1 @6.36-6.46", "%union @6.47-6.53",
    "%empty @6.54-6.60",
    "string \"s\" @7.1-7.4", "{...} \"{c}\" @7.5-7.8",
    "%?{...} \"p\" @7.9-7.14", "[identifier] n @7.16-7.17",
    "char 120 @7.19-7.22", "= @7.23-7.24", "identifier id @7.25-7.27",
    "| @7.28-7.29", "identifier: a @7.30-7.31", "; @7.33-7.34",
    "<tag> t @7.35-7.38", "<*> @7.39-7.42", "<> @7.43-7.45",
    "integer 42 @7.46-7.48", "%{...%} \"q\" @7.49-7.54", "%% @7.55-7.57",
    "%% @8.1-8.3", "epilogue \"\\nepi\\n\" @8.3-10.1",
    "end of file @10.1-10.1"},
   ""},
  // Aliases and flags.
  {"%term %binary %fixed-output-files %debug %pure-parser %parse-param "
   "%param",
   {"%token @1.1-1.6", "%nonassoc @1.7-1.14", "%yacc @1.15-1.34",
    "%<flag> parse.trace @1.35-1.41", "%<flag> api.pure @1.42-1.54",
    "%param 2 @1.55-1.67", "%param 3 @1.68-1.74",
    "end of file @1.74-1.74"},
   ""},
  {"%token-table %token-tables %token1 %",
   {"%token-table @1.1-1.13", "end of file @1.37-1.37"},
   "g.y:1.14-26: error: invalid directive: '%token-tables'\n"
   "g.y:1.28-34: error: invalid directive: '%token1'\n"
   "g.y:1.36: error: invalid character: '%'\n"},

  // What follows an identifier.
  {"a:b", {"identifier: a @1.1-1.2", "identifier b @1.3-1.4",
           "end of file @1.4-1.4"}, ""},
  {"a : b", {"identifier: a @1.1-1.2", "identifier b @1.5-1.6",
             "end of file @1.6-1.6"}, ""},
  {"a \t:\tb", {"identifier: a @1.1-1.2", "identifier b @1.17-1.18",
                "end of file @1.18-1.18"}, ""},
  {"a /* x */ : b", {"identifier: a @1.1-1.2", "identifier b @1.13-1.14",
                     "end of file @1.14-1.14"}, ""},
  {"a [x] :", {"identifier: a @1.1-1.2", "[identifier] x @1.4-1.5",
               "end of file @1.8-1.8"}, ""},
  {"a [x]", {"identifier a @1.1-1.2", "[identifier] x @1.4-1.5",
             "end of file @1.6-1.6"}, ""},
  {"a [x] [y] b|",
   {"identifier a @1.1-1.2", "[identifier] x @1.4-1.5",
    "[identifier] y @1.8-1.9", "identifier b @1.11-1.12", "| @1.12-1.13",
    "end of file @1.13-1.13"}, ""},
  {"a, b", {"identifier a @1.1-1.2", "identifier b @1.4-1.5",
            "end of file @1.5-1.5"},
   "g.y:1.2: warning: stray ',' treated as white space [-Wother]\n"},
  {"a\n#line 7 \"f.y\"\n:",
   {"identifier: a @1.1-1.2", "end of file @f.y:7.2-7.2"}, ""},
  {"x #line 5\n",
   {"identifier x @1.1-1.2", "identifier line @1.4-1.8",
    "integer 5 @1.9-1.10", "end of file @2.1-2.1"},
   "g.y:1.3: error: invalid character: '#'\n"},
  {"#line 3 \"a\"b\"\nx // c\n#line 9\ny",
   {"identifier x @a:3.1-3.2", "identifier y @a:9.1-9.2",
    "end of file @a:9.2-9.2"}, ""},
  {"#line 2147483647\nx",
   {"identifier x @2147483647.1-2147483647.2",
    "end of file @2147483647.2-2147483647.2"},
   "g.y:1.1-2.0: warning: line number overflow [-Wother]\n"},

  // Bracketed names.
  {"[ ] [a b] [a-?] [?!]",
   {"[identifier] a @1.6-1.7", "[identifier] a- @1.12-1.14",
    "end of file @1.21-1.21"},
   "g.y:1.3: error: an identifier expected\n"
   "g.y:1.8: error: unexpected identifier in bracketed name: 'b'\n"
   "g.y:1.14: error: invalid character in bracketed name: '?'\n"
   "g.y:1.18-19: error: invalid characters in bracketed name: '?!'\n"
   "g.y:1.20: error: an identifier expected\n"},
  {"a [", {"identifier a @1.1-1.2", "end of file @1.4-1.4"},
   "g.y:1.3: error: missing ']' at end of file\n"
   "g.y:1.3: error: an identifier expected\n"},

  // Numbers, identifiers and invalid characters.
  {"%token A 99999999999",
   {"%token @1.1-1.7", "identifier A @1.8-1.9",
    "integer 2147483647 @1.10-1.21", "end of file @1.21-1.21"},
   "g.y:1.10-20: error: integer out of range: '99999999999'\n"},
  {"0X1F 0x 12ab 1.5 2147483647 0x7FFFFFFF 0x80000000 007",
   {"integer 31 @1.1-1.5", "integer 2147483647 @1.18-1.28",
    "integer 2147483647 @1.29-1.39", "integer 2147483647 @1.40-1.50",
    "integer 7 @1.51-1.54", "end of file @1.54-1.54"},
   "g.y:1.6-7: error: invalid identifier: '0x'\n"
   "g.y:1.9-12: error: invalid identifier: '12ab'\n"
   "g.y:1.14-16: error: invalid identifier: '1.5'\n"
   "g.y:1.40-49: error: integer out of range: '0x80000000'\n"},
  {".a-b.1 _x ? ?!.- .-+ } *>",
   {"identifier .a-b.1 @1.1-1.7", "identifier _x @1.8-1.10",
    "end of file @1.26-1.26"},
   "g.y:1.11: error: invalid character: '?'\n"
   "g.y:1.13-16: error: invalid characters: '?!.-'\n"
   "g.y:1.18-20: error: invalid characters: '.-+'\n"
   "g.y:1.22: error: invalid character: '}'\n"
   "g.y:1.24: error: invalid character: '*'\n"
   "g.y:1.25: error: invalid character: '>'\n"},

  // Obsolete directives.
  {"%name-prefix = \"foo\"",
   {"%name-prefix @1.3-1.15", "string \"foo\" @1.16-1.21",
    "end of file @1.21-1.21"},
   "g.y:1.1-14: warning: deprecated directive: '%name-prefix =', use "
   "'%name-prefix' [-Wdeprecated]\n"},
  {"%error_verbose",
   {"%define @1.-12-1.-5", "identifier parse.error @1.-4-1.7",
    "identifier verbose @1.8-1.15", "end of file @1.15-1.15"},
   "g.y:1.1-14: warning: deprecated directive: '%error_verbose', use "
   "'%define parse.error verbose' [-Wdeprecated]\n"},

  // Strings and character literals.
  {"\"a\\n\\t\\x41\\101\\u0042\\U00000043\\\\\\\"\\'\\?\\1234\"",
   {"string \"a\\n\\tAABC\\\\\\\"'?S4\" @1.1-1.45", "end of file @1.45-1.45"},
   ""},
  {"\"\\0\\400\\x100\\u0100\\q\\ \\u12\\\nb\"",
   {"string \"12b\" @1.1-2.3", "end of file @2.3-2.3"},
   "g.y:1.2-3: error: invalid number after \\-escape: 0\n"
   "g.y:1.4-7: error: invalid number after \\-escape: 400\n"
   "g.y:1.8-12: error: invalid number after \\-escape: x100\n"
   "g.y:1.13-18: error: invalid number after \\-escape: u0100\n"
   "g.y:1.19-20: error: invalid character after \\-escape: q\n"
   "g.y:1.21-22: error: invalid character after \\-escape: ' '\n"
   "g.y:1.23-24: error: invalid character after \\-escape: u\n"
   "g.y:1.27-2.0: error: invalid character after \\-escape: \\n\n"},
  {"\"abc\nx \"d",
   {"string \"abc\" @1.1-2.1", "identifier x @2.1-2.2",
    "string \"d\" @2.3-2.5", "end of file @2.5-2.5"},
   "g.y:1.1-2.0: error: missing '\"' at end of line\n"
   "g.y:2.3-4: error: missing '\"' at end of file\n"},
  {"'a' 'ab' '' '\\'' '\\n' 'b",
   {"char 97 @1.1-1.4", "char 97 @1.5-1.9", "char 39 @1.10-1.12",
    "char 39 @1.13-1.17", "char 10 @1.18-1.22", "char 98 @1.23-1.25",
    "end of file @1.25-1.25"},
   "g.y:1.5-8: warning: extra characters in character literal [-Wother]\n"
   "g.y:1.10-11: warning: empty character literal [-Wother]\n"
   "g.y:1.23-24: error: missing \"'\" at end of file\n"},

  // Tags.
  {"<a<b>> <a->b> <*> <> <std::pair<int, int>> <x",
   {"<tag> a<b> @1.1-1.7", "<tag> a->b @1.8-1.14", "<*> @1.15-1.18",
    "<> @1.19-1.21", "<tag> std::pair<int, int> @1.22-1.43",
    "<tag> x @1.44-1.46", "end of file @1.46-1.46"},
   "g.y:1.44-45: error: missing '>' at end of file\n"},
  {"<a<b", {"<tag> a<b> @1.1-1.5", "end of file @1.5-1.5"},
   "g.y:1.1-4: error: missing '>' at end of file\n"
   "g.y:1.1-4: error: missing '>' at end of file\n"},

  // Code blocks, predicates and the prologue.
  {"{ a { b } '}' \"}\" /* } */ // }\n } {<% }%>} {<<%}",
   {"{...} \"{ a { b } '}' \\\"}\\\" /* } */ // }\\n }\" @1.1-2.3",
    "{...} \"{<% }%>}\" @2.4-2.12", "{...} \"{<<%}\" @2.13-2.18",
    "end of file @2.18-2.18"},
   ""},
  {"{ '\\'' \"\\\"\" /\\\n* } *\\\n/ '}' }",
   {"{...} \"{ '\\\\'' \\\"\\\\\\\"\\\" /\\\\\\n* } *\\\\\\n/ '}' }\" @1.1-3.8",
    "end of file @3.8-3.8"},
   ""},
  {"{ \"a\\\nb\" }", {"{...} \"{ \\\"a\\\\\\nb\\\" }\" @1.1-2.5",
                       "end of file @2.5-2.5"}, ""},
  {"{ 'a\n \"b\n} \"c\n}",
   {"{...} \"{ 'a' \\\"b\\\"}\" @1.1-3.2", "string \"c\" @3.3-4.1",
    "end of file @4.2-4.2"},
   "g.y:1.3-2.0: error: missing \"'\" at end of line\n"
   "g.y:2.2-3.0: error: missing '\"' at end of line\n"
   "g.y:3.3-4.0: error: missing '\"' at end of line\n"
   "g.y:4.1: error: invalid character: '}'\n"},
  {"{ {", {"{...} \"{ {}}\" @1.1-1.4", "end of file @1.4-1.4"},
   "g.y:1.1-3: error: missing '}' at end of file\n"
   "g.y:1.1-3: error: missing '}' at end of file\n"},
  {"{ /* a", {"{...} \"{ /* a*/}\" @1.1-1.7", "end of file @1.7-1.7"},
   "g.y:1.3-6: error: missing '*/' at end of file\n"
   "g.y:1.1-6: error: missing '}' at end of file\n"},
  {"{ // a", {"{...} \"{ // a}\" @1.1-1.7", "end of file @1.7-1.7"},
   "g.y:1.1-6: error: missing '}' at end of file\n"},
  {"{ \"a", {"{...} \"{ \\\"a\\\"}\" @1.1-1.5", "end of file @1.5-1.5"},
   "g.y:1.3-4: error: missing '\"' at end of file\n"
   "g.y:1.1-4: error: missing '}' at end of file\n"},
  {"%?{ x { y } } %? \n{z}",
   {"%?{...} \" x { y } \" @1.1-1.14", "%?{...} \"z\" @1.15-2.4",
    "end of file @2.4-2.4"},
   ""},
  {"%{ int x = '%}'; /* %} */ %} %{ a",
   {"%{...%} \" int x = '%}'; /* %} */ \" @1.1-1.29",
    "%{...%} \" a\" @1.30-1.34", "end of file @1.34-1.34"},
   "g.y:1.30-33: error: missing '%}' at end of file\n"},

  // The epilogue, comments.
  {"%%\na: b;\n%%\n{ \"%%\" } %} 'x\n",
   {"%% @1.1-1.3", "identifier: a @2.1-2.2", "identifier b @2.4-2.5",
    "; @2.5-2.6", "%% @3.1-3.3", "epilogue \"\\n{ \\\"%%\\\" } %} 'x'\" @3.3-5.1",
    "end of file @5.1-5.1"},
   "g.y:4.13-5.0: error: missing \"'\" at end of line\n"},
  {"%%\n%%", {"%% @1.1-1.3", "%% @2.1-2.3", "epilogue \"\" @2.3-2.3",
              "end of file @2.3-2.3"}, ""},
  {"/* a\n * b */ x /* unterminated",
   {"identifier x @2.9-2.10", "end of file @2.26-2.26"},
   "g.y:2.11-25: error: missing '*/' at end of file\n"},
};

// Reads with the default block of 8192 bytes, which holds any of these inputs whole, so a failure
// here does not come from a token split between two blocks.
TEST_F (ScanGram, TokensAndDiagnostics)
{
  for (scan_case const &c : cases)
    {
      SCOPED_TRACE (c.input);
      scan_result r = scan (c.input);
      EXPECT_EQ (r.toks, c.toks);
      // The whole text is compared, so an empty expectation also checks that the scan gives no
      // message.
      EXPECT_EQ (r.diagnostics, c.diagnostics);
    }
}

// The token stream and the diagnostics do not depend on the read block
// size nor on the line-end style.
TEST_F (ScanGram, BlockSizesAndLineEnds)
{
  // Makes 15 scans of each case: three line ends times five block sizes. A block of 1 parts the
  // "\r" of a "\r\n" from its "\n"; if the scanner counted both, the later line numbers would be
  // too high.
  for (scan_case const &c : cases)
    for (char const *eol : {"\n", "\r\n", "\r"})
      for (size_t block : {1, 2, 3, 7, 64})
        {
          std::string text;
          // Only the input changes. The expected texts keep "\n", so each style of line end must
          // also arrive in code and strings as a single newline.
          for (char const *p = c.input; *p; ++p)
            text += *p == '\n' ? std::string (eol) : std::string (1, *p);
          // "\n" and "\r" both have length 1, so the code of the first byte is added to tell them
          // apart: the three styles read 1/10, 2/13 and 1/13.
          SCOPED_TRACE (std::string (c.input) + " block "
                        + std::to_string (block) + " eol "
                        + std::to_string (strlen (eol)) + "/"
                        + std::to_string (eol[0]));
          scan_result r = scan (text, block);
          EXPECT_EQ (r.toks, c.toks);
          EXPECT_EQ (r.diagnostics, c.diagnostics);
        }
}

// Each obsolete spelling warns and reads as its replacement; the ones
// that take "=" do not without it.
TEST_F (ScanGram, ObsoleteDirectives)
{
  // A row pairs a spelling with the current one that the warning must suggest. A null replacement
  // marks a spelling that is still valid and must give no warning.
  struct
  {
    char const *input;
    char const *replacement;
    // First words of the expected tokens, without the end of the file. They can differ from the
    // replacement: '%fixed_output_files' is told to use '%fixed-output-files' but reads as
    // "%yacc".
    tokens names;
  } const rows[] = {
    {"%default_prec", "%default-prec", {"%default-prec"}},
    {"%expect_rr", "%expect-rr", {"%expect-rr"}},
    {"%fixed_output_files", "%fixed-output-files", {"%yacc"}},
    {"%fixed-output_files", "%fixed-output-files", {"%yacc"}},
    {"%fixed_output-files", "%fixed-output-files", {"%yacc"}},
    {"%name_prefix", "%name-prefix", {"%name-prefix"}},
    {"%name_prefix=", "%name-prefix", {"%name-prefix"}},
    {"%no_default_prec", "%no-default-prec", {"%no-default-prec"}},
    {"%no-default_prec", "%no-default-prec", {"%no-default-prec"}},
    {"%no_default-prec", "%no-default-prec", {"%no-default-prec"}},
    {"%no_lines", "%no-lines", {"%no-lines"}},
    {"%output\n =", "%output", {"%output"}},
    {"%file-prefix=", "%file-prefix", {"%file-prefix"}},
    {"%pure_parser", "%pure-parser", {"%<flag>"}},
    {"%token_table", "%token-table", {"%token-table"}},
    {"%output", nullptr, {"%output"}},
    {"%file-prefix", nullptr, {"%file-prefix"}},
  };
  for (auto const &row : rows)
    {
      SCOPED_TRACE (row.input);
      scan_result r = scan (row.input);
      tokens names;
      // Keeps what stands before the first space, dropping value and location: "%<flag> api.pure
      // @..." becomes "%<flag>", and "end of file @..." becomes "end", which is why "end" is added
      // to the expected names.
      for (std::string const &t : r.toks)
        names.push_back (t.substr (0, t.find (' ')));
      tokens expected = row.names;
      expected.push_back ("end");
      EXPECT_EQ (names, expected);
      // The warning covers the whole input, and its inclusive end column equals the length:
      // '%expect_rr' has 10 characters and gives 1.1-10. An "=" counts as part of the directive,
      // so '%name_prefix=' gives 1.1-13.
      std::string warning
        = row.replacement
          ? "g.y:1.1-" + std::to_string (strlen (row.input)) + ": warning: "
            "deprecated directive: '" + row.input + "', use '"
            + row.replacement + "' [-Wdeprecated]\n"
          : "";
      // The pattern above assumes one line. In this row the "=" is column 2 of the second line, so
      // the range is 1.1-2.2, and the message shows the newline as an escape.
      if (row.replacement && strchr (row.input, '\n'))
        warning = std::string ("g.y:1.1-2.2: warning: deprecated directive: "
                               "'%output\\n =', use '%output' "
                               "[-Wdeprecated]\n");
      EXPECT_EQ (r.diagnostics, warning);
    }
}

TEST_F (ScanGram, DeprecationWithCaretFeature)
{
  // With carets on, the message no longer repeats the old spelling. No source line follows it,
  // because the fixture has made sure that g.y does not exist.
  feature_flag = feature_caret;
  EXPECT_EQ (scan ("%pure_parser").diagnostics,
             "g.y:1.1-12: warning: deprecated directive, use '%pure-parser' "
             "[-Wdeprecated]\n");
}

// NUL bytes: an error in literals, tags and code (whose text cannot carry
// them), and part of a run of invalid characters elsewhere.
TEST_F (ScanGram, NullBytes)
{
  // A NUL is a control character: it takes no column.
  scan_result r = scan (std::string ("\"a\0b\" <t\0> {\0} \0.", 17));
  // The length 17 is passed because a string built from the literal alone would end at the first
  // NUL. The quoted text has five bytes but spans four columns, 1.1-1.5, and the NUL is missing
  // from the token. The last two bytes take one column, so the file ends at 1.14.
  EXPECT_EQ (r.toks, (tokens{"string \"ab\" @1.1-1.5", "<tag> t @1.6-1.9",
                            "{...} \"{}\" @1.10-1.12",
                            "end of file @1.14-1.14"}));
  EXPECT_EQ (r.diagnostics,
             "g.y:1.3: error: invalid null character\n"
             "g.y:1.8: error: invalid null character\n"
             "g.y:1.11: error: invalid null character\n"
             "g.y:1.13: error: invalid characters: '\\0.'\n");
}

// Columns are screen columns: a two-byte letter takes one, in literals
// and code as elsewhere.
TEST_F (ScanGram, MultibyteColumns)
{
  // The string that setlocale returns may be overwritten by the next call, so it is copied before
  // the locale changes. If the UTF-8 locale is missing, the failed call has changed nothing and
  // the skip needs no restore.
  char const *saved = setlocale (LC_ALL, nullptr);
  std::string old = saved ? saved : "C";
  if (!setlocale (LC_ALL, "C.UTF-8"))
    GTEST_SKIP () << "no UTF-8 locale";
  scan_result r = scan ("\"\u00e9\" {\u00e9} <\u00e9> a \u00e9\u00e9 b");
  // Restored right after the scan, before the checks, so the old locale is back whatever they
  // find.
  setlocale (LC_ALL, old.c_str ());
  // Four bytes in quotes take three columns, 1.1-1.4. The two invalid letters stand at 1.15 and
  // 1.16, so b starts at 1.18; counted in bytes it would be further right.
  EXPECT_EQ (r.toks, (tokens{"string \"\u00e9\" @1.1-1.4",
                            "{...} \"{\u00e9}\" @1.5-1.8",
                            "<tag> \u00e9 @1.9-1.12", "identifier a @1.13-1.14",
                            "identifier b @1.18-1.19",
                            "end of file @1.19-1.19"}));
  EXPECT_EQ (r.diagnostics,
             "g.y:1.15-16: error: invalid characters: '\u00e9\u00e9'\n");
}

// Runs of what the rules take one character at a time have the locations
// that the rules give: a sequence that a closer cuts short counts a column
// per byte, whatever the size of the input blocks.
TEST_F (ScanGram, RunsCountAsSingleCharacters)
{
  char const *saved = setlocale (LC_ALL, nullptr);
  std::string old = saved ? saved : "C";
  if (!setlocale (LC_ALL, "C.UTF-8"))
    GTEST_SKIP () << "no UTF-8 locale";
  // The first comment holds two bytes of a three-byte sequence. They count as two columns, so the
  // comment fills 1.1-1.6 and a stands at 1.8. The second comment holds a complete two-byte
  // letter, which takes one column: it fills 1.20-1.24 and b stands at 1.26.
  std::string text = "/*\xe4\xb8*/ a {\xe4\xb8} \"\xe4\xb8\" /*\xc3\xa9*/ b "
                     "{x\xf0\x9f\x98} c";
  std::vector<std::string> runs;
  // 8192 takes the text in one block; 1, 2 and 3 cut the sequences at different places, and the
  // columns must still come out the same.
  for (size_t block : {8192, 1, 2, 3})
    {
      scan_result r = scan (text, block);
      EXPECT_EQ (r.toks, (tokens{"identifier a @1.8-1.9",
                                "{...} \"{\xe4\xb8}\" @1.10-1.14",
                                "string \"\xe4\xb8\" @1.15-1.19",
                                "identifier b @1.26-1.27",
                                "{...} \"{x\xf0\x9f\x98}\" @1.28-1.34",
                                "identifier c @1.35-1.36",
                                "end of file @1.36-1.36"}))
        << "block " << block;
    }
  // The locale has to last through all the scans. The loop uses EXPECT and not ASSERT, so a
  // mismatch does not return before this line.
  setlocale (LC_ALL, old.c_str ());
}

// A line count that overflows inside a run of newlines warns at the
// newline that reached the limit.
TEST_F (ScanGram, OverflowInsideRuns)
{
  EXPECT_EQ (scan ("#line 2147483645\n\n\n\nx").diagnostics,
             "g.y:2147483646.1-2147483647.0: warning: line number overflow "
             "[-Wother]\n");
  // The same three newlines inside a comment, and below inside a prologue, to check that these
  // runs are counted in the same way.
  EXPECT_EQ (scan ("#line 2147483645\n/*\n\n\n*/x").diagnostics,
             "g.y:2147483646.1-2147483647.0: warning: line number overflow "
             "[-Wother]\n");
  EXPECT_EQ (scan ("#line 2147483645\n%{\n\n\n%}").diagnostics,
             "g.y:2147483646.1-2147483647.0: warning: line number overflow "
             "[-Wother]\n");
}

// The parser releases the text of a token after reading the next one as
// look-ahead: the look-ahead's text must survive the release and the
// texts scanned after it.
TEST_F (ScanGram, ReleaseKeepsLookAheadText)
{
  FILE *in = input_file ("%{A%} %{B%} %{C%} \"D\"");
  gram_in = in;
  current_file = uniqstr_new ("g.y");
  gram_scanner_initialize ();
  location loc;
  boundary_set (&loc.start, current_file, 1, 1);
  loc.end = loc.start;
  // Each token gets its own value, so that the text pointers of the earlier ones can still be
  // checked after the later calls.
  GRAM_STYPE a, b, c, d;
  // ASSERT, since code may only be read from the union when the token is of a kind that carries a
  // text.
  ASSERT_EQ (gram_lex (&a, &loc), GRAM_PROLOGUE);
  ASSERT_EQ (gram_lex (&b, &loc), GRAM_PROLOGUE);
  // Called with B already read, as the parser does with its look-ahead; B and the C scanned next
  // must both come through it.
  gram_scanner_last_string_free ();
  ASSERT_EQ (gram_lex (&c, &loc), GRAM_PROLOGUE);
  gram_scanner_last_string_free ();
  ASSERT_EQ (gram_lex (&d, &loc), GRAM_STRING);
  // The texts are compared after both releases but before gram_scanner_free, which ends the life
  // of the scanner's storage.
  EXPECT_STREQ (a.code, "A");
  EXPECT_STREQ (b.code, "B");
  EXPECT_STREQ (c.code, "C");
  EXPECT_STREQ (d.code, "D");
  gram_scanner_free ();
  fclose (in);
  gram_in = nullptr;
}

// Texts longer than the buffer, and tokens across many blocks.
TEST_F (ScanGram, LongTexts)
{
  std::string code (100000, 'x');
  std::string tag (50000, 'y');
  // The code and the tag are each longer than the larger block of 8192 bytes. The spaces before
  // "=" belong to the directive, so that single match runs over 20000 characters.
  std::string text = "{" + code + "}\n<" + tag + ">\n%name-prefix"
                     + std::string (20000, ' ') + "= a";
  for (size_t block : {1, 8192})
    {
      scan_result r = scan (text, block);
      // ASSERT guards the indexing below: code, tag, directive, identifier and end of file make
      // five.
      ASSERT_EQ (r.toks.size (), 5u);
      // 100000 letters and two braces end at column 100003. With EXPECT_TRUE on the comparison, a
      // failure does not print the two long strings.
      EXPECT_TRUE (r.toks[0] == "{...} \"{" + code + "}\" @1.1-1.100003");
      EXPECT_TRUE (r.toks[1] == "<tag> " + tag + " @2.1-2.50003");
      // The "=" is column 20013, so the match ends at 20014. The start is counted back from there
      // by the 12 characters of '%name-prefix', which gives 20002 and not 1.
      EXPECT_EQ (r.toks[2], "%name-prefix @3.20002-3.20014");
      EXPECT_EQ (r.toks[3], "identifier a @3.20015-3.20016");
    }
}

TEST_F (ScanGram, ScanTrace)
{
  // The flag is global and the trace goes to stderr, where scan captures it. It is cleared
  // straight after the scan, or the trace would appear in the diagnostics of later tests.
  gram__flex_debug = 1;
  scan_result r = scan ("a%?x");
  gram__flex_debug = 0;
  // After "%?" the x rules out a predicate, so the scanner backs up, takes "%" alone and then
  // reads "?" by itself, which gives two errors. The trace names the rules by their line in the
  // scanner source, so moving those rules means changing this text.
  EXPECT_EQ (r.diagnostics,
             "--(end of buffer or a NUL)\n"
             "--accepting rule at line 12 (\"a\")\n"
             "--accepting rule at line 30 (\"%\")\n"
             "--scanner backing up\n"
             "--accepting rule at line 26 (\"%\")\n"
             "g.y:1.2: error: invalid character: '%'\n"
             "--accepting rule at line 26 (\"?\")\n"
             "g.y:1.3: error: invalid character: '?'\n"
             "--(end of buffer or a NUL)\n"
             "--accepting rule at line 12 (\"x\")\n"
             "--EOF (start condition 4)\n"
             "--EOF (start condition 0)\n");
}

} // namespace
