// LALR(1) look-ahead sets: compared with a propagation of look-aheads over
// the LR(0) items, which states need sets, the goto maps before and after
// the removal of unreachable states, and the "sets" trace.
#include "lalr.hh"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "derives.hh"
#include "nullable.hh"
#include "relation.hh"
#include "test_support.hh"

namespace
{
using namespace test_support;

// LALR(1) look-aheads computed the other way round: each item of each
// state's closure carries a token set; an item before nonterminal B hands
// FIRST of what follows B (and its own set, when that is nullable) to B's
// rules, and every item hands its set over its symbol to the successor
// state; repeat until nothing changes.
class reference_lookaheads
{
public:
  reference_lookaheads ()
  {
    la_.resize (nstates);
    for (bool changed = true; changed;)
      {
        changed = false;
        for (state_number s = 0; s < nstates; ++s)
          changed |= propagate (states[s]);
      }
  }

  // The look-ahead set of the reduction of R in S.
  token_set of (state const *s, rule const *r)
  {
    item_number end = item_number (r->rhs - ritem) + rule_rhs_length (r);
    return la_[s->number][end];
  }

private:
  first_sets const firsts_;
  std::vector<std::map<item_number, token_set>> la_;

  static bool add (token_set &dst, token_set const &src)
  {
    size_t before = dst.size ();
    dst.insert (src.begin (), src.end ());
    return dst.size () != before;
  }

  bool propagate (state const *s)
  {
    std::map<item_number, token_set> &la = la_[s->number];
    bool changed = false;
    for (size_t k = 0; k < s->nitems; ++k)
      la[s->items[k]];
    for (bool grew = true; grew;)
      {
        grew = false;
        for (auto &entry : la)
          {
            item_number i = entry.first;
            symbol_number x = ritem[i];
            if (x < ntokens)
              continue;
            auto follow = firsts_.from (i + 1);
            if (follow.second)
              add (follow.first, entry.second);
            for (rule **r = derives[x - ntokens]; *r; ++r)
              {
                item_number start = item_number ((*r)->rhs - ritem);
                grew |= !la.count (start);
                changed |= add (la[start], follow.first);
              }
          }
      }
    for (auto const &entry : la)
      if (ritem[entry.first] >= 0)
        {
          state const *t
            = transitions_to (s->transitions, ritem[entry.first]);
          changed |= add (la_[t->number][entry.first + 1], entry.second);
        }
    return changed;
  }
};

token_set
as_set (bitset b)
{
  token_set res;
  bitset_iterator iter;
  bitset_bindex k;
  BITSET_FOR_EACH (iter, b, k, 0)
    res.insert (symbol_number (k));
  return res;
}

// The goto follow sets and the look-ahead sets computed densely, as
// DeRemer and Pennello wrote them: one array set per goto over rows of
// the reads and includes relations, and the look-ahead set of each
// reduction the union of those of its lookback gotos.  Reads the goto maps
// and the states' look-ahead layout that lalr left.
struct dense_lookaheads
{
  bitsetv follows = bitsetv_create (ngotos, ntokens, BITSET_ATTR_FIXED);
  // By state and reduction, for the states that have sets.
  std::map<std::pair<state_number, int>, token_set> la;
  // (state, reduction) and a goto whose follow set flows into that set.
  std::vector<std::pair<std::pair<state_number, int>, goto_number>>
    lookback_links;

  dense_lookaheads ()
  {
    relation reads = XNMALLOC<relation_nodes> (ngotos);
    for (goto_number i = 0; i < ngotos; ++i)
      {
        transitions const *sp = states[to_state[i]]->transitions;
        std::vector<relation_node> edges;
        for (int j = 0; j < sp->num; ++j)
          if (TRANSITION_IS_DISABLED (sp, j))
            continue;
          else if (TRANSITION_IS_SHIFT (sp, j))
            bitset_set (follows[i], TRANSITION_SYMBOL (sp, j));
          else if (nullable[TRANSITION_SYMBOL (sp, j) - ntokens])
            edges.push_back (map_goto (to_state[i], TRANSITION_SYMBOL (sp, j)));
        reads[i] = relation_row (edges);
      }
    relation_digraph (reads, ngotos, &follows);
    relation_free (reads, ngotos);
    relation includes = XNMALLOC<relation_nodes> (ngotos);
    for (goto_number i = 0; i < ngotos; ++i)
      includes[i] = relation_row (includes_of (i));
    relation_transpose (&includes, ngotos);
    relation_digraph (includes, ngotos, &follows);
    relation_free (includes, ngotos);
    for (auto const &link : lookback_links)
      {
        token_set follow = as_set (follows[link.second]);
        la[link.first].insert (follow.begin (), follow.end ());
      }
  }

  ~dense_lookaheads () { bitsetv_free (follows); }

  // The includes row of goto I before the transposition, and its lookback
  // links.
  std::vector<relation_node> includes_of (goto_number i)
  {
    std::vector<relation_node> res;
    symbol_number A = states[to_state[i]]->accessing_symbol;
    for (rule **r = derives[A - ntokens]; *r; ++r)
      {
        std::vector<state *> path (1, states[from_state[i]]);
        for (item_number const *rp = (*r)->rhs; *rp >= 0; ++rp)
          path.push_back (transitions_to (path.back ()->transitions, *rp));
        if (path.back ()->reductions->lookahead_tokens)
          lookback_links.push_back (
            {{path.back ()->number, state_reduction_find (path.back (), *r)},
             i});
        for (size_t k = path.size () - 1; k > 0; --k)
          {
            symbol_number sym = (*r)->rhs[k - 1];
            if (sym < ntokens)
              break;
            res.push_back (map_goto (path[k - 1]->number, sym));
            if (!nullable[sym - ntokens])
              break;
          }
      }
    return res;
  }
};

// A random grammar over the tokens 'a' to 'd' and the nonterminals n0 (the
// start symbol) to n5: each nonterminal's first rule is a token, so that
// every one is productive; up to three more rules of up to four symbols,
// empty rules among them, give nullable nonterminals and cycles of
// includes.
std::string
random_grammar (std::mt19937 &gen)
{
  auto pick = [&] (int n) { return int (gen () % unsigned (n)); };
  std::string res = "%%\n";
  for (int v = 0; v < 6; ++v)
    {
      res += "n" + std::to_string (v) + ": '" + char ('a' + pick (4)) + "'";
      for (int r = pick (4); r > 0; --r)
        {
          res += " |";
          for (int k = pick (5); k > 0; --k)
            if (pick (2))
              res += std::string (" '") + char ('a' + pick (4)) + "'";
            else
              res += " n" + std::to_string (pick (6));
        }
      res += ";\n";
    }
  return res;
}

// The shared sparse goto follow sets and the look-ahead sets that lalr
// builds from them are the dense ones, goto by goto and state by state.
TEST_F (LalrTest, SharedSetsMatchDenseOnRandomGrammars)
{
  std::mt19937 gen (11);
  for (int g = 0; g < 300; ++g)
    {
      std::string text = random_grammar (gen);
      run (text, phase_lr0);
      ASSERT_TRUE (states) << text;
      lalr ();
      dense_lookaheads dense;
      bitset got = bitset_create (ntokens, BITSET_ATTR_FIXED);
      for (goto_number i = 0; i < ngotos; ++i)
        {
          bitset_zero (got);
          lalr_goto_follows_or (got, i);
          EXPECT_EQ (as_set (got), as_set (dense.follows[i]))
            << text << "goto " << i;
        }
      bitset_free (got);
      for (state_number s = 0; s < nstates; ++s)
        {
          reductions const *reds = states[s]->reductions;
          for (int k = 0; reds->lookahead_tokens && k < reds->num; ++k)
            EXPECT_EQ (as_set (reds->lookahead_tokens[k]),
                       dense.la[std::make_pair (s, k)])
              << text << "state " << s << " reduction " << k;
        }
      lalr_goto_follows_free ();
      phase_reached = phase_lalr;
      TearDown ();
      SetUp ();
    }
}

struct lookahead_case
{
  char const *grammar;
  char const *default_reduction;
};

class LalrSets : public LalrTest,
                 public testing::WithParamInterface<lookahead_case>
{
};

TEST_P (LalrSets, MatchItemPropagation)
{
  default_reduction = GetParam ().default_reduction;
  run (GetParam ().grammar, phase_lalr);
  check_automaton ();
  check_goto_maps ();
  reference_lookaheads ref;
  size_t sets = 0;
  for (state_number i = 0; i < nstates; ++i)
    {
      reductions const *reds = states[i]->reductions;
      EXPECT_EQ (states[i]->consistent, !reds->lookahead_tokens) << i;
      if (!reds->lookahead_tokens)
        continue;
      for (int k = 0; k < reds->num; ++k, ++sets)
        EXPECT_EQ (as_set (reds->lookahead_tokens[k]),
                   ref.of (states[i], reds->rules[k]))
          << "state " << i << " rule " << reds->rules[k]->number;
    }
  EXPECT_EQ (nLA, std::max<size_t> (sets, 1));
}

lookahead_case const lookahead_cases[] = {
  {"%left '+' %left '*' %% e: e '+' e | e '*' e | '(' e ')' | 'n';", "most"},
  {"%% s: l '=' r | r; l: '*' r | 'i'; r: l;", "most"},
  {"%% a: b | b c | b c c; b: 'b'; c: %empty | 'c';", "accepting"},
  {"%% s: 'a' x 'd' | 'b' y 'd' | 'a' y 'e' | 'b' x 'e'; x: 'c'; y: 'c';",
   "accepting"},
  {"%% s: s a b | a; a: %empty | 'x'; b: %empty | a 'y';", "most"},
  {"%% p: %empty | p t; t: 'i' ';' | error ';' | '{' p '}';", "accepting"},
  {"%% s: a b c 'z'; a: %empty | 'a'; b: %empty | c 'b'; c: %empty | 'c' a;",
   "accepting"},
};

INSTANTIATE_TEST_SUITE_P (Grammars, LalrSets,
                          testing::ValuesIn (lookahead_cases));

struct consistency_case
{
  char const *grammar;
  char const *default_reduction;
  char const *kernel;
  char const *lookaheads;  // "rule" alone when the state has no sets
};

class LalrConsistency : public LalrTest,
                        public testing::WithParamInterface<consistency_case>
{
};

TEST_P (LalrConsistency, OfState)
{
  consistency_case const &c = GetParam ();
  default_reduction = c.default_reduction;
  run (c.grammar, phase_lalr);
  state const *s = state_of (c.kernel);
  EXPECT_EQ (lookaheads (s), c.lookaheads);
  EXPECT_EQ (s->consistent, !s->reductions->lookahead_tokens);
}

consistency_case const consistency_cases[] = {
  // One reduction alone: a set only when only the accepting state may
  // reduce by default.
  {"%% s: 'a';", "most", "s: 'a' .", "1"},
  {"%% s: 'a';", "consistent", "s: 'a' .", "1"},
  {"%% s: 'a';", "accepting", "s: 'a' .", "1: {$end}"},
  // The accepting state never needs one for that reason.
  {"%% s: 'a';", "accepting", "$accept: s $end .", "0"},
  // One reduction with a shift needs one.
  {"%% s: 'a' | 'a' 'b';", "most", "s: 'a' ., s: 'a' . 'b'", "1: {$end}"},
  // One reduction with gotos only does not.
  {"%% s: x 'b'; x: %empty;", "most", "$accept: . s $end", "2"},
  {"%% s: x 'b'; x: %empty;", "accepting", "$accept: . s $end", "2: {'b'}"},
  // Two reductions always.
  {"%% s: x | y 'b'; x: %empty; y: %empty;", "most", "$accept: . s $end",
   "3: {$end}; 4: {'b'}"},
};

INSTANTIATE_TEST_SUITE_P (States, LalrConsistency,
                          testing::ValuesIn (consistency_cases));

// On this LALR(1) grammar every lr.type gives r: l . the look-ahead $end
// alone (not '='); the goto follow sets are gone when the phase returns,
// and the goto maps stay for the tables.
TEST_F (LalrTest, LookAheadPhaseForEachLrType)
{
  for (char const *type : {"lalr", "ielr", "canonical-lr"})
    {
      lr_type = type;
      run ("%% s: l '=' r | r; l: '*' r | 'i'; r: l;", phase_lalr);
      EXPECT_EQ (goto_follows, nullptr) << type;
      check_goto_maps ();
      EXPECT_EQ (lookaheads (state_of ("s: l . '=' r, r: l .")), "5: {$end}")
        << type;
      TearDown ();
      SetUp ();
    }
}

TEST_F (LalrTest, NoStateNeedsLookAheadsStillOneSet)
{
  run ("%% s: 'a' 'b';", phase_lalr);
  for (state_number i = 0; i < nstates; ++i)
    EXPECT_TRUE (states[i]->consistent) << i;
  EXPECT_EQ (nLA, 1u);
}

// Every include edge is kept, one per rule and position: the goto on a
// from state 0 includes that on b three times, on c after b twice and on c
// after b c once.
TEST_F (LalrTest, SetsTrace)
{
  trace = trace_sets;
  std::string err
    = run ("%% a: b | b c | b c c; b: 'b'; c: %empty | 'c';", phase_lalr);
  EXPECT_EQ (err,
             "relation_transpose: input\n"
             "  0:   1   2   1   3   2   1 \n"
             "  1: \n"
             "  2: \n"
             "  3: \n"
             "\n"
             "relation_transpose: output\n"
             "  0: \n"
             "  1:   0   0   0 \n"
             "  2:   0   0 \n"
             "  3:   0 \n"
             "\n"
             "Lookahead tokens: BEGIN\n"
             "State 0: 0 lookahead tokens\n"
             "State 1: 0 lookahead tokens\n"
             "State 2: 0 lookahead tokens\n"
             "State 3: 2 lookahead tokens\n"
             "   on 0 ($end) -> rule 1\n"
             "   on 0 ($end) -> rule 5\n"
             "   on 4 ('c') -> rule 5\n"
             "State 4: 0 lookahead tokens\n"
             "State 5: 0 lookahead tokens\n"
             "State 6: 2 lookahead tokens\n"
             "   on 0 ($end) -> rule 2\n"
             "   on 0 ($end) -> rule 5\n"
             "State 7: 0 lookahead tokens\n"
             "Lookahead tokens: END\n");
  EXPECT_EQ (ngotos, 4u);
}

// Resolving the conflict of y: 'c' against 'a' by %left disables the
// shift that alone leads to y: 'c' 'a' . z: it goes with its two
// successors, and its goto on z with it.
TEST_F (LalrTest, UpdateStateNumbersDropsGotosOfRemovedStates)
{
  char const *grammar
    = "%left 'a' 'c' %% s: y 'a' 'b'; y: 'c' | 'c' 'a' z; z: 'd';";
  keep_unreachable = true;
  run (grammar, phase_conflicts);
  state_number nstates_old = nstates;
  goto_number ngotos_old = ngotos;
  state_number removed = state_of ("y: 'c' 'a' . z")->number;
  ASSERT_LT (removed, nstates);
  conflicts_remove_unreachable_states ();
  EXPECT_EQ (nstates, nstates_old - 3);
  EXPECT_EQ (ngotos, ngotos_old - 1);
  check_goto_maps ();
}
} // namespace
