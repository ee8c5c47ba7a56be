// Tests of the state records: the kernel hash, transitions and reductions
// lookups, state copies, the removal of unreachable states and the
// look-ahead lists of the reports.
#include "state.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitsetv.hh"
#include "test_support.hh"

namespace
{
namespace ts = test_support;

TEST_F (AnalysisTest, KernelHashFindsExactKernelsOnly)
{
  std::vector<std::vector<item_number>> const kernels
    = {{1, 2}, {3}, {1, 4}};
  // The hash has to exist before the first state_new, because state_new enters the new state in it
  // and the lookups below rely on that entry.
  state_hash_new ();
  // No grammar is run here, so the table of states is built by hand, with one slot for each
  // kernel.
  states = XNMALLOC<state *> (kernels.size ());
  for (auto const &k : kernels)
    {
      state *s = state_new (0, k.size (), k.data ());
      // Numbers follow the order of creation from 0, so {1, 2}, {3} and {1, 4} land in slots 0, 1
      // and 2.
      states[s->number] = s;
    }
  struct
  {
    std::vector<item_number> kernel;
    // Number of the expected state, or -1 where the lookup must return null.
    int found;
  } const lookups[] = {
    {{1, 2}, 0}, {{3}, 1}, {{1, 4}, 2},
    {{2, 1}, -1},  // same items, another order
    {{1}, -1},     // a prefix
    {{2, 3}, -1},  // the same sum as {1, 4}
    {{}, -1},
  };
  for (auto const &l : lookups)
    {
      state const *s = state_hash_lookup (l.kernel.size (), l.kernel.data ());
      EXPECT_EQ (s ? s->number : -1, l.found)
        << testing::PrintToString (l.kernel);
    }
  state_hash_free ();
}

struct unreachable_case
{
  char const *grammar;
  // The transitions of state 0 to disable.
  std::vector<int> disabled;
  // Indexed by old number. A removed state maps to the old state count, which no surviving state
  // can have: 6 in the second case, 8 in the third.
  std::vector<state_number> old_to_new;
  // The accessing symbols of the states left.
  char const *accessing;
};

// The old states of the first grammar are reached by $end, 'a', 'c', S, 'b' and $end. Disabling
// transition 0 of state 0 cuts off state 1 ('a') and with it state 4 ('b'), so 0, 2, 3 and 5
// become 0 to 3. In the last grammar, states 1 and 5 go, but state 4 ('x') is kept because the
// state after 'b' also shifts to it.
unreachable_case const unreachable_cases[] = {
  // Nothing disabled: every state stays.
  {"%%\nS: 'a' 'b' | 'c';\n", {}, {0, 1, 2, 3, 4, 5},
   "$end 'a' 'c' S 'b' $end"},
  // The shift on 'a' leads to the only way to 'b'.
  {"%%\nS: 'a' 'b' | 'c';\n", {0}, {0, 6, 1, 2, 6, 3}, "$end 'c' S $end"},
  // The state after 'x' stays reachable through 'b'.
  {"%%\nS: 'a' T | 'b' T;\nT: 'x';\n", {0}, {0, 8, 1, 2, 3, 8, 4, 5},
   "$end 'b' S 'x' T $end"},
};

class UnreachableTest : public AnalysisTest,
                        public testing::WithParamInterface<unreachable_case>
{
};

TEST_P (UnreachableTest, RemovesAndRenumbers)
{
  unreachable_case const &c = GetParam ();
  ts::run_grammar (c.grammar, ts::phase_lr0);
  for (int i : c.disabled)
    TRANSITION_DISABLE (states[0]->transitions, i);
  // Sized before the removal, which lowers nstates; the loop below then runs over the new count.
  // Starting from -1 exposes an entry that the removal did not write.
  std::vector<state_number> old_to_new (nstates, -1);
  state_remove_unreachable_states (old_to_new.data ());
  EXPECT_EQ (old_to_new, c.old_to_new);
  std::string accessing;
  for (state_number i = 0; i < nstates; ++i)
    {
      // A state's own number must follow its new slot in the table, since other code uses it as an
      // index.
      EXPECT_EQ (states[i]->number, i);
      accessing += std::string (i ? " " : "")
                   + symbols[states[i]->accessing_symbol]->tag;
    }
  EXPECT_EQ (accessing, c.accessing);
}

INSTANTIATE_TEST_SUITE_P (Automata, UnreachableTest,
                          testing::ValuesIn (unreachable_cases));

TEST_F (AnalysisTest, TransitionsToFindsTargetsAroundDisabledShifts)
{
  ts::run_grammar ("%%\nS: 'a' | 'b' | 'c';\n", ts::phase_lr0);
  transitions *t = states[0]->transitions;
  ASSERT_EQ (t->num, 4);
  // The targets are saved first, so that the results can be compared with the original pointers
  // after a shift is disabled. The order is 'a', 'b', 'c', then S.
  state *targets[4] = {t->states[0], t->states[1], t->states[2],
                       t->states[3]};
  symbol_number s = startsymbol->number;
  EXPECT_EQ (transitions_to (t, s), targets[3]);
  // Index 1 is the shift on 'b'. The search has to step over it to reach 'c' and S.
  TRANSITION_DISABLE (t, 1);
  EXPECT_EQ (transitions_to (t, ts::token ("'a'")), targets[0]);
  EXPECT_EQ (transitions_to (t, ts::token ("'c'")), targets[2]);
  EXPECT_EQ (transitions_to (t, s), targets[3]);
  // A symbol without an enabled transition is a caller's error: the search runs past the last
  // entry and the assertion stops the program. This holds for the disabled 'b' and for $accept,
  // which state 0 has no transition on.
  EXPECT_DEATH (transitions_to (t, ts::token ("'b'")), "j < shifts->num");
  EXPECT_DEATH (transitions_to (t, accept->number), "j < shifts->num");
}

// "S: A | B; A: '<'; B: '<';": state 1 reduces A: '<' and B: '<'.
char const reduce_reduce[] = "%%\nS: A | B;\nA: '<';\nB: '<';\n";

TEST_F (AnalysisTest, ReductionsAreFoundByRule)
{
  ts::run_grammar (reduce_reduce, ts::phase_lr0);
  // The result is the position in the state's own reductions, not the rule number: rules 3 and 4
  // are at 0 and 1. Rule 1, S: A, is reduced in another state.
  EXPECT_EQ (state_reduction_find (states[1], &rules[3]), 0);
  EXPECT_EQ (state_reduction_find (states[1], &rules[4]), 1);
  EXPECT_EQ (state_reduction_find (states[1], &rules[1]), -1);
  EXPECT_EQ (state_reduction_find (states[0], &rules[3]), -1);
}

TEST_F (AnalysisTest, LookaheadListsInTextAndXml)
{
  ts::run_grammar (reduce_reduce, ts::phase_lr0);
  // Only the LR(0) phase was run, so the sets are made by hand. Row i belongs to reduction i: row
  // 0 to rule 3, and row 1, left empty, to rule 4.
  bitsetv la = bitsetv_create (2, ntokens, BITSET_ATTR_FIXED);
  bitset_set (la[0], ts::token ("$end"));
  bitset_set (la[0], ts::token ("'<'"));
  states[1]->reductions->lookahead_tokens = la;
  struct
  {
    state_number s;
    rule_number r;
    char const *text;
    char const *xml;
  } const cases[] = {
    {1, 3, "  [$end, '<']",
     "    <lookaheads>\n"
     "      <symbol>$end</symbol>\n"
     "      <symbol>'&lt;'</symbol>\n"
     "    </lookaheads>\n"},
    // A set that conflict resolution emptied.
    {1, 4, "  []", "    <lookaheads>\n    </lookaheads>\n"},
    // A rule the state does not reduce, a state without sets.
    {1, 1, "", ""},
    {3, 1, "", ""},
  };
  for (auto const &c : cases)
    {
      state const *s = states[c.s];
      rule const *r = &rules[c.r];
      EXPECT_EQ (ts::printed ([&] (FILE *out) {
                   state_rule_lookahead_tokens_print (s, r, out);
                 }),
                 c.text);
      EXPECT_EQ (ts::printed ([&] (FILE *out) {
                   // Level 2 indents the outer element by four spaces, and the symbols by two
                   // more.
                   state_rule_lookahead_tokens_print_xml (s, r, out, 2);
                 }),
                 c.xml);
    }
  // Detach the sets before freeing them, or the state would keep a pointer to released memory.
  states[1]->reductions->lookahead_tokens = nullptr;
  bitsetv_free (la);
}

TEST_F (AnalysisTest, IsocoreCopiesTheStateOutsideTheHash)
{
  ts::run_grammar (reduce_reduce, ts::phase_lr0);
  state *s = states[0];
  // Set by hand so that the check on the copy shows that the flag was carried over.
  s->consistent = true;
  // The new hash starts empty, so finding nothing for these items shows that the copy was not
  // entered in it.
  state_hash_new ();
  state *copy = state_new_isocore (s);
  EXPECT_EQ (state_hash_lookup (s->nitems, s->items), nullptr);
  state_hash_free ();
  // Making the copy raised nstates, so the table needs one more slot before the copy can be stored
  // under its number.
  states = XNREALLOC (states, nstates);
  states[copy->number] = copy;

  EXPECT_EQ (copy->number, nstates - 1);
  EXPECT_EQ (copy->accessing_symbol, s->accessing_symbol);
  EXPECT_EQ (ts::items_names (copy->items, copy->nitems),
             ts::items_names (s->items, s->nitems));
  ASSERT_EQ (copy->transitions->num, s->transitions->num);
  // The copy leads to the very same target states; they are not copied in turn.
  for (int i = 0; i < s->transitions->num; ++i)
    EXPECT_EQ (copy->transitions->states[i], s->transitions->states[i]);
  ASSERT_EQ (copy->reductions->num, s->reductions->num);
  EXPECT_EQ (copy->reductions->lookahead_tokens, nullptr);
  EXPECT_TRUE (copy->consistent);
  EXPECT_EQ (copy->errs, nullptr);
}

TEST_F (AnalysisTest, SubRecordsAreSetOnce)
{
  ts::run_grammar (reduce_reduce, ts::phase_lr0);
  symbol *tokens[] = {symbols[ts::token ("'<'")]};
  state_errs_set (states[1], 1, tokens);
  // Clearing the caller's array shows that the state keeps its own copy of the symbols.
  tokens[0] = nullptr;
  ASSERT_EQ (states[1]->errs->num, 1);
  EXPECT_STREQ (states[1]->errs->symbols[0]->tag, "'<'");
  // A second call fails even with a count of 0. The transitions and reductions were already set by
  // the LR(0) run, so their first call here fails too.
  EXPECT_DEATH (state_errs_set (states[1], 0, tokens), "!s->errs");
  EXPECT_DEATH (state_transitions_set (states[1], 0, nullptr),
                "!s->transitions");
  EXPECT_DEATH (state_reductions_set (states[1], 0, nullptr),
                "!s->reductions");
}
} // namespace
