// Test fixture of the reports: reads a grammar file with the reader in a
// temporary directory, runs the analysis in the order of a run, writes one
// report and gives back its text; releases everything as a run does.
#ifndef QUARN_TESTS_REPORT_FIXTURE_HH
#define QUARN_TESTS_REPORT_FIXTURE_HH

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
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
#include "muscle-tab.hh"
#include "nullable.hh"
#include "quotearg.hh"
#include "reader.hh"
#include "reduce.hh"
#include "scan-code.hh"
#include "scan-gram.hh"
#include "state.hh"
#include "symtab.hh"
#include "system.hh"
#include "tables.hh"
#include "uniqstr.hh"

namespace report_fixture
{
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
// What WRITE puts in the file that *NAME names (set to FILE first).
inline std::string
written_report (char **name, char const *file, void (*write) ())
{
  free (*name);
  *name = xstrdup (file);
  write ();
  std::string res;
  FILE *in = fopen (file, "r");
  EXPECT_TRUE (in) << file;
  if (!in)
    return res;
  char buf[4096];
  for (size_t n; (n = fread (buf, 1, sizeof buf, in));)
    res.append (buf, n);
  fclose (in);
  return res;
}
} // namespace report_fixture

class ReportTest : public testing::Test
{
protected:
  void SetUp () override
  {
    char tmpl[] = "/tmp/quarn-report-XXXXXX";
    ASSERT_TRUE (mkdtemp (tmpl));
    dir_ = tmpl;
    ASSERT_TRUE (getcwd (old_dir_, sizeof old_dir_));
    ASSERT_EQ (0, chdir (dir_.c_str ()));

    uniqstrs_new ();
    muscle_init ();
    complain_init ();
    complaint_status = status_none;
    trace_flag = report_flag = 0;
    feature_flag = 0;
    graph_flag = xml_flag = false;
    yacc_flag = defines_flag = no_lines_flag = token_table_flag = false;
    glr_parser = nondeterministic_parser = false;
    language = &valid_languages[0];
    skeleton = nullptr;
    union_seen = tag_seen = false;
    default_prec = true;
    expected_sr_conflicts = expected_rr_conflicts = -1;
  }

  void TearDown () override
  {
    if (analysed_)
      {
        lalr_free ();
        nullable_free ();
        derives_free ();
        tables_free ();
        states_free ();
        reduce_free ();
        conflicts_free ();
      }
    grammar_free ();
    gram_scanner_free ();
    muscle_free ();
    uniqstrs_free ();
    code_scanner_free ();
    quotearg_free ();
    cleanup_caret ();
    for (char **name : {&spec_verbose_file, &spec_graph_file, &spec_xml_file})
      {
        free (*name);
        *name = nullptr;
      }
    grammar_file = current_file = nullptr;
    report_flag = 0;
    graph_flag = xml_flag = false;
    ASSERT_EQ (0, chdir (old_dir_));
    std::string rm = "rm -rf '" + dir_ + "'";
    ASSERT_EQ (0, system (rm.c_str ()));
  }

  // Read TEXT as "g.y" and run the phases up to the parser tables and the
  // checks that follow them, as a run does with REPORT as report_flag and
  // XML as xml_flag (both change the resolution texts).  The diagnostics.
  std::string analyse (std::string const &text, int report, bool xml = false)
  {
    report_flag = report;
    xml_flag = xml;
    FILE *out = fopen ("g.y", "w");
    EXPECT_TRUE (out);
    fputs (text.c_str (), out);
    fclose (out);
    grammar_file = current_file = uniqstr_new ("g.y");

    testing::internal::CaptureStderr ();
    reader ();
    if (complaint_status != status_complaint)
      {
        reduce_grammar ();
        derives_compute ();
        nullable_compute ();
        generate_states ();
        ielr ();
        conflicts_solve ();
        if (!muscle_percent_define_flag_if ("lr.keep-unreachable-state"))
          remove_unreachable ();
        conflicts_print ();
        tables_generate ();
        grammar_rules_useless_report (
          _("rule useless in parser due to conflicts"));
        print_precedence_warnings ();
        analysed_ = true;
      }
    std::string res = testing::internal::GetCapturedStderr ();
    EXPECT_TRUE (analysed_) << res;
    return res;
  }

private:
  static void remove_unreachable ()
  {
    state_number nstates_old = nstates;
    std::vector<state_number> old_to_new (nstates);
    state_remove_unreachable_states (old_to_new.data ());
    lalr_update_state_numbers (old_to_new.data (), nstates_old);
    conflicts_update_state_numbers (old_to_new.data (), nstates_old);
  }

  std::string dir_;
  char old_dir_[4096];
  bool analysed_ = false;
};

#endif
