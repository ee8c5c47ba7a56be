// Fuzz target of the whole program: the first two bytes of an input choose
// the options, the rest is the grammar file.  Every phase runs as in the
// program's main, the reports included; the output step runs with a fake
// macro processor: the definition stream is written to a buffer, and the
// skeleton post-processor reads a canned stream that names the parser and
// header files, so that no child process is started per input.  A fatal
// error comes back here, and everything is released after each input.
// Numbers in the grammar keep at most 5 digits: a user token number sizes
// the translation table, and one near the largest int would make every
// input that has it allocate, fill and print gigabytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "LR0.hh"
#include "bitset_stats.hh"
#include "complain.hh"
#include "conflicts.hh"
#include "derives.hh"
#include "files.hh"
#include "fuzz_support.hh"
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
#include "quotearg.hh"
#include "reader.hh"
#include "reduce.hh"
#include "scan-code.hh"
#include "scan-gram.hh"
#include "scan-skel.hh"
#include "state.hh"
#include "symtab.hh"
#include "system.hh"
#include "tables.hh"
#include "timevar.hh"
#include "uniqstr.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

namespace
{
std::string grammar;

// The grammar text of the SIZE bytes at DATA: runs of more than 5 digits
// (decimal, or hexadecimal after "0x") cut to their first 5.
std::string
grammar_text (uint8_t const *data, size_t size)
{
  std::string res;
  size_t digits = 0;
  bool hex = false;
  for (size_t i = 0; i < size; ++i)
    {
      char c = static_cast<char> (data[i]);
      bool digit = hex ? isxdigit (static_cast<unsigned char> (c))
                       : isdigit (static_cast<unsigned char> (c));
      if (!digit)
        {
          hex = (c == 'x' || c == 'X') && digits == 1 && res.back () == '0';
          digits = 0;
        }
      else if (++digits > 5)
        continue;
      res += c;
    }
  return res;
}

// The command line that the option bits BITS ask for.
std::vector<std::string>
arguments (unsigned bits)
{
  static char const *const lr_types[] = {nullptr, "lalr", "ielr",
                                         "canonical-lr"};
  static char const *const default_reductions[] = {nullptr, "most",
                                                   "consistent", "accepting"};
  static char const *const traces[] = {nullptr, "--trace=scan,parse",
                                       "--trace=sets,automaton,grammar,ielr",
                                       "--trace=all"};
  std::vector<std::string> res{"quarn"};
  if (char const *t = lr_types[bits & 3])
    res.push_back (std::string ("-Dlr.type=") + t);
  if (char const *d = default_reductions[(bits >> 2) & 3])
    res.push_back (std::string ("-Dlr.default-reduction=") + d);
  if (bits & 1 << 4)
    res.push_back ("-Dlr.keep-unreachable-state");
  if (bits & 1 << 5)
    {
      res.push_back ("-v");
      res.push_back ("-rall");
    }
  static char const *const flags[] = {"-x", "-g", "-d", "-y", "-Werror",
                                      "--locations", "-k"};
  for (int i = 0; i < 7; ++i)
    if (bits & 1 << (6 + i))
      res.push_back (flags[i]);
  if (char const *t = traces[(bits >> 13) & 3])
    res.push_back (t);
  if (bits & 1 << 15)
    res.push_back ("-Wall");
  res.push_back (grammar);
  return res;
}

// NAME as the macro processor prints a muscle's text: "@", "[" and "]"
// escaped.
std::string
m4_text (char const *name)
{
  std::string res;
  for (char const *p = name; *p; ++p)
    switch (*p)
      {
      case '@': res += "@@"; break;
      case '[': res += "@{"; break;
      case ']': res += "@}"; break;
      default: res += *p; break;
      }
  return res;
}

// What the skeleton would print: the parser and, with a header, the
// header, each with a #line.
std::string
canned_m4_output ()
{
  std::string res = "@output(" + m4_text (parser_file_name) + "@)\n"
                    "/* @basename(" + m4_text (grammar_file) + "@) */\n"
                    "#line @oline@ @ofile@\n"
                    "int yyparse (void);\n";
  if (spec_defines_file)
    res += "@output(" + m4_text (spec_defines_file) + "@)\n"
           "#line @oline@ @ofile@\n";
  return res;
}

// The output step with the fake macro processor.
void
output_faked ()
{
  struct format_store
  {
    format_store () { obstack_init (&format_obstack); }
    ~format_store () { obstack_free (&format_obstack, nullptr); }
  } store;
  output_prepare ();

  char *definitions = nullptr;
  size_t size = 0;
  FILE *out = open_memstream (&definitions, &size);
  muscles_output (out);
  fclose (out);
  free (definitions);

  std::string text = canned_m4_output ();
  FILE *in = fmemopen (&text[0], text.size (), "r");
  struct closer
  {
    FILE *f;
    ~closer () { fclose (f); }
  } in_closer{in};
  scan_skel (in);
  output_files_finish (complaint_status != status_none);
}

// The phases of main, in its order, with its two gates.
void
run (std::vector<std::string> &args)
{
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back (&a[0]);
  argv.push_back (nullptr);

  uniqstrs_new ();
  muscle_init ();
  complain_init ();
  getargs (static_cast<int> (args.size ()), argv.data ());
  timevar_report = trace_flag & trace_time;
  init_timevar ();
  timevar_start (TV_TOTAL);
  if (trace_flag & trace_bitsets)
    bitset_stats_enable ();

  reader ();
  if (complaint_status == status_complaint)
    return;
  reduce_grammar ();
  derives_compute ();
  nullable_compute ();
  generate_states ();
  ielr ();
  conflicts_solve ();
  if (!muscle_percent_define_flag_if ("lr.keep-unreachable-state"))
    conflicts_remove_unreachable_states ();
  conflicts_print ();
  tables_generate ();
  grammar_rules_useless_report (_("rule useless in parser due to conflicts"));
  print_precedence_warnings ();
  compute_output_file_names ();
  if (report_flag)
    print_results ();
  if (graph_flag)
    print_graph ();
  if (xml_flag)
    print_xml ();
  if (complaint_status == status_complaint)
    return;
  lalr_free ();
  output_faked ();
  timevar_stop (TV_TOTAL);
  timevar_print (stderr);
}

// Remove the regular file NAME, when there is one: a report written by
// the run.
void
remove_report (char const *name)
{
  struct stat st;
  if (name && lstat (name, &st) == 0 && S_ISREG (st.st_mode)
      && name != grammar)
    unlink (name);
}

// Release everything, whichever phase the run reached, and put the
// option globals back to a fresh run's.
void
release ()
{
  remove_report (spec_verbose_file);
  remove_report (spec_graph_file);
  remove_report (spec_xml_file);
  unlink_generated_sources ();

  lalr_free ();
  lalr_goto_maps_free ();
  nullable_free ();
  derives_free ();
  tables_free ();
  states_free ();
  reduce_free ();
  conflicts_free ();
  grammar_free ();
  files_reset ();
  gram_scanner_free ();
  muscle_free ();
  uniqstrs_free ();
  code_scanner_free ();
  skel_scanner_free ();
  quotearg_free ();
  cleanup_caret ();
  getargs_reset ();
  reader_reset ();
  complain_init ();
  bitset_stats_reset ();
  timevar_report = 0;
  init_timevar ();
}
}

extern "C" int
LLVMFuzzerInitialize (int *argc, char ***argv)
{
  fuzz::init (*argc, *argv);
  grammar = fuzz::scratch () + "/input.y";
  return 0;
}

extern "C" int
LLVMFuzzerTestOneInput (uint8_t const *data, size_t size)
{
  unsigned bits = fuzz::take_bits (data, size, 2);
  std::string text = grammar_text (data, size);
  fuzz::write_file (grammar, reinterpret_cast<uint8_t const *> (text.data ()),
                    text.size ());
  std::vector<std::string> args = arguments (bits);
  try
    {
      run (args);
    }
  catch (fuzz::fatal_exit const &)
    {
    }
  fflush (stdout);
  release ();
  return 0;
}
