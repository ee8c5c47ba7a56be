// The text report (".output"): useless symbols and rules, conflicts, the
// grammar with its cross-reference, and every state with its actions.
#include "print.hh"

#include <string>
#include <vector>

#include "closure.hh"
#include "conflicts.hh"
#include "files.hh"
#include "getargs.hh"
#include "gram.hh"
#include "lalr.hh"
#include "muscle-tab.hh"
#include "reduce.hh"
#include "system.hh"
#include "tables.hh"

namespace
{
// The tokens that a shift or a %nonassoc error takes in the state being
// printed.
bitset no_reduce_set;

void
max_length (size_t *width, char const *str)
{
  size_t len = strlen (str);
  if (len > *width)
    *width = len;
}

// NAME, then spaces up to WIDTH, after the four-space indentation of an
// action line.
void
print_action_name (FILE *out, char const *name, size_t width)
{
  fprintf (out, "    %s", name);
  for (size_t len = strlen (name); len < width; ++len)
    fputc (' ', out);
}

// One entry of the cross-reference: its name is written directly, the rest
// gathered in `buffer' so that a line can be broken before it passes the
// limit.
struct xref_line
{
  FILE *out;
  size_t column;
  std::string buffer;

  xref_line (FILE *o, char const *name) : out (o), column (strlen (name))
  {
    fputs (name, out);
  }

  void wrap (size_t limit)
  {
    if (column + buffer.size () > limit)
      {
        fprintf (out, "%s\n   ", buffer.c_str ());
        column = 3;
        buffer.clear ();
      }
  }

  void append (char const *s) { buffer += s; }

  void append_number (char const *format, int n)
  {
    char buf[32];
    snprintf (buf, sizeof buf, format, n);
    buffer += buf;
  }

  // " %d" per rule of RULES, each after a wrap test.
  void append_rules (std::vector<rule_number> const &rs)
  {
    for (rule_number r : rs)
      {
        wrap (65);
        append_number (" %d", r);
      }
  }

  void finish () { fprintf (out, "%s\n", buffer.c_str ()); }
};

// By symbol number: the useful rules whose right-hand side holds the
// symbol, each once, in rule order.
std::vector<std::vector<rule_number>>
rules_by_rhs_symbol ()
{
  std::vector<std::vector<rule_number>> res (nsyms);
  for (rule_number r = 0; r < nrules; ++r)
    for (item_number const *rhsp = rules[r].rhs; *rhsp >= 0; ++rhsp)
      {
        std::vector<rule_number> &v = res[*rhsp];
        if (v.empty () || v.back () != r)
          v.push_back (r);
      }
  return res;
}

// By nonterminal number minus ntokens: the useful rules of which it is the
// left-hand side, in rule order.
std::vector<std::vector<rule_number>>
rules_by_lhs ()
{
  std::vector<std::vector<rule_number>> res (nvars);
  for (rule_number r = 0; r < nrules; ++r)
    res[rules[r].lhs->number - ntokens].push_back (r);
  return res;
}

// Tokens in user-number order, $undefined left out.
void
print_terminal_symbols (FILE *out,
                        std::vector<std::vector<rule_number>> const &on_rhs)
{
  fprintf (out, "%s\n\n", _("Terminals, with rules where they appear"));
  for (int u = 0; u <= max_user_token_number; ++u)
    {
      symbol_number i = token_translations[u];
      if (i == undeftoken->number)
        continue;
      xref_line line (out, symbols[i]->tag);
      line.wrap (65);
      line.append_number (" (%d)", u);
      line.append_rules (on_rhs[i]);
      line.finish ();
    }
  fputs ("\n\n", out);
}

void
print_nonterminal_symbols (FILE *out,
                           std::vector<std::vector<rule_number>> const &on_rhs)
{
  std::vector<std::vector<rule_number>> on_lhs = rules_by_lhs ();
  fprintf (out, "%s\n\n", _("Nonterminals, with rules where they appear"));
  for (symbol_number i = ntokens; i < nsyms; ++i)
    {
      std::vector<rule_number> const &left = on_lhs[i - ntokens];
      std::vector<rule_number> const &right = on_rhs[i];
      xref_line line (out, symbols[i]->tag);
      line.append_number (" (%d)", i);
      // Always breaks: the rule lists start on the next line.
      line.wrap (0);
      if (!left.empty ())
        {
          line.wrap (65);
          line.append (_(" on left:"));
          line.append_rules (left);
        }
      if (!right.empty ())
        {
          if (!left.empty ())
            line.append (",");
          line.wrap (65);
          line.append (_(" on right:"));
          line.append_rules (right);
        }
      line.finish ();
    }
}

// The kernel, or with the item-set report the whole closure; look-ahead
// tokens after the completed items with the look-ahead report.
void
print_core (FILE *out, state const *s)
{
  item_number const *sitems;
  size_t snritems;
  print_state_items (s, &sitems, &snritems);
  if (!snritems)
    return;
  fputc ('\n', out);

  symbol const *previous_lhs = nullptr;
  for (size_t i = 0; i < snritems; ++i)
    {
      item_number const *dot = ritem + sitems[i];
      rule const *r = item_rule (sitems[i]);
      rule_lhs_print (r, previous_lhs, out);
      previous_lhs = r->lhs;
      for (item_number const *sp1 = r->rhs; sp1 < dot; ++sp1)
        fprintf (out, " %s", symbols[*sp1]->tag);
      fputs (" .", out);
      if (*r->rhs < 0)
        fputs (" %empty", out);
      else
        for (item_number const *sp = dot; *sp >= 0; ++sp)
          fprintf (out, " %s", symbols[*sp]->tag);
      if ((report_flag & report_lookahead_tokens) && *dot < 0)
        state_rule_lookahead_tokens_print (s, r, out);
      fputc ('\n', out);
    }
}

// The enabled shifts (SHIFTS) or the gotos, aligned on the longest name.
void
print_transitions (FILE *out, state const *s, bool shifts)
{
  transitions const *trans = s->transitions;
  size_t width = 0;
  for (int i = 0; i < trans->num; ++i)
    if (!TRANSITION_IS_DISABLED (trans, i)
        && TRANSITION_IS_SHIFT (trans, i) == shifts)
      max_length (&width, symbols[TRANSITION_SYMBOL (trans, i)]->tag);
  if (!width)
    return;

  fputc ('\n', out);
  width += 2;
  for (int i = 0; i < trans->num; ++i)
    if (!TRANSITION_IS_DISABLED (trans, i)
        && TRANSITION_IS_SHIFT (trans, i) == shifts)
      {
        print_action_name (out, symbols[TRANSITION_SYMBOL (trans, i)]->tag,
                           width);
        fprintf (out,
                 shifts ? _("shift, and go to state %d\n")
                        : _("go to state %d\n"),
                 trans->states[i]->number);
      }
}

// The tokens that %nonassoc made errors.
void
print_errs (FILE *out, state const *s)
{
  errs const *errp = s->errs;
  size_t width = 0;
  for (int i = 0; errp && i < errp->num; ++i)
    max_length (&width, errp->symbols[i]->tag);
  if (!width)
    return;

  fputc ('\n', out);
  width += 2;
  for (int i = 0; i < errp->num; ++i)
    {
      print_action_name (out, errp->symbols[i]->tag, width);
      fputs (_("error (nonassociative)\n"), out);
    }
}

void
print_reduction (FILE *out, size_t width, char const *lookahead,
                 rule const *r, bool enabled)
{
  print_action_name (out, lookahead, width);
  if (!enabled)
    fputc ('[', out);
  if (r->number)
    fprintf (out, _("reduce using rule %d (%s)"), r->number, r->lhs->tag);
  else
    fputs (_("accept"), out);
  if (!enabled)
    fputc (']', out);
  fputc ('\n', out);
}

// print_reduction_lines' callbacks: measuring, then writing.
struct reduction_printer
{
  FILE *out;
  size_t width;
  int lines;
};

void
measure_reduction (symbol const *token, rule const *, bool, void *data)
{
  reduction_printer *p = static_cast<reduction_printer *> (data);
  max_length (&p->width, token->tag);
}

void
write_reduction (symbol const *token, rule const *r, bool enabled,
                 void *data)
{
  reduction_printer *p = static_cast<reduction_printer *> (data);
  print_reduction (p->out, p->width, token->tag, r, enabled);
  ++p->lines;
}

// The "$default" line stands alone only where lr.default-reduction allows
// a default reduction.
void
check_default_reduction (state const *s, bool default_only)
{
  char *default_reductions
    = muscle_percent_define_get ("lr.default-reduction");
  reductions const *reds = s->reductions;
  aver (STREQ (default_reductions, "most")
        || (STREQ (default_reductions, "consistent") && default_only)
        || (reds->num == 1 && reds->rules[0]->number == 0));
  free (default_reductions);
}

void
print_reductions (FILE *out, state const *s)
{
  reductions const *reds = s->reductions;
  if (reds->num == 0)
    return;
  rule const *default_rule = print_default_reduction (s);
  print_taken_tokens (s, no_reduce_set);

  reduction_printer p = {out, 0, 0};
  if (default_rule)
    max_length (&p.width, _("$default"));
  print_reduction_lines (s, default_rule, no_reduce_set, measure_reduction,
                         &p);
  if (!p.width)
    return;

  fputc ('\n', out);
  p.width += 2;
  print_reduction_lines (s, default_rule, no_reduce_set, write_reduction,
                         &p);
  if (default_rule)
    {
      bool default_only = !reds->lookahead_tokens
                          || (bitset_empty_p (no_reduce_set) && !p.lines);
      print_reduction (out, p.width, _("$default"), default_rule, true);
      check_default_reduction (s, default_only);
    }
}

void
print_state (FILE *out, state const *s)
{
  fputs ("\n\n", out);
  fprintf (out, _("State %d"), s->number);
  fputc ('\n', out);
  print_core (out, s);
  print_transitions (out, s, true);
  print_errs (out, s);
  print_reductions (out, s);
  print_transitions (out, s, false);
  if ((report_flag & report_solved_conflicts) && s->solved_conflicts)
    {
      fputc ('\n', out);
      fputs (s->solved_conflicts, out);
    }
}
}

void
print_state_items (state const *s, item_number const **items, size_t *n)
{
  *items = s->items;
  *n = s->nitems;
  if (report_flag & report_itemsets)
    {
      closure (s->items, s->nitems);
      *items = itemset;
      *n = nitemset;
    }
}

rule const *
print_default_reduction (state const *s)
{
  rule_number d = yydefact[s->number];
  return d ? &rules[d - 1] : nullptr;
}

void
print_taken_tokens (state const *s, bitset taken)
{
  bitset_zero (taken);
  transitions const *trans = s->transitions;
  FOR_EACH_SHIFT (trans, i)
    bitset_set (taken, TRANSITION_SYMBOL (trans, i));
  for (int i = 0; s->errs && i < s->errs->num; ++i)
    bitset_set (taken, s->errs->symbols[i]->number);
}

// A token goes to the first reduction that wants it, unless a shift or an
// error took it already; the default reduction's claim is written only
// when a later reduction is shown losing the token to it.
void
print_reduction_lines (state const *s, rule const *default_rule,
                       bitset taken, print_reduction_fn emit, void *data)
{
  reductions const *reds = s->reductions;
  if (!reds->lookahead_tokens)
    return;
  for (symbol_number t = 0; t < ntokens; ++t)
    {
      bool is_taken = bitset_test (taken, t);
      bool defaulted = false;
      for (int j = 0; j < reds->num; ++j)
        {
          if (!bitset_test (reds->lookahead_tokens[j], t))
            continue;
          rule const *r = reds->rules[j];
          if (!is_taken)
            {
              if (r != default_rule)
                emit (symbols[t], r, true, data);
              else
                defaulted = true;
              is_taken = true;
            }
          else
            {
              if (defaulted)
                emit (symbols[t], default_rule, true, data);
              defaulted = false;
              emit (symbols[t], r, false, data);
            }
        }
    }
}

void
print_results ()
{
  FILE *out = output_file_open (spec_verbose_file);

  reduce_output (out);
  grammar_rules_partial_print (out,
                               _("Rules useless in parser due to conflicts"),
                               rule_useless_in_parser_p);
  conflicts_output (out);
  grammar_rules_print (out);
  {
    std::vector<std::vector<rule_number>> on_rhs = rules_by_rhs_symbol ();
    print_terminal_symbols (out, on_rhs);
    print_nonterminal_symbols (out, on_rhs);
  }

  if (report_flag & report_itemsets)
    new_closure (nritems);
  no_reduce_set = bitset_create (ntokens, BITSET_ATTR_FIXED);
  for (state_number i = 0; i < nstates; ++i)
    print_state (out, states[i]);
  bitset_free (no_reduce_set);
  no_reduce_set = nullptr;
  if (report_flag & report_itemsets)
    free_closure ();

  output_file_close (out, true);
}
