// Support shared by the unit tests: what a printer writes, the standard
// error of a call, temporary directories and files, and the tables of a
// run: a grammar text read by the reader, the phases after it in the order
// of a run, the invariants that later phases rely on, and their release.
#ifndef QUARN_TESTS_TEST_SUPPORT_HH
#define QUARN_TESTS_TEST_SUPPORT_HH

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LR0.hh"
#include "complain.hh"
#include "conflicts.hh"
#include "derives.hh"
#include "files.hh"
#include "getargs.hh"
#include "gram.hh"
#include "ielr.hh"
#include "lalr.hh"
#include "location.hh"
#include "muscle-tab.hh"
#include "nullable.hh"
#include "quotearg.hh"
#include "reader.hh"
#include "reduce.hh"
#include "scan-code.hh"
#include "scan-gram.hh"
#include "scan-skel.hh"
#include "state.hh"
#include "symlist.hh"
#include "symtab.hh"
#include "system.hh"
#include "tables.hh"
#include "uniqstr.hh"

namespace test_support
{
// What PRINT writes on the stream it is given.
template <typename Print>
std::string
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

// What BODY writes on standard error.
template <typename Body>
std::string
stderr_of (Body body)
{
  testing::internal::CaptureStderr ();
  body ();
  return testing::internal::GetCapturedStderr ();
}

// While alive, the locale NAME (OK tells whether it exists); "C" again
// after.
struct scoped_locale
{
  bool ok;
  explicit scoped_locale (char const *name) : ok (setlocale (LC_ALL, name))
  {
  }
  ~scoped_locale () { setlocale (LC_ALL, "C"); }
};

// A fresh directory under /tmp, removed with its contents at the end of
// its life; while entered, the current directory.
class temp_dir
{
public:
  explicit temp_dir (char const *prefix = "quarn-test")
  {
    std::string tmpl = std::string ("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp (&tmpl[0]))
      {
        ADD_FAILURE () << "mkdtemp: " << strerror (errno);
        abort ();
      }
    path_ = tmpl;
  }
  ~temp_dir ()
  {
    leave ();
    std::error_code ec;
    std::filesystem::remove_all (path_, ec);
  }
  temp_dir (temp_dir const &) = delete;
  temp_dir &operator= (temp_dir const &) = delete;

  std::string const &path () const { return path_; }
  // The path of NAME in this directory.
  std::string operator/ (std::string const &name) const
  {
    return path_ + "/" + name;
  }

  void enter ()
  {
    if (!old_.empty ())
      return;
    old_ = std::filesystem::current_path ();
    ASSERT_EQ (0, chdir (path_.c_str ())) << path_;
  }
  void leave ()
  {
    if (old_.empty ())
      return;
    EXPECT_EQ (0, chdir (old_.c_str ())) << old_;
    old_.clear ();
  }

private:
  std::string path_;
  std::string old_;  // the directory that enter left
};

// Write TEXT as the file NAME, making the directories of its path.
inline void
write_file (std::string const &name, std::string const &text)
{
  std::filesystem::path dir = std::filesystem::path (name).parent_path ();
  if (!dir.empty ())
    std::filesystem::create_directories (dir);
  FILE *out = fopen (name.c_str (), "w");
  ASSERT_TRUE (out) << name;
  fwrite (text.data (), 1, text.size (), out);
  fclose (out);
}

// The contents of the file NAME; nothing when it cannot be read.
inline std::optional<std::string>
file_text (std::string const &name)
{
  FILE *in = fopen (name.c_str (), "r");
  if (!in)
    return std::nullopt;
  std::string res;
  char buf[4096];
  for (size_t n; (n = fread (buf, 1, sizeof buf, in));)
    res.append (buf, n);
  fclose (in);
  return res;
}

// The option globals, the file names, the reader flags and the diagnostic
// state as a fresh run has them; the names computed before are released.
inline void
options_reset ()
{
  getargs_reset ();
  files_reset ();
  reader_reset ();
  complain_init ();
}

// The phases of a run, in their order.
enum phase
{
  phase_none,
  phase_read,         // reader
  phase_reduce,       // reduce_grammar
  phase_sets,         // derives_compute, nullable_compute
  phase_lr0,          // generate_states
  phase_lalr,         // ielr
  phase_conflicts,    // resolution, unreachable states, the counts
  phase_tables,       // tables_generate
  phase_checks,       // rules useless in the parser, precedence usage
  phase_output_names, // compute_output_file_names
  phase_output_ready  // the look-ahead sets released, as before output
};

// The last phase run since run_setup.
inline phase phase_reached = phase_none;

// Fresh tables and option globals, with the predefined symbols, as a run
// has them before reading; diagnostics without caret lines, so that tests
// compare them alone.
inline void
run_setup ()
{
  uniqstrs_new ();
  muscle_init ();
  options_reset ();
  feature_flag = feature_none;
  grammar_symbols_new ();
  phase_reached = phase_none;
}

// The invariants that the phases leave, defined below; read_grammar and
// run_phases check them after every phase they run, so that no test can
// forget them.
inline void check_invariants ();
inline void check_reduced_grammar ();
inline void check_automaton ();
inline void check_goto_maps ();

// Write TEXT as FILE and read it, as a run whose command line names FILE:
// grammar_file and current_file name it.  Reading starts from empty
// grammar tables; a grammar read without error is checked.
inline void
read_grammar (std::string const &text, char const *file)
{
  write_file (file, text);
  grammar_free ();
  grammar_file = current_file = uniqstr_new (file);
  reader ();
  phase_reached = phase_read;
  if (complaint_status != status_complaint)
    check_invariants ();
}

// Run the phases after phase_reached up to LAST in the order of a run,
// each followed by the checks of what it leaves; none after reading when
// it reported an error, as a run stops there.
inline void
run_phases (phase last)
{
  if (phase_reached == phase_read && complaint_status == status_complaint)
    return;
  for (int p = phase_reached + 1; p <= last; ++p)
    {
      switch (phase (p))
        {
        case phase_none:
        case phase_read:
          ADD_FAILURE () << "run_phases: no grammar read";
          return;
        case phase_reduce:
          reduce_grammar ();
          check_reduced_grammar ();
          break;
        case phase_sets:
          derives_compute ();
          nullable_compute ();
          break;
        case phase_lr0:
          generate_states ();
          check_automaton ();
          break;
        case phase_lalr:
          ielr ();
          check_automaton ();
          check_goto_maps ();
          break;
        case phase_conflicts:
          conflicts_solve ();
          if (!muscle_percent_define_flag_if ("lr.keep-unreachable-state"))
            conflicts_remove_unreachable_states ();
          check_goto_maps ();
          conflicts_print ();
          break;
        case phase_tables:
          tables_generate ();
          break;
        case phase_checks:
          grammar_rules_useless_report (
            _("rule useless in parser due to conflicts"));
          print_precedence_warnings ();
          break;
        case phase_output_names:
          compute_output_file_names ();
          break;
        case phase_output_ready:
          lalr_free ();
          break;
        }
      phase_reached = phase (p);
    }
}

// Release what run_setup and the phases made, whatever phase was
// reached, and the option globals back to a fresh run's.
inline void
run_release ()
{
  if (phase_lalr <= phase_reached && phase_reached < phase_output_ready)
    lalr_free ();
  // The table builder releases the goto maps; without it they stay.
  lalr_goto_maps_free ();
  nullable_free ();
  derives_free ();
  tables_free ();
  states_free ();
  reduce_free ();
  conflicts_free ();
  grammar_free ();
  options_reset ();
  gram_scanner_free ();
  muscle_free ();
  uniqstrs_free ();
  code_scanner_free ();
  skel_scanner_free ();
  quotearg_free ();
  cleanup_caret ();
  phase_reached = phase_none;
}

// The location from LINE.COL to LINE.END_COL of "fixture.y", the file
// that the grammar tests read.
inline location
fixture_location (int line, int col, int end_col)
{
  location res;
  boundary_set (&res.start, uniqstr_new ("fixture.y"), line, col);
  boundary_set (&res.end, res.start.file, line, end_col);
  return res;
}

// Read TEXT as "fixture.y".  Diagnostics without a location keep naming
// what current_file named before: the program, unless the test chose the
// grammar file.
inline void
read (std::string const &text)
{
  uniqstr unlocated = current_file;
  read_grammar (text, "fixture.y");
  current_file = unlocated;
}

// The same, returning the diagnostics.
inline std::string
load (std::string const &text)
{
  return stderr_of ([&] { read (text); });
}

// The diagnostics of reading TEXT and running the phases up to LAST; a
// failure when the grammar is not read.
inline std::string
run_grammar (std::string const &text, phase last)
{
  std::string res = load (text);
  if (complaint_status == status_complaint || !rules)
    {
      ADD_FAILURE () << "fixture grammar not loaded:\n" << res;
      return res;
    }
  return res + stderr_of ([&] { run_phases (last); });
}

// The invariants of a packed grammar that later phases rely on.
inline void
check_invariants ()
{
  ASSERT_EQ (nsyms, ntokens + nvars);
  ASSERT_EQ (endtoken->number, 0);
  for (symbol_number i = 0; i < nsyms; ++i)
    {
      symbol const *s = symbols[i];
      EXPECT_EQ (s->number, i) << s->tag;
      EXPECT_EQ (s->class_, i < ntokens ? token_sym : nterm_sym) << s->tag;
      if (s->alias)
        {
          EXPECT_EQ (s->alias->number, i) << s->tag;
        }
      if (i < ntokens)
        {
          ASSERT_GE (s->user_token_number, 0) << s->tag;
          ASSERT_LE (s->user_token_number, max_user_token_number);
          EXPECT_EQ (token_translations[s->user_token_number], i) << s->tag;
        }
    }
  EXPECT_EQ (ritem[-1], 0);
  unsigned items = 0;
  for (rule_number r = 0; r < nrules; ++r)
    {
      rule const &rl = rules[r];
      EXPECT_EQ (rl.number, r);
      EXPECT_GE (rl.lhs->number, ntokens);
      ASSERT_GE (rl.rhs, ritem);
      int len = rule_rhs_length (&rl);
      ASSERT_LT (unsigned (rl.rhs - ritem) + len, nritems);
      for (int k = 0; k < len; ++k)
        EXPECT_LT (rl.rhs[k], nsyms);
      EXPECT_EQ (rl.rhs[len], rule_number_as_item_number (r));
      items += len + 1;
    }
  EXPECT_EQ (items, nritems);
}

// "tag=user_number" for each token and "tag" for each nonterminal, in
// symbol-number order, with " | " between the two groups.
inline std::string
symbols_summary ()
{
  std::string res;
  for (symbol_number i = 0; i < nsyms; ++i)
    {
      if (i)
        res += i == ntokens ? " | " : " ";
      res += symbols[i]->tag;
      if (i < ntokens)
        res += "=" + std::to_string (symbols[i]->user_token_number);
    }
  return res;
}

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

// The goto maps describe exactly the enabled gotos of the states, grouped
// by nonterminal, ascending by source state, and map_goto finds each.
inline void
check_goto_maps ()
{
  std::vector<std::vector<std::pair<state_number, state_number>>> gotos (nvars);
  for (state_number s = 0; s < nstates; ++s)
    {
      transitions const *t = states[s]->transitions;
      for (int k = 0; k < t->num; ++k)
        if (t->states[k] && TRANSITION_IS_GOTO (t, k))
          gotos[TRANSITION_SYMBOL (t, k) - ntokens].push_back (
            {s, t->states[k]->number});
    }
  ASSERT_EQ (goto_map[0], 0u);
  ASSERT_EQ (goto_map[nvars], ngotos);
  for (int v = 0; v < nvars; ++v)
    {
      ASSERT_EQ (goto_map[v + 1] - goto_map[v], gotos[v].size ()) << v;
      for (size_t k = 0; k < gotos[v].size (); ++k)
        {
          goto_number g = goto_map[v] + goto_number (k);
          EXPECT_EQ (from_state[g], gotos[v][k].first);
          EXPECT_EQ (to_state[g], gotos[v][k].second);
          EXPECT_EQ (map_goto (gotos[v][k].first, v + ntokens), g);
        }
    }
}

using token_set = std::set<symbol_number>;

// The reference model of FIRST sets: the tokens that can begin each
// symbol, by a fixpoint over the useful rules.  Reads nullable.
struct first_sets
{
  // By symbol number.
  std::vector<token_set> of;

  first_sets () : of (nsyms)
  {
    for (symbol_number t = 0; t < ntokens; ++t)
      of[t].insert (t);
    for (bool changed = true; changed;)
      {
        changed = false;
        for (rule_number r = 0; r < nrules; ++r)
          {
            token_set &f = of[rules[r].lhs->number];
            size_t before = f.size ();
            for (item_number const *p = rules[r].rhs; *p >= 0; ++p)
              {
                f.insert (of[*p].begin (), of[*p].end ());
                if (!nullable_symbol (*p))
                  break;
              }
            changed |= f.size () != before;
          }
      }
  }

  // FIRST of the symbols from item I to the end of its rule, and whether
  // all of them are nullable.
  std::pair<token_set, bool> from (item_number i) const
  {
    token_set res;
    for (; ritem[i] >= 0; ++i)
      {
        res.insert (of[ritem[i]].begin (), of[ritem[i]].end ());
        if (!nullable_symbol (ritem[i]))
          return {res, false};
      }
    return {res, true};
  }

  static bool nullable_symbol (symbol_number x)
  {
    return ntokens <= x && nullable[x - ntokens];
  }
};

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
    if (items_names (states[i]->items, states[i]->nitems) == kernel)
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

// The token named TAG; fails when none.
inline symbol_number
token (char const *tag)
{
  for (symbol_number i = 0; i < ntokens; ++i)
    if (STREQ (symbols[i]->tag, tag))
      return i;
  ADD_FAILURE () << "no token " << tag;
  return 0;
}

// The value of the muscle KEY, ABSENT when there is none.
inline std::string
muscle_value (std::string const &key, char const *absent = "<none>")
{
  char const *v = muscle_find_const (key.c_str ());
  return v ? v : absent;
}

// What WRITE puts in the file that *NAME names (set to FILE first).
inline std::string
written_report (char **name, char const *file, void (*write) ())
{
  free (*name);
  *name = xstrdup (file);
  write ();
  std::optional<std::string> res = file_text (file);
  EXPECT_TRUE (res) << file;
  return res.value_or ("");
}

// A report of GRAMMAR under the report words REPORT, as a test parameter
// named NAME.
struct report_case
{
  char const *name;
  char const *grammar;
  int report;
  char const *expected;
};

inline void
PrintTo (report_case const &c, std::ostream *os)
{
  *os << c.name;
}

// The name of the test of a report_case.
inline std::string
report_case_name (testing::TestParamInfo<report_case> const &info)
{
  return info.param.name;
}

// Precedence resolving every conflict, with a %nonassoc error, a %prec
// token, the error token and a string alias.
constexpr char calc[] = R"(%token NUM "number"
%left '+'
%left '*'
%nonassoc '<'
%precedence NEG
%%
exp: exp '+' exp
   | exp '*' exp
   | exp '<' exp
   | '-' exp %prec NEG
   | '(' exp ')'
   | '(' error ')'
   | "number"
   ;
)";

// Useless symbols and rules, an unused token, an unresolved shift/reduce
// conflict and a reduce/reduce conflict that leaves a rule never reduced.
constexpr char dangling[] = R"(%token ID ELSE IF UNUSED
%%
stmt: IF stmt | IF stmt ELSE stmt | a | b ;
a: ID ;
b: ID ;
dead: ID dead2 ;
dead2: ID ;
)";
} // namespace test_support

// Each test in a temporary directory of its own, over fresh tables and
// option globals (see run_setup); everything released after it.
class GrammarTest : public testing::Test
{
protected:
  void SetUp () override
  {
    dir_.enter ();
    test_support::run_setup ();
  }
  void TearDown () override
  {
    test_support::run_release ();
    dir_.leave ();
  }

private:
  test_support::temp_dir dir_;
};

// The analysis of the grammar tests: their grammar file is "fixture.y".
class AnalysisTest : public GrammarTest
{
protected:
  void SetUp () override
  {
    GrammarTest::SetUp ();
    grammar_file = uniqstr_new ("fixture.y");
  }
};

// The phases after the LR(0) automaton, with the %define values and
// traces that the test chooses.
class LalrTest : public AnalysisTest
{
protected:
  char const *lr_type = "lalr";
  char const *default_reduction = "most";
  bool keep_unreachable = false;
  int trace = trace_none;

  void SetUp () override
  {
    AnalysisTest::SetUp ();
    // As the command line leaves it: diagnostics without a location name
    // the grammar file.
    current_file = grammar_file;
  }

  // Read TEXT, run the phases up to LAST; the diagnostics and traces of
  // the phases after the LR(0) automaton.
  std::string run (std::string const &text, test_support::phase last)
  {
    muscle_percent_define_default ("lr.type", lr_type);
    muscle_percent_define_default ("lr.default-reduction", default_reduction);
    muscle_percent_define_default ("lr.keep-unreachable-state",
                                   keep_unreachable ? "true" : "false");
    std::string res
      = test_support::run_grammar (text, test_support::phase_lr0);
    if (!states)
      return res;
    return test_support::stderr_of ([&] {
      trace_flag = trace;
      test_support::run_phases (last);
      trace_flag = trace_none;
    });
  }
};

// The reports of "g.y", analysed as a run does.
class ReportTest : public GrammarTest
{
protected:
  // Read TEXT as "g.y" and run the phases up to the parser tables and the
  // checks that follow them, as a run does with REPORT as report_flag and
  // XML as xml_flag (both change the resolution texts).  The diagnostics.
  std::string analyse (std::string const &text, int report, bool xml = false)
  {
    report_flag = report;
    xml_flag = xml;
    std::string res = test_support::stderr_of ([&] {
      test_support::read_grammar (text, "g.y");
      test_support::run_phases (test_support::phase_checks);
    });
    EXPECT_EQ (test_support::phase_reached, test_support::phase_checks)
      << res;
    return res;
  }
};

#endif
