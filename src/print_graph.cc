// The graph of the automaton (".dot"): a box per state with its items,
// edges for shifts, gotos and errors, and a diamond per reduction.
#include "print_graph.hh"

#include <cstdarg>
#include <string>

#include "closure.hh"
#include "files.hh"
#include "getargs.hh"
#include "gram.hh"
#include "graphviz.hh"
#include "print.hh"
#include "state.hh"
#include "system.hh"

namespace
{
void
append_printf (std::string *res, char const *format, ...)
  __attribute__ ((format (printf, 2, 3)));

void
append_printf (std::string *res, char const *format, ...)
{
  va_list args;
  va_start (args, format);
  char *text = nullptr;
  int len = vasprintf (&text, format, args);
  va_end (args);
  if (len < 0)
    xalloc_die ();
  *res += text;
  free (text);
}

// "  [", the look-ahead tokens of R's reduction in S, "]"; nothing when S
// has no look-ahead sets or does not reduce R.
void
append_lookaheads (std::string *label, state const *s, rule const *r)
{
  int red = state_reduction_find (s, r);
  if (!s->reductions->lookahead_tokens || red == -1)
    return;
  *label += "  [";
  char const *sep = "";
  bitset_iterator biter;
  bitset_bindex k;
  BITSET_FOR_EACH (biter, s->reductions->lookahead_tokens[red], k, 0)
    {
      *label += sep;
      *label += escape (symbols[k]->tag);
      sep = ", ";
    }
  *label += "]";
}

// One item of rule R in the label: rule number, left-hand side (or "|"
// under the previous item's), the symbols around the dot, and with the
// look-ahead report the tokens of a completed item.
void
append_item (std::string *label, state const *s, item_number item,
             rule const *r, symbol const *previous_lhs)
{
  item_number const *dot = ritem + item;
  item_number const *sp;
  append_printf (label, "%3d ", r->number);
  if (previous_lhs == r->lhs)
    append_printf (label, "%*s| ", int (strlen (r->lhs->tag)), "");
  else
    append_printf (label, "%s: ", escape (r->lhs->tag));
  for (sp = r->rhs; sp < dot; ++sp)
    append_printf (label, "%s ", escape (symbols[*sp]->tag));
  *label += ".";
  if (*r->rhs < 0)
    *label += " %empty";
  else
    for (sp = dot; *sp >= 0; ++sp)
      append_printf (label, " %s", escape (symbols[*sp]->tag));
  if ((report_flag & report_lookahead_tokens) && *dot < 0)
    append_lookaheads (label, s, r);
  *label += "\\l";
}

// The box of S: its number, then its kernel, or with the item-set report
// its closure, one left-justified line per item.
void
print_core (state const *s, FILE *fgraph)
{
  item_number const *sitems;
  size_t snritems;
  print_state_items (s, &sitems, &snritems);

  std::string label;
  append_printf (&label, _("State %d"), s->number);
  label += "\\n\\l";
  symbol const *previous_lhs = nullptr;
  for (size_t i = 0; i < snritems; ++i)
    {
      rule const *r = item_rule (sitems[i]);
      append_item (&label, s, sitems[i], r, previous_lhs);
      previous_lhs = r->lhs;
    }
  output_node (s->number, label.c_str (), fgraph);
}

// Shifts solid, gotos dashed, the error token's shift dotted.
void
print_actions (state const *s, FILE *fgraph)
{
  transitions const *trans = s->transitions;
  for (int i = 0; trans && i < trans->num; ++i)
    {
      if (TRANSITION_IS_DISABLED (trans, i))
        continue;
      state const *s1 = trans->states[i];
      symbol const *sym = symbols[s1->accessing_symbol];
      if (TRANSITION_IS_ERROR (trans, i))
        {
          aver (STREQ (sym->tag, "error"));
          output_edge (s->number, s1->number, nullptr, "dotted", fgraph);
        }
      else
        output_edge (s->number, s1->number, sym->tag,
                     TRANSITION_IS_SHIFT (trans, i) ? "solid" : "dashed",
                     fgraph);
    }
  if (s->reductions)
    output_red (s, s->reductions, fgraph);
}
}

void
print_graph ()
{
  FILE *fgraph = output_file_open (spec_graph_file);
  start_graph (fgraph);

  new_closure (nritems);
  for (state_number i = 0; i < nstates; ++i)
    {
      print_core (states[i], fgraph);
      print_actions (states[i], fgraph);
    }
  free_closure ();

  finish_graph (fgraph);
  output_file_close (fgraph, true);
}
