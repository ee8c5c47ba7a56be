// Test fixture of the analysis: loads a grammar text (grammar_fixture.hh),
// runs the phases from the reduction up to the LR(0) automaton, checks the
// invariants that later phases rely on, names items, and releases it all.
#ifndef QUARN_TESTS_ANALYSIS_FIXTURE_HH
#define QUARN_TESTS_ANALYSIS_FIXTURE_HH

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LR0.hh"
#include "derives.hh"
#include "files.hh"
#include "getargs.hh"
#include "grammar_fixture.hh"
#include "nullable.hh"
#include "reduce.hh"
#include "state.hh"

namespace analysis_fixture
{
enum phase
{
  phase_reduce,
  phase_sets,
  phase_lr0
};

// A chain of N nonterminals, each either 'y' or 'x' and the next.
inline std::string
chain_grammar (int n)
{
  std::string res = "%%\nS: N0;\n";
  for (int i = 0; i < n; ++i)
    res += "N" + std::to_string (i) + ": 'x' N" + std::to_string (i + 1)
           + " | 'y';\n";
  return res + "N" + std::to_string (n) + ": 'y';\n";
}

// The diagnostics of loading TEXT and running the phases up to LAST.
inline std::string
run (std::string const &text, phase last)
{
  std::string res = grammar_fixture::load (text);
  if (complaint_status == status_complaint || !rules)
    {
      ADD_FAILURE () << "fixture grammar not loaded:\n" << res;
      return res;
    }
  testing::internal::CaptureStderr ();
  reduce_grammar ();
  if (phase_sets <= last)
    {
      derives_compute ();
      nullable_compute ();
    }
  if (phase_lr0 <= last)
    generate_states ();
  return res + testing::internal::GetCapturedStderr ();
}

inline void
release ()
{
  states_free ();
  nullable_free ();
  derives_free ();
  reduce_free ();
  grammar_fixture::release ();
  grammar_file = nullptr;
  trace_flag = trace_none;
}

// The reduced grammar: useful symbols and rules first, dense numbers,
// rule ends that name their rules, nritems counting the useful rules.
inline void
check_reduced_grammar ()
{
  ASSERT_EQ (nsyms, ntokens + nvars);
  for (symbol_number i = 0; i < nsyms + nuseless_nonterminals; ++i)
    EXPECT_EQ (symbols[i]->number, i) << symbols[i]->tag;
  EXPECT_EQ (ritem[-1], 0);
  unsigned items = 0;
  for (rule_number r = 0; r < nrules + nuseless_productions; ++r)
    {
      rule const &rl = rules[r];
      int len = rule_rhs_length (&rl);
      EXPECT_EQ (rl.number, r);
      EXPECT_EQ (rl.rhs[len], rule_number_as_item_number (r));
      if (r >= nrules)
        continue;
      EXPECT_TRUE (rl.useful) << r;
      EXPECT_LE (ntokens, rl.lhs->number) << r;
      EXPECT_LT (rl.lhs->number, nsyms) << r;
      for (int k = 0; k < len; ++k)
        EXPECT_LT (rl.rhs[k], nsyms) << r;
      items += len + 1;
    }
  EXPECT_EQ (items, nritems);
}

// Whether I names an item of a useful rule.
inline std::vector<bool>
useful_items ()
{
  item_number end = 0;
  for (rule_number r = 0; r < nrules; ++r)
    end = std::max (end, item_number (rules[r].rhs - ritem)
                           + rule_rhs_length (&rules[r]) + 1);
  std::vector<bool> res (end, false);
  for (rule_number r = 0; r < nrules; ++r)
    for (item_number const *p = rules[r].rhs;; ++p)
      {
        res[p - ritem] = true;
        if (*p < 0)
          break;
      }
  return res;
}

// The automaton: dense numbers, kernels of useful items reached by the
// accessing symbol, transitions strictly ascending by symbol, one
// accepting state.
inline void
check_automaton ()
{
  ASSERT_LT (0, nstates);
  std::vector<bool> valid = useful_items ();
  EXPECT_EQ (states[0]->nitems, 1u);
  EXPECT_EQ (states[0]->items[0], 0);
  int accepting = 0;
  for (state_number i = 0; i < nstates; ++i)
    {
      state const *s = states[i];
      ASSERT_EQ (s->number, i);
      ASSERT_TRUE (s->transitions && s->reductions) << i;
      for (size_t k = 0; k < s->nitems; ++k)
        {
          item_number item = s->items[k];
          ASSERT_TRUE (0 <= item && item < item_number (valid.size ())
                       && valid[item])
            << "state " << i << " item " << item;
          if (k)
            {
              EXPECT_LT (s->items[k - 1], item) << i;
            }
          if (i)
            {
              EXPECT_EQ (ritem[item - 1], s->accessing_symbol) << i;
            }
        }
      transitions const *t = s->transitions;
      for (int k = 0; k < t->num; ++k)
        {
          ASSERT_TRUE (t->states[k]) << i;
          if (k)
            {
              EXPECT_LT (TRANSITION_SYMBOL (t, k - 1),
                         TRANSITION_SYMBOL (t, k));
            }
        }
      for (int k = 0; k < s->reductions->num; ++k)
        {
          EXPECT_LT (s->reductions->rules[k]->number, nrules);
          if (s->reductions->rules[k]->number == 0)
            {
              ++accepting;
              EXPECT_EQ (s, final_state);
            }
        }
    }
  EXPECT_EQ (accepting, 1);
}

// What PRINT writes on a stream.
template <typename Print>
inline std::string
printed (Print print)
{
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream (&text, &size);
  print (out);
  fclose (out);
  std::string res (text, size);
  free (text);
  return res;
}

// "lhs: a . b" for item I.
inline std::string
item_name (item_number i)
{
  item_number const *end = &ritem[i];
  while (*end >= 0)
    ++end;
  rule const &r = rules[item_number_as_rule_number (*end)];
  std::string res = std::string (r.lhs->tag) + ":";
  for (item_number const *p = r.rhs;; ++p)
    {
      if (p == &ritem[i])
        res += " .";
      if (*p < 0)
        break;
      res += std::string (" ") + symbols[*p]->tag;
    }
  return res;
}

// The item that item_name gives NAME (-1 when there is none).
inline item_number
item_index (std::string const &name)
{
  for (rule_number r = 0; r < nrules; ++r)
    for (int k = 0; k <= rule_rhs_length (&rules[r]); ++k)
      {
        item_number i = item_number (rules[r].rhs - ritem) + k;
        if (item_name (i) == name)
          return i;
      }
  return -1;
}

inline std::string
items_names (item_number const *items, size_t n)
{
  std::string res;
  for (size_t k = 0; k < n; ++k)
    res += (k ? ", " : "") + item_name (items[k]);
  return res;
}
} // namespace analysis_fixture

// A test fixture with fresh tables for each test.
class AnalysisTest : public testing::Test
{
protected:
  void SetUp () override
  {
    grammar_fixture::setup ();
    grammar_file = uniqstr_new ("fixture.y");
    trace_flag = trace_none;
  }
  void TearDown () override { analysis_fixture::release (); }
};

#endif
