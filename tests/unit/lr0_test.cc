// Tests of the LR(0) automaton: states, kernels, transitions, reductions,
// the accepting state and the trace.
#include "LR0.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hh"

namespace
{
namespace ts = test_support;

// "number symbol {kernel} symbol>target ... rRule ..." for each state.
std::vector<std::string>
automaton_summary ()
{
  std::vector<std::string> res;
  for (state_number i = 0; i < nstates; ++i)
    {
      state const *s = states[i];
      std::string line = std::to_string (i) + " "
                         + symbols[s->accessing_symbol]->tag + " {"
                         + ts::items_names (s->items, s->nitems)
                         + "}";
      for (int k = 0; k < s->transitions->num; ++k)
        line += std::string (" ")
                + symbols[TRANSITION_SYMBOL (s->transitions, k)]->tag + ">"
                + std::to_string (s->transitions->states[k]->number);
      for (int k = 0; k < s->reductions->num; ++k)
        line += " r" + std::to_string (s->reductions->rules[k]->number);
      res.push_back (line);
    }
  return res;
}

struct lr0_case
{
  char const *grammar;
  std::vector<char const *> states;
};

lr0_case const lr0_cases[] = {
  // Shifts before gotos; the accepting state follows the end token.
  {"%%\nS: 'a';\n",
   {"0 $end {$accept: . S $end} 'a'>1 S>2",
    "1 'a' {S: 'a' .} r1",
    "2 S {$accept: S . $end} $end>3",
    "3 $end {$accept: S $end .} r0"}},
  // Two predecessors share the state reached on 'x'.
  {"%%\nS: 'a' T | 'b' T;\nT: 'x';\n",
   {"0 $end {$accept: . S $end} 'a'>1 'b'>2 S>3",
    "1 'a' {S: 'a' . T} 'x'>4 T>5",
    "2 'b' {S: 'b' . T} 'x'>4 T>6",
    "3 S {$accept: S . $end} $end>7",
    "4 'x' {T: 'x' .} r3",
    "5 T {S: 'a' T .} r1",
    "6 T {S: 'b' T .} r2",
    "7 $end {$accept: S $end .} r0"}},
  // Several reductions in item order.
  {"%%\nS: A | B;\nA: 'x';\nB: 'x';\n",
   {"0 $end {$accept: . S $end} 'x'>1 S>2 A>3 B>4",
    "1 'x' {A: 'x' ., B: 'x' .} r3 r4",
    "2 S {$accept: S . $end} $end>5",
    "3 A {S: A .} r1",
    "4 B {S: B .} r2",
    "5 $end {$accept: S $end .} r0"}},
  // Empty rules reduce in the states whose closure holds them; a state
  // can reach itself.
  {"%%\nS: 'a' S | %empty;\n",
   {"0 $end {$accept: . S $end} 'a'>1 S>2 r2",
    "1 'a' {S: 'a' . S} 'a'>1 S>3 r2",
    "2 S {$accept: S . $end} $end>4",
    "3 S {S: 'a' S .} r1",
    "4 $end {$accept: S $end .} r0"}},
  // The items of useful rules placed after useless ones lie beyond
  // nritems.
  {"%%\nS: B | 'a';\nB: B 'b';\nS: 'c';\n",
   {"0 $end {$accept: . S $end} 'a'>1 'c'>2 S>3",
    "1 'a' {S: 'a' .} r1",
    "2 'c' {S: 'c' .} r2",
    "3 S {$accept: S . $end} $end>4",
    "4 $end {$accept: S $end .} r0"}},
};

class Lr0Test : public AnalysisTest,
                public testing::WithParamInterface<lr0_case>
{
};

TEST_P (Lr0Test, BuildsTheAutomaton)
{
  lr0_case const &c = GetParam ();
  ts::run_grammar (c.grammar, ts::phase_lr0);
  ts::check_automaton ();
  EXPECT_EQ (automaton_summary (),
             std::vector<std::string> (c.states.begin (), c.states.end ()));
  EXPECT_EQ (final_state, states[nstates - 1]);
}

INSTANTIATE_TEST_SUITE_P (Grammars, Lr0Test, testing::ValuesIn (lr0_cases));

TEST_F (AnalysisTest, AutomatonTraceFollowsTheConstruction)
{
  trace_flag = trace_automaton;
  EXPECT_EQ (ts::run_grammar (lr0_cases[0].grammar, ts::phase_lr0),
             "state_list_append (state = 1, symbol = 0 ($end))\n"
             "Processing state 0 (reached by $end)\n"
             "Entering new_itemsets, state = 0\n"
             "Entering append_states, state = 0\n"
             "Entering get_state, symbol = 3 ('a')\n"
             "state_list_append (state = 2, symbol = 3 ('a'))\n"
             "Exiting get_state => 1\n"
             "Entering get_state, symbol = 5 (S)\n"
             "state_list_append (state = 3, symbol = 5 (S))\n"
             "Exiting get_state => 2\n"
             "Processing state 1 (reached by 'a')\n"
             "Entering new_itemsets, state = 1\n"
             "Entering append_states, state = 1\n"
             "Processing state 2 (reached by S)\n"
             "Entering new_itemsets, state = 2\n"
             "Entering append_states, state = 2\n"
             "Entering get_state, symbol = 0 ($end)\n"
             "state_list_append (state = 4, symbol = 0 ($end))\n"
             "Exiting get_state => 3\n"
             "Processing state 3 (reached by $end)\n"
             "Entering new_itemsets, state = 3\n"
             "Entering append_states, state = 3\n");
}

TEST_F (AnalysisTest, LongChainKeepsTheInvariants)
{
  int const n = 2000;
  ts::run_grammar (ts::chain_grammar (n), ts::phase_lr0);
  ts::check_automaton ();
  // State 0, its gotos on S and N0, the accepting state, N (n)'s 'y', and
  // for each other link the states after 'x', after 'y' and after the next
  // nonterminal.
  EXPECT_EQ (nstates, 3 * n + 5);
}
} // namespace
