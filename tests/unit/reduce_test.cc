// Tests of the reduction: which nonterminals and rules are useless, the
// diagnostics, the renumbering, the report sections and the trace.
#include "reduce.hh"

#include <gtest/gtest.h>

#include <string>

#include "system.hh"
#include "test_support.hh"

namespace
{
namespace ts = test_support;

// The useful nonterminals, " / ", the useless ones.
std::string
nonterminals_summary ()
{
  std::string res;
  for (symbol_number i = ntokens; i < nsyms + nuseless_nonterminals; ++i)
    res += std::string (i == nsyms ? " / " : i == ntokens ? "" : " ")
           + symbols[i]->tag;
  if (!nuseless_nonterminals)
    res += " /";
  return res;
}

// "number/user_number lhs: rhs" for every rule, useless ones included.
std::string
rules_summary ()
{
  return ts::printed ([] (FILE *out) {
    for (rule_number r = 0; r < nrules + nuseless_productions; ++r)
      {
        fprintf (out, "%s%d/%d %s:", r ? "; " : "", rules[r].number,
                 rules[r].user_number, rules[r].lhs->tag);
        rule_rhs_print (&rules[r], out);
      }
  });
}

struct reduce_case
{
  char const *grammar;
  char const *diagnostics;
  char const *nonterminals;
  char const *rules;
  char const *report;
};

reduce_case const reduce_cases[] = {
  // Nothing useless: no warning, no renumbering; a token named only by a
  // %prec is used, the predefined tokens are never listed.
  {"%token a b c d e\n"
   "%%\n"
   "S: a S b | %empty | c %prec d;\n",
   "",
   "$accept S /",
   "0/0 $accept: S $end; 1/1 S: a S b; 2/2 S: %empty; 3/3 S: c",
   "Terminals unused in grammar\n\n   e\n\n\n"},
  // A nonproductive nonterminal numbered before a useful one: the useful
  // nonterminals and rules move up, each group in its order.
  {"%token a z\n"
   "%%\n"
   "S: B | C;\n"
   "B: B a;\n"
   "C: a;\n",
   "quarn: warning: 1 nonterminal useless in grammar [-Wother]\n"
   "quarn: warning: 2 rules useless in grammar [-Wother]\n"
   "fixture.y:3.4: warning: nonterminal useless in grammar: B [-Wother]\n"
   "fixture.y:3.4: warning: rule useless in grammar [-Wother]\n"
   "fixture.y:4.4-6: warning: rule useless in grammar [-Wother]\n",
   "$accept S C / B",
   "0/0 $accept: S $end; 1/2 S: C; 2/4 C: a; 3/1 S: B; 4/3 B: B a",
   "Nonterminals useless in grammar\n\n   B\n\n\n"
   "Terminals unused in grammar\n\n   z\n\n\n"
   "Rules useless in grammar\n\n    3 S: B\n\n    4 B: B a\n\n\n"},
  // A nonproductive B makes C, productive, inaccessible; U is
  // inaccessible, and b, used only by U, is unused.
  {"%token a b\n"
   "%%\n"
   "S: a | B C;\n"
   "B: B a;\n"
   "C: a;\n"
   "U: b;\n",
   "quarn: warning: 3 nonterminals useless in grammar [-Wother]\n"
   "quarn: warning: 4 rules useless in grammar [-Wother]\n"
   "fixture.y:3.8: warning: nonterminal useless in grammar: B [-Wother]\n"
   "fixture.y:3.10: warning: nonterminal useless in grammar: C [-Wother]\n"
   "fixture.y:6.1: warning: nonterminal useless in grammar: U [-Wother]\n"
   "fixture.y:3.8-10: warning: rule useless in grammar [-Wother]\n"
   "fixture.y:4.4-6: warning: rule useless in grammar [-Wother]\n"
   "fixture.y:5.4: warning: rule useless in grammar [-Wother]\n"
   "fixture.y:6.4: warning: rule useless in grammar [-Wother]\n",
   "$accept S / B C U",
   "0/0 $accept: S $end; 1/1 S: a; 2/2 S: B C; 3/3 B: B a; 4/4 C: a;"
   " 5/5 U: b",
   "Nonterminals useless in grammar\n\n   B\n   C\n   U\n\n\n"
   "Terminals unused in grammar\n\n   b\n\n\n"
   "Rules useless in grammar\n\n    2 S: B C\n\n    3 B: B a\n\n"
   "    4 C: a\n\n    5 U: b\n\n\n"},
  // A nonterminal only named by a %destructor was warned about already:
  // it is counted but not named again; no rule is useless.
  {"%token a\n"
   "%destructor {free} X\n"
   "%%\n"
   "S: a;\n",
   "fixture.y:2.20: warning: symbol X is used, but is not defined as a token"
   " and has no rules [-Wother]\n"
   "quarn: warning: 1 nonterminal useless in grammar [-Wother]\n",
   "$accept S / X",
   "0/0 $accept: S $end; 1/1 S: a",
   "Nonterminals useless in grammar\n\n   X\n\n\n"},
};

class ReduceTest : public AnalysisTest,
                   public testing::WithParamInterface<reduce_case>
{
};

TEST_P (ReduceTest, Reduces)
{
  reduce_case const &c = GetParam ();
  EXPECT_EQ (ts::run_grammar (c.grammar, ts::phase_reduce),
             c.diagnostics);
  ts::check_reduced_grammar ();
  EXPECT_EQ (nonterminals_summary (), c.nonterminals);
  EXPECT_EQ (rules_summary (), c.rules);
  EXPECT_EQ (ts::printed (reduce_output), c.report);
}

INSTANTIATE_TEST_SUITE_P (Grammars, ReduceTest,
                          testing::ValuesIn (reduce_cases));

TEST_F (AnalysisTest, ReducePredicatesFollowTheRenumbering)
{
  ts::run_grammar (reduce_cases[1].grammar, ts::phase_reduce);
  std::string unused, useless;
  for (symbol_number i = 0; i < ntokens; ++i)
    if (reduce_token_unused_in_grammar (i))
      unused += symbols[i]->tag;
  for (symbol_number i = ntokens; i < nsyms + nuseless_nonterminals; ++i)
    if (reduce_nonterminal_useless_in_grammar (i))
      useless += symbols[i]->tag;
  EXPECT_EQ (unused, "z");
  EXPECT_EQ (useless, "B");
  EXPECT_EQ (nuseless_nonterminals, 1);
  EXPECT_EQ (nuseless_productions, 2);
}

TEST_F (AnalysisTest, ReduceFreeResetsTheCounts)
{
  ts::run_grammar (reduce_cases[2].grammar, ts::phase_reduce);
  reduce_free ();
  EXPECT_EQ (nuseless_nonterminals, 0);
  EXPECT_EQ (nuseless_productions, 0);
}

TEST_F (AnalysisTest, ReduceTraceDumpsTheReducedGrammar)
{
  trace_flag = trace_grammar;
  std::string err = ts::run_grammar (reduce_cases[1].grammar,
                                     ts::phase_reduce);
  EXPECT_NE (err.find ("Reduced Grammar\n\n"
                       "ntokens = 5, nvars = 3, nsyms = 8, nrules = 3,"
                       " nritems = 7\n\n"),
             std::string::npos)
    << err;
  std::string last = "reduced fixture.y defines 5 terminals, 3 nonterminals,"
                     " and 3 productions.\n";
  ASSERT_GE (err.size (), last.size ());
  EXPECT_EQ (err.substr (err.size () - last.size ()), last);
}

TEST_F (AnalysisTest, ReduceTraceIsSilentWithoutUselessSymbols)
{
  trace_flag = trace_grammar;
  EXPECT_EQ (ts::run_grammar (reduce_cases[0].grammar, ts::phase_reduce),
             "");
}

// STR as an extended regular expression that matches only itself.
std::string
regex_quote (std::string const &str)
{
  std::string res = "^";
  for (char c : str)
    {
      if (strchr ("\\^$.|?*+()[]{}", c))
        res += '\\';
      res += c;
    }
  return res + "$";
}

TEST_F (AnalysisTest, StartSymbolWithoutSentenceIsFatal)
{
  EXPECT_EQ (ts::load ("%token a\n%%\nS: S a;\n"), "");
  EXPECT_EXIT (reduce_grammar (), testing::ExitedWithCode (1),
               regex_quote (
                 "quarn: warning: 2 nonterminals useless in grammar"
                 " [-Wother]\n"
                 "quarn: warning: 2 rules useless in grammar [-Wother]\n"
                 "fixture.y:3.1: fatal error: start symbol S does not"
                 " derive any sentence\n"));
}
} // namespace
