// The entry point: start-up and the fixed sequence of phases.
#include "system.hh"

#include <clocale>

#include "bitset_stats.hh"
#include "closeout.hh"
#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "gram.hh"
#include "location.hh"
#include "muscle-tab.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "reader.hh"
#include "scan-code.hh"
#include "scan-gram.hh"
#include "timevar.hh"
#include "uniqstr.hh"

namespace
{
// The analysis and the output step do not exist yet: until they do, every
// run stops after reading.
constexpr bool analysis_available = false;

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

  // The analysis, the reports and the output step come here.
  if (!analysis_available)
    return finish ();

  // Release everything: the interned strings outlive the tables that hold
  // them, and the scanners' stores the symbols and rules that point into
  // them.
  timevar_push (TV_FREE);
  grammar_free ();
  output_file_names_free ();
  gram_scanner_free ();
  muscle_free ();
  uniqstrs_free ();
  code_scanner_free ();
  quotearg_free ();
  timevar_pop (TV_FREE);

  if (trace_flag & trace_bitsets)
    bitset_stats_dump (stderr);

  return finish ();
}
