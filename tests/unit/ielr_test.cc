// The look-ahead phase for each lr.type: states and conflicts of LALR(1),
// IELR(1) and canonical LR(1); canonical LR(1) against a direct LR(1)
// construction; a decision that LALR(1) gets wrong silently; identical
// tables for a grammar that LALR(1) handles; the rarer paths of IELR(1)
// against canonical LR(1) through the packed tables; the auxiliary tables
// and the whole "ielr" trace.
#include "ielr.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "derives.hh"
#include "lalr_fixture.hh"
#include "nullable.hh"
#include "tables.hh"
#include "timevar.hh"

namespace
{
using namespace lalr_fixture;

// "{a, b}" of a token set.
std::string
names (token_set const &set)
{
  std::string res = "{";
  for (symbol_number t : set)
    res += std::string (res.size () > 1 ? ", " : "") + symbols[t]->tag;
  return res + "}";
}

// "kernel => rule: {tokens}; ..." per state, sorted: the automaton up to
// state numbering, with the look-aheads of every reduction but rule 0's.
std::vector<std::string>
state_signatures ()
{
  std::vector<std::string> res;
  for (state_number i = 0; i < nstates; ++i)
    {
      state const *s = states[i];
      std::string sig
        = analysis_fixture::items_names (s->items, s->nitems) + " =>";
      reductions const *reds = s->reductions;
      for (int k = 0; k < reds->num; ++k)
        if (reds->rules[k]->number)
          sig += " " + std::to_string (reds->rules[k]->number) + ": "
                 + (reds->lookahead_tokens
                      ? token_names (reds->lookahead_tokens[k])
                      : std::string ("-"));
      res.push_back (sig);
    }
  std::sort (res.begin (), res.end ());
  return res;
}

// Canonical LR(1) built directly: states are kernels with a token set per
// item, closed by FIRST of what follows each nonterminal; the signatures
// of its states in the form of state_signatures.
class reference_lr1
{
public:
  reference_lr1 ()
  {
    std::map<kernel, bool> seen;
    std::vector<kernel> work {kernel {{0, {}}}};
    seen[work[0]] = true;
    while (!work.empty ())
      {
        kernel k = work.back ();
        work.pop_back ();
        std::map<item_number, token_set> items = closure (k);
        signatures_.push_back (signature (k, items));
        std::map<symbol_number, kernel> succ;
        for (auto const &it : items)
          if (ritem[it.first] >= 0)
            succ[ritem[it.first]][it.first + 1] = it.second;
        for (auto const &s : succ)
          if (!seen[s.second])
            {
              seen[s.second] = true;
              work.push_back (s.second);
            }
      }
    std::sort (signatures_.begin (), signatures_.end ());
  }

  std::vector<std::string> const &signatures () const { return signatures_; }

private:
  using kernel = std::map<item_number, token_set>;
  first_sets const firsts_;
  std::vector<std::string> signatures_;

  std::map<item_number, token_set> closure (kernel const &k)
  {
    std::map<item_number, token_set> res (k.begin (), k.end ());
    for (bool changed = true; changed;)
      {
        changed = false;
        for (auto const &it : std::map<item_number, token_set> (res))
          {
            item_number b = ritem[it.first];
            if (b < ntokens)
              continue;
            auto follow = firsts_.from (it.first + 1);
            token_set la = follow.first;
            if (follow.second)
              la.insert (it.second.begin (), it.second.end ());
            for (rule **r = derives[b - ntokens]; *r; ++r)
              {
                token_set &dst = res[item_number ((*r)->rhs - ritem)];
                size_t before = dst.size ();
                dst.insert (la.begin (), la.end ());
                changed |= dst.size () != before;
              }
          }
      }
    return res;
  }

  std::string signature (kernel const &k,
                         std::map<item_number, token_set> const &items)
  {
    std::vector<item_number> core;
    for (auto const &it : k)
      core.push_back (it.first);
    std::string res
      = analysis_fixture::items_names (core.data (), core.size ()) + " =>";
    for (auto const &it : items)
      if (ritem[it.first] < 0 && ritem[it.first] != -1)
        res += " " + std::to_string (-1 - ritem[it.first]) + ": "
               + names (it.second);
    return res;
  }
};

// The reduce/reduce conflict that LALR(1) makes by merging the two states
// reached by c.
char const classic_grammar[]
  = "%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e' | 'b' x 'e'; x: 'c'; y: 'c';";

struct split_case
{
  char const *grammar;
  // "N states" and the conflict diagnostics, per lr.type.
  char const *lalr;
  char const *ielr;
  char const *canonical;
};

split_case const split_cases[] = {
  // Split where c is reached, so that the conflict is gone.
  {classic_grammar,
   "14 states\n"
   "fixture.y: warning: 2 reduce/reduce conflicts [-Wconflicts-rr]\n",
   "15 states\n", "15 states\n"},
  // A third context differs from the first only in a token that no
  // conflict involves: IELR(1) gives it the first one's state, canonical
  // LR(1) a state of its own.
  {"%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e' | 'b' x 'e'"
   " | 'f' x 'd' | 'f' y 'e' | 'f' y 'g'; x: 'c'; y: 'c';",
   "20 states\n"
   "fixture.y: warning: 2 reduce/reduce conflicts [-Wconflicts-rr]\n",
   "21 states\n", "22 states\n"},
  // The conflict lies one state after c, behind a nullable nonterminal:
  // the predecessor annotations lead the split back to c.
  {"%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e' | 'b' x 'e';"
   " x: 'c' n; y: 'c' n; n: %empty;",
   "15 states\n"
   "fixture.y: warning: 2 reduce/reduce conflicts [-Wconflicts-rr]\n",
   "17 states\n", "17 states\n"},
  // x is reached with {d} and with {d, e}: canonical LR(1) splits on the
  // difference, IELR(1) has no conflict to avoid.
  {"%% s: 'a' x 'd' | 'b' x 'd' | 'b' x 'e'; x: 'c';",
   "11 states\n", "11 states\n", "12 states\n"},
  // A genuine conflict stays under every type.
  {"%% s: x | y; x: 'c'; y: 'c';",
   "6 states\n"
   "fixture.y: warning: 1 reduce/reduce conflict [-Wconflicts-rr]\n",
   "6 states\n"
   "fixture.y: warning: 1 reduce/reduce conflict [-Wconflicts-rr]\n",
   "6 states\n"
   "fixture.y: warning: 1 reduce/reduce conflict [-Wconflicts-rr]\n"},
  // Precedence decides the same everywhere under LALR(1); only canonical
  // LR(1) splits the operator states by what follows.
  {"%left '+' %left '*' %% e: e '+' e | e '*' e | '(' e ')' | 'n';",
   "11 states\n", "11 states\n", "19 states\n"},
};

class IelrSplit : public LalrTest,
                  public testing::WithParamInterface<split_case>
{
};

TEST_P (IelrSplit, StatesAndConflicts)
{
  split_case const &c = GetParam ();
  std::pair<char const *, char const *> const types[] = {
    {"lalr", c.lalr}, {"ielr", c.ielr}, {"canonical-lr", c.canonical}};
  for (auto const &t : types)
    {
      lr_type = t.first;
      std::string err = run (c.grammar, phase_conflicts);
      EXPECT_EQ (std::to_string (nstates) + " states\n" + err, t.second)
        << t.first;
      check_goto_maps ();
      TearDown ();
      SetUp ();
    }
}

INSTANTIATE_TEST_SUITE_P (LrTypes, IelrSplit, testing::ValuesIn (split_cases));

class CanonicalLr : public LalrTest,
                    public testing::WithParamInterface<char const *>
{
};

// Every state with the look-aheads of each of its reductions; with
// "accepting" default reductions every reduction but rule 0's has a set.
TEST_P (CanonicalLr, SameAutomatonAsDirectConstruction)
{
  lr_type = "canonical-lr";
  default_reduction = "accepting";
  run (GetParam (), phase_lalr);
  check_goto_maps ();
  EXPECT_EQ (state_signatures (), reference_lr1 ().signatures ());
}

char const *const canonical_cases[] = {
  classic_grammar,
  "%% s: 'a' x 'd' | 'b' x 'd' | 'b' x 'e'; x: 'c';",
  "%left '+' %left '*' %% e: e '+' e | e '*' e | '(' e ')' | 'n';",
  // Empty rules, nullable tails and a right recursion.
  "%% s: l '=' r | r; l: '*' r | 'i'; r: l;",
  "%% s: a b c 'x' | c 'y' s; a: %empty | 'a'; b: %empty | b 'b'; c: a b;",
};

INSTANTIATE_TEST_SUITE_P (Grammars, CanonicalLr,
                          testing::ValuesIn (canonical_cases));
// Under LALR(1) the state after "a a" and the one after "b a" are one, and
// the precedence of 'a' makes it reduce x: 'a' on 'a' in both, so that
// "b a a b" is rejected and x: 'a' 'a' is never reduced; IELR(1) splits the
// state and keeps the shift where 'a' cannot follow x.  No conflict is
// reported either way.
TEST_F (LalrTest, PrecedenceDecisionThatLalrGetsWrong)
{
  char const grammar[] = "%left 'a' %% s: 'a' x 'a' | 'b' x 'b';"
                         " x: 'a' | 'a' 'a';";
  std::pair<char const *, char const *> const types[] = {
    {"lalr", "{'a', 'b'} reduces; x: 'a' 'a' useless"},
    {"ielr", "{'a'} reduces; {'b'} shifts; x: 'a' 'a' useful"},
    {"canonical-lr", "{'a'} reduces; {'b'} shifts; x: 'a' 'a' useful"}};
  for (auto const &t : types)
    {
      lr_type = t.first;
      EXPECT_EQ (run (grammar, phase_tables), "") << t.first;
      std::string res;
      for (state_number i = 0; i < nstates; ++i)
        {
          state const *s = states[i];
          if (analysis_fixture::items_names (s->items, s->nitems)
              != "x: 'a' ., x: 'a' . 'a'")
            continue;
          res += token_names (s->reductions->lookahead_tokens[0])
                 + (s->transitions->states[0] ? " shifts; " : " reduces; ");
        }
      res += "x: 'a' 'a' ";
      res += rules[4].useful ? "useful" : "useless";
      EXPECT_EQ (res, t.second) << t.first;
      TearDown ();
      SetUp ();
    }
}

// For a grammar that LALR(1) handles, IELR(1) makes the same automaton and
// the same packed tables.
TEST_F (LalrTest, IelrTablesOfAnLalrGrammarAreLalrTables)
{
  char const grammar[]
    = "%left '+' '-' %left '*' %nonassoc '<' %right '^'"
      "%% prog: %empty | prog stmt;"
      " stmt: e ';' | 'i' '=' e ';' | 'w' e 'd' stmt | '{' stmts '}';"
      " stmts: %empty | stmts stmt;"
      " e: e '+' e | e '-' e | e '*' e | e '<' e | e '^' e | '(' e ')'"
      " | 'i' args | 'n';"
      " args: %empty | '(' list ')'; list: e | list ',' e;";
  std::vector<std::vector<int>> tables[2];
  for (int k = 0; k < 2; ++k)
    {
      lr_type = k ? "ielr" : "lalr";
      EXPECT_EQ (run (grammar, phase_tables), "") << lr_type;
      tables[k] = {std::vector<int> (yydefact, yydefact + nstates),
                   std::vector<int> (yydefgoto, yydefgoto + nvars),
                   std::vector<int> (base, base + nvectors),
                   std::vector<int> (table, table + high + 1),
                   std::vector<int> (check, check + high + 1)};
      TearDown ();
      SetUp ();
    }
  EXPECT_EQ (tables[0], tables[1]);
}

// The "Lookahead tokens" dumps of a run's standard error.
std::vector<std::string>
lookahead_dumps (std::string const &err)
{
  std::vector<std::string> res;
  std::string const begin = "Lookahead tokens: BEGIN\n";
  std::string const end = "Lookahead tokens: END\n";
  for (size_t at = err.find (begin); at != std::string::npos;
       at = err.find (begin, at + 1))
    res.push_back (err.substr (at, err.find (end, at) + end.size () - at));
  return res;
}

// Without a split IELR(1) keeps the LALR(1) sets of its first phase;
// under the "sets" trace the last phase still computes them on the split
// automaton and shows them: the same sets when nothing splits, more
// states after a split.
TEST_F (LalrTest, SetsTraceShowsTheLalrSetsOfTheSplitAutomaton)
{
  lr_type = "ielr";
  trace = trace_sets;
  std::vector<std::string> dumps
    = lookahead_dumps (run ("%left '+' %% e: e '+' e | 'n';", phase_lalr));
  ASSERT_EQ (dumps.size (), 2u);
  EXPECT_EQ (dumps[0], dumps[1]);
  TearDown ();
  SetUp ();
  lr_type = "ielr";
  trace = trace_sets;
  dumps = lookahead_dumps (run ("%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e'"
                                " | 'b' x 'e'; x: 'c' n; y: 'c' n; n: %empty;",
                                phase_lalr));
  ASSERT_EQ (dumps.size (), 2u);
  EXPECT_NE (dumps[1].find ("State 16:"), std::string::npos);
  EXPECT_EQ (dumps[0].find ("State 16:"), std::string::npos);
}

// Whether the packed tables accept the tokens INPUT (then the end token):
// the parse algorithm over base, table, check and the defaults.
bool
tables_accept (std::vector<symbol_number> const &input)
{
  std::vector<state_number> stack {0};
  size_t pos = 0;
  for (int steps = 0; steps < 10000; ++steps)
    {
      state_number s = stack.back ();
      symbol_number tok = pos < input.size () ? input[pos] : 0;
      int i = base[s] + tok;
      int action = 0;
      if (base[s] != base_ninf && 0 <= i && i <= high && check[i] == tok)
        action = table[i];
      if (action == table_ninf)
        return false;
      if (action > 0)
        {
          stack.push_back (action);
          ++pos;
          continue;
        }
      rule_number r = action < 0 ? -1 - action : yydefact[s] - 1;
      if (r < 0)
        return false;
      if (r == 0)
        return true;
      stack.resize (stack.size () - size_t (rule_rhs_length (&rules[r])));
      symbol_number lhs = rules[r].lhs->number;
      state_number top = stack.back ();
      int g = base[nstates + lhs - ntokens] + top;
      stack.push_back (base[nstates + lhs - ntokens] != base_ninf && 0 <= g
                           && g <= high && check[g] == top
                         ? table[g]
                         : yydefgoto[lhs - ntokens]);
    }
  ADD_FAILURE () << "the parse does not end";
  return false;
}

// Every string of the grammar's tokens (but the end, error and undefined
// tokens) up to LENGTH long, then whether the tables accept it.
std::string
accepted_strings (size_t length)
{
  std::string res;
  std::vector<symbol_number> input;
  std::vector<std::vector<symbol_number>> work {input};
  while (!work.empty ())
    {
      input = work.back ();
      work.pop_back ();
      if (tables_accept (input))
        {
          for (symbol_number t : input)
            res += std::string (symbols[t]->tag) + " ";
          res += "\n";
        }
      if (input.size () < length)
        for (symbol_number t = ntokens - 1; t >= 3; --t)
          {
            work.push_back (input);
            work.back ().push_back (t);
          }
    }
  return res;
}

// Grammars that reach the rarer paths of the annotations and the split.
struct rare_path_case
{
  char const *grammar;
  // The conflicts under LALR(1) and under the two others, then the states
  // under LALR(1), IELR(1) and canonical LR(1).
  char const *lalr_conflicts;
  char const *split_conflicts;
  int states[3];
};

rare_path_case const rare_path_cases[] = {
  // The conflicted reductions are of empty rules, whose contributions are
  // the kernel items that the goto on their left-hand side follows.
  {"%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e' | 'b' x 'e';"
   " x: 'c' p; y: 'c' q; p: %empty; q: %empty;",
   "fixture.y: warning: 2 reduce/reduce conflicts [-Wconflicts-rr]\n",
   "", {16, 17, 19}},
  // The state after c loops on c: the annotation carried back to it from
  // itself is the one it has already, and is given back.
  {"%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e' | 'b' x 'e';"
   " x: 'c' x | 'c'; y: 'c' y | 'c';",
   "fixture.y: warning: 2 reduce/reduce conflicts [-Wconflicts-rr]\n",
   "", {16, 17, 19}},
  // The state after c takes x {d} from h, then is handled, then takes
  // y {e} from x y z, compatible with it: the new look-aheads are carried
  // on into the state after c k.
  {"%% s: 'h' x 'd' | 'h' y 'f' | 'x' 'y' 'z' x 'd' | 'x' 'y' 'z' y 'e'"
   " | 'b' x 'e' | 'b' y 'd'; x: 'c' 'k'; y: 'c' 'k';",
   "fixture.y: warning: 2 reduce/reduce conflicts [-Wconflicts-rr]\n",
   "", {22, 24, 26}},
  // The empty x competes with the shift of 'a' after 'a', where both its
  // look-ahead 'a' and the shift are always there: no contribution can
  // depend on look-aheads and the annotation is given back.  The shift
  // wins (x: %empty has no precedence) under every type.
  {"%left 'a' %% s: 'a' x 'a' | 'b' x 'b'; x: 'a' 'a' | 'a' | %empty;",
   "fixture.y: warning: 1 shift/reduce conflict [-Wconflicts-sr]\n",
   "fixture.y: warning: 1 shift/reduce conflict [-Wconflicts-sr]\n",
   {10, 12, 12}},
};

class IelrRarePaths : public LalrTest,
                      public testing::WithParamInterface<rare_path_case>
{
};

// IELR(1) accepts what canonical LR(1) accepts, with no more states and
// without the conflicts of LALR(1), which accepts something else.
TEST_P (IelrRarePaths, SameLanguageAsCanonicalLr)
{
  rare_path_case const &c = GetParam ();
  char const *const types[] = {"lalr", "ielr", "canonical-lr"};
  std::string accepted[3];
  for (int k = 0; k < 3; ++k)
    {
      lr_type = types[k];
      EXPECT_EQ (run (c.grammar, phase_tables),
                 k ? c.split_conflicts : c.lalr_conflicts)
        << types[k];
      EXPECT_EQ (nstates, c.states[k]) << types[k];
      accepted[k] = accepted_strings (5);
      TearDown ();
      SetUp ();
    }
  EXPECT_NE (accepted[1], "");
  EXPECT_EQ (accepted[1], accepted[2]);
  EXPECT_NE (accepted[0], accepted[2]);
}

INSTANTIATE_TEST_SUITE_P (Grammars, IelrRarePaths,
                          testing::ValuesIn (rare_path_cases));

// The first section of the "ielr" trace: the positions whose nonterminal
// sees the look-aheads of its item (only nullable nonterminals follow it
// in the rule).
struct sees_case
{
  char const *grammar;
  char const *set;
};

class IelrSeesLookahead : public LalrTest,
                          public testing::WithParamInterface<sees_case>
{
};

TEST_P (IelrSeesLookahead, Positions)
{
  lr_type = "ielr";
  trace = trace_ielr;
  std::string err = run (GetParam ().grammar, phase_lalr);
  EXPECT_EQ (err.substr (0, err.find ("internal_follow_edges:")),
             std::string ("ritem_sees_lookahead_set:\n") + GetParam ().set
               + "}\n\n");
}

sees_case const sees_cases[] = {
  // a: b c d with c and d nullable: b, c and d.
  {"%% a: b c d; b: 'b'; c: %empty; d: %empty;",
   "n_bits = 11, set = {3 4 5 "},
  // A token stops the walk.
  {"%% a: b 'c' d; b: 'b'; d: %empty;", "n_bits = 10, set = {5 "},
  // A non-nullable nonterminal is the last one taken.
  {"%% a: b c; b: 'b'; c: 'c';", "n_bits = 10, set = {4 "},
  // The useless rule's elements stay in ritem and count, but its symbols
  // are not looked at.
  {"%% a: b c; u: 'z' u; b: 'b'; c: 'c';", "n_bits = 13, set = {4 "},
};

INSTANTIATE_TEST_SUITE_P (Rules, IelrSeesLookahead,
                          testing::ValuesIn (sees_cases));

// A useless rule before the useful ones changes nothing in the split.
TEST_F (LalrTest, UselessRulesDoNotChangeTheSplit)
{
  lr_type = "ielr";
  run (classic_grammar, phase_lalr);
  std::vector<std::string> plain = state_signatures ();
  EXPECT_EQ (plain.size (), 15u);
  TearDown ();
  SetUp ();
  lr_type = "ielr";
  run ("%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e' | 'b' x 'e'; u: 'z' u;"
       " x: 'c'; y: 'c';",
       phase_lalr);
  EXPECT_EQ (state_signatures (), plain);
}

// Canonical LR(1) traces the auxiliary tables only.  a: b m gives the goto
// on b the follow set of the goto on a from the same state (edges 1 -> 3,
// 2 -> 4 transposed); a: a gives no edge; the gotos on b also read what
// the goto on the nullable m reads (edges to 6).
TEST_F (LalrTest, AuxiliaryTablesTrace)
{
  lr_type = "canonical-lr";
  trace = trace_ielr;
  EXPECT_EQ (run ("%% s: 'x' a 'y' | 'z' a; a: b m | a | 'q'; b: 'b' c;"
                  " c: %empty | 'c'; m: %empty | 'm';",
                  phase_lalr),
             "ritem_sees_lookahead_set:\n"
             "n_bits = 26, set = {8 10 11 13 18 }\n"
             "\n"
             "internal_follow_edges:\n"
             "  0: \n"
             "  1: \n"
             "  2: \n"
             "  3:   1 \n"
             "  4:   2 \n"
             "  5: \n"
             "  6: \n"
             "\n"
             "follow_kernel_items:\n"
             "0: n_bits = 2, set = {}\n"
             "1: n_bits = 2, set = {}\n"
             "2: n_bits = 2, set = {0 }\n"
             "3: n_bits = 2, set = {}\n"
             "4: n_bits = 2, set = {0 }\n"
             "5: n_bits = 2, set = {0 }\n"
             "6: n_bits = 2, set = {0 }\n"
             "\n"
             "always follow edges:\n"
             "  0: \n"
             "  1: \n"
             "  2: \n"
             "  3:   1   6 \n"
             "  4:   2   6 \n"
             "  5: \n"
             "  6: \n"
             "\n"
             "always_follows:\n"
             "0: n_bits = 10, set = {0 }\n"
             "1: n_bits = 10, set = {4 }\n"
             "2: n_bits = 10, set = {}\n"
             "3: n_bits = 10, set = {4 9 }\n"
             "4: n_bits = 10, set = {9 }\n"
             "5: n_bits = 10, set = {}\n"
             "6: n_bits = 10, set = {}\n"
             "\n");
}

// The reduce/reduce conflict of state 10 (after c n) is annotated there
// and, over the kernel items of state 4 (after c), in its predecessor;
// the states after a and b see x and y followed by fixed tokens, so the
// annotations stop at state 4.  The later annotation (token 6) comes
// first.
TEST_F (LalrTest, IelrTrace)
{
  lr_type = "ielr";
  trace = trace_ielr;
  std::string const annotations
    = "  Annotation 0 (manifesting state 10):\n"
      "    Contributes token 6 as lookahead, rule number 5,"
      " items: nbits = 2, set = { 0 }\n"
      "    Contributes token 6 as lookahead, rule number 6,"
      " items: nbits = 2, set = { 1 }\n"
      "  Annotation 1 (manifesting state 10):\n"
      "    Contributes token 4 as lookahead, rule number 5,"
      " items: nbits = 2, set = { 0 }\n"
      "    Contributes token 4 as lookahead, rule number 6,"
      " items: nbits = 2, set = { 1 }\n";
  std::string expected
    = "ritem_sees_lookahead_set:\n"
      "n_bits = 26, set = {20 23 }\n"
      "\n"
      "internal_follow_edges:\n";
  for (int i = 0; i < 6; ++i)
    expected += "  " + std::to_string (i) + ": \n";
  expected += "\nfollow_kernel_items:\n";
  for (int i = 0; i < 6; ++i)
    expected += std::to_string (i) + ": n_bits = 2, set = {"
                + (i == 5 ? "0 1 " : "") + "}\n";
  expected += "\nalways follow edges:\n";
  for (int i = 0; i < 6; ++i)
    expected += "  " + std::to_string (i) + ": \n";
  expected += "\n"
              "always_follows:\n"
              "0: n_bits = 8, set = {0 }\n"
              "1: n_bits = 8, set = {4 }\n"
              "2: n_bits = 8, set = {6 }\n"
              "3: n_bits = 8, set = {6 }\n"
              "4: n_bits = 8, set = {4 }\n"
              "5: n_bits = 8, set = {}\n"
              "\n";
  for (int i = 0; i < 15; ++i)
    expected += "Inadequacy annotations for state " + std::to_string (i)
                + ":\n" + (i == 4 || i == 10 ? annotations : "");
  expected += "Number of LR(0)/LALR(1) states: 15\n"
              "Average number of annotations per state: 0.266667\n"
              "Max number of annotations per state: 2\n"
              "Max number of contributions per annotation: 2\n";
  EXPECT_EQ (run ("%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e' | 'b' x 'e';"
                  " x: 'c' n; y: 'c' n; n: %empty;",
                  phase_lalr),
             expected);
  EXPECT_EQ (nstates, 17);
}

// Every phase timer runs under both splitting types, phase 2 even with
// nothing to do; LALR(1) runs none of them.
TEST_F (LalrTest, PhaseTimers)
{
  for (char const *type : {"lalr", "ielr", "canonical-lr"})
    {
      timevar_report = 1;
      init_timevar ();
      lr_type = type;
      run (classic_grammar, phase_lalr);
      bool splits = !STREQ (type, "lalr");
      EXPECT_TRUE (timevars[TV_LALR].used) << type;
      for (timevar_id_t tv : {TV_IELR_PHASE1, TV_IELR_PHASE2, TV_IELR_PHASE3,
                              TV_IELR_PHASE4})
        EXPECT_EQ (timevars[tv].used, splits) << type << " " << tv;
      timevar_report = 0;
      TearDown ();
      SetUp ();
    }
}
} // namespace
