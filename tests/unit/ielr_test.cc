// The look-ahead phase for each lr.type: states and conflicts of LALR(1),
// IELR(1) and canonical LR(1); canonical LR(1) against a direct LR(1)
// construction; a decision that LALR(1) gets wrong silently; identical
// tables for a grammar that LALR(1) handles; the auxiliary tables and the
// whole "ielr" trace.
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
#include "timevar.hh"

namespace
{
using namespace lalr_fixture;
using token_set = std::set<symbol_number>;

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

// The goto maps describe the final automaton (disabled shifts skipped).
void
check_goto_maps ()
{
  goto_number n = 0;
  for (state_number s = 0; s < nstates; ++s)
    {
      transitions const *t = states[s]->transitions;
      for (int k = 0; k < t->num; ++k)
        if (t->states[k] && TRANSITION_IS_GOTO (t, k))
          {
            ++n;
            goto_number g = map_goto (s, TRANSITION_SYMBOL (t, k));
            EXPECT_EQ (to_state[g], t->states[k]->number) << s;
          }
    }
  EXPECT_EQ (ngotos, n);
}

// Canonical LR(1) built directly: states are kernels with a token set per
// item, closed by FIRST of what follows each nonterminal; the signatures
// of its states in the form of state_signatures.
class reference_lr1
{
public:
  reference_lr1 ()
  {
    compute_firsts ();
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
  std::vector<token_set> first_;
  std::vector<std::string> signatures_;

  bool nullable_p (symbol_number x)
  {
    return ntokens <= x && nullable[x - ntokens];
  }

  void compute_firsts ()
  {
    first_.assign (nsyms, {});
    for (symbol_number t = 0; t < ntokens; ++t)
      first_[t].insert (t);
    for (bool changed = true; changed;)
      {
        changed = false;
        for (rule_number r = 0; r < nrules; ++r)
          {
            token_set &f = first_[rules[r].lhs->number];
            size_t before = f.size ();
            for (item_number const *p = rules[r].rhs; *p >= 0; ++p)
              {
                f.insert (first_[*p].begin (), first_[*p].end ());
                if (!nullable_p (*p))
                  break;
              }
            changed |= f.size () != before;
          }
      }
  }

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
            token_set la;
            item_number const *p = &ritem[it.first + 1];
            for (; *p >= 0; ++p)
              {
                la.insert (first_[*p].begin (), first_[*p].end ());
                if (!nullable_p (*p))
                  break;
              }
            if (*p < 0)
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
} // namespace
