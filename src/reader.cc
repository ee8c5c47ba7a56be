// The grammar reader: reads the grammar file and prepares the front-end
// %define variables.
#include "reader.hh"

#include "files.hh"
#include "muscle-tab.hh"
#include "system.hh"

bool union_seen = false;
bool tag_seen = false;

namespace
{
// Default the variables the analysis reads, then check their values.
void
prepare_percent_define_front_end_variables ()
{
  muscle_percent_define_default ("lr.keep-unreachable-state", "false");
  muscle_percent_define_default ("lr.type", "lalr");
  {
    char *lr_type = muscle_percent_define_get ("lr.type");
    muscle_percent_define_default ("lr.default-reduction",
                                   STREQ (lr_type, "canonical-lr")
                                   ? "accepting" : "most");
    free (lr_type);
  }
  static char const *const values[] = {
    "lr.type", "lalr", "ielr", "canonical-lr", nullptr,
    "lr.default-reduction", "most", "consistent", "accepting", nullptr,
    nullptr
  };
  muscle_percent_define_check_values (values);
}
}

void
reader ()
{
  FILE *in = xfopen (grammar_file, "r");
  prepare_percent_define_front_end_variables ();
  xfclose (in);
}
