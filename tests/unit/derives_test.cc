// Tests of the rules of each nonterminal and of the nullable nonterminals,
// over reduced grammars.
#include "derives.hh"

#include <gtest/gtest.h>

#include <string>

#include "nullable.hh"
#include "test_support.hh"

namespace
{
namespace ts = test_support;

// "A: 1 2; B: 3" with the rule numbers of each nonterminal's list.
std::string
derives_summary ()
{
  std::string res;
  for (symbol_number i = ntokens; i < nsyms; ++i)
    {
      res += std::string (i == ntokens ? "" : "; ") + symbols[i]->tag + ":";
      for (rule **rp = derives[i - ntokens]; *rp; ++rp)
        res += " " + std::to_string ((*rp)->number);
    }
  return res;
}

std::string
nullable_summary ()
{
  std::string res;
  for (symbol_number i = ntokens; i < nsyms; ++i)
    if (nullable[i - ntokens])
      res += std::string (res.empty () ? "" : " ") + symbols[i]->tag;
  return res;
}

struct sets_case
{
  char const *grammar;
  char const *derives;
  char const *nullable;
};

sets_case const sets_cases[] = {
  // C needs B, defined after it; C: B B discharges both occurrences;
  // L: L B needs another rule of L; T: B x holds a token.
  {"%token x\n"
   "%%\n"
   "S: A | L | T;\n"
   "A: C B;\n"
   "C: B B;\n"
   "B: %empty;\n"
   "L: L B | x;\n"
   "T: B x;\n",
   "$accept: 0; S: 1 2 3; A: 4; C: 5; B: 6; L: 7 8; T: 9",
   "S A C B"},
  // Lists hold the renumbered rules of the useful nonterminals.
  {"%token a\n"
   "%%\n"
   "S: B | C;\n"
   "B: B a;\n"
   "C: a | %empty;\n",
   "$accept: 0; S: 1; C: 2 3",
   "S C"},
  // Left recursion alone never makes its nonterminal nullable.
  {"%token a\n"
   "%%\n"
   "S: S A | a;\n"
   "A: %empty;\n",
   "$accept: 0; S: 1 2; A: 3",
   "A"},
};

class SetsTest : public AnalysisTest,
                 public testing::WithParamInterface<sets_case>
{
};

TEST_P (SetsTest, DerivesAndNullable)
{
  sets_case const &c = GetParam ();
  ts::run_grammar (c.grammar, ts::phase_sets);
  ts::check_reduced_grammar ();
  EXPECT_EQ (derives_summary (), c.derives);
  EXPECT_EQ (nullable_summary (), c.nullable);
}

INSTANTIATE_TEST_SUITE_P (Grammars, SetsTest, testing::ValuesIn (sets_cases));

TEST_F (AnalysisTest, SetsTracePrintsDerivesWithUserNumbersAndNullable)
{
  trace_flag = trace_sets;
  std::string err = ts::run_grammar (
    "%%\n"
    "S: A 'x' | B | %empty;\n"
    "A: %empty;\n"
    "B: B 'x';\n", ts::phase_sets);
  size_t start = err.find ("DERIVES\n");
  ASSERT_NE (start, std::string::npos) << err;
  EXPECT_EQ (err.substr (start),
             "DERIVES\n"
             "  $accept derives\n"
             "      0  S $end\n"
             "  S derives\n"
             "      1  A 'x'\n"
             "      3  %empty\n"
             "  A derives\n"
             "      4  %empty\n"
             "\n\n"
             "NULLABLE\n"
             "  $accept: no\n"
             "  S: yes\n"
             "  A: yes\n"
             "\n\n");
}
} // namespace
