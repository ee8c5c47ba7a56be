// The grammar reader: reads and checks the grammar file, builds the rule
// list (with mid-rule actions) and packs it into the grammar's arrays.
#ifndef QUARN_READER_HH
#define QUARN_READER_HH

#include "location.hh"
#include "named-ref.hh"
#include "symtab.hh"

struct symbol_list;

// A %merge function, in order of first use, numbered from 1.
struct merger_list
{
  merger_list *next;
  uniqstr name;
  // The result type, null until the packing records it.
  uniqstr type;
  location type_declaration_location;
};

// Head of the %merge functions.
extern merger_list *merge_functions;

// Reader flags: a %union was given; a type tag was used; rules take the
// precedence of their last token.  Written by the grammar parser's
// directives; tag_seen also by scan-code.
extern bool union_seen;
extern bool tag_seen;
extern bool default_prec;

// %expect and %expect-rr; -1 until given.  Written by the grammar parser;
// expected_rr_conflicts also by conflicts, which drops it outside GLR.
extern int expected_sr_conflicts;
extern int expected_rr_conflicts;

// Restores the reader flags and the %expect counts above to their defaults
// (grammar_free releases the %merge functions); closes the grammar file
// and releases the rule list that a fatal error left behind.
void reader_reset ();

// Reads grammar_file and, unless an error was reported, checks the
// grammar, numbers the symbols, translates the actions and packs the
// rules.  Sets rules, ritem, nrules, nritems, symbols and the symbol
// globals; defaults lr.keep-unreachable-state, lr.type and
// lr.default-reduction.
void reader ();

// A fresh symbol table holding the predefined symbols "$accept", "error"
// and "$undefined", which take the first numbers of their classes: what
// reading starts from.
void grammar_symbols_new ();

// Rule building, called by the grammar-file parser.
void grammar_start_symbol_set (symbol *sym, location loc);
void grammar_current_rule_begin (symbol *lhs, location loc,
                                 named_ref *lhs_named_ref);
void grammar_current_rule_symbol_append (symbol *sym, location loc,
                                         named_ref *nref);
void grammar_current_rule_action_append (char const *action, location loc,
                                         named_ref *nref, bool is_predicate);
void grammar_current_rule_end (location loc);
void grammar_current_rule_prec_set (symbol *precsym, location loc);
void grammar_current_rule_empty_set (location loc);
void grammar_current_rule_dprec_set (int dprec, location loc);
void grammar_current_rule_merge_set (uniqstr name, location loc);

// The per-rule checks of a packed rule (R is its left-hand-side node).
void grammar_rule_check (symbol_list const *r);
// Record the result type of merge function MERGER.
void record_merge_function_type (int merger, uniqstr type,
                                 location declaration_loc);
void free_merger_functions ();

#endif
