// The grammar reader: reads the grammar file through the grammar-file
// parser, builds the rule list (turning inner actions into rules of their
// own), checks the grammar and packs it into `rules' and `ritem'.
#include "reader.hh"

#include "system.hh"

#include <unordered_map>
#include <vector>

#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "gram.hh"
#include "muscle-tab.hh"
#include "parse-gram.hh"
#include "quotearg.hh"
#include "scan-code.hh"
#include "scan-gram.hh"
#include "symlist.hh"
#include "symtab.hh"

merger_list *merge_functions = nullptr;
bool union_seen = false;
bool tag_seen = false;
bool default_prec = true;
int expected_sr_conflicts = -1;
int expected_rr_conflicts = -1;

namespace
{
// The rule list: every rule is its left-hand-side node, its right-hand
// side nodes and an end marker.
symbol_list *grammar = nullptr;
symbol_list *grammar_end = nullptr;
// The left-hand-side node of the rule being built.
symbol_list *current_rule = nullptr;
// The last node before the current rule: mid-rule rules go after it.
symbol_list *previous_rule_end = nullptr;
// The number of right-hand-side symbols of the current rule so far.
int current_rule_length = 0;
// A start symbol was set.
bool start_flag = false;

// The node of each mid-rule symbol in its parent rule, by the left-hand
// side node of the mid-rule action's rule: the value-use checks look it
// up once per rule instead of walking the parent rule.
std::unordered_map<symbol_list const *, symbol_list const *> midrule_nodes;

// The %merge functions by number - 1, and their numbers by name.
std::vector<merger_list *> mergers;
std::unordered_map<uniqstr, int> merger_numbers;

// Release the rule list and what refers to its nodes.
void
rule_list_free ()
{
  symbol_list_free (grammar);
  grammar = grammar_end = current_rule = previous_rule_end = nullptr;
  midrule_nodes.clear ();
}

// Append a node for SYM (null: an end marker) to the rule list.
symbol_list *
grammar_symbol_append (symbol *sym, location loc)
{
  symbol_list *p = symbol_list_sym_new (sym, loc);
  if (grammar_end)
    grammar_end->next = p;
  else
    grammar = p;
  grammar_end = p;
  // An end marker is counted with its left-hand side.
  if (sym)
    ++nritems;
  return p;
}

// Attach NAME to NODE, unless it only repeats the symbol's own name.
void
assign_named_ref (symbol_list *node, named_ref *name)
{
  symbol *sym = node->content.sym;
  if (name->id == sym->tag)
    {
      complain (&name->loc, Wother, _("duplicated symbol name for %s ignored"),
                quote (sym->tag));
      named_ref_free (name);
    }
  else
    node->named_ref = name;
}

// Turn the pending action of the current rule into the rule of a new
// nonterminal, inserted before the current rule, and append that
// nonterminal to the current rule.
void
grammar_midrule_action ()
{
  code_props action = current_rule->action_props;
  location dummy_loc = action.location;
  symbol *dummy = dummy_symbol_get (dummy_loc);
  symbol_list *midrule = symbol_list_sym_new (dummy, dummy_loc);

  ++nrules;
  ++nritems;
  code_props_rule_action_init (&midrule->action_props, action.code,
                               action.location, midrule, nullptr,
                               action.is_predicate);
  code_props_none_init (&current_rule->action_props);

  if (previous_rule_end)
    previous_rule_end->next = midrule;
  else
    grammar = midrule;
  midrule->next = symbol_list_sym_new (nullptr, dummy_loc);
  midrule->next->next = current_rule;
  previous_rule_end = midrule->next;

  grammar_current_rule_symbol_append (dummy, dummy_loc, action.named_ref);
  grammar_end->midrule = midrule;
  midrule->midrule_parent_rule = current_rule;
  midrule->midrule_parent_rhs_index = current_rule_length;
  midrule_nodes[midrule] = grammar_end;
}

// Whether the parent rule of the mid-rule action whose rule starts at
// MIDRULE uses the mid-rule value.
bool
midrule_value_used_by_parent (symbol_list const *midrule)
{
  if (!midrule->midrule_parent_rule)
    return false;
  auto node = midrule_nodes.find (midrule);
  aver (node != midrule_nodes.end ());
  return node->second->action_props.is_value_used;
}

// The number of the %merge function NAME, registered on first use; 0
// without %glr-parser.
int
get_merge_function (uniqstr name)
{
  if (!glr_parser)
    return 0;
  name = uniqstr_new (name);
  auto found = merger_numbers.find (name);
  if (found != merger_numbers.end ())
    return found->second;
  merger_list *m = XCALLOC<merger_list> (1);
  m->name = name;
  if (mergers.empty ())
    merge_functions = m;
  else
    mergers.back ()->next = m;
  mergers.push_back (m);
  int n = int (mergers.size ());
  merger_numbers[name] = n;
  return n;
}

// Whether the value of node S must be used: it has a destructor, or it is
// the value of a mid-rule action that some action uses.  *MIDRULE_WARNING
// tells whether one of the mid-rule reasons applies.
bool
symbol_should_be_used (symbol_list const *s, bool *midrule_warning)
{
  *midrule_warning = (s->midrule && s->midrule->action_props.is_value_used)
                     || midrule_value_used_by_parent (s);
  return *midrule_warning
         || symbol_code_props_get (s->content.sym, destructor)->code;
}

// Without an action a typed rule's value is that of its first symbol
// ($$ = $1): the types must agree, and an empty rule has no value.
void
default_action_check (symbol_list const *r)
{
  symbol const *lhs = r->content.sym;
  symbol const *first_rhs = r->next->content.sym;
  if (r->action_props.code || !lhs->type_name)
    return;
  if (!first_rhs)
    complain (&r->location, Wother,
              _("empty rule for typed nonterminal, and no action"));
  else
    {
      uniqstr rhs_type = first_rhs->type_name ? first_rhs->type_name
                                              : uniqstr_new ("");
      if (!UNIQSTR_EQ (lhs->type_name, rhs_type))
        complain (&r->location, Wother,
                  _("type clash on default action: <%s> != <%s>"),
                  lhs->type_name, rhs_type);
    }
}

// Report the values of rule R that should be used but are not; the
// default action uses $$ and $1.
void
unused_values_check (symbol_list const *r)
{
  int n = 0;
  for (symbol_list const *l = r; l && l->content.sym; l = l->next, ++n)
    {
      bool midrule_warning = false;
      if (!l->action_props.is_value_used
          && symbol_should_be_used (l, &midrule_warning)
          && (r->action_props.code || (n != 0 && n != 1)))
        {
          warnings w = midrule_warning ? Wmidrule_values : Wother;
          if (n)
            complain (&l->location, w, _("unused value: $%d"), n);
          else
            complain (&l->location, w, _("unset value: $$"));
        }
    }
}

// Default the %define variables the analysis reads, then check them.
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
  // The skeletons paste these into the names of the parser.
  muscle_percent_define_check_name ("api.prefix", name_identifier);
  muscle_percent_define_check_name ("api.token.prefix",
                                    name_identifier_or_empty);
  muscle_percent_define_check_name ("api.parser.class", name_identifier);
  muscle_percent_define_check_name ("api.namespace", name_qualified);
}

// Fill rule R, number RULENO, whose right-hand side starts at
// ritem[ITEMNO], from its left-hand-side node LHS; no precedence yet.
void
rule_fill (rule *r, rule_number ruleno, unsigned itemno,
           symbol_list const *lhs)
{
  r->user_number = ruleno;
  r->number = ruleno;
  r->lhs = lhs->content.sym;
  r->rhs = ritem + itemno;
  r->prec = nullptr;
  r->dprec = lhs->dprec;
  r->merger = lhs->merger;
  r->precsym = nullptr;
  r->location = lhs->location;
  r->useful = true;
  r->action = lhs->action_props.code;
  r->action_location = lhs->action_props.location;
  r->is_predicate = lhs->action_props.is_predicate;
}

// A mid-rule value that is set or used makes its symbol "@N", a name that
// the default %destructor and %printer apply to.
void
midrule_symbol_rename (symbol_list const *lhs)
{
  if (lhs->midrule_parent_rule
      && (lhs->action_props.is_value_used
          || midrule_value_used_by_parent (lhs)))
    lhs->content.sym->tag = uniqstr_new (lhs->content.sym->tag + 1);
}

// Store the right-hand side after LHS at ritem[*ITEMNO] on, advancing
// *ITEMNO; by default R takes the precedence of its last token.  The rule's
// end marker.
symbol_list *
rhs_pack (rule *r, symbol_list *lhs, unsigned *itemno)
{
  int rule_length = 0;
  symbol_list *p = lhs->next;
  for (; p->content.sym; p = p->next)
    {
      ++rule_length;
      if (rule_length == INT_MAX)
        complain (&r->location, fatal, _("rule is too long"));
      ritem[(*itemno)++] = symbol_number_as_item_number (p->content.sym->number);
      if (p->content.sym->class_ == token_sym && default_prec)
        r->prec = p->content.sym;
    }
  return p;
}

// Pack the rule list into `rules' and `ritem', checking every rule but
// rule 0, which has no action and whose symbols would look unused.
void
packgram ()
{
  unsigned itemno = 0;
  rule_number ruleno = 0;
  ritem = XNMALLOC<item_number> (nritems + 1);
  *ritem++ = 0;
  rules = XNMALLOC<rule> (nrules);

  for (symbol_list *p = grammar; p; p = p->next)
    {
      rule *r = &rules[ruleno];
      record_merge_function_type (p->merger, p->content.sym->type_name,
                                  p->merger_declaration_location);
      rule_fill (r, ruleno, itemno, p);
      midrule_symbol_rename (p);
      if (p != grammar)
        grammar_rule_check (p);
      if (p->ruleprec)
        r->precsym = p->ruleprec;
      p = rhs_pack (r, p, &itemno);
      if (r->precsym)
        r->prec = r->precsym;
      ritem[itemno++] = rule_number_as_item_number (ruleno);
      aver (itemno < ITEM_NUMBER_MAX);
      ++ruleno;
      aver (ruleno < RULE_NUMBER_MAX);
    }
  aver (itemno == nritems);

  if (trace_flag & trace_sets)
    ritem_print (stderr);
}

// The first rule whose left-hand side is not a mid-rule symbol.
symbol_list *
first_user_rule ()
{
  symbol_list *node = grammar;
  while (node && symbol_is_dummy (node->content.sym))
    {
      for (node = node->next; node && node->content.sym; node = node->next)
        continue;
      if (node)
        node = node->next;
    }
  return node;
}

// Rule 0, "$accept: start $end", before all others, located at the rule
// that was first until now.
void
rule0_prepend ()
{
  symbol_list *p = symbol_list_sym_new (accept, empty_location);
  p->location = grammar->location;
  p->next = symbol_list_sym_new (startsymbol, empty_location);
  p->next->next = symbol_list_sym_new (endtoken, empty_location);
  p->next->next->next = symbol_list_sym_new (nullptr, empty_location);
  p->next->next->next->next = grammar;
  nrules += 1;
  nritems += 3;
  grammar = p;
}

// Check the grammar as a whole, add rule 0, number the symbols, translate
// the actions and pack the rules.
void
check_and_convert_grammar ()
{
  if (nrules == 0)
    complain (nullptr, fatal, _("no rules in the input grammar"));

  // No token took the user number 0: the end token is "$end".
  if (!endtoken)
    {
      endtoken = symbol_get ("$end", empty_location);
      endtoken->class_ = token_sym;
      endtoken->number = 0;
      endtoken->user_token_number = 0;
    }

  symbols_check_defined ();

  if (!start_flag)
    {
      symbol_list *node = first_user_rule ();
      aver (node);
      grammar_start_symbol_set (node->content.sym,
                                node->content.sym->location);
    }
  rule0_prepend ();

  aver (nsyms <= SYMBOL_NUMBER_MAXIMUM);
  aver (nsyms == ntokens + nvars);

  symbols_pack ();

  // Every action is translated before any rule is checked: the checks
  // read the value-use flags that translation sets.
  for (symbol_list *p = grammar; p; p = p->next)
    code_props_translate_code (&p->action_props);

  packgram ();
  rule_list_free ();
}
} // namespace

void
grammar_start_symbol_set (symbol *sym, location loc)
{
  if (start_flag)
    complain (&loc, complaint, _("multiple %s declarations"), "%start");
  else
    {
      start_flag = true;
      startsymbol = sym;
      startsymbol_location = loc;
    }
}

void
grammar_current_rule_begin (symbol *lhs, location loc,
                            named_ref *lhs_named_ref)
{
  ++nrules;
  previous_rule_end = grammar_end;
  current_rule_length = 0;
  symbol_list *p = grammar_symbol_append (lhs, loc);
  if (lhs_named_ref)
    assign_named_ref (p, named_ref_copy (lhs_named_ref));
  current_rule = grammar_end;

  if (lhs->class_ == unknown_sym)
    symbol_class_set (lhs, nterm_sym, empty_location, false);
  else if (lhs->class_ == token_sym)
    complain (&loc, complaint, _("rule given for %s, which is a token"),
              lhs->tag);
}

void
grammar_current_rule_symbol_append (symbol *sym, location loc,
                                    named_ref *nref)
{
  if (current_rule->action_props.code)
    grammar_midrule_action ();
  symbol_list *p = grammar_symbol_append (sym, loc);
  ++current_rule_length;
  if (nref)
    assign_named_ref (p, nref);
  if (sym->status == undeclared || sym->status == used)
    sym->status = needed;
}

void
grammar_current_rule_action_append (char const *action, location loc,
                                    named_ref *nref, bool is_predicate)
{
  if (current_rule->action_props.code)
    grammar_midrule_action ();
  code_props_rule_action_init (&current_rule->action_props, action, loc,
                               current_rule, nref, is_predicate);
}

void
grammar_current_rule_end (location loc)
{
  grammar_symbol_append (nullptr, grammar_end->location);
  current_rule->location = loc;
}

void
grammar_current_rule_prec_set (symbol *precsym, location loc)
{
  symbol_class_set (precsym, token_sym, loc, false);
  if (current_rule->ruleprec)
    duplicate_directive ("%prec", current_rule->ruleprec->location, loc);
  else
    current_rule->ruleprec = precsym;
}

void
grammar_current_rule_empty_set (location loc)
{
  // %empty in the grammar turns on the warnings about empty rules
  // without it, unless the user chose otherwise.
  if (warning_is_unset (Wempty_rule))
    warning_argmatch ("empty-rule", 0, 0);
  if (current_rule->percent_empty_loc.start.file)
    duplicate_directive ("%empty", current_rule->percent_empty_loc, loc);
  else
    current_rule->percent_empty_loc = loc;
}

void
grammar_current_rule_dprec_set (int dprec, location loc)
{
  if (!glr_parser)
    complain (&loc, Wother, _("%s affects only GLR parsers"), "%dprec");
  if (dprec <= 0)
    complain (&loc, complaint, _("%s must be followed by positive number"),
              "%dprec");
  else if (current_rule->dprec != 0)
    duplicate_directive ("%dprec", current_rule->dprec_location, loc);
  else
    {
      current_rule->dprec = dprec;
      current_rule->dprec_location = loc;
    }
}

void
grammar_current_rule_merge_set (uniqstr name, location loc)
{
  if (!glr_parser)
    complain (&loc, Wother, _("%s affects only GLR parsers"), "%merge");
  if (current_rule->merger != 0)
    duplicate_directive ("%merge", current_rule->merger_declaration_location,
                         loc);
  else
    {
      current_rule->merger = get_merge_function (name);
      current_rule->merger_declaration_location = loc;
    }
}

void
grammar_rule_check (symbol_list const *r)
{
  bool has_rhs = r->next->content.sym != nullptr;
  default_action_check (r);
  unused_values_check (r);

  if (r->percent_empty_loc.start.file && has_rhs)
    complain (&r->percent_empty_loc, complaint, _("%%empty on non-empty rule"));
  else if (!r->percent_empty_loc.start.file && !has_rhs
           && !r->midrule_parent_rule)
    complain (&r->location, Wempty_rule, _("empty rule without %%empty"));

  if (r->ruleprec && r->ruleprec->tag[0] != '\'' && r->ruleprec->tag[0] != '"'
      && r->ruleprec->status != declared && !r->ruleprec->prec)
    complain (&r->location, Wother, _("token for %%prec is not defined: %s"),
              r->ruleprec->tag);
}

void
record_merge_function_type (int merger, uniqstr type, location declaration_loc)
{
  if (merger <= 0)
    return;
  if (!type)
    type = uniqstr_new ("");
  aver (size_t (merger) <= mergers.size ());
  merger_list *m = mergers[merger - 1];
  if (m->type && !UNIQSTR_EQ (m->type, type))
    {
      unsigned indent = 0;
      complain_indent (&declaration_loc, complaint, &indent,
                       _("result type clash on merge function %s: "
                         "<%s> != <%s>"),
                       quote (m->name), type, m->type);
      indent += 4;
      complain_indent (&m->type_declaration_location, complaint, &indent,
                       _("previous declaration"));
    }
  m->type = type;
  m->type_declaration_location = declaration_loc;
}

void
free_merger_functions ()
{
  for (merger_list *m : mergers)
    free (m);
  merge_functions = nullptr;
  mergers.clear ();
  merger_numbers.clear ();
}

void
grammar_symbols_new ()
{
  symbols_new ();
  accept = symbol_get ("$accept", empty_location);
  symbol_class_set (accept, nterm_sym, empty_location, false);
  errtoken = symbol_get ("error", empty_location);
  symbol_class_set (errtoken, token_sym, empty_location, false);
  undeftoken = symbol_get ("$undefined", empty_location);
  symbol_class_set (undeftoken, token_sym, empty_location, false);
}

void
reader_reset ()
{
  // What a fatal error in the middle of reading leaves: the grammar file
  // open, and the rule list.
  if (gram_in)
    fclose (gram_in);
  gram_in = nullptr;
  rule_list_free ();
  union_seen = tag_seen = false;
  default_prec = true;
  expected_sr_conflicts = expected_rr_conflicts = -1;
}

void
reader ()
{
  start_flag = false;
  grammar_symbols_new ();

  gram_in = xfopen (grammar_file, "r");
  gram__flex_debug = trace_flag & trace_scan;
  gram_debug = trace_flag & trace_parse;
  gram_scanner_initialize ();
  gram_parse ();
  prepare_percent_define_front_end_variables ();

  if (complaint_status < status_complaint)
    check_and_convert_grammar ();
  // After an error the list was not packed; nothing reads it any more.
  rule_list_free ();

  FILE *in = gram_in;
  gram_in = nullptr;
  xfclose (in);
}
