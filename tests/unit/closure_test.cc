// Tests of the LR(0) closure of kernels and of its traces.
#include "closure.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hh"

namespace
{
namespace ts = test_support;

// One closure to compute. Items are written as text with a dot, so the cases do not depend on item
// numbers; the expected items are joined by ", " in the order closure leaves them.
struct closure_case
{
  char const *grammar;
  std::vector<char const *> kernel;
  char const *closure;
};

// The last case fixes that order: the result is sorted by item number, so the item of A, whose
// rule stands between the two rules of S, lands between the kernel items although it was added
// later.
closure_case const closure_cases[] = {
  // Dots before tokens and at rule ends: the kernel alone.
  {"%%\n"
   "S: 'a' S 'b' | 'c';\n",
   {"S: 'a' S . 'b'", "S: 'c' ."},
   "S: 'a' S . 'b', S: 'c' ."},
  // Leftmost expansions through E and T, the left-recursive E once.
  {"%%\n"
   "E: E '+' T | T;\n"
   "T: 'x' | '(' E ')';\n",
   {"$accept: . E $end"},
   "$accept: . E $end, E: . E '+' T, E: . T, T: . 'x', T: . '(' E ')'"},
  // A nullable first symbol does not open the symbol after it.
  {"%%\n"
   "S: A B;\n"
   "A: %empty;\n"
   "B: 'b';\n",
   {"$accept: . S $end"},
   "$accept: . S $end, S: . A B, A: ."},
  // A rule's first item sorts between two kernel items.
  {"%%\n"
   "S: 'a' A;\n"
   "A: 'c';\n"
   "S: 'a' 'd';\n",
   {"S: 'a' . A", "S: 'a' . 'd'"},
   "S: 'a' . A, A: . 'c', S: 'a' . 'd'"},
};

class ClosureTest : public AnalysisTest,
                    public testing::WithParamInterface<closure_case>
{
};

TEST_P (ClosureTest, Closes)
{
  closure_case const &c = GetParam ();
  // The grammar has to be processed first: the item names and nritems used below come from it.
  ts::run_grammar (c.grammar, ts::phase_sets);
  std::vector<item_number> kernel;
  for (char const *name : c.kernel)
    {
      kernel.push_back (ts::item_index (name));
      // An unknown name gives -1. Stopping here keeps a misspelt case from handing closure an
      // invalid item.
      ASSERT_NE (kernel.back (), -1) << name;
    }
  new_closure (nritems);
  closure (kernel.data (), kernel.size ());
  // The result lives in the globals itemset and nitemset, so it is read before free_closure.
  EXPECT_EQ (ts::items_names (itemset, nitemset), c.closure);
  free_closure ();
}

INSTANTIATE_TEST_SUITE_P (Kernels, ClosureTest,
                          testing::ValuesIn (closure_cases));

TEST_F (AnalysisTest, ClosureTracePrintsFirstsFderivesAndItems)
{
  // Rule 0 is "$accept: S $end", rule 1 "S: A 'x'" and rule 2 "A: 'y'". Each takes its right-hand
  // side plus one slot in the item table, so they start at items 0, 3 and 6, the numbers in the
  // closure output.
  ts::run_grammar ("%%\nS: A 'x';\nA: 'y';\n", ts::phase_sets);
  // Tracing starts only after the grammar has been processed, and the capture covers all three
  // calls because the FIRSTS and FDERIVES tables are printed along with the closure.
  trace_flag = trace_sets;
  item_number start = 0;
  std::string err = test_support::stderr_of ([&] {
    new_closure (nritems);
    closure (&start, 1);
    free_closure ();
  });
  // In the input matrix $accept starts with S and S with A. The output adds $accept to A by
  // transitivity, and the diagonal, so every symbol is among its own firsts.
  EXPECT_EQ (err,
             "RTC: Firsts Input BEGIN\n"
             "      \n"
             "   012\n"
             "  .---.\n"
             " 0| 1 |\n"
             " 1|  1|\n"
             " 2|   |\n"
             "  `---'\n"
             "RTC: Firsts Input END\n\n"
             "RTC: Firsts Output BEGIN\n"
             "      \n"
             "   012\n"
             "  .---.\n"
             " 0|111|\n"
             " 1| 11|\n"
             " 2|  1|\n"
             "  `---'\n"
             "RTC: Firsts Output END\n\n"
             "FIRSTS\n"
             "  $accept firsts\n"
             "    $accept\n"
             "    S\n"
             "    A\n"
             "  S firsts\n"
             "    S\n"
             "    A\n"
             "  A firsts\n"
             "    A\n"
             "\n\n"
             "FDERIVES\n"
             "  $accept derives\n"
             "      0  S $end\n"
             "      1  A 'x'\n"
             "      2  'y'\n"
             "  S derives\n"
             "      1  A 'x'\n"
             "      2  'y'\n"
             "  A derives\n"
             "      2  'y'\n"
             "\n\n"
             "Closure: input\n"
             "   0: . S $end  (rule 0)\n"
             "\n\n"
             "Closure: output\n"
             "   0: . S $end  (rule 0)\n"
             "   3: . A 'x'  (rule 1)\n"
             "   6: . 'y'  (rule 2)\n"
             "\n\n");
}
} // namespace
