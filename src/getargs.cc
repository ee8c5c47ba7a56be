// The command line: option globals, the output-language table, help and
// version texts.
#include "getargs.hh"

#include "system.hh"

int trace_flag = trace_none;
int report_flag = report_none;
int feature_flag = feature_caret;
bool yacc_flag = false;
bool defines_flag = false;
bool graph_flag = false;
bool xml_flag = false;
bool no_lines_flag = false;
bool token_table_flag = false;
bool glr_parser = false;
bool nondeterministic_parser = false;

quarn_language const valid_languages[] = {
  {"c", "c-skel.m4", ".c", ".h", true},
  {"c++", "c++-skel.m4", ".cc", ".hh", true},
  {"java", "java-skel.m4", ".java", ".java", false},
  {"", "", "", "", false},
};

quarn_language const *language = &valid_languages[0];
int language_prio = 2;
char const *skeleton = nullptr;
int skeleton_prio = 2;
