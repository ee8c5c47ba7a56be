// The packed grammar: its globals, the rule predicates, the text and XML
// listings of the rules and the trace dumps.
#include "gram.hh"

#include <algorithm>

#include "complain.hh"
#include "print-xml.hh"
#include "reader.hh"
#include "reduce.hh"
#include "system.hh"

// Holds the grammar tables that the reader, reduction and look-ahead phases share, and answers
// questions about rules by walking `ritem`. A rule's `rhs` points into `ritem`, where a negative
// element ends the symbols, so the walks need no stored length. Rule numbers carry meaning too:
// those below `nrules` are useful, and the useless ones follow in the same array. The listings and
// dumps build on these two conventions. `grammar_free` puts the counters back to the values given
// here.
item_number *ritem = nullptr;
unsigned nritems = 0;
rule *rules = nullptr;
rule_number nrules = 0;
symbol **symbols = nullptr;
int nsyms = 0;
int ntokens = 1;
int nvars = 0;
symbol_number *token_translations = nullptr;
int max_user_token_number = 256;

namespace
{
// Every rule, the useless ones (moved behind the useful ones) included.
rule_number
nrules_all ()
{
  return nrules + nuseless_productions;
}

char const *
rule_usefulness (rule const *r)
{
  // The two predicates exclude each other, so the order of the tests does not affect the answer.
  return rule_useless_in_grammar_p (r)  ? "useless-in-grammar"
         : rule_useless_in_parser_p (r) ? "useless-in-parser"
                                        : "useful";
}
} // namespace

bool
rule_useful_in_grammar_p (rule const *r)
{
  // Relies on reduction numbering the useless rules from `nrules` up; before `nrules` is lowered
  // they still count as useful.
  return r->number < nrules;
}

bool
rule_useless_in_grammar_p (rule const *r)
{
  return !rule_useful_in_grammar_p (r);
}

bool
rule_useless_in_parser_p (rule const *r)
{
  // The flag alone is not enough: the second test leaves out rules that reduction already moved
  // behind `nrules`.
  return !r->useful && rule_useful_in_grammar_p (r);
}

int
rule_rhs_length (rule const *r)
{
  int res = 0;
  // Rule r ends with -1 - r, which is negative even for rule 0. With 5, 7, -3 the loop counts 2
  // and stops at the end of rule 2.
  for (item_number const *rhsp = r->rhs; *rhsp >= 0; ++rhsp)
    ++res;
  return res;
}

rule *
item_rule (item_number item)
{
  // An item whose dot is at the end already sits on the terminator, so the walk takes no step.
  // Reaching -4 yields rules[3].
  item_number const *p = &ritem[item];
  while (!item_number_is_rule_number (*p))
    ++p;
  return &rules[item_number_as_rule_number (*p)];
}

bool
item_after_first_symbol (item_number item)
{
  // The symbol just passed is at item - 1, so it was the first of its rule exactly when the
  // element before it ends the previous rule. The callers in ielr.cc deal with positions 0 and 1
  // beforehand.
  return item_number_is_rule_number (ritem[item - 2]);
}

int
ritem_longest_rhs ()
{
  int max = 0;
  for (rule_number r = 0; r < nrules; ++r)
    max = std::max (max, rule_rhs_length (&rules[r]));
  return max;
}

void
rule_lhs_print (rule const *r, symbol const *previous_lhs, FILE *out)
{
  fprintf (out, "  %3d ", r->number);
  // Left-hand sides are compared by pointer. A null `previous_lhs` differs from any real symbol,
  // so strlen is not reached with null. After "exp:", three spaces put the bar under the colon.
  if (previous_lhs != r->lhs)
    fprintf (out, "%s:", r->lhs->tag);
  else
    fprintf (out, "%*s|", int (strlen (previous_lhs->tag)), "");
}

void
rule_lhs_print_xml (rule const *r, FILE *out, int level)
{
  xml_printf (out, level, "<lhs>%s</lhs>", r->lhs->tag);
}

void
rule_rhs_print (rule const *r, FILE *out)
{
  if (*r->rhs < 0)
    fputs (" %empty", out);
  else
    for (item_number const *rhsp = r->rhs; *rhsp >= 0; ++rhsp)
      fprintf (out, " %s", symbols[*rhsp]->tag);
}

void
grammar_rules_partial_print (FILE *out, char const *title,
                             rule_filter filter)
{
  // The previous kept rule's left-hand side: groups are judged between
  // kept rules only.
  symbol const *previous_lhs = nullptr;
  // Delays the title until a rule is kept, and at the end tells whether trailing blank lines are
  // due.
  bool first = true;
  for (rule_number r = 0; r < nrules_all (); ++r)
    {
      // A null filter keeps every rule, useless ones included.
      if (filter && !filter (&rules[r]))
        continue;
      if (first)
        fprintf (out, "%s\n\n", title);
      else if (previous_lhs != rules[r].lhs)
        fputc ('\n', out);
      first = false;
      rule_lhs_print (&rules[r], previous_lhs, out);
      rule_rhs_print (&rules[r], out);
      fputc ('\n', out);
      previous_lhs = rules[r].lhs;
    }
  if (!first)
    fputs ("\n\n", out);
}

void
grammar_rules_print (FILE *out)
{
  grammar_rules_partial_print (out, _("Grammar"), rule_useful_in_grammar_p);
}

void
grammar_rules_print_xml (FILE *out, int level)
{
  for (rule_number r = 0; r < nrules_all (); ++r)
    {
      rule const *rl = &rules[r];
      if (r == 0)
        xml_puts (out, level + 1, "<rules>");
      xml_indent (out, level + 2);
      fprintf (out, "<rule number=\"%d\" usefulness=\"%s\"", rl->number,
               rule_usefulness (rl));
      // Written only for an explicit %prec symbol; `prec` can be set without one.
      if (rl->precsym)
        fprintf (out, " percent_prec=\"%s\"", xml_escape (rl->precsym->tag));
      fputs (">\n", out);
      rule_lhs_print_xml (rl, out, level + 3);
      xml_puts (out, level + 3, "<rhs>");
      if (*rl->rhs < 0)
        xml_puts (out, level + 4, "<empty/>");
      else
        for (item_number const *rhsp = rl->rhs; *rhsp >= 0; ++rhsp)
          xml_printf (out, level + 4, "<symbol>%s</symbol>",
                      xml_escape (symbols[*rhsp]->tag));
      xml_puts (out, level + 3, "</rhs>");
      xml_puts (out, level + 2, "</rule>");
    }
  // With no rules the loop never opened the element, so a self-closing tag stands in for the pair.
  xml_puts (out, level + 1, nrules_all () ? "</rules>" : "<rules/>");
}

void
ritem_print (FILE *out)
{
  fputs ("RITEM\n", out);
  // After reduction `nritems` stops at the useful rules, so the elements of useless ones are not
  // printed.
  for (unsigned i = 0; i < nritems; ++i)
    if (item_number_is_symbol_number (ritem[i]))
      fprintf (out, "  %s", symbols[ritem[i]]->tag);
    else
      fprintf (out, "  (rule %d)\n", item_number_as_rule_number (ritem[i]));
  fputs ("\n\n", out);
}

namespace
{
void
grammar_dump_variables (FILE *out)
{
  fputs ("Variables\n---------\n\n", out);
  fputs ("Value  Sprec  Sassoc  Tag\n", out);
  for (symbol_number i = ntokens; i < nsyms; ++i)
    fprintf (out, "%5d  %5d   %5d  %s\n", i, symbols[i]->prec,
             int (symbols[i]->assoc), symbols[i]->tag);
  fputs ("\n\n", out);
}

void
grammar_dump_rules (FILE *out)
{
  fputs ("Rules\n-----\n\n", out);
  fputs ("Num (Prec, Assoc, Useful, Ritem Range) Lhs -> Rhs (Ritem range)"
         " [Num]\n",
         out);
  for (rule_number r = 0; r < nrules_all (); ++r)
    {
      rule const *rl = &rules[r];
      // The pointer difference is the item index of the rule's first element.
      unsigned first = unsigned (rl->rhs - ritem);
      unsigned length = unsigned (rule_rhs_length (rl));
      // The range is inclusive and leaves out the terminator: three symbols from 12 print as
      // 12-14, an empty rule there as 12-11.
      fprintf (out, "%3d (%2d, %2d, %2d, %2u-%2u)   %2d ->", r,
               rl->prec ? rl->prec->prec : 0,
               rl->prec ? int (rl->prec->assoc) : 0, int (rl->useful), first,
               first + length - 1, rl->lhs->number);
      item_number const *rhsp = rl->rhs;
      for (; *rhsp >= 0; ++rhsp)
        fprintf (out, " %3d", *rhsp);
      // The loop left `rhsp` on the terminator, so this number comes from `ritem` and can be
      // compared with the leading one.
      fprintf (out, "  [%d]\n", item_number_as_rule_number (*rhsp));
    }
  fputs ("\n\n", out);
}

void
grammar_dump_rules_interpreted (FILE *out)
{
  fputs ("Rules interpreted\n-----------------\n\n", out);
  for (rule_number r = 0; r < nrules_all (); ++r)
    {
      fprintf (out, "%-5d  %s:", r, rules[r].lhs->tag);
      rule_rhs_print (&rules[r], out);
      fputc ('\n', out);
    }
  fputs ("\n\n", out);
}
} // namespace

void
grammar_dump (FILE *out, char const *title)
{
  fprintf (out, "%s\n\n", title);
  fprintf (out,
           "ntokens = %d, nvars = %d, nsyms = %d, nrules = %d, nritems = %d\n\n",
           ntokens, nvars, nsyms, nrules, int (nritems));
  grammar_dump_variables (out);
  grammar_dump_rules (out);
  grammar_dump_rules_interpreted (out);
}

void
grammar_rules_useless_report (char const *message)
{
  // Stops at `nrules`, so rules useless in the grammar get no warning here.
  for (rule_number r = 0; r < nrules; ++r)
    if (!rules[r].useful)
      complain (&rules[r].location, Wother, "%s", message);
}

void
grammar_free ()
{
  // The block starts one element before `ritem`, at the extra 0, so that address must be freed;
  // the test avoids stepping back from null.
  if (ritem)
    free (ritem - 1);
  ritem = nullptr;
  nritems = 0;
  free (rules);
  rules = nullptr;
  nrules = 0;
  free (token_translations);
  token_translations = nullptr;
  max_user_token_number = 256;
  symbols_free ();
  free_merger_functions ();
  nsyms = 0;
  ntokens = 1;
  nvars = 0;
}
