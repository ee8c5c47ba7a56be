// Conflict resolution: precedence and associativity against the rules,
// the texts of the resolutions, %nonassoc errors, the conflict counts and
// their diagnostics against %expect and %expect-rr, the report lines.
#include "conflicts.hh"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hh"

namespace
{
using namespace test_support;

// Each test feeds a short grammar to run, stops after phase_conflicts, and compares the returned
// diagnostics with literal text. It then inspects what that phase left in global tables: the
// states with their transitions, error tokens and resolution texts, and the conflicts flags
// indexed by state number. Options such as expected_sr_conflicts, report_flag and keep_unreachable
// are globals too, so a test sets them before it calls run. Two table-driven suites cover the
// counts and the resolution texts, and single tests cover the side effects on shifts, numbering
// and reports.
char const expr[]
  = "%left '+' %left '*' %% e: e '+' e | e '*' e | '(' e ')' | 'n';";
char const ambiguous[] = "%% e: e '+' e | 'n';";
// After e '+' e and after e '*' e the parser can reduce or shift, on '+' as well as on '*': 2
// states times 2 tokens gives the 4 conflicts expected below.
char const two_by_two[] = "%% e: e '+' e | e '*' e | 'n';";
// Once 'x' is read, both a and b can be reduced on $end, which makes one reduce/reduce conflict
// and no shift/reduce conflict.
char const rr[] = "%% s: a | b; a: 'x'; b: 'x';";

struct count_case
{
  char const *grammar;
  // The values of %expect and %expect-rr, where -1 stands for a directive that was not given; 0 is
  // a real expectation and turns a conflict into an error.
  int expect_sr, expect_rr;
  bool glr;
  char const *diagnostics;
  // Tells errors from warnings: it is true only where the diagnostics raise complaint_status to
  // status_complaint.
  bool error;
};

class ConflictCounts : public LalrTest,
                       public testing::WithParamInterface<count_case>
{
};

TEST_P (ConflictCounts, Diagnostics)
{
  count_case const &c = GetParam ();
  expected_sr_conflicts = c.expect_sr;
  expected_rr_conflicts = c.expect_rr;
  // Both flags move together, because %expect-rr is honoured only for a GLR parser; the rows with
  // expect_rr 2 and glr false show it being dropped with a warning.
  glr_parser = nondeterministic_parser = c.glr;
  EXPECT_EQ (run (c.grammar, phase_conflicts), c.diagnostics);
  EXPECT_EQ (complaint_status == status_complaint, c.error);
}

// An expectation must match exactly. One conflict against %expect 1 is silent, while 1 against 0
// and 0 against 2 are both errors, so too few conflicts fail as well as too many.
count_case const count_cases[] = {
  {expr, -1, -1, false, "", false},
  {ambiguous, -1, -1, false,
   "fixture.y: warning: 1 shift/reduce conflict [-Wconflicts-sr]\n", false},
  {two_by_two, -1, -1, false,
   "fixture.y: warning: 4 shift/reduce conflicts [-Wconflicts-sr]\n", false},
  {ambiguous, 1, -1, false, "", false},
  {ambiguous, 0, -1, false,
   "fixture.y: error: shift/reduce conflicts: 1 found, 0 expected\n", true},
  {expr, 2, -1, false,
   "fixture.y: error: shift/reduce conflicts: 0 found, 2 expected\n", true},
  {rr, -1, -1, false,
   "fixture.y: warning: 1 reduce/reduce conflict [-Wconflicts-rr]\n", false},
  // %expect alone expects no reduce/reduce conflict, and the reverse.
  {rr, 0, -1, false,
   "fixture.y: error: reduce/reduce conflicts: 1 found, 0 expected\n", true},
  {ambiguous, -1, 0, true,
   "fixture.y: error: shift/reduce conflicts: 1 found, 0 expected\n", true},
  {rr, -1, 1, true, "", false},
  // Dropped for a deterministic parser, which then counts as without it.
  {rr, -1, 2, false,
   "fixture.y: warning: %expect-rr applies only to GLR parsers [-Wother]\n"
   "fixture.y: warning: 1 reduce/reduce conflict [-Wconflicts-rr]\n",
   false},
  {rr, 0, 2, false,
   "fixture.y: warning: %expect-rr applies only to GLR parsers [-Wother]\n"
   "fixture.y: error: reduce/reduce conflicts: 1 found, 0 expected\n",
   true},
  // Equal precedence without associativity leaves the conflict.
  {"%precedence '+' %% e: e '+' e | 'n';", -1, -1, false,
   "fixture.y: warning: 1 shift/reduce conflict [-Wconflicts-sr]\n", false},
  // A rule or a token without precedence decides nothing.
  {"%left '+' %% e: e '+' e %prec 'n' | 'n';", -1, -1, false,
   "fixture.y: warning: 1 shift/reduce conflict [-Wconflicts-sr]\n", false},
  {"%left '*' %% e: e '+' e %prec '*' | 'n';", -1, -1, false,
   "fixture.y: warning: 1 shift/reduce conflict [-Wconflicts-sr]\n", false},
};

INSTANTIATE_TEST_SUITE_P (Grammars, ConflictCounts,
                          testing::ValuesIn (count_cases));

struct solved_case
{
  char const *grammar;
  // The items of the state's kernel with their dots; state_of finds the state by this text, so no
  // row depends on state numbers.
  char const *kernel;
  char const *text;
  char const *xml;
  char const *lookaheads;  // of the state after resolution
  // The tokens that %nonassoc turned into errors in this state, separated by spaces.
  char const *errs;
};

class SolvedConflicts : public LalrTest,
                        public testing::WithParamInterface<solved_case>
{
};

std::string
errs_names (state const *s)
{
  std::string res;
  // All of the entries are printed, so the index alone decides where a space goes.
  for (int i = 0; i < s->errs->num; ++i)
    res += (i ? " " : "") + std::string (s->errs->symbols[i]->tag);
  return res;
}

// The enabled shifts of S on tokens, by name.
std::string
shifts (state const *s)
{
  std::string res;
  transitions const *t = s->transitions;
  // The separator depends on what was already written and not on i. With the shift on '+' disabled
  // and the one on '*' kept, the first name printed need not have index 0, and a test on i would
  // put a space before it.
  FOR_EACH_SHIFT (t, i)
    res += (res.empty () ? "" : " ") + std::string (symbols[TRANSITION_SYMBOL (t, i)]->tag);
  return res;
}

TEST_P (SolvedConflicts, TextsAndEffects)
{
  solved_case const &c = GetParam ();
  // The texts are recorded while conflicts are being resolved, so both requests must be made
  // before run; report_flag governs the plain text and xml_flag the XML.
  report_flag = report_solved_conflicts;
  xml_flag = true;
  EXPECT_EQ (run (c.grammar, phase_conflicts), "");
  state const *s = state_of (c.kernel);
  // Both pointers stay null when nothing was recorded, and the comparisons below would read
  // through them, so the test stops here in that case.
  ASSERT_TRUE (s->solved_conflicts && s->solved_conflicts_xml);
  EXPECT_EQ (s->solved_conflicts, std::string (c.text));
  EXPECT_EQ (s->solved_conflicts_xml, std::string (c.xml));
  EXPECT_EQ (lookaheads (s), c.lookaheads);
  EXPECT_EQ (errs_names (s), c.errs);
  // A conflict settled by precedence is not a remaining conflict, so the state carries no flag.
  EXPECT_FALSE (conflicts[s->number]);
  for (state_number i = 0; i < nstates; ++i)
    {
      // An errs list must exist for each state, even one with no error tokens, because its num is
      // read without a check both here and in errs_names.
      ASSERT_TRUE (states[i]->errs) << i;
      if (states[i] != s)
        {
          // Resolving to an error must touch this state alone. The %nonassoc row has a single
          // operator, so just one state can gain error tokens.
          EXPECT_EQ (states[i]->errs->num, 0) << i;
        }
    }
}

// Later declarations bind tighter. For rule 1, e '+' e, the token '*' ranks above '+', so the
// shift wins and '*' leaves the lookaheads, giving {$end, '+', ')'}. Equal rank falls to
// associativity: %left reduces and keeps the lookahead, %right shifts and drops it, and %nonassoc
// drops it as well and adds the token to errs.
solved_case const solved_cases[] = {
  {expr, "e: e . '+' e, e: e '+' e ., e: e . '*' e",
   "    Conflict between rule 1 and token '+' resolved as reduce"
   " (%left '+').\n"
   "    Conflict between rule 1 and token '*' resolved as shift"
   " ('+' < '*').\n",
   "        <resolution rule=\"1\" symbol=\"'+'\" type=\"reduce\">"
   "%left '+'</resolution>\n"
   "        <resolution rule=\"1\" symbol=\"'*'\" type=\"shift\">"
   "'+' &lt; '*'</resolution>\n",
   "1: {$end, '+', ')'}", ""},
  {expr, "e: e . '+' e, e: e . '*' e, e: e '*' e .",
   "    Conflict between rule 2 and token '+' resolved as reduce"
   " ('+' < '*').\n"
   "    Conflict between rule 2 and token '*' resolved as reduce"
   " (%left '*').\n",
   "        <resolution rule=\"2\" symbol=\"'+'\" type=\"reduce\">"
   "'+' &lt; '*'</resolution>\n"
   "        <resolution rule=\"2\" symbol=\"'*'\" type=\"reduce\">"
   "%left '*'</resolution>\n",
   "2: {$end, '+', '*', ')'}", ""},
  {"%right '^' %% e: e '^' e | 'n';", "e: e . '^' e, e: e '^' e .",
   "    Conflict between rule 1 and token '^' resolved as shift"
   " (%right '^').\n",
   "        <resolution rule=\"1\" symbol=\"'^'\" type=\"shift\">"
   "%right '^'</resolution>\n",
   "1: {$end}", ""},
  {"%nonassoc '<' %% e: e '<' e | 'n';", "e: e . '<' e, e: e '<' e .",
   "    Conflict between rule 1 and token '<' resolved as an error"
   " (%nonassoc '<').\n",
   "        <resolution rule=\"1\" symbol=\"'&lt;'\" type=\"error\">"
   "%nonassoc '&lt;'</resolution>\n",
   "1: {$end}", "'<'"},
  // The two names of a comparison are escaped side by side.
  {"%left '<' %left '&' %% e: e '<' e | e '&' e | 'n';",
   "e: e . '<' e, e: e '<' e ., e: e . '&' e",
   "    Conflict between rule 1 and token '<' resolved as reduce"
   " (%left '<').\n"
   "    Conflict between rule 1 and token '&' resolved as shift"
   " ('<' < '&').\n",
   "        <resolution rule=\"1\" symbol=\"'&lt;'\" type=\"reduce\">"
   "%left '&lt;'</resolution>\n"
   "        <resolution rule=\"1\" symbol=\"'&amp;'\" type=\"shift\">"
   "'&lt;' &lt; '&amp;'</resolution>\n",
   "1: {$end, '<'}", ""},
};

INSTANTIATE_TEST_SUITE_P (Grammars, SolvedConflicts,
                          testing::ValuesIn (solved_cases));

// Resolution disables the shifts that lose and keeps the ones that win.
TEST_F (LalrTest, ResolutionDisablesLosingShifts)
{
  run (expr, phase_conflicts);
  // After e '+' e, %left makes '+' reduce and its shift is disabled, while '*' binds tighter and
  // keeps its shift.
  EXPECT_EQ (shifts (state_of ("e: e . '+' e, e: e '+' e ., e: e . '*' e")),
             "'*'");
  // After e '*' e the reduction wins on both operators, so neither shift remains.
  EXPECT_EQ (shifts (state_of ("e: e . '+' e, e: e . '*' e, e: e '*' e .")),
             "");
  // This state has no completed rule and hence no conflict, so all three shifts must survive.
  EXPECT_EQ (shifts (state_of ("$accept: e . $end, e: e . '+' e, "
                               "e: e . '*' e")),
             "$end '+' '*'");
}

TEST_F (LalrTest, NoTextsUnlessRequested)
{
  // Resolution still takes place here; only the recording depends on report_flag and xml_flag,
  // which this test leaves alone.
  run (expr, phase_conflicts);
  for (state_number i = 0; i < nstates; ++i)
    EXPECT_FALSE (states[i]->solved_conflicts || states[i]->solved_conflicts_xml)
      << i;
}

// After the first reduction wins 'x' over the shift, the second meets no
// shift on 'x' any more: only the two reductions stay in conflict.
TEST_F (LalrTest, DisabledShiftNoLongerConflicts)
{
  report_flag = report_solved_conflicts;
  EXPECT_EQ (run ("%left 'x' %left 'y' %%"
                  " s: a 'x' | b 'x' | 'y' 'x' 'z'; a: 'y'; b: 'y';",
                  phase_conflicts),
             "fixture.y: warning: 1 reduce/reduce conflict [-Wconflicts-rr]\n");
  state const *s = state_of ("s: 'y' . 'x' 'z', a: 'y' ., b: 'y' .");
  // Rules 4 and 5 both take the precedence of 'y', which is above 'x'. Only rule 4 is listed,
  // since its win has already disabled the shift by the time rule 5 is examined.
  EXPECT_STREQ (s->solved_conflicts,
                "    Conflict between rule 4 and token 'x' resolved as reduce"
                " ('x' < 'y').\n");
  // The flag comes from the reductions of rules 4 and 5, which still compete on 'x' after the
  // shift is gone.
  EXPECT_TRUE (conflicts[s->number]);
}

// One token shared by three reductions: one conflict in the diagnostics
// and the report, two for the conflict lists.
TEST_F (LalrTest, ReductionsSharingOneToken)
{
  EXPECT_EQ (run ("%% s: a | b | c; a: 'x'; b: 'x'; c: 'x';", phase_conflicts),
             "fixture.y: warning: 1 reduce/reduce conflict [-Wconflicts-rr]\n");
  // The total counts the reductions beyond the first on a token: 3 reductions on $end give 3 - 1 =
  // 2.
  EXPECT_EQ (conflicts_total_count (), 2);
  EXPECT_EQ (printed (conflicts_output),
             "State 1 conflicts: 1 reduce/reduce\n\n\n");
}

TEST_F (LalrTest, OutputPerState)
{
  EXPECT_EQ (run ("%% s: e | 'y' a 'x' | 'y' b 'x' | 'y' 'y' 'x';"
                  " a: 'y'; b: 'y'; e: e '+' e | 'n';",
                  phase_conflicts),
             "fixture.y: warning: 2 shift/reduce conflicts [-Wconflicts-sr]\n"
             "fixture.y: warning: 1 reduce/reduce conflict [-Wconflicts-rr]\n");
  // State 5 follows 'y' 'y', where the shift of 'x' meets the reductions to a and b. The two
  // reductions on 'x' count as one conflict with the shift and one with each other. State 13 is e
  // '+' e with '+' next.
  EXPECT_EQ (printed (conflicts_output),
             "State 5 conflicts: 1 shift/reduce, 1 reduce/reduce\n"
             "State 13 conflicts: 1 shift/reduce\n"
             "\n\n");
  // State 5 contributes 2 and state 13 contributes 1.
  EXPECT_EQ (conflicts_total_count (), 3);
}

TEST_F (LalrTest, NoOutputWithoutConflicts)
{
  run (expr, phase_conflicts);
  EXPECT_EQ (printed (conflicts_output), "");
}

// The flags follow the states to their numbers after the removal of the
// states that resolution made unreachable.
TEST_F (LalrTest, FlagsFollowRenumbering)
{
  // After 'c', the token 'a' has the same level as the rule y: 'c' and %left picks the reduction.
  // The disabled shift was the only way to three states: after 'c' 'a', after its 'd' and after
  // its z. The rules of w have no precedence, so their conflict on 'f' remains.
  char const *grammar = "%left 'a' 'c' %%"
                        " s: y 'a' 'b' | 'e' w; y: 'c' | 'c' 'a' z; z: 'd';"
                        " w: w 'f' w | 'g';";
  char const *kernel = "w: w . 'f' w, w: w 'f' w .";
  state_number kept[2];
  std::string lines[2];
  for (bool keep : {true, false})
    {
      keep_unreachable = keep;
      run (grammar, phase_conflicts);
      // The number and the report must be taken before TearDown, since the states of this run do
      // not outlast it.
      kept[keep] = state_of (kernel)->number;
      int flagged = 0;
      for (state_number i = 0; i < nstates; ++i)
        flagged += conflicts[i];
      EXPECT_EQ (flagged, 1);
      EXPECT_TRUE (conflicts[kept[keep]]);
      lines[keep] = printed (conflicts_output);
      // The second run needs cleared tables. Doing this after the last round too leaves a set-up
      // fixture for the framework's own TearDown.
      TearDown ();
      SetUp ();
    }
  // Removing the three unreachable states moves this one down by 3, and its flag has to move with
  // it.
  EXPECT_EQ (kept[true], kept[false] + 3);
  EXPECT_EQ (lines[false], "State " + std::to_string (kept[false])
                             + " conflicts: 1 shift/reduce\n\n\n");
}

// Which precedence and associativity declarations resolution used.
TEST_F (LalrTest, PrecedenceUsage)
{
  warnings_argmatch (const_cast<char *> ("precedence"));
  // '+' and '*' need both rank and associativity. '^' and '!' occur in no rule. '<' is ranked
  // against the other operators, but e '<' 'n' ends in a token and never competes with a following
  // '<', so its associativity goes unused.
  run ("%left '+' %left '*' %right '^' %precedence '!' %nonassoc '<' %%"
       " e: e '+' e | e '*' e | e '<' 'n' | 'n';",
       phase_conflicts);
  std::string err = test_support::stderr_of ([&] {
    print_precedence_warnings ();
  });
  EXPECT_EQ (err,
             "fixture.y:1.21-26: warning: useless precedence and "
             "associativity for '^' [-Wprecedence]\n"
             "fixture.y:1.32-42: warning: useless precedence for '!'"
             " [-Wprecedence]\n"
             "fixture.y:1.48-56: warning: useless associativity for '<',"
             " use %precedence [-Wprecedence]\n");
}
} // namespace
