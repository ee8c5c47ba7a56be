// Output file names, the registry of the run's outputs, and file access
// that ends the run on failure.
#include "files.hh"

#include "system.hh"

uniqstr grammar_file = nullptr;
uniqstr current_file = nullptr;

char *spec_outfile = nullptr;
char *spec_file_prefix = nullptr;
char const *spec_name_prefix = nullptr;
char *spec_defines_file = nullptr;
char *spec_graph_file = nullptr;
char *spec_xml_file = nullptr;
char *spec_verbose_file = nullptr;

char *dir_prefix = nullptr;
char *all_but_ext = nullptr;
char *parser_file_name = nullptr;
