// Test fixture of the look-ahead, conflict and table phases: loads a grammar
// through the analysis fixture, runs the phases after the LR(0) automaton in
// the order of a run, names states and token sets, and releases it all.
#ifndef QUARN_TESTS_LALR_FIXTURE_HH
#define QUARN_TESTS_LALR_FIXTURE_HH

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis_fixture.hh"
#include "conflicts.hh"
#include "getargs.hh"
#include "ielr.hh"
#include "lalr.hh"
#include "muscle-tab.hh"
#include "reader.hh"
#include "tables.hh"

namespace lalr_fixture
{
enum phase
{
  phase_lalr,       // ielr
  phase_conflicts,  // resolution, unreachable states, the counts
  phase_tables      // tables_generate
};

// "{a, b}": the names of the tokens of SET.
inline std::string
token_names (bitset set)
{
  std::string res = "{";
  bitset_iterator iter;
  bitset_bindex k;
  BITSET_FOR_EACH (iter, set, k, 0)
    res += std::string (res.size () > 1 ? ", " : "") + symbols[k]->tag;
  return res + "}";
}

// The state whose kernel items_names gives as KERNEL; fails when none.
inline state *
state_of (std::string const &kernel)
{
  for (state_number i = 0; i < nstates; ++i)
    if (analysis_fixture::items_names (states[i]->items, states[i]->nitems)
        == kernel)
      return states[i];
  ADD_FAILURE () << "no state with kernel " << kernel;
  return states[0];
}

// "rule: set" per reduction of S, separated by "; ".
inline std::string
lookaheads (state const *s)
{
  std::string res;
  reductions const *reds = s->reductions;
  for (int i = 0; i < reds->num; ++i)
    {
      res += (i ? "; " : "") + std::to_string (reds->rules[i]->number);
      if (reds->lookahead_tokens)
        res += ": " + token_names (reds->lookahead_tokens[i]);
    }
  return res;
}

inline symbol_number
token (char const *tag)
{
  for (symbol_number i = 0; i < ntokens; ++i)
    if (std::string (symbols[i]->tag) == tag)
      return i;
  ADD_FAILURE () << "no token " << tag;
  return 0;
}
} // namespace lalr_fixture

// Fresh tables and option globals for each test; the phases run in the
// order of a run, with the %define values and traces the test chooses.
class LalrTest : public AnalysisTest
{
protected:
  char const *lr_type = "lalr";
  char const *default_reduction = "most";
  bool keep_unreachable = false;
  int trace = trace_none;
  bool ran_conflicts = false;
  bool ran_tables = false;
  bool ran_lalr = false;

  void SetUp () override
  {
    AnalysisTest::SetUp ();
    // As the command line leaves it: diagnostics without a location name
    // the grammar file.
    current_file = grammar_file;
    muscle_init ();
    ran_lalr = ran_conflicts = ran_tables = false;
    report_flag = report_none;
    xml_flag = false;
    glr_parser = nondeterministic_parser = false;
    expected_sr_conflicts = expected_rr_conflicts = -1;
  }

  // Load TEXT, run the phases up to LAST; the diagnostics and traces of
  // the phases after the LR(0) automaton.
  std::string run (std::string const &text, lalr_fixture::phase last)
  {
    using namespace lalr_fixture;
    muscle_percent_define_default ("lr.type", lr_type);
    muscle_percent_define_default ("lr.default-reduction", default_reduction);
    std::string res = analysis_fixture::run (text, analysis_fixture::phase_lr0);
    if (!states)
      return res;
    testing::internal::CaptureStderr ();
    trace_flag = trace;
    ielr ();
    ran_lalr = true;
    if (phase_conflicts <= last)
      {
        conflicts_solve ();
        ran_conflicts = true;
        if (!keep_unreachable)
          remove_unreachable ();
        conflicts_print ();
      }
    if (phase_tables <= last)
      {
        tables_generate ();
        ran_tables = true;
      }
    trace_flag = trace_none;
    return testing::internal::GetCapturedStderr ();
  }

  static void remove_unreachable ()
  {
    state_number nstates_old = nstates;
    std::vector<state_number> old_to_new (nstates);
    state_remove_unreachable_states (old_to_new.data ());
    lalr_update_state_numbers (old_to_new.data (), nstates_old);
    conflicts_update_state_numbers (old_to_new.data (), nstates_old);
  }

  void TearDown () override
  {
    if (ran_tables)
      tables_free ();
    else
      {
        free (goto_map);
        free (from_state);
        free (to_state);
        goto_map = nullptr;
        from_state = to_state = nullptr;
      }
    if (ran_lalr)
      lalr_free ();
    conflicts_free ();
    if (ran_conflicts)
      {
        // Releases the precedence-usage records that resolution made.
        testing::internal::CaptureStderr ();
        print_precedence_warnings ();
        testing::internal::GetCapturedStderr ();
      }
    muscle_free ();
    report_flag = report_none;
    xml_flag = false;
    glr_parser = nondeterministic_parser = false;
    expected_sr_conflicts = expected_rr_conflicts = -1;
    current_file = nullptr;
    AnalysisTest::TearDown ();
  }
};

#endif
