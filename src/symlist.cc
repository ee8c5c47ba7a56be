// Linked lists of symbols and type tags: declaration lists and the rule list.
#include "symlist.hh"

#include "complain.hh"
#include "system.hh"

namespace
{
// A node with every field empty but its content and locations.
symbol_list *
node_new (symbol_list_content type, location loc)
{
  symbol_list *res = XNMALLOC<symbol_list> (1);
  res->content_type = type;
  res->content.sym = nullptr;
  res->location = res->sym_loc = loc;
  res->named_ref = nullptr;
  res->midrule = nullptr;
  res->midrule_parent_rule = nullptr;
  res->midrule_parent_rhs_index = 0;
  res->ruleprec = nullptr;
  code_props_none_init (&res->action_props);
  res->percent_empty_loc = empty_location;
  res->dprec = 0;
  res->dprec_location = empty_location;
  res->merger = 0;
  res->merger_declaration_location = empty_location;
  res->next = nullptr;
  return res;
}
}

symbol_list *
symbol_list_sym_new (symbol *sym, location loc)
{
  symbol_list *res = node_new (SYMLIST_SYMBOL, loc);
  res->content.sym = sym;
  return res;
}

symbol_list *
symbol_list_type_new (uniqstr type_name, location loc)
{
  symbol_list *res = node_new (SYMLIST_TYPE, loc);
  res->content.sem_type = semantic_type_new (type_name, &loc);
  return res;
}

namespace
{
// Declaration lists are built by appending one node at a time to the same
// list: remembering that list's last node keeps each append constant time.
// symbol_list_free forgets it when it releases either node.
symbol_list const *append_head = nullptr;
symbol_list *append_tail = nullptr;

symbol_list *
last_node (symbol_list *l)
{
  while (l->next)
    l = l->next;
  return l;
}
} // namespace

symbol_list *
symbol_list_append (symbol_list *list, symbol_list *node)
{
  if (!list)
    {
      append_head = node;
      append_tail = last_node (node);
      return node;
    }
  symbol_list *last = last_node (list == append_head ? append_tail : list);
  last->next = node;
  append_head = list;
  append_tail = last_node (node);
  return list;
}

symbol_list *
symbol_list_prepend (symbol_list *list, symbol_list *node)
{
  node->next = list;
  return node;
}

void
symbol_list_free (symbol_list *l)
{
  while (l)
    {
      symbol_list *next = l->next;
      if (l == append_head || l == append_tail)
        append_head = append_tail = nullptr;
      named_ref_free (l->named_ref);
      // The name given after a rule's final action, which nothing reads.
      named_ref_free (l->action_props.named_ref);
      if (l->content_type == SYMLIST_TYPE)
        free (l->content.sem_type);
      free (l);
      l = next;
    }
}

int
symbol_list_length (symbol_list const *l)
{
  int res = 0;
  for (; !symbol_list_null (l); l = l->next)
    ++res;
  return res;
}

// Every step checks the node it reaches, so that N past the end of a rule
// stops at its end marker instead of running into the next rule.
symbol_list *
symbol_list_n_get (symbol_list *l, int n)
{
  if (n < 0)
    return nullptr;
  for (int i = 0; i < n; ++i)
    {
      if (symbol_list_null (l))
        return nullptr;
      l = l->next;
      if (symbol_list_null (l))
        return nullptr;
    }
  return l;
}

uniqstr
symbol_list_n_type_name_get (symbol_list *l, location loc, int n)
{
  l = symbol_list_n_get (l, n);
  if (!l)
    {
      complain (&loc, complaint, _("invalid $ value: $%d"), n);
      return nullptr;
    }
  aver (l->content_type == SYMLIST_SYMBOL);
  return l->content.sym->type_name;
}

bool
symbol_list_null (symbol_list const *node)
{
  return !node
         || (node->content_type == SYMLIST_SYMBOL && !node->content.sym);
}

void
symbol_list_code_props_set (symbol_list *node, code_props_type kind,
                            code_props const *cprops)
{
  switch (node->content_type)
    {
    case SYMLIST_SYMBOL:
      symbol_code_props_set (node->content.sym, kind, cprops);
      if (node->content.sym->status == undeclared)
        node->content.sym->status = used;
      break;
    case SYMLIST_TYPE:
      semantic_type_code_props_set (
        semantic_type_from_uniqstr (node->content.sem_type->tag,
                                    &node->location),
        kind, cprops);
      break;
    }
}

void
symbol_list_syms_print (symbol_list const *l, FILE *f)
{
  char const *sep = "";
  for (; l && l->content.sym; l = l->next)
    {
      fputs (sep, f);
      switch (l->content_type)
        {
        case SYMLIST_SYMBOL:
          fputs ("symbol: ", f);
          symbol_print (l->content.sym, f);
          break;
        case SYMLIST_TYPE:
          fputs ("type: ", f);
          fputs (l->content.sem_type->tag, f);
          break;
        default:
          fputs ("invalid content_type: ", f);
          break;
        }
      fputs (l->action_props.is_value_used ? " used" : " unused", f);
      sep = ", ";
    }
}
