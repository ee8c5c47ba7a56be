// The parser tables: the packed table decoded against the automaton, the
// invariants of table and check, default reductions and gotos, shared rows,
// %nonassoc errors, conflict lists, the `useful' marks and table growth.
#include "tables.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "test_support.hh"

namespace
{
using namespace test_support;

// The slot of key KEY in the vector at base B, or -1.
int
slot_of (base_number b, int key)
{
  if (b == base_ninf)
    return -1;
  int i = b + key;
  return 0 <= i && i <= high && check[i] == key ? i : -1;
}

// "sN", "rN" or "err" for a packed action.
std::string
action_name (base_number v)
{
  if (v == table_ninf)
    return "err";
  return v > 0 ? "s" + std::to_string (v) : "r" + std::to_string (-1 - v);
}

std::string
default_name (state_number s)
{
  return yydefact[s] ? "r" + std::to_string (yydefact[s] - 1) : "err";
}

// What the tables do in state S on token T.
std::string
packed_action (state_number s, symbol_number t)
{
  int i = slot_of (base[s], t);
  return i < 0 ? default_name (s) : action_name (table[i]);
}

// The explicit entries of S's row, "token=action ", shifts without their
// targets and with the alternatives of a conflict list in brackets.
std::string
entries_of (state const *s)
{
  std::string res;
  for (symbol_number t = 0; t < ntokens; ++t)
    {
      int i = slot_of (base[s->number], t);
      if (i < 0)
        continue;
      std::string action = action_name (table[i]);
      res += std::string (symbols[t]->tag) + "="
             + (action[0] == 's' ? "s" : action);
      if (conflict_table[i])
        {
          res += "[";
          for (unsigned k = conflict_table[i]; conflict_list[k]; ++k)
            res += (k == conflict_table[i] ? "r" : ",r")
                   + std::to_string (conflict_list[k] - 1);
          res += "]";
        }
      res += " ";
    }
  return res;
}

// The entries and the default.
std::string
row_of (state const *s)
{
  return entries_of (s) + "default=" + default_name (s->number);
}

// The action the automaton gives S on T, and whether it is explicit;
// the rest falls to the default, whose choice is checked apart.
std::string
automaton_action (state const *s, symbol_number t, bool *explicit_action)
{
  *explicit_action = true;
  transitions const *trans = s->transitions;
  FOR_EACH_SHIFT (trans, i)
    if (TRANSITION_SYMBOL (trans, i) == t)
      return "s" + std::to_string (trans->states[i]->number);
  for (int i = 0; i < s->errs->num; ++i)
    if (s->errs->symbols[i]->number == t)
      return "err";
  reductions const *reds = s->reductions;
  if (reds->lookahead_tokens)
    for (int i = 0; i < reds->num; ++i)
      if (bitset_test (reds->lookahead_tokens[i], t))
        return "r" + std::to_string (reds->rules[i]->number);
  *explicit_action = false;
  return default_name (s->number);
}

// The default reduction that S should get, as in yydefact.
rule_number
expected_default (state const *s, bool most)
{
  reductions const *reds = s->reductions;
  transitions const *trans = s->transitions;
  bool shifts_error = false;
  FOR_EACH_SHIFT (trans, i)
    shifts_error |= TRANSITION_SYMBOL (trans, i) == errtoken->number;
  if (!reds->num || shifts_error || (!most && !s->consistent))
    return 0;
  if (s->consistent)
    return reds->rules[0]->number + 1;
  int best = -1, max = 0;
  for (int i = 0; i < reds->num; ++i)
    {
      int count = 0;
      for (symbol_number t = 0; t < ntokens; ++t)
        {
          bool explicit_action;
          count += automaton_action (s, t, &explicit_action)
                   == "r" + std::to_string (reds->rules[i]->number);
        }
      if (count > max)
        max = count, best = i;
    }
  return best < 0 ? 0 : reds->rules[best]->number + 1;
}

// The vectors that the tables hold, decoded: keys, values, and whether an
// entry has a conflict list.
struct packed_vector
{
  vector_number number;
  std::vector<int> from, to;
  bool conflicted = false;
  int width () const { return from.back () - from.front () + 1; }
};

std::vector<packed_vector>
packed_vectors ()
{
  std::vector<packed_vector> res;
  for (vector_number v = 0; v < nvectors; ++v)
    {
      packed_vector p;
      p.number = v;
      for (int key = 0; key < (v < nstates ? ntokens : nstates); ++key)
        {
          int i = slot_of (base[v], key);
          if (i < 0)
            continue;
          p.from.push_back (key);
          p.to.push_back (table[i]);
          p.conflicted |= conflict_table[i] != 0;
        }
      if (!p.from.empty ())
        res.push_back (p);
    }
  return res;
}

// The base of every vector as plain first fit gives it: vectors by width,
// then tally, descending; a state row takes the base of an earlier equal
// row without conflict lists among those of its width and tally; any other
// vector the first base from lowzero on at which its slots are free and
// that no vector has yet.
std::vector<base_number>
first_fit_bases ()
{
  std::vector<packed_vector> order = packed_vectors ();
  std::stable_sort (order.begin (), order.end (),
                    [] (packed_vector const &a, packed_vector const &b) {
                      return a.width () != b.width () ? a.width () > b.width ()
                             : a.from.size () > b.from.size ();
                    });
  std::vector<base_number> res (nvectors, base_ninf);
  std::vector<bool> used (high + 1, false);
  std::set<base_number> bases;
  int lowzero = 0;
  for (size_t i = 0; i < order.size (); ++i)
    {
      packed_vector const &p = order[i];
      int match = -1;
      if (p.number < nstates && !p.conflicted)
        for (size_t j = i; match < 0 && j-- > 0
               && order[j].width () == p.width ()
               && order[j].from.size () == p.from.size ();)
          if (order[j].from == p.from && order[j].to == p.to
              && !order[j].conflicted)
            match = order[j].number;
      if (match >= 0)
        {
          res[p.number] = res[match];
          continue;
        }
      for (base_number b = lowzero - p.from[0];; ++b)
        {
          bool fit = !bases.count (b);
          for (size_t k = 0; fit && k < p.from.size (); ++k)
            fit = b + p.from[k] > high || !used[b + p.from[k]];
          if (!fit)
            continue;
          for (int key : p.from)
            used.at (b + key) = true;
          bases.insert (b);
          res[p.number] = b;
          break;
        }
      while (lowzero <= high && used[lowzero])
        ++lowzero;
    }
  return res;
}

// The tables give every state the actions of the automaton and every goto
// its target; every used slot belongs to a vector at its base; only equal
// state rows share a base.
void
check_tables (bool most)
{
  ASSERT_EQ (nvectors, nstates + nvars);
  EXPECT_LT (base_ninf, 0);
  EXPECT_LT (table_ninf, 0);
  for (state_number s = 0; s < nstates; ++s)
    {
      EXPECT_EQ (yydefact[s], expected_default (states[s], most)) << s;
      for (symbol_number t = 0; t < ntokens; ++t)
        {
          bool explicit_action;
          std::string want = automaton_action (states[s], t, &explicit_action);
          EXPECT_EQ (packed_action (s, t), want)
            << "state " << s << " token " << symbols[t]->tag;
        }
      transitions const *trans = states[s]->transitions;
      for (int k = 0; k < trans->num; ++k)
        if (trans->states[k] && TRANSITION_IS_GOTO (trans, k))
          {
            symbol_number sym = TRANSITION_SYMBOL (trans, k);
            int i = slot_of (base[nstates + sym - ntokens], s);
            EXPECT_EQ (i < 0 ? yydefgoto[sym - ntokens] : table[i],
                       trans->states[k]->number)
              << "goto from " << s << " on " << symbols[sym]->tag;
          }
    }
  for (int i = 0; i <= high; ++i)
    {
      EXPECT_EQ (check[i] == -1, table[i] == 0) << i;
      if (check[i] == -1)
        continue;
      bool owned = false;
      for (vector_number v = 0; v < nvectors; ++v)
        owned |= base[v] != base_ninf && base[v] + check[i] == i
                 && check[i] < (v < nstates ? ntokens : nstates);
      EXPECT_TRUE (owned) << "slot " << i;
    }
  for (vector_number v = 0; v < nvectors; ++v)
    for (vector_number w = v + 1; w < nvectors; ++w)
      if (base[v] != base_ninf && base[v] == base[w])
        {
          EXPECT_LT (w, nstates) << v << " and " << w << " share a base";
          EXPECT_EQ (entries_of (states[v]), entries_of (states[w]));
        }
  EXPECT_EQ (first_fit_bases (), std::vector<base_number> (base, base + nvectors));
}

struct invariant_case
{
  char const *grammar;
  char const *default_reduction;
  bool nondeterministic;
};

class TablesInvariants : public LalrTest,
                         public testing::WithParamInterface<invariant_case>
{
};

TEST_P (TablesInvariants, DecodeToTheAutomaton)
{
  invariant_case const &c = GetParam ();
  default_reduction = c.default_reduction;
  nondeterministic_parser = c.nondeterministic;
  run (c.grammar, phase_tables);
  check_tables (std::string (c.default_reduction) == "most");
}

char const expr[]
  = "%left '+' '-' %left '*' '/' %nonassoc '<' %right '^' %%"
    " e: e '+' e | e '-' e | e '*' e | e '/' e | e '<' e | e '^' e"
    " | '(' e ')' | '-' e %prec '*' | 'n';";
char const statements[]
  = "%% p: %empty | p t; t: 'i' '=' e ';' | error ';' | '{' p '}'"
    " | 'w' e t | 'f' e t | 'f' e t 'l' t; e: 'n' | 'i' | e '+' 'n';";

invariant_case const invariant_cases[] = {
  {expr, "most", false},
  {expr, "consistent", false},
  {expr, "accepting", false},
  {statements, "most", false},
  {statements, "accepting", false},
  {"%% s: a | b | c 'x'; a: 'x'; b: 'x'; c: 'x';", "most", true},
  {"%% e: e '+' e | e e | 'n' | %empty;", "most", true},
};

INSTANTIATE_TEST_SUITE_P (Grammars, TablesInvariants,
                          testing::ValuesIn (invariant_cases));

struct row_case
{
  char const *grammar;
  char const *default_reduction;
  bool nondeterministic;
  char const *kernel;
  char const *row;
};

class TablesRows : public LalrTest, public testing::WithParamInterface<row_case>
{
};

TEST_P (TablesRows, OfState)
{
  row_case const &c = GetParam ();
  default_reduction = c.default_reduction;
  nondeterministic_parser = c.nondeterministic;
  run (c.grammar, phase_tables);
  EXPECT_EQ (row_of (state_of (c.kernel)), c.row);
}

char const ambiguous[] = "%% e: e '+' e | 'n';";
char const rr[] = "%% s: a | b; a: 'x'; b: 'x';";

row_case const row_cases[] = {
  // A consistent state reduces by default with an empty row.
  {ambiguous, "most", false, "e: 'n' .", "default=r2"},
  {ambiguous, "consistent", false, "e: 'n' .", "default=r2"},
  // Otherwise only "most" gives defaults; the others list each token.
  {ambiguous, "accepting", false, "e: 'n' .", "$end=r2 '+'=r2 default=err"},
  {ambiguous, "consistent", false, "e: e . '+' e, e: e '+' e .",
   "$end=r1 '+'=s default=err"},
  {ambiguous, "most", false, "e: e . '+' e, e: e '+' e .",
   "'+'=s default=r1"},
  // A state that shifts the error token has no default reduction.
  {"%% s: x; x: %empty | error 'b';", "most", false, "$accept: . s $end",
   "$end=r2 error=s default=err"},
  // The earlier reduction wins a tie and a shared token.
  {"%% s: a 'x' | b 'y'; a: 'z'; b: 'z';", "most", false,
   "a: 'z' ., b: 'z' .", "'y'=r4 default=r3"},
  {"%% s: a 'x' | b 'y'| b 'x' | 'z' 'w'; a: 'z'; b: 'z';", "most", false,
   "s: 'z' . 'w', a: 'z' ., b: 'z' .", "'y'=r6 'w'=s default=r5"},
  // A %nonassoc error is explicit only where a default reduction exists.
  {"%nonassoc '<' %% e: e '<' e | 'n';", "most", false,
   "e: e . '<' e, e: e '<' e .", "'<'=err default=r1"},
  {"%nonassoc '<' %% e: e '<' e | 'n';", "consistent", false,
   "e: e . '<' e, e: e '<' e .", "$end=r1 default=err"},
  // Conflicted entries keep their first action and list the others; they
  // are never folded into the default.
  {ambiguous, "most", true, "e: e . '+' e, e: e '+' e .",
   "'+'=s[r1] default=r1"},
  {rr, "most", true, "a: 'x' ., b: 'x' .", "$end=r3[r4] default=r3"},
  {rr, "most", false, "a: 'x' ., b: 'x' .", "default=r3"},
};

INSTANTIATE_TEST_SUITE_P (States, TablesRows, testing::ValuesIn (row_cases));

TEST_F (LalrTest, ConflictListsOfNondeterministicParser)
{
  nondeterministic_parser = glr_parser = true;
  run ("%% s: a | b | c | 'x' 'y'; a: 'x'; b: 'x'; c: 'x';", phase_tables);
  EXPECT_EQ (row_of (state_of ("s: 'x' . 'y', a: 'x' ., b: 'x' ., c: 'x' .")),
             "$end=r5[r6,r7] 'y'=s default=r5");
  EXPECT_EQ (conflict_list_cnt, 4);
  EXPECT_EQ (conflict_list[0], 0u);
}

TEST_F (LalrTest, DeterministicParserHasNoConflictLists)
{
  run ("%% s: a | b | c; a: 'x'; b: 'x'; c: 'x';", phase_tables);
  EXPECT_EQ (conflict_list_cnt, 1);
  for (int i = 0; i <= high; ++i)
    EXPECT_EQ (conflict_table[i], 0u) << i;
}

// Goto columns: a single target gives an empty column; $accept has no
// goto; the most common target wins, the lowest state on a tie.
TEST_F (LalrTest, DefaultGotos)
{
  run ("%% s: 'a' t | 'b' t | 'c' y | 'd' y | 'e' y 'f' | 'g' z | 'h' u"
       " | 'i' u; t: x 'q'; u: z 'r'; x: 'x'; y: 'y'; z: 'z';",
       phase_tables);
  check_tables (true);
  auto column = [] (char const *nterm) {
    symbol_number sym = ntokens;
    while (std::string (symbols[sym]->tag) != nterm)
      ++sym;
    return sym - ntokens;
  };
  EXPECT_EQ (yydefgoto[0], -1);
  EXPECT_EQ (base[nstates + 0], base_ninf);
  EXPECT_EQ (yydefgoto[column ("x")], state_of ("t: x . 'q'")->number);
  EXPECT_EQ (base[nstates + column ("x")], base_ninf);
  EXPECT_EQ (yydefgoto[column ("y")], state_of ("s: 'c' y .")->number);
  EXPECT_NE (base[nstates + column ("y")], base_ninf);
  EXPECT_EQ (yydefgoto[column ("z")], state_of ("u: z . 'r'")->number);
  EXPECT_LT (state_of ("s: 'g' z .")->number, yydefgoto[column ("z")]);
}

// Equal rows share one base; a goto column never shares, even with a
// vector of equal entries.
TEST_F (LalrTest, EqualRowsShareABase)
{
  default_reduction = "consistent";
  run ("%% s: 'a' x | 'b' y | 'c' y; x: %empty | 'e'; y: %empty | 'e';",
       phase_tables);
  check_tables (false);
  state_number b = state_of ("s: 'b' . y")->number;
  state_number c = state_of ("s: 'c' . y")->number;
  EXPECT_EQ (row_of (states[b]), "$end=r6 'e'=s default=err");
  EXPECT_EQ (base[b], base[c]);
  EXPECT_NE (base[b], base[state_of ("s: 'a' . x")->number]);
}

struct useful_case
{
  char const *grammar;
  bool nondeterministic;
  char const *useless;  // the rules left without any action, by number
};

class TablesUseful : public LalrTest,
                     public testing::WithParamInterface<useful_case>
{
};

TEST_P (TablesUseful, Marks)
{
  useful_case const &c = GetParam ();
  nondeterministic_parser = c.nondeterministic;
  run (c.grammar, phase_tables);
  std::string useless;
  for (rule_number r = 0; r < nrules; ++r)
    if (!rules[r].useful)
      useless += (useless.empty () ? "" : " ") + std::to_string (r);
  EXPECT_EQ (useless, c.useless);
}

useful_case const useful_cases[] = {
  {ambiguous, false, ""},
  // b loses its only token to a, and x its token to the shift.
  {rr, false, "4"},
  {"%left 'a' %left 'b' %% s: x 'b' | 'a' 'b'; x: 'a';", false, "3"},
  // A nondeterministic parser keeps the marks of the grammar.
  {rr, true, ""},
};

INSTANTIATE_TEST_SUITE_P (Grammars, TablesUseful,
                          testing::ValuesIn (useful_cases));

// 200 reductions each listing 201 tokens fill more than 32768 slots.
TEST_F (LalrTest, TableGrowsByDoubling)
{
  std::string tokens, alternatives;
  for (int i = 0; i < 200; ++i)
    {
      tokens += " t" + std::to_string (i);
      alternatives += (i ? " | t" : " t") + std::to_string (i);
    }
  default_reduction = "accepting";
  trace = trace_resource;
  EXPECT_EQ (run ("%token" + tokens + " %% s: a | s a; a:" + alternatives + ";",
                  phase_tables),
             "growing table and check from: 32768 to 65536\n");
  EXPECT_GT (high, 32767);
  check_tables (false);
}

// A layered expression grammar used after STATEMENTS keywords, each
// followed by its own choice of CLAUSES optional clauses.  Canonical LR(1)
// copies the expression states for every context (the clauses that can
// follow), with rows that share most of their tokens.
std::string
clause_grammar (int statements, int clauses)
{
  std::string tokens, rules, options;
  for (int i = 0; i < statements; ++i)
    {
      std::string k = " K" + std::to_string (i);
      tokens += k;
      rules += (i ? " |" : "") + k + " e";
      for (int c = 0; c < clauses; ++c)
        if ((i + 1) >> c & 1)
          rules += " o" + std::to_string (c);
      rules += " ';'";
    }
  for (int c = 0; c < clauses; ++c)
    {
      std::string n = std::to_string (c);
      tokens += " C" + n;
      options += " o" + n + ": %empty | C" + n + " e;";
    }
  return "%token" + tokens + " ID NUM %% p: %empty | p s; s:" + rules + ";"
         + options
         + " e: e '|' c | c; c: c '&' n | n; n: '!' n | r;"
           " r: r '<' a | r '=' a | a; a: a '+' m | a '-' m | m;"
           " m: m '*' u | m '/' u | u; u: '-' u | q;"
           " q: q '[' e ']' | q '(' e ')' | ID | NUM | '(' e ')';";
}

// Canonical LR(1) tables packed afresh by WORKERS threads, which share
// every search for a base from its start.
class SharedSearchTest : public LalrTest
{
protected:
  void pack (std::string const &grammar, int workers)
  {
    test_support::run_release ();
    test_support::run_setup ();
    current_file = grammar_file;
    lr_type = "canonical-lr";
    default_reduction = "accepting";
    tables_search_workers = workers;
    tables_search_alone = 0;
    run (grammar, phase_tables);
    tables_search_workers = -1;
    tables_search_alone = 1024;
  }
};

// Tables of thousands of slots, where the search skips blocks and groups
// of blocks, give the bases of plain first fit, whether each search runs
// alone or is shared between threads.
TEST_F (SharedSearchTest, CanonicalTablesAreFirstFit)
{
  for (int workers : {1, 4})
    {
      SCOPED_TRACE (workers);
      pack (clause_grammar (24, 5), workers);
      EXPECT_GT (nstates, 1000);
      EXPECT_GT (high, 2 * 4096);
      EXPECT_EQ (first_fit_bases (),
                 std::vector<base_number> (base, base + nvectors));
    }
}

// Searches shared between threads, on a table past a group of 4096
// blocks, whose certificates they make and use, give the tables of the
// searches run alone.
TEST_F (SharedSearchTest, SharedSearchesGiveTheTablesOfSearchesAlone)
{
  std::vector<std::vector<base_number>> tables[2];
  for (int workers : {1, 4})
    {
      pack (clause_grammar (400, 9), workers);
      EXPECT_GT (high, 4096 * 64);
      tables[workers > 1].push_back ({base, base + nvectors});
      tables[workers > 1].push_back ({table, table + high + 1});
      tables[workers > 1].push_back ({check, check + high + 1});
    }
  EXPECT_TRUE (tables[0] == tables[1]);
}
} // namespace
