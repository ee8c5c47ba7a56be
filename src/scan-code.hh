// Translation of user code for the skeletons: escaping for the macro
// processor, value and location references, named references.
#ifndef QUARN_SCAN_CODE_HH
#define QUARN_SCAN_CODE_HH

#include "location.hh"

struct symbol_list;
struct named_ref;

enum code_props_kind
{
  CODE_PROPS_NONE = 0,           // no code
  CODE_PROPS_PLAIN = 1,          // code without references
  CODE_PROPS_SYMBOL_ACTION = 2,  // %destructor, %printer, %initial-action
  CODE_PROPS_RULE_ACTION = 3     // a rule's action or mid-rule action
};

// One piece of user code.
struct code_props
{
  code_props_kind kind;
  // The code as written; after code_props_translate_code, its translation
  // (which lives in the code scanner's store).
  char const *code;
  ::location location;
  // On an action: $$ occurs in it.  On the empty action of a right-hand
  // side node of the rule list: some action used that symbol's value.
  bool is_value_used;
  bool is_predicate;
  // The code serves at least one symbol.
  bool is_used;
  // Rule actions: the left-hand-side node of the owning rule, and the
  // bracketed name written after the action (or null).
  symbol_list *rule;
  ::named_ref *named_ref;
};

// The all-empty value.
extern code_props const code_props_none;

void code_props_none_init (code_props *self);
void code_props_plain_init (code_props *self, char const *code,
                            location code_loc);
void code_props_symbol_action_init (code_props *self, char const *code,
                                    location code_loc);
void code_props_rule_action_init (code_props *self, char const *code,
                                  location code_loc, symbol_list *rule,
                                  named_ref *name, bool is_predicate);

// Replace SELF->code by its translation; a CODE_PROPS_NONE is left alone.
// Reads union_seen; sets tag_seen, max_left_semantic_context, the value-use
// flags of the rule's nodes and the %define variable "locations".
void code_props_translate_code (code_props *self);

// Release the most recent translation (only that one).
void code_scanner_last_string_free ();
// Release every translation and the reference tables; at the end of a run.
void code_scanner_free ();

// How far before a rule's first symbol an action reaches: the largest
// 1 - n over every $n of every translated action.
extern int max_left_semantic_context;

#endif
