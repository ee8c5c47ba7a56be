// The command line: option globals, the output-language table, help and
// version texts.
#ifndef QUARN_GETARGS_HH
#define QUARN_GETARGS_HH

#include "location.hh"

// Bits of trace_flag.
enum trace
{
  trace_none = 0,
  trace_scan = 1 << 0,
  trace_parse = 1 << 1,
  trace_resource = 1 << 2,
  trace_sets = 1 << 3,
  trace_bitsets = 1 << 4,
  trace_tools = 1 << 5,
  trace_automaton = 1 << 6,
  trace_grammar = 1 << 7,
  trace_time = 1 << 8,
  trace_skeleton = 1 << 9,
  trace_m4 = 1 << 10,
  trace_muscles = 1 << 11,
  trace_ielr = 1 << 12,
  trace_all = ~0
};

// Bits of report_flag.
enum report
{
  report_none = 0,
  report_states = 1 << 0,
  report_itemsets = 1 << 1,
  report_lookahead_tokens = 1 << 2,
  report_solved_conflicts = 1 << 3,
  report_all = ~0
};

// Bits of feature_flag.
enum feature
{
  feature_none = 0,
  feature_caret = 1 << 0,
  feature_all = ~0
};

// The option globals.  Written by getargs and, for report_flag and the
// flags from yacc_flag to nondeterministic_parser but graph_flag and
// xml_flag, by the grammar parser's directives.
extern int trace_flag;
extern int report_flag;
extern int feature_flag;
extern bool yacc_flag;
extern bool defines_flag;
extern bool graph_flag;
extern bool xml_flag;
extern bool no_lines_flag;
extern bool token_table_flag;
extern bool glr_parser;
extern bool nondeterministic_parser;

// One row of the output-language table.
struct quarn_language
{
  char language[sizeof "Java"];
  char skeleton[sizeof "java-skel.m4"];
  char src_extension[sizeof ".java"];
  char header_extension[sizeof ".java"];
  bool add_tab;
};

// Ended by a row whose name is empty.
extern quarn_language const valid_languages[];
// The chosen row; "c" by default.
extern quarn_language const *language;
// Priority of the choice of language: 0 command line, 1 grammar file,
// 2 built-in default.
extern int language_prio;
// Skeleton file named by -S or %skeleton, or null; the output step sets
// the language's when none was chosen.
extern char const *skeleton;
// Priority of the choice of skeleton, as for language_prio.
extern int skeleton_prio;

// Parse the command line; may end the process (help, version, errors).
void getargs (int argc, char *argv[]);
// Restores every option global above to its default and makes the next
// getargs scan its argument vector from the start.
void getargs_reset ();

// The location of values from the command line: "<command line>", the
// index of the argument just processed as line, no column.
location command_line_location ();

// Priority 0 from the command line, 1 from the grammar file.
void language_argmatch (char const *arg, int prio, location loc);
void skeleton_arg (char const *arg, int prio, location loc);

[[noreturn]] void usage (int status);
void version ();

#endif
