// The output step: the muscles of the grammar, the automaton and the
// tables, the definition stream, the macro-processor run, and where the
// data directory lies.
#ifndef QUARN_OUTPUT_HH
#define QUARN_OUTPUT_HH

#include <cstdio>

#include "gram.hh"
#include "obstack-finish.hh"
#include "state.hh"
#include "tables.hh"

// The output step's growing buffer: the table texts, tname and the keys
// of the muscles built here.  Exists while `output' runs.
extern struct obstack format_obstack;

// The whole output step: every muscle, the macro-processor run, and the
// removal of the generated sources when an error has been reported.
// Reads the grammar, the states, the tables (the look-ahead sets already
// released) and the option globals; sets skeleton when it is null.
void output ();

// Table writers: the muscle NAME (kept alive by the caller) becomes FIRST
// followed by TABLE_DATA[BEGIN] to TABLE_DATA[END - 1], each "%6d", ten
// to a line; NAME_min and NAME_max get the smallest and largest of them.
// They need format_obstack.
void muscle_insert_unsigned_int_table (char const *name,
                                       unsigned const *table_data,
                                       unsigned first, int begin, int end);
void muscle_insert_int_table (char const *name, int const *table_data,
                              int first, int begin, int end);
void muscle_insert_base_table (char const *name,
                               base_number const *table_data,
                               base_number first, int begin, int end);
void muscle_insert_rule_number_table (char const *name,
                                      rule_number const *table_data,
                                      rule_number first, int begin, int end);
void muscle_insert_symbol_number_table (char const *name,
                                        symbol_number const *table_data,
                                        symbol_number first, int begin,
                                        int end);
void muscle_insert_state_number_table (char const *name,
                                       state_number const *table_data,
                                       state_number first, int begin,
                                       int end);

// The preparation steps of `output', in this order; they need
// format_obstack.  Counts, translate, tname and toknum; the rule tables;
// stos and the state counts; the action and goto tables.
void prepare_symbols ();
void prepare_rules ();
void prepare_states ();
void prepare_actions ();
// The "symbol(N, WORD)" muscles of every symbol.
void prepare_symbol_definitions ();
// The option, file-name, skeleton and data-directory muscles; sets
// skeleton to the language's when none was chosen.
void prepare ();
// All the steps above in their order: every muscle that the skeleton
// reads.
void output_prepare ();

// The definition stream: "m4_init()\n", the four composite definitions,
// then every muscle of the table.
void muscles_output (FILE *out);
// The composite definitions q4_mergers, q4_symbol_numbers, q4_type_names
// and q4_actions.
void merger_output (FILE *out);
void symbol_numbers_output (FILE *out);
void type_names_output (FILE *out);
void user_actions_output (FILE *out);

// Run $M4 over the macro library, the definitions, the driver file and
// the skeleton, and hand its output to the skeleton post-processor.
// Reads skeleton (not null) and trace_flag.
void output_skeleton ();

#endif
