// Fuzz target of the skeleton post-processor: arbitrary text as the macro
// processor's output.  The first byte chooses the settings: bit 0 an
// error already reported (outputs go to "/dev/null"), bit 1 the
// "skeleton" trace, bit 2 the caret display.  The files that the text
// names are written relative to the current directory, put in place as
// after a run, and removed after each input.
#include <cstdint>
#include <string>

#include "complain.hh"
#include "files.hh"
#include "fuzz_support.hh"
#include "getargs.hh"
#include "location.hh"
#include "quotearg.hh"
#include "scan-skel.hh"
#include "system.hh"
#include "uniqstr.hh"

namespace
{
// A grammar file for the "refusing to overwrite" check and for the caret
// lines of "@complain(" locations that name it.
std::string grammar;
}

extern "C" int
LLVMFuzzerInitialize (int *argc, char ***argv)
{
  fuzz::init (*argc, *argv);
  grammar = fuzz::scratch () + "/input.y";
  std::string text = "%token NUM\n%%\nexp: exp '+' NUM | NUM;\n";
  fuzz::write_file (grammar, reinterpret_cast<uint8_t const *> (text.data ()),
                    text.size ());
  return 0;
}

extern "C" int
LLVMFuzzerTestOneInput (uint8_t const *data, size_t size)
{
  unsigned bits = fuzz::take_bits (data, size, 1);
  uniqstrs_new ();
  complain_init ();
  if (bits & 1)
    complaint_status = status_warning_as_error;
  trace_flag = bits & 2 ? trace_skeleton : trace_none;
  feature_flag = bits & 4 ? feature_caret : feature_none;
  grammar_file = current_file = uniqstr_new (grammar.c_str ());

  std::string text (reinterpret_cast<char const *> (data), size);
  FILE *in = size ? fmemopen (&text[0], size, "r") : fopen ("/dev/null", "r");
  try
    {
      scan_skel (in);
      output_files_finish (complaint_status != status_none);
    }
  catch (fuzz::fatal_exit const &)
    {
    }
  fclose (in);
  fflush (stdout);

  unlink_generated_sources ();
  skel_scanner_free ();
  files_reset ();
  getargs_reset ();
  complain_init ();
  uniqstrs_free ();
  quotearg_free ();
  cleanup_caret ();
  return 0;
}
