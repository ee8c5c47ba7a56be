// The entry point: start-up and the fixed sequence of phases.
#include "system.hh"

#include <clocale>

#include "LR0.hh"
#include "bitset.hh"
#include "closeout.hh"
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
#include "output.hh"
#include "print-xml.hh"
#include "print.hh"
#include "print_graph.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "reader.hh"
#include "reduce.hh"
#include "scan-code.hh"
#include "scan-gram.hh"
#include "scan-skel.hh"
#include "state.hh"
#include "symtab.hh"
#include "tables.hh"
#include "timevar.hh"
#include "uniqstr.hh"

namespace
{
// Locale, message catalogues and the quotation marks of diagnostics.
void
locale_init ()
{
  setlocale (LC_ALL, "");
  bindtextdomain (PACKAGE, LOCALEDIR);
  bindtextdomain ("quarn-runtime", LOCALEDIR);
  textdomain (PACKAGE);

  // Only exactly "C" asks for plain apostrophes; "POSIX" or an empty
  // value keeps the locale's marks.
  char const *ctype = getenv ("LC_CTYPE");
  if (ctype && STREQ (ctype, "C"))
    set_custom_quoting (&quote_quoting_options, "'", "'");
  else
    set_quoting_style (&quote_quoting_options, locale_quoting_style);
}

// The end of every run, complete or stopped early: the timing report,
// the caret display's file, and the exit status.
int
finish ()
{
  timevar_stop (TV_TOTAL);
  timevar_print (stderr);
  cleanup_caret ();
  return complaint_status == status_none ? EXIT_SUCCESS : EXIT_FAILURE;
}
}

int
main (int argc, char *argv[])
{
  set_program_name (argv[0]);
  // A container that cannot grow ends the run as any allocation does.
  xalloc_set_new_handler ();
  locale_init ();
  // First registered, so it runs after every later exit handler.
  atexit (close_stdout);

  // getargs interns names, stores muscles and changes warning settings.
  uniqstrs_new ();
  muscle_init ();
  complain_init ();
  getargs (argc, argv);

  timevar_report = trace_flag & trace_time;
  init_timevar ();
  timevar_start (TV_TOTAL);
  // Before any set exists, so that every set of the run is counted.
  if (trace_flag & trace_bitsets)
    bitset_stats_enable ();

  // The grammar file and the front-end %define variables.
  timevar_push (TV_READER);
  reader ();
  timevar_pop (TV_READER);
  // Gate A: errors in the grammar stop the run after reading.
  if (complaint_status == status_complaint)
    return finish ();

  // Useless nonterminals and rules move behind the useful ones.
  timevar_push (TV_REDUCE);
  reduce_grammar ();
  timevar_pop (TV_REDUCE);

  // The rules of each nonterminal, and the nullable nonterminals.
  timevar_push (TV_SETS);
  derives_compute ();
  nullable_compute ();
  timevar_pop (TV_SETS);

  // The LR(0) automaton.
  timevar_push (TV_LR0);
  generate_states ();
  timevar_pop (TV_LR0);

  // Look-ahead sets as lr.type asks (it times itself).
  ielr ();

  // Conflict resolution, unreachable states, the conflict report.
  timevar_push (TV_CONFLICTS);
  conflicts_solve ();
  if (!muscle_percent_define_flag_if ("lr.keep-unreachable-state"))
    conflicts_remove_unreachable_states ();
  conflicts_print ();
  timevar_pop (TV_CONFLICTS);

  // The compressed parser tables.
  timevar_push (TV_ACTIONS);
  tables_generate ();
  timevar_pop (TV_ACTIONS);

  grammar_rules_useless_report (_("rule useless in parser due to conflicts"));
  print_precedence_warnings ();

  // Before the reports, which open their files under these names.
  compute_output_file_names ();

  if (report_flag)
    {
      timevar_push (TV_REPORT);
      print_results ();
      timevar_pop (TV_REPORT);
    }
  if (graph_flag)
    {
      timevar_push (TV_GRAPH);
      print_graph ();
      timevar_pop (TV_GRAPH);
    }
  if (xml_flag)
    {
      timevar_push (TV_XML);
      print_xml ();
      timevar_pop (TV_XML);
    }

  // Gate B: errors found by the analysis (such as %expect mismatches)
  // stop the run before the parser is written; the reports stay.
  if (complaint_status == status_complaint)
    return finish ();

  // The look-ahead sets are not needed by the output step.
  timevar_push (TV_FREE);
  lalr_free ();
  timevar_pop (TV_FREE);

  // The parser, through m4 and the skeleton.
  timevar_push (TV_PARSER);
  output ();
  timevar_pop (TV_PARSER);

  // Release everything: the interned strings outlive the tables that hold
  // them, and the scanners' stores the symbols and rules that point into
  // them.
  timevar_push (TV_FREE);
  nullable_free ();
  derives_free ();
  tables_free ();
  states_free ();
  reduce_free ();
  conflicts_free ();
  grammar_free ();
  output_file_names_free ();
  gram_scanner_free ();
  muscle_free ();
  uniqstrs_free ();
  code_scanner_free ();
  skel_scanner_free ();
  quotearg_free ();
  timevar_pop (TV_FREE);

  if (trace_flag & trace_bitsets)
    bitset_stats_dump (stderr);

  return finish ();
}
