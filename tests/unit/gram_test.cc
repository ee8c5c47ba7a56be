// The packed grammar's predicates, text and XML listings and trace dumps.
#include "gram.hh"

#include <gtest/gtest.h>

#include "reduce.hh"
#include "test_support.hh"

namespace
{
namespace ts = test_support;

// Checks how a small grammar is packed and how the listing functions show it, by comparing whole
// outputs with literal text. GramTest loads this grammar before each of its tests; some of them
// then mark rules as useless by changing global tables. The rules cover a precedence taken from a
// token, one set by %prec, an empty right-hand side and a string literal. The expected numbers and
// columns below follow from this exact text.
char const calc[] = "%token NUM\n"
                    "%left '+'\n"
                    "%%\n"
                    "e: e '+' e | NUM %prec '+' | %empty ;\n"
                    "f: \"str\" ;\n";

class GramTest : public GrammarTest
{
protected:
  void SetUp () override
  {
    // The base makes the tables that the load fills, so it goes first. A fatal failure in SetUp
    // makes the framework skip the test body.
    GrammarTest::SetUp ();
    ASSERT_EQ (ts::load (calc), "");
    ts::check_invariants ();
  }
  void TearDown () override
  {
    // A global raised by make_useless_in_grammar; left above zero, it would send the next test's
    // listings past the end of its rules.
    nuseless_productions = 0;
    GrammarTest::TearDown ();
  }

  // Rule R is treated as removed by the reduction: it must be the last.
  void make_useless_in_grammar (rule_number r)
  {
    // Removed rules sit right behind the kept ones, so moving the boundary can only remove the
    // last. For calc, nrules drops to 4 while its sum with nuseless_productions stays 5.
    ASSERT_EQ (r, nrules - 1);
    --nrules;
    ++nuseless_productions;
  }
};

TEST_F (GramTest, Encoding)
{
  // Tokens are numbered first: $end 0, error 1, $undefined 2, NUM 3, '+' 4 and "str" 5, then
  // $accept 6, e 7 and f 8. A rule ends with -1 minus its number, so rule 1 is 7 4 7 -2 and the
  // empty rule 3 is just -4.
  item_number const expected[] = {7, 0, -1, 7, 4, 7, -2, 3, -3, -4, 5, -5};
  ASSERT_EQ (nritems, sizeof expected / sizeof *expected);
  for (unsigned i = 0; i < nritems; ++i)
    EXPECT_EQ (ritem[i], expected[i]) << i;
  EXPECT_EQ (rule_rhs_length (&rules[1]), 3);
  EXPECT_EQ (rule_rhs_length (&rules[3]), 0);
  EXPECT_EQ (ritem_longest_rhs (), 3);
  // precsym comes from %prec alone, whereas prec falls back to the last token of the right-hand
  // side. Rule 3 has no token to fall back to.
  EXPECT_EQ (rules[2].precsym, rules[2].prec);
  EXPECT_STREQ (rules[1].prec->tag, "'+'");
  EXPECT_EQ (rules[1].precsym, nullptr);
  EXPECT_EQ (rules[3].prec, nullptr);
  EXPECT_EQ (item_number_as_rule_number (rule_number_as_item_number (7)), 7);
  EXPECT_TRUE (item_number_is_rule_number (-1));
  EXPECT_TRUE (item_number_is_symbol_number (0));
}

TEST_F (GramTest, TextListing)
{
  EXPECT_EQ (ts::printed (grammar_rules_print), "Grammar\n"
                                            "\n"
                                            "    0 $accept: e $end\n"
                                            "\n"
                                            "    1 e: e '+' e\n"
                                            "    2  | NUM\n"
                                            "    3  | %empty\n"
                                            "\n"
                                            "    4 f: \"str\"\n"
                                            "\n"
                                            "\n");
  make_useless_in_grammar (4);
  // Rule 4 now lies at index nrules, past the kept rules, and this listing still reaches it; the
  // plain listing below stops before it.
  EXPECT_EQ (ts::printed ([] (FILE *f) {
               grammar_rules_partial_print (f, "Useless",
                                            rule_useless_in_grammar_p);
             }),
             "Useless\n\n    4 f: \"str\"\n\n\n");
  EXPECT_EQ (ts::printed (grammar_rules_print).find ("f:"), std::string::npos);
}

TEST_F (GramTest, FilterKeepingNothingPrintsNothing)
{
  EXPECT_EQ (ts::printed ([] (FILE *f) {
               grammar_rules_partial_print (f, "Useless",
                                            rule_useless_in_parser_p);
             }),
             "");
}

TEST_F (GramTest, UselessInParser)
{
  // The flag alone does not decide: with nrules at 4, rule 2 is still inside the kept rules and
  // counts, while rule 4 is outside and does not.
  rules[2].useful = false;
  rules[4].useful = false;
  make_useless_in_grammar (4);
  EXPECT_TRUE (rule_useless_in_parser_p (&rules[2]));
  EXPECT_FALSE (rule_useless_in_parser_p (&rules[4]));
  EXPECT_EQ (ts::printed ([] (FILE *f) {
               grammar_rules_partial_print (
                 f, "Rules useless in parser due to conflicts",
                 rule_useless_in_parser_p);
             }),
             "Rules useless in parser due to conflicts\n\n"
             "    2 e: NUM\n\n\n");
  // Rules beyond nrules were reported by the reduction already.
  std::string err = test_support::stderr_of ([&] {
    grammar_rules_useless_report ("rule useless in parser due to conflicts");
  });
  // Columns 14 to 26 run from NUM to the '+' after %prec, because the rule's location includes the
  // %prec symbol. The stored end column is 27, one past the last character.
  EXPECT_EQ (err,
             "fixture.y:4.14-26: warning: rule useless in parser due to"
             " conflicts [-Wother]\n");
}

TEST_F (GramTest, XmlListing)
{
  rules[3].useful = false;
  make_useless_in_grammar (4);
  // Rule 4 is useless by its place past nrules, as its flag is still true. percent_prec appears
  // for rule 2 but not for rule 1, whose precedence comes from its own '+'.
  EXPECT_EQ (ts::printed ([] (FILE *f) { grammar_rules_print_xml (f, 1); }),
             "    <rules>\n"
             "      <rule number=\"0\" usefulness=\"useful\">\n"
             "        <lhs>$accept</lhs>\n"
             "        <rhs>\n"
             "          <symbol>e</symbol>\n"
             "          <symbol>$end</symbol>\n"
             "        </rhs>\n"
             "      </rule>\n"
             "      <rule number=\"1\" usefulness=\"useful\">\n"
             "        <lhs>e</lhs>\n"
             "        <rhs>\n"
             "          <symbol>e</symbol>\n"
             "          <symbol>'+'</symbol>\n"
             "          <symbol>e</symbol>\n"
             "        </rhs>\n"
             "      </rule>\n"
             "      <rule number=\"2\" usefulness=\"useful\""
             " percent_prec=\"'+'\">\n"
             "        <lhs>e</lhs>\n"
             "        <rhs>\n"
             "          <symbol>NUM</symbol>\n"
             "        </rhs>\n"
             "      </rule>\n"
             "      <rule number=\"3\" usefulness=\"useless-in-parser\">\n"
             "        <lhs>e</lhs>\n"
             "        <rhs>\n"
             "          <empty/>\n"
             "        </rhs>\n"
             "      </rule>\n"
             "      <rule number=\"4\" usefulness=\"useless-in-grammar\">\n"
             "        <lhs>f</lhs>\n"
             "        <rhs>\n"
             "          <symbol>&quot;str&quot;</symbol>\n"
             "        </rhs>\n"
             "      </rule>\n"
             "    </rules>\n");
  rule_number saved = nrules;
  // The listing covers kept and removed rules, so both counts must be zero to get the short
  // element.
  nrules = nuseless_productions = 0;
  EXPECT_EQ (ts::printed ([] (FILE *f) { grammar_rules_print_xml (f, 0); }),
             "  <rules/>\n");
  nrules = saved;
}

TEST_F (GramTest, Dumps)
{
  EXPECT_EQ (ts::printed (ritem_print), "RITEM\n"
                                    "  e  $end  (rule 0)\n"
                                    "  e  '+'  e  (rule 1)\n"
                                    "  NUM  (rule 2)\n"
                                    "  (rule 3)\n"
                                    "  \"str\"  (rule 4)\n"
                                    "\n\n");
  // A Ritem range leaves out the closing rule number. The empty rule 3 starts at 9 with length 0,
  // so it ends at 9 + 0 - 1 = 8. Rule 2 gets level 1 and associativity 2 through its %prec.
  EXPECT_EQ (
    ts::printed ([] (FILE *f) { grammar_dump (f, "Reduced Grammar"); }),
    "Reduced Grammar\n"
    "\n"
    "ntokens = 6, nvars = 3, nsyms = 9, nrules = 5, nritems = 12\n"
    "\n"
    "Variables\n"
    "---------\n"
    "\n"
    "Value  Sprec  Sassoc  Tag\n"
    "    6      0       0  $accept\n"
    "    7      0       0  e\n"
    "    8      0       0  f\n"
    "\n\n"
    "Rules\n"
    "-----\n"
    "\n"
    "Num (Prec, Assoc, Useful, Ritem Range) Lhs -> Rhs (Ritem range) [Num]\n"
    "  0 ( 0,  0,  1,  0- 1)    6 ->   7   0  [0]\n"
    "  1 ( 1,  2,  1,  3- 5)    7 ->   7   4   7  [1]\n"
    "  2 ( 1,  2,  1,  7- 7)    7 ->   3  [2]\n"
    "  3 ( 0,  0,  1,  9- 8)    7 ->  [3]\n"
    "  4 ( 0,  0,  1, 10-10)    8 ->   5  [4]\n"
    "\n\n"
    "Rules interpreted\n"
    "-----------------\n"
    "\n"
    "0      $accept: e $end\n"
    "1      e: e '+' e\n"
    "2      e: NUM\n"
    "3      e: %empty\n"
    "4      f: \"str\"\n"
    "\n\n");
}

// A group is judged between kept rules: skipped rules of another
// left-hand side between two kept ones do not break it.
TEST_F (GrammarTest, GroupsAcrossSkippedRules)
{
  // The plain fixture is used so that calc is not in the tables. Rule 0 is added by the loader, so
  // these are rules 1, 2 and 3, and dropping 2 brings both rules of e together.
  ASSERT_EQ (ts::load ("%%\ne: 'a' ; f: 'b' ; e: 'c' ;"), "");
  EXPECT_EQ (ts::printed ([] (FILE *f) {
               grammar_rules_partial_print (f, "T", [] (rule const *r) {
                 return r->number != 2;
               });
             }),
             "T\n\n"
             "    0 $accept: e $end\n"
             "\n"
             "    1 e: 'a'\n"
             "    3  | 'c'\n"
             "\n\n");
}
} // namespace
