// The packed grammar: numbered symbols, rules and right-hand-side items
// that every phase after reading uses, with their printers.
#ifndef QUARN_GRAM_HH
#define QUARN_GRAM_HH

#include <climits>
#include <cstdio>

#include "location.hh"
#include "symtab.hh"

// Each rule's right-hand side as symbol numbers, ended by -1 - its rule
// number.  An item is the index in `ritem' of the element after the dot.
typedef int item_number;
constexpr item_number ITEM_NUMBER_MAX = INT_MAX;
typedef int rule_number;
constexpr rule_number RULE_NUMBER_MAX = INT_MAX;

// These tables are defined here, filled by the reader's packing and the
// symbol table, rearranged by reduce, and released by grammar_free.

// nritems elements, by item; the element before ritem[0] exists and is 0.
// Written by reader.
extern item_number *ritem;
// After reduction, counts only the elements of the useful rules.  Written
// by reader and reduce.
extern unsigned nritems;

// Symbols by symbol number: tokens, then nonterminals (after reduction the
// useless nonterminals follow the nsyms useful symbols).  Written by symtab
// and reduce.
extern symbol **symbols;
// While reading: every symbol record created; after packing ntokens + nvars.
// Written by symtab; nsyms and nvars also by reduce.
extern int nsyms;
extern int ntokens;
extern int nvars;

// max_user_token_number + 1 entries: user token number to symbol number.
// Written by symtab.
extern symbol_number *token_translations;
extern int max_user_token_number;

inline item_number
symbol_number_as_item_number (symbol_number sym)
{
  return sym;
}

inline symbol_number
item_number_as_symbol_number (item_number i)
{
  return i;
}

inline bool
item_number_is_symbol_number (item_number i)
{
  return i >= 0;
}

inline item_number
rule_number_as_item_number (rule_number r)
{
  return -1 - r;
}

inline rule_number
item_number_as_rule_number (item_number i)
{
  return -1 - i;
}

inline bool
item_number_is_rule_number (item_number i)
{
  return i < 0;
}

struct rule
{
  // The number before useless rules were moved behind the useful ones.
  rule_number user_number;
  rule_number number;
  symbol *lhs;
  // Into `ritem'.
  item_number *rhs;
  // The symbol whose precedence the rule takes, or null.
  symbol *prec;
  int dprec;
  // Number of the %merge function, 0 for none.
  int merger;
  // The %prec symbol, or null.
  symbol *precsym;
  ::location location;
  // False when no parser action reduces the rule.
  bool useful;
  bool is_predicate;
  // The translated action, or null.
  char const *action;
  ::location action_location;
};

// nrules entries by rule number; after reduction the nuseless_productions
// useless rules follow.  Written by reader and reduce; the `useful' flags
// also by tables.
extern rule *rules;
extern rule_number nrules;

typedef bool (*rule_filter) (rule const *r);

bool rule_useful_in_grammar_p (rule const *r);
bool rule_useless_in_grammar_p (rule const *r);
bool rule_useless_in_parser_p (rule const *r);

// Number of right-hand-side symbols.
int rule_rhs_length (rule const *r);

// The rule of the item at ritem position ITEM: the one whose end follows it.
rule *item_rule (item_number item);
// The dot of the item at ITEM (at least 2) stands right after its rule's
// first symbol.
bool item_after_first_symbol (item_number item);
// The largest rule_rhs_length over the useful rules.
int ritem_longest_rhs ();

// "  %3d " and the left-hand side, or "|" aligned under PREVIOUS_LHS's.
void rule_lhs_print (rule const *r, symbol const *previous_lhs, FILE *out);
void rule_lhs_print_xml (rule const *r, FILE *out, int level);
// " %empty", or " " and each symbol's name.
void rule_rhs_print (rule const *r, FILE *out);

// The titled listing of the rules that FILTER (when not null) keeps;
// nothing at all when none is kept.
void grammar_rules_partial_print (FILE *out, char const *title,
                                  rule_filter filter);
// The "Grammar" section: the useful rules.
void grammar_rules_print (FILE *out);
// Every rule with its usefulness, in XML at LEVEL.
void grammar_rules_print_xml (FILE *out, int level);

// Trace dumps.
void ritem_print (FILE *out);
void grammar_dump (FILE *out, char const *title);

// A Wother warning with MESSAGE (translated) at each useful rule whose
// `useful' flag is false.
void grammar_rules_useless_report (char const *message);

// Release ritem, rules, token_translations, the symbol table and the
// %merge functions.
void grammar_free ();

#endif
