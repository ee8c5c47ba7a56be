// Byte bitsets, inadequacy list nodes, and the annotation operations that
// state splitting uses: the dominant contribution under precedence and
// associativity, the look-ahead filter and the trace dump, over small
// hand-made states and annotations.
#include "AnnotationList.hh"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "InadequacyList.hh"
#include "Sbitset.hh"
#include "obstack-finish.hh"
#include "system.hh"
#include "test_support.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

namespace
{
using test_support::printed;

class SbitsetTest : public testing::Test
{
protected:
  struct obstack obstack_;
  void SetUp () override { obstack_init (&obstack_); }
  void TearDown () override { obstack_free (&obstack_, nullptr); }

  Sbitset make (Sbitset__Index nbits, std::vector<Sbitset__Index> bits)
  {
    Sbitset res = Sbitset__new_on_obstack (nbits, &obstack_);
    for (Sbitset__Index b : bits)
      Sbitset__set (res, b);
    return res;
  }
};

// Bit 0 is the high bit of the first byte; only bits below nbits count.
TEST_F (SbitsetTest, LayoutAndEmptiness)
{
  Sbitset s = make (10, {0, 9});
  EXPECT_EQ (s[0], 0x80);
  EXPECT_EQ (s[1], 0x40);
  struct
  {
    Sbitset__Index nbits;
    std::vector<Sbitset__Index> bits;
    bool empty;
  } const cases[] = {
    {9, {}, true},
    // Bit 12 lies in the second byte but beyond the 9 bits.
    {9, {12}, true},
    {9, {8}, false},
    {8, {0}, false},
    {16, {15}, false},
    {1, {0}, false},
  };
  for (auto const &c : cases)
    EXPECT_EQ (Sbitset__isEmpty (make (16, c.bits), c.nbits), c.empty)
      << c.nbits;
}

TEST_F (SbitsetTest, PrintIterateAndUnite)
{
  Sbitset s = make (10, {1, 8});
  auto print = [] (Sbitset set, Sbitset__Index n) {
    return printed ([&] (FILE *out) { Sbitset__fprint (set, n, out); });
  };
  EXPECT_EQ (print (s, 10), "nbits = 10, set = { 1, 8 }");
  EXPECT_EQ (print (make (10, {}), 10), "nbits = 10, set = { }");
  // Bits at or beyond nbits are neither printed nor visited.
  EXPECT_EQ (print (s, 8), "nbits = 8, set = { 1 }");

  Sbitset t = make (20, {0, 17});
  Sbitset__or (t, make (20, {8, 19}), 20);
  std::vector<Sbitset__Index> seen;
  SBITSET__FOR_EACH (t, 20, i)
    seen.push_back (i);
  EXPECT_EQ (seen, (std::vector<Sbitset__Index> {0, 8, 17, 19}));
  EXPECT_TRUE (Sbitset__test (t, 17));
  EXPECT_FALSE (Sbitset__test (t, 16));
}

// Storage given back to the obstack and handed out again is cleared.
TEST_F (SbitsetTest, NewSetsAreZero)
{
  Sbitset dirty = Sbitset__new_on_obstack (64, &obstack_);
  for (int i = 0; i < 8; ++i)
    dirty[i] = 0xFF;
  obstack_free (&obstack_, dirty);
  EXPECT_TRUE (Sbitset__isEmpty (Sbitset__new_on_obstack (64, &obstack_), 64));
  Sbitset heap = Sbitset__new (17);
  EXPECT_TRUE (Sbitset__isEmpty (heap, 17));
  Sbitset__delete (heap);
}

// A state with one reduction per rule of RULES, and NITEMS kernel items.
state *
state_make (state_number number, std::vector<rule *> const &rules,
            size_t nitems)
{
  state *res = static_cast<state *> (
    xcalloc (1, sizeof (state) + nitems * sizeof (item_number)));
  res->number = number;
  res->nitems = nitems;
  res->reductions = static_cast<reductions *> (
    xcalloc (1, sizeof (reductions) + rules.size () * sizeof (rule *)));
  res->reductions->num = int (rules.size ());
  for (size_t i = 0; i < rules.size (); ++i)
    res->reductions->rules[i] = rules[i];
  return res;
}

void
state_release (state *s)
{
  free (s->reductions);
  free (s);
}

bitset
actions_make (int nbits, std::vector<int> const &bits)
{
  bitset res = bitset_create (nbits, BITSET_ATTR_FIXED);
  for (int b : bits)
    bitset_set (res, b);
  return res;
}

TEST (InadequacyListTest, ContributionsOfAConflict)
{
  rule r[3] {};
  state *s = state_make (5, {&r[0], &r[1], &r[2]}, 1);
  symbol token {};
  InadequacyListNodeCount count = 0;
  // Reductions 0 and 2 and the shift; then the same without the shift.
  InadequacyList *with_shift = InadequacyList__new_conflict (
    s, &token, actions_make (4, {0, 2, 3}), &count);
  InadequacyList *without = InadequacyList__new_conflict (
    s, &token, actions_make (4, {0, 2}), &count);
  EXPECT_EQ (with_shift->contributionCount, 3);
  EXPECT_EQ (InadequacyList__getShiftContributionIndex (with_shift), 2);
  EXPECT_EQ (without->contributionCount, 2);
  EXPECT_EQ (InadequacyList__getShiftContributionIndex (without),
             ContributionIndex__none);
  EXPECT_EQ (InadequacyList__getContributionToken (with_shift, 2), &token);
  EXPECT_EQ (with_shift->manifestingState, s);
  EXPECT_EQ (with_shift->id, 0u);
  EXPECT_EQ (without->id, 1u);
  EXPECT_EQ (count, 2u);

  InadequacyList *list = nullptr;
  InadequacyList__prependTo (with_shift, &list);
  InadequacyList__prependTo (without, &list);
  EXPECT_EQ (list, without);
  EXPECT_EQ (list->next, with_shift);
  EXPECT_EQ (with_shift->next, nullptr);
  InadequacyList__delete (list);
  InadequacyList__delete (nullptr);
  state_release (s);
}

TEST (InadequacyListDeathTest, CounterMustNotWrap)
{
  rule r {};
  state *s = state_make (0, {&r}, 1);
  symbol token {};
  InadequacyListNodeCount count = UINT64_MAX;
  EXPECT_DEATH (InadequacyList__new_conflict (s, &token, actions_make (2, {0}),
                                              &count),
                "\\*node_count != 0");
  state_release (s);
}

// Hand-made annotations over a state of three kernel items whose
// reductions have the precedences that a case gives.
class AnnotationTest : public testing::Test
{
protected:
  struct obstack obstack_;
  std::deque<symbol> tokens_;
  std::vector<symbol> prec_symbols_;
  std::vector<rule> rules_;
  state *state_ = nullptr;
  std::vector<InadequacyList *> nodes_;
  InadequacyListNodeCount count_ = 0;

  void SetUp () override { obstack_init (&obstack_); }
  void TearDown () override
  {
    for (InadequacyList *n : nodes_)
      InadequacyList__delete (n);
    if (state_)
      state_release (state_);
    obstack_free (&obstack_, nullptr);
  }

  // Rules numbered from 3, with the precedence levels PRECS (0: none).
  void state_set (std::vector<int> const &precs)
  {
    prec_symbols_.assign (precs.size (), symbol {});
    rules_.assign (precs.size (), rule {});
    std::vector<rule *> reds;
    for (size_t i = 0; i < precs.size (); ++i)
      {
        prec_symbols_[i].prec = precs[i];
        rules_[i].number = rule_number (3 + 2 * i);
        rules_[i].prec = precs[i] ? &prec_symbols_[i] : nullptr;
        reds.push_back (&rules_[i]);
      }
    state_ = state_make (7, reds, 3);
  }

  // An annotation of the conflict on token TOKEN_NUMBER (with precedence
  // PREC and ASSOC) between the reductions ACTIONS and, with SHIFT, the
  // shift; one contribution per action: "*" always, else the digits of
  // its kernel items.
  AnnotationList *annotation (symbol_number token_number,
                              std::vector<int> actions, bool shift,
                              std::vector<char const *> const &contributions,
                              int prec = 0, assoc a = undef_assoc)
  {
    tokens_.push_back (symbol {});
    symbol *token = &tokens_.back ();
    token->number = token_number;
    token->prec = prec;
    token->assoc = a;
    if (shift)
      actions.push_back (state_->reductions->num);
    InadequacyList *node = InadequacyList__new_conflict (
      state_, token, actions_make (state_->reductions->num + 1, actions),
      &count_);
    nodes_.push_back (node);
    AnnotationList *res = static_cast<AnnotationList *> (obstack_alloc (
      &obstack_,
      sizeof (AnnotationList) + contributions.size () * sizeof (Sbitset)));
    res->next = nullptr;
    res->inadequacyNode = node;
    for (size_t ci = 0; ci < contributions.size (); ++ci)
      {
        std::string c = contributions[ci];
        res->contributions[ci] = nullptr;
        if (c == "*")
          continue;
        res->contributions[ci] = Sbitset__new_on_obstack (3, &obstack_);
        for (char item : c)
          Sbitset__set (res->contributions[ci], Sbitset__Index (item - '0'));
      }
    return res;
  }
};

struct dominant_case
{
  char const *what;
  int token_prec;
  assoc token_assoc;
  std::vector<int> rule_precs;
  std::vector<int> actions;
  bool shift;
  std::vector<char const *> contributions;
  // The digits of the kernel items whose look-ahead set holds the token;
  // null for no look-ahead sets at all.
  char const *lookahead_items;
  ContributionIndex dominant;
  ContributionIndex split_stable;
};

class DominantContribution
  : public AnnotationTest,
    public testing::WithParamInterface<dominant_case>
{
};

TEST_P (DominantContribution, Decision)
{
  dominant_case const &c = GetParam ();
  state_set (c.rule_precs);
  AnnotationList *a = annotation (4, c.actions, c.shift, c.contributions,
                                  c.token_prec, c.token_assoc);
  bitsetv sets = bitsetv_create (3, 8, BITSET_ATTR_FIXED);
  std::vector<bitset> lookaheads (3, nullptr);
  if (c.lookahead_items)
    {
      // An item without the token has a set of other tokens, or none.
      lookaheads = {sets[0], nullptr, sets[2]};
      bitset_set (sets[0], 5);
      for (char const *p = c.lookahead_items; *p; ++p)
        {
          int item = *p - '0';
          lookaheads[item] = sets[item];
          bitset_set (sets[item], 4);
        }
    }
  bitset *la = c.lookahead_items ? lookaheads.data () : nullptr;
  EXPECT_EQ (AnnotationList__computeDominantContribution (a, 3, la, false),
             c.dominant) << c.what;
  EXPECT_EQ (AnnotationList__computeDominantContribution (a, 3, la, true),
             c.split_stable) << c.what;
  bitsetv_free (sets);
}

constexpr ContributionIndex none = ContributionIndex__none;
constexpr ContributionIndex error = ContributionIndex__error_action;

dominant_case const dominant_cases[] = {
  // Reduce/reduce: the first contribution made wins; split-stable only
  // when it is made whatever the look-aheads.
  {"rr, both made", 0, undef_assoc, {0, 0}, {0, 1}, false, {"0", "1"}, "01",
   0, none},
  {"rr, second made", 0, undef_assoc, {0, 0}, {0, 1}, false, {"0", "1"}, "1",
   1, none},
  {"rr, item set of another token", 0, undef_assoc, {0, 0}, {0, 1}, false,
   {"0", "1"}, "", none, none},
  {"rr, no look-ahead sets", 0, undef_assoc, {0, 0}, {0, 1}, false,
   {"0", "1"}, nullptr, none, none},
  {"rr, first always", 0, undef_assoc, {0, 0}, {0, 1}, false, {"*", "1"}, "1",
   0, 0},
  {"rr, second always, first not made", 0, undef_assoc, {0, 0}, {0, 1},
   false, {"0", "*"}, "", 1, 1},
  {"rr, second always, first made", 0, undef_assoc, {0, 0}, {0, 1}, false,
   {"0", "*"}, "0", 0, none},
  // Shift/reduce.
  {"token without precedence", 0, undef_assoc, {1}, {0}, true, {"0", "*"},
   "0", 1, 1},
  {"%nonassoc, same precedence", 1, non_assoc, {1}, {0}, true, {"0", "*"},
   "0", error, none},
  {"%nonassoc, same precedence, always", 1, non_assoc, {1}, {0}, true,
   {"*", "*"}, "", error, error},
  {"%right, same precedence", 1, right_assoc, {1}, {0}, true, {"0", "*"},
   "0", 1, 1},
  {"%left, same precedence", 1, left_assoc, {1}, {0}, true, {"0", "*"}, "0",
   0, none},
  {"%left, same precedence, always", 1, left_assoc, {1}, {0}, true,
   {"*", "*"}, "", 0, 0},
  {"%left, same precedence, not made", 1, left_assoc, {1}, {0}, true,
   {"0", "*"}, "", 1, 1},
  {"lower rule precedence", 2, left_assoc, {1}, {0}, true, {"*", "*"}, "",
   1, 1},
  {"higher rule precedence", 1, left_assoc, {2}, {0}, true, {"0", "*"}, "0",
   0, none},
  {"rule without precedence", 1, left_assoc, {0}, {0}, true, {"*", "*"}, "",
   1, 1},
  // The first reduction made is the candidate that a later reduction with
  // precedence lets win.
  {"candidate without precedence", 1, left_assoc, {0, 2}, {0, 1}, true,
   {"0", "1", "*"}, "01", 0, none},
  // A reduction that beats the shift only for some look-aheads, then a
  // %nonassoc one: no stable decision.
  {"%nonassoc after unstable domination", 1, non_assoc, {0, 2, 1},
   {0, 1, 2}, true, {"*", "1", "2", "*"}, "12", 0, none},
};

INSTANTIATE_TEST_SUITE_P (Cases, DominantContribution,
                          testing::ValuesIn (dominant_cases));

// The filter of each kernel item holds the tokens of the contributions
// that depend on it; the first nitems sets are cleared first.
TEST_F (AnnotationTest, LookaheadFilter)
{
  state_set ({0, 0});
  AnnotationList *a = annotation (6, {0}, true, {"0", "*"});
  a->next = annotation (4, {0, 1}, false, {"1", "02"});
  bitsetv filter = bitsetv_create (4, 8, BITSET_ATTR_FIXED);
  bitsetv_ones (filter);
  AnnotationList__computeLookaheadFilter (a, 3, filter);
  auto tokens = [] (bitset set) {
    std::string res;
    for (bitset_bindex i = 0; i < 8; ++i)
      if (bitset_test (set, i))
        res += std::to_string (i);
    return res;
  };
  EXPECT_EQ (tokens (filter[0]), "46");
  EXPECT_EQ (tokens (filter[1]), "4");
  EXPECT_EQ (tokens (filter[2]), "4");
  EXPECT_EQ (tokens (filter[3]), "01234567");
  AnnotationList__computeLookaheadFilter (nullptr, 3, filter);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ (tokens (filter[i]), "") << i;
  bitsetv_free (filter);
}

TEST_F (AnnotationTest, DebugDump)
{
  state_set ({0, 0});
  AnnotationList *a = annotation (6, {0}, true, {"0", "*"});
  a->next = annotation (4, {0, 1}, false, {"*", "02"});
  std::string err = test_support::stderr_of ([&] {
    AnnotationList__debug (a, 3, 2);
    AnnotationList__debug (nullptr, 3, 2);
  });
  EXPECT_EQ (err,
             "  Annotation 0 (manifesting state 7):\n"
             "    Contributes token 6 as lookahead, rule number 3,"
             " items: nbits = 3, set = { 0 }\n"
             "    Contributes shift of token 6.\n"
             "  Annotation 1 (manifesting state 7):\n"
             "    Contributes token 4 as lookahead, rule number 3 always.\n"
             "    Contributes token 4 as lookahead, rule number 5,"
             " items: nbits = 3, set = { 0, 2 }\n");
}
} // namespace
