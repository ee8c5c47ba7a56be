// Linked lists of symbols and type tags: the lists of declarations and the
// rule list (each rule: its left-hand-side node, one node per right-hand-side
// symbol, then an end marker whose symbol is null).
#ifndef QUARN_SYMLIST_HH
#define QUARN_SYMLIST_HH

#include <cstdio>

#include "location.hh"
#include "named-ref.hh"
#include "scan-code.hh"
#include "symtab.hh"

enum symbol_list_content
{
  SYMLIST_SYMBOL = 0,
  SYMLIST_TYPE = 1
};

struct symbol_list
{
  symbol_list_content content_type;
  union
  {
    // Null in an end marker.
    symbol *sym;
    // A private record holding only the tag and its location.
    semantic_type *sem_type;
  } content;
  // Where the symbol or tag was written; on a rule's left-hand-side node,
  // the rule's location once the rule is complete.
  ::location location;
  // Owned by the node; null when none.
  ::named_ref *named_ref;
  // Where the symbol itself was written.
  ::location sym_loc;

  // On the right-hand-side node of a mid-rule action's nonterminal: the
  // left-hand-side node of that action's rule.
  symbol_list *midrule;
  // On the left-hand-side node of a mid-rule action's rule: the rule in
  // whose right-hand side it stands, and its position there from 1.
  symbol_list *midrule_parent_rule;
  int midrule_parent_rhs_index;

  // Per-rule fields, on left-hand-side nodes.
  symbol *ruleprec;
  code_props action_props;
  ::location percent_empty_loc;
  int dprec;
  ::location dprec_location;
  int merger;
  ::location merger_declaration_location;

  symbol_list *next;
};

// A symbol node (SYM null: an end marker).
symbol_list *symbol_list_sym_new (symbol *sym, location loc);
// A type node owning a private record for TYPE_NAME.
symbol_list *symbol_list_type_new (uniqstr type_name, location loc);

// LIST with NODE (and the nodes after it) after its last node; NODE when
// LIST is null.  Constant time when LIST is the list appended to last; no
// list may be cut short between two appends.
symbol_list *symbol_list_append (symbol_list *list, symbol_list *node);
// NODE linked before LIST.
symbol_list *symbol_list_prepend (symbol_list *list, symbol_list *node);
// Release every node from L on, with their names and private type records.
void symbol_list_free (symbol_list *l);

// The nodes from L up to the first null node (end marker or end of list).
int symbol_list_length (symbol_list const *l);
// The node N steps after L, or null when a null node is met before.
symbol_list *symbol_list_n_get (symbol_list *l, int n);
// The type of the N-th symbol of the rule L; the error "invalid $ value"
// at LOC and null when there is no such symbol.
uniqstr symbol_list_n_type_name_get (symbol_list *l, location loc, int n);
// Null pointer or end marker.
bool symbol_list_null (symbol_list const *node);

// Attach a %destructor or %printer to the symbol or type that NODE names.
void symbol_list_code_props_set (symbol_list *node, code_props_type kind,
                                 code_props const *cprops);

// Trace printer.
void symbol_list_syms_print (symbol_list const *l, FILE *f);

#endif
