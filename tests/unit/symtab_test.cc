// Symbol declarations, redeclarations, token numbering and translations,
// built through the functions that the grammar parser calls.
#include "symtab.hh"

#include <gtest/gtest.h>

#include "test_support.hh"

namespace
{
namespace ts = test_support;

// One row is one grammar, with everything it reports and the numbers its symbols end up with. Both
// texts are compared in full, so a row must list the diagnostics in the order they are issued.
struct declaration_case
{
  // Also the source of the test's name, so two rows must still differ once other characters have
  // become underscores.
  char const *name;
  char const *warnings;  // -W words, or null
  char const *grammar;
  // Empty when the grammar must be accepted silently.
  char const *diagnostics;
  // Symbols after packing (see symbols_summary); null when not packed.
  char const *summary;
};

// Tokens are listed with their user numbers before the bar, nonterminals after it. error takes 256
// unless the grammar gives that number away, in which case it moves to 257. Tokens without a
// number continue after the highest one in use: with A at 300, $undefined gets 301. A character
// literal has its own code, so 'x' is 120. Errors in the declarations themselves leave no summary,
// whereas clashes found later, such as two tokens with number 300, still let the symbols be
// packed.
declaration_case const declaration_cases[] = {
  {"plain tokens", nullptr, "%token A B\n%%\na: A B;", "",
   "$end=0 error=256 $undefined=257 A=258 B=259 | $accept a"},
  {"256 given", nullptr, "%token A 256 B\n%%\na: A B;", "",
   "$end=0 error=257 $undefined=258 A=256 B=259 | $accept a"},
  {"character literals", nullptr, "%token B\n%%\na: 'x' B;", "",
   "$end=0 error=256 $undefined=257 B=258 'x'=120 | $accept a"},
  {"end token", nullptr, "%token END 0 A\n%%\na: A END;", "",
   "END=0 error=256 $undefined=257 A=258 | $accept a"},
  {"end token after others", nullptr,
   "%token END A B\n%token END 0\n%%\na: A B END;",
   "fixture.y:2.8-10: warning: symbol END redeclared [-Wother]\n",
   "END=0 error=256 $undefined=257 A=258 B=259 | $accept a"},
  {"end token given to a paired identifier", nullptr,
   "%token END \"end\" A\n%token END 0\n%%\na: A END;",
   "fixture.y:2.8-10: warning: symbol END redeclared [-Wother]\n",
   "\"end\"=0 error=256 $undefined=257 A=258 | $accept a"},
  {"two end tokens", nullptr, "%token A 0\n%token B 0\n%%\na: A B;",
   "fixture.y:2.8: error: user token number 0 redeclaration for B\n"
   "fixture.y:1.8:     previous declaration for A\n",
   "A=0 error=256 $undefined=257 B=0 | $accept a"},
  {"alias", nullptr, "%token A \"a\" B\n%%\na: A \"a\" B;", "",
   "$end=0 error=256 $undefined=257 \"a\"=258 B=259 | $accept a"},
  {"alias with number", nullptr, "%token A 300 \"a\"\n%%\na: \"a\";", "",
   "$end=0 error=256 $undefined=301 \"a\"=300 | $accept a"},
  {"duplicate user number, the later name sorts first", nullptr,
   "%token Z 300\n%token A 300\n%%\na: Z A;",
   "fixture.y:2.8: error: user token number 300 redeclaration for A\n"
   "fixture.y:1.8:     previous declaration for Z\n",
   "$end=0 error=256 $undefined=301 Z=300 A=300 | $accept a"},
  {"redefined user number", nullptr, "%token A 5\n%token A 7\n%%\na: A;",
   "fixture.y:2.8: warning: symbol A redeclared [-Wother]\n"
   "fixture.y:2.10: error: redefining user token number of A\n",
   nullptr},
  {"nonterminal with a number", nullptr, "%nterm a 5\n%%\na: 'x';",
   "fixture.y:1.10: error: nonterminals cannot be given a token number\n",
   nullptr},
  {"nonterminal with an alias", nullptr, "%nterm a \"a\"\n%%\na: 'x';",
   "fixture.y:1.8-12: error: nonterminals cannot be given a string alias\n",
   nullptr},
  {"literal used twice", nullptr, "%token A \"a\"\n%token B \"a\"\n%%\na: A B;",
   "fixture.y:2.8-12: warning: symbol \"a\" used more than once as a literal"
   " string [-Wother]\n",
   "$end=0 error=256 $undefined=257 \"a\"=258 B=259 | $accept a"},
  {"two literals", nullptr, "%token A \"a\"\n%token A \"b\"\n%%\na: A;",
   "fixture.y:2.8: warning: symbol A redeclared [-Wother]\n"
   "fixture.y:2.8-12: warning: symbol A given more than one literal string"
   " [-Wother]\n",
   "$end=0 error=256 $undefined=257 \"a\"=258 \"b\"=259 | $accept a"},
  {"type twice", nullptr, "%type <t> a\n%type <u> a\n%%\na: 'x';",
   "fixture.y:2.7-9: error: %type redeclaration for a\n"
   "fixture.y:1.7-9:     previous declaration\n",
   nullptr},
  {"precedence twice", nullptr,
   "%left '+'\n%right '+'\n%%\ne: e '+' e | 'x';",
   "fixture.y:2.1-6: error: %right redeclaration for '+'\n"
   "fixture.y:1.1-5:     previous declaration\n",
   nullptr},
  {"token then nonterminal", nullptr, "%token A\n%nterm A\n%%\na: A;",
   "fixture.y:2.8: error: symbol A redefined\n", nullptr},
  {"token twice", nullptr, "%token A\n%token A\n%%\na: A;",
   "fixture.y:2.8: warning: symbol A redeclared [-Wother]\n",
   "$end=0 error=256 $undefined=257 A=258 | $accept a"},
  {"destructor twice", nullptr,
   "%token A\n%destructor {x} A\n%destructor {y} A\n%%\na: A;",
   "fixture.y:3.13-15: error: %destructor redeclaration for A\n"
   "fixture.y:2.13-15:     previous declaration\n",
   nullptr},
  {"printer twice for a tag", nullptr,
   "%token <t> A\n%printer {x} <t>\n%printer {y} <t>\n%destructor {z} <t>"
   "\n%%\na: A;",
   "fixture.y:3.10-12: error: %printer redeclaration for <t>\n"
   "fixture.y:2.10-12:     previous declaration\n",
   nullptr},
  {"dashes", "yacc", "%token a-b\n%%\nx: a-b \"c-d\";",
   "fixture.y:1.8-10: warning: POSIX Yacc forbids dashes in symbol names:"
   " a-b [-Wyacc]\n",
   "$end=0 error=256 $undefined=257 a-b=258 \"c-d\"=259 | $accept x"},
  {"dashes by default", nullptr, "%token a-b\n%%\nx: a-b;", "",
   "$end=0 error=256 $undefined=257 a-b=258 | $accept x"},
  {"only in a printer list", nullptr, "%printer {p} X\n%%\na: 'x';",
   "fixture.y:1.14: warning: symbol X is used, but is not defined as a"
   " token and has no rules [-Wother]\n",
   "$end=0 error=256 $undefined=257 'x'=120 | $accept a X"},
  {"only in a right-hand side", nullptr, "%%\na: Y X;",
   "fixture.y:2.6: error: symbol X is used, but is not defined as a token"
   " and has no rules\n"
   "fixture.y:2.4: error: symbol Y is used, but is not defined as a token"
   " and has no rules\n",
   "$end=0 error=256 $undefined=257 | $accept a X Y"},
  {"destructor for a tag of no symbol", nullptr,
   "%destructor {d} <t>\n%%\na: 'x';",
   "fixture.y:1.17-19: warning: type <t> is used, but is not associated to"
   " any symbol [-Wother]\n",
   "$end=0 error=256 $undefined=257 'x'=120 | $accept a"},
  {"tags in byte order", nullptr, "%destructor {d} <b> <a>\n%%\na: 'x';",
   "fixture.y:1.21-23: warning: type <a> is used, but is not associated to"
   " any symbol [-Wother]\n"
   "fixture.y:1.17-19: warning: type <b> is used, but is not associated to"
   " any symbol [-Wother]\n",
   "$end=0 error=256 $undefined=257 'x'=120 | $accept a"},
  {"useless destructor for a tag", nullptr,
   "%token <t> A\n%destructor {d} A <t>\n%%\na: A;",
   "fixture.y:2.19-21: warning: useless %destructor for type <t> [-Wother]\n",
   "$end=0 error=256 $undefined=257 A=258 | $accept a"},
  {"default destructors", nullptr,
   "%token <t> A\n%type <t> a\n%destructor {d} <*> <>\n%%\na: A;",
   "fixture.y:3.21-22: warning: useless %destructor for type <> [-Wother]\n",
   "$end=0 error=256 $undefined=257 A=258 | $accept a"},
  {"pair typed differently", nullptr,
   "%token A \"a\"\n%type <t> \"a\"\n%type <u> A\n%%\na: A;",
   "fixture.y:2.7-9: error: %type redeclaration for A\n"
   "fixture.y:3.7-9:     previous declaration\n",
   "$end=0 error=256 $undefined=257 \"a\"=258 | $accept a"},
};

class DeclarationTest : public GrammarTest,
                        public testing::WithParamInterface<declaration_case>
{
};

TEST_P (DeclarationTest, DiagnosticsAndNumbers)
{
  declaration_case const &c = GetParam ();
  // This must come before the grammar is read. The same dashes pass without a diagnostic in the
  // row that leaves the warnings at their default.
  if (c.warnings)
    warnings_argmatch (const_cast<char *> (c.warnings));
  EXPECT_EQ (ts::load (c.grammar), c.diagnostics);
  if (!c.summary)
    {
      // A null summary means that the run stopped before packing, so there is no symbol table to
      // summarize.
      EXPECT_EQ (symbols, nullptr);
      return;
    }
  // Stops the test here on null, since the summary is built from the packed symbols.
  ASSERT_NE (symbols, nullptr);
  EXPECT_EQ (ts::symbols_summary (), c.summary);
  // A grammar that drew complaints may leave an inconsistent table; in the duplicate number row, Z
  // and A both keep 300.
  if (complaint_status == status_none)
    ts::check_invariants ();
}

INSTANTIATE_TEST_SUITE_P (
  Symtab, DeclarationTest, testing::ValuesIn (declaration_cases),
  [] (testing::TestParamInfo<declaration_case> const &info) {
    // GoogleTest takes just letters, digits and underscores in a parameter name, so "256 given"
    // becomes "256_given".
    std::string res;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char const *p = info.param.name; *p; ++p)
      res += isalnum ((unsigned char) *p) ? *p : '_';
    return res;
  });

// The first value stays; the class and the user number are replaced.
TEST_F (GrammarTest, RedeclarationKeepsTheFirstValue)
{
  // The diagnostics are ignored, as the table above covers their texts. What counts here is the
  // state each symbol is left in after a rejected or repeated declaration.
  ts::load ("%type <t> a\n%type <u> a\n%left '+'\n%right '+'\n"
            "%token A 5\n%token A 7\n%token C\n%nterm C\n"
            "%destructor {x} A\n%destructor {y} A\n%%\na: 'x';");
  symbol *a = symbol_get ("a", empty_location);
  EXPECT_STREQ (a->type_name, "t");
  symbol *plus = symbol_get ("'+'", empty_location);
  // Both parts of the precedence come from %left; the later %right changes neither the level nor
  // the associativity.
  EXPECT_EQ (plus->prec, 1);
  EXPECT_EQ (plus->assoc, left_assoc);
  symbol *A = symbol_get ("A", empty_location);
  // The number is overwritten although redefining it is reported as an error.
  EXPECT_EQ (A->user_token_number, 7);
  EXPECT_STREQ (A->props[destructor].code, "{x}");
  symbol *C = symbol_get ("C", empty_location);
  EXPECT_EQ (C->class_, nterm_sym);
}

TEST_F (GrammarTest, PairHalvesAreReconciled)
{
  // Each property is given to one half of a pair: the type to "a", the destructor to A and the
  // precedence to "b". The checks below then read it from the other half.
  EXPECT_EQ (ts::load ("%token A \"a\" B \"b\"\n%type <t> \"a\"\n"
                       "%destructor {d} A\n%left \"b\"\n%%\na: A B;"),
             "");
  symbol *A = symbol_get ("A", empty_location);
  symbol *a = symbol_get ("\"a\"", empty_location);
  EXPECT_STREQ (A->type_name, "t");
  EXPECT_STREQ (a->props[destructor].code, "{d}");
  // Both halves stand for one grammar symbol and so share a symbol number.
  EXPECT_EQ (A->number, a->number);
  // The identifier half holds this marker in place of a number; the real user number is kept in
  // the string half.
  EXPECT_EQ (A->user_token_number, USER_NUMBER_HAS_STRING_ALIAS);
  symbol *B = symbol_get ("B", empty_location);
  EXPECT_EQ (B->prec, 1);
  EXPECT_EQ (B->assoc, left_assoc);
  ts::check_invariants ();
}

TEST_F (GrammarTest, IdentifierOfToken)
{
  ts::load ("%token A \"a\" B\n%%\na: A B 'c' \"d\";");
  // Asked for the string half, the function gives the name of the identifier paired with it.
  EXPECT_STREQ (symbol_id_get (symbol_get ("\"a\"", empty_location)), "A");
  EXPECT_STREQ (symbol_id_get (symbol_get ("B", empty_location)), "B");
  EXPECT_STREQ (symbol_id_get (errtoken), "error");
  // Without a usable identifier the result is null. This goes for $end, for a character literal
  // and for a string that has no paired name.
  EXPECT_EQ (symbol_id_get (endtoken), nullptr);
  EXPECT_EQ (symbol_id_get (symbol_get ("'c'", empty_location)), nullptr);
  EXPECT_EQ (symbol_id_get (symbol_get ("\"d\"", empty_location)), nullptr);
  // The identifier half of a pair must not be passed in. Its user number is just the marker, and
  // the assertion rejects it.
  EXPECT_DEATH (symbol_id_get (symbol_get ("A", empty_location)),
                "sym->user_token_number != USER_NUMBER_HAS_STRING_ALIAS");
}

TEST_F (GrammarTest, MidRuleSymbols)
{
  // No grammar is read in this test, so the counter in the names starts at 1.
  symbol *d1 = dummy_symbol_get (ts::fixture_location (1, 1, 2));
  symbol *d2 = dummy_symbol_get (ts::fixture_location (1, 3, 4));
  EXPECT_STREQ (d1->tag, "$@1");
  EXPECT_STREQ (d2->tag, "$@2");
  EXPECT_EQ (d1->class_, nterm_sym);
  // Nothing has been packed yet, so these numbers do not follow on from the tokens; the first
  // mid-rule symbol gets 1 and the next one 2.
  EXPECT_EQ (d1->number, 1);
  EXPECT_EQ (d2->number, 2);
  EXPECT_EQ (d1->status, undeclared);
  EXPECT_TRUE (symbol_is_dummy (d1));
  // The test goes by the name: "@3" counts although it was made as an ordinary symbol, while
  // "$accept" shows that a leading dollar sign alone is not enough.
  EXPECT_TRUE (symbol_is_dummy (symbol_get ("@3", empty_location)));
  EXPECT_FALSE (symbol_is_dummy (symbol_get ("$accept", empty_location)));
  EXPECT_FALSE (symbol_is_dummy (symbol_get ("a", empty_location)));
}

// The packed symbol named TAG.  The symbol table knows a symbol by the
// name it was made with, so a mid-rule symbol that packing renames "@N"
// is found in `symbols' only.
symbol *
packed_symbol (char const *tag)
{
  for (symbol_number i = 0; i < nsyms; ++i)
    if (STREQ (symbols[i]->tag, tag))
      return symbols[i];
  // The failure is recorded without ending the test, so a valid symbol is returned for the caller
  // to go on with instead of null.
  ADD_FAILURE () << "no symbol " << tag;
  return errtoken;
}

// The <*> and <> code serves neither "$..." names nor "error".
TEST_F (GrammarTest, DefaultCodeFallBack)
{
  // The first mid-rule action sets its value, which names it "@1"; the
  // second one is "$@2".  V has a type without code.
  ts::load ("%token <t> T U\n%nterm <v> V\n%destructor {own} U\n"
            "%destructor {typed} <t>\n%destructor {star} <*>\n"
            "%destructor {none} <>\n%%\n"
            "a: T U 'x' | {$<t>$ = 0;} V | {} a;\nV: %empty;\n");
  // V has the type <v>, for which there is no code, so its lookup has to go one step further, to
  // <*>.
  symbol *typed = packed_symbol ("V");
  struct
  {
    char const *tag;
    // The search goes from the symbol's own code to that of its type, then to <*> for a typed
    // symbol or <> for an untyped one. U has the type <t> as well, but its own {own} wins over
    // {typed}; T falls back to {typed}, and 'x' has no type and gets {none}.
    char const *code;  // null: code_props_none
  } const cases[] = {
    {"U", "{own}"},       {"T", "{typed}"}, {"'x'", "{none}"},
    {"a", "{none}"},      {"@1", "{none}"}, {"$@2", nullptr},
    {"$undefined", nullptr}, {"error", nullptr},
  };
  for (auto const &c : cases)
    {
      symbol *s = packed_symbol (c.tag);
      code_props const *p = symbol_code_props_get (s, destructor);
      if (c.code)
        EXPECT_STREQ (p->code, c.code) << c.tag;
      else
        EXPECT_EQ (p, &code_props_none) << c.tag;
      // The grammar has no %printer, so every symbol in the table ends at the shared empty entry
      // for that kind of code.
      EXPECT_EQ (symbol_code_props_get (s, printer), &code_props_none);
    }
  semantic_type *star = semantic_type_get ("*", nullptr);
  // Comparing addresses shows that the entry of <*> itself is returned, not a copy with equal
  // text.
  EXPECT_EQ (symbol_code_props_get (typed, destructor),
             &star->props[destructor]);
}

TEST_F (GrammarTest, FatalErrors)
{
  // The statement runs in a child process, so its exit does not end the test program.
  EXPECT_EXIT (ts::read ("%start A\n%token A\n%%\na: A;"),
               testing::ExitedWithCode (1),
               "fixture.y:1.8: fatal error: the start symbol A is a token\n");
  // Raising the counter to its maximum makes the next new symbol exceed the limit without creating
  // two billion of them first.
  nsyms = SYMBOL_NUMBER_MAXIMUM;
  EXPECT_EXIT (symbol_get ("A", empty_location), testing::ExitedWithCode (1),
               "fatal error: too many symbols in input grammar \\(limit is"
               " 2147483647\\)\n");
}

// The tags of the diagnostics in TEXT, in order.
std::string
tags_of (std::string const &text)
{
  std::string res;
  // Each step takes the text from one '<' up to and including the next '>'. The result has no
  // separators, so warnings about <a> and then <b> give "<a><b>".
  for (size_t i = text.find ('<'); i != std::string::npos;
       i = text.find ('<', i + 1))
    res += text.substr (i, text.find ('>', i) - i + 1);
  return res;
}

TEST_F (GrammarTest, TraversalDoesNotDependOnCreationOrder)
{
  EXPECT_EQ (tags_of (ts::load ("%destructor {d} <zz> <a> <m>\n%%\na: 'x';")),
             "<a><m><zz>");
  // The first grammar's tags must be gone before the second load, or they would already exist and
  // the new creation order would have no effect.
  ts::run_release ();
  ts::run_setup ();
  EXPECT_EQ (tags_of (ts::load ("%destructor {d} <m> <a> <zz>\n%%\na: 'x';")),
             "<a><m><zz>");
}

TEST_F (GrammarTest, Printer)
{
  std::string text = ts::printed ([] (FILE *f) {
    // A null symbol has to be printable as well, and gives "<NULL>".
    symbol_print (nullptr, f);
    fputc ('|', f);
    symbol *s = symbol_get ("A", empty_location);
    symbol_print (s, f);
    fputc ('|', f);
    // The fields are set directly after the plain print, so the two outputs for A differ just by
    // the type and the printer. The destructor stays unset and is left out.
    s->type_name = uniqstr_new ("t");
    code_props_symbol_action_init (&s->props[printer], "{p}", empty_location);
    symbol_print (s, f);
  });
  // The inner braces belong to the code itself, the outer ones are added by the printer.
  EXPECT_STREQ (text.c_str (), "<NULL>|A|A type_name { t } printer { {p} }");
  EXPECT_STREQ (code_props_type_string (destructor), "%destructor");
  EXPECT_STREQ (code_props_type_string (printer), "%printer");
}
} // namespace
