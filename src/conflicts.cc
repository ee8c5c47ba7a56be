// Conflict resolution: shift/reduce conflicts settled by the precedence and
// associativity of the token and of the rule, with their accounts for the
// text and XML reports; then the counts of the conflicts that remain.
#include "conflicts.hh"

#include "complain.hh"
#include "getargs.hh"
#include "lalr.hh"
#include "obstack-finish.hh"
#include "print-xml.hh"
#include "reader.hh"
#include "system.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

bool *conflicts = nullptr;

namespace
{
// Working token sets: the shifts and earlier look-aheads of the state being
// resolved, then of the one being counted.
bitset lookahead_set = nullptr;
bitset shift_set = nullptr;

// The report texts of the resolutions, one finished string per state.
struct obstack solved_conflicts_obstack;
struct obstack solved_conflicts_xml_obstack;

// The text report's account of the resolution between rule R and TOKEN.
void
log_resolution_text (rule const *r, char const *tag,
                     conflict_resolution resolution)
{
  struct obstack *o = &solved_conflicts_obstack;
  char const *prec_tag = r->prec->tag;
  switch (resolution)
    {
    case shift_resolution:
    case right_resolution:
      obstack_printf (o, _("    Conflict between rule %d and token %s"
                           " resolved as shift"), r->number, tag);
      break;
    case reduce_resolution:
    case left_resolution:
      obstack_printf (o, _("    Conflict between rule %d and token %s"
                           " resolved as reduce"), r->number, tag);
      break;
    case nonassoc_resolution:
      obstack_printf (o, _("    Conflict between rule %d and token %s"
                           " resolved as an error"), r->number, tag);
      break;
    }
  switch (resolution)
    {
    case shift_resolution:
      obstack_printf (o, " (%s < %s)", prec_tag, tag);
      break;
    case reduce_resolution:
      obstack_printf (o, " (%s < %s)", tag, prec_tag);
      break;
    case left_resolution:
      obstack_printf (o, " (%%left %s)", tag);
      break;
    case right_resolution:
      obstack_printf (o, " (%%right %s)", tag);
      break;
    case nonassoc_resolution:
      obstack_printf (o, " (%%nonassoc %s)", tag);
      break;
    }
  obstack_grow (o, ".\n", 2);
}

// The same for the XML report.
void
log_resolution_xml (rule const *r, char const *tag,
                    conflict_resolution resolution)
{
  struct obstack *o = &solved_conflicts_xml_obstack;
  char const *prec_tag = r->prec->tag;
  char const *type = resolution == nonassoc_resolution ? "error"
    : resolution == reduce_resolution || resolution == left_resolution
    ? "reduce" : "shift";
  obstack_printf (o, "        <resolution rule=\"%d\" symbol=\"%s\""
                  " type=\"%s\">", r->number, xml_escape (tag), type);
  switch (resolution)
    {
    case shift_resolution:
      obstack_printf (o, "%s &lt; %s", xml_escape_n (0, prec_tag),
                      xml_escape_n (1, tag));
      break;
    case reduce_resolution:
      obstack_printf (o, "%s &lt; %s", xml_escape_n (0, tag),
                      xml_escape_n (1, prec_tag));
      break;
    case left_resolution:
      obstack_printf (o, "%%left %s", xml_escape (tag));
      break;
    case right_resolution:
      obstack_printf (o, "%%right %s", xml_escape (tag));
      break;
    case nonassoc_resolution:
      obstack_printf (o, "%%nonassoc %s", xml_escape (tag));
      break;
    }
  obstack_grow (o, "</resolution>\n", 14);
}

// Account for the resolution between rule R and TOKEN in the reports that
// were asked for.
void
log_resolution (rule const *r, symbol_number token,
                conflict_resolution resolution)
{
  if (report_flag & report_solved_conflicts)
    log_resolution_text (r, symbols[token]->tag, resolution);
  if (xml_flag)
    log_resolution_xml (r, symbols[token]->tag, resolution);
}

// Forget the shift on TOKEN: out of lookahead_set, and every enabled
// transition of S on it disabled.
void
flush_shift (state *s, symbol_number token)
{
  transitions *trans = s->transitions;
  bitset_reset (lookahead_set, token);
  for (int i = 0; i < trans->num; ++i)
    if (!TRANSITION_IS_DISABLED (trans, i)
        && TRANSITION_SYMBOL (trans, i) == token)
      TRANSITION_DISABLE (trans, i);
}

// Settle the shift/reduce conflicts of reduction RULENO of S by
// precedence, collecting in ERRORS (N of them so far) the tokens that
// %nonassoc makes errors.
void
resolve_sr_conflict (state *s, int ruleno, symbol **errors, int *n)
{
  rule const *redrule = s->reductions->rules[ruleno];
  symbol_number redsym = redrule->prec->number;
  int redprec = redrule->prec->prec;
  bitset lookaheads = s->reductions->lookahead_tokens[ruleno];

  // Only the current token is removed from LOOKAHEADS, which the walk has
  // already listed.
  bitset_iterator iter;
  bitset_bindex k;
  BITSET_FOR_EACH (iter, lookaheads, k, 0)
    {
      symbol_number i = symbol_number (k);
      symbol *sym = symbols[i];
      if (!bitset_test (lookahead_set, i) || !sym->prec)
        continue;
      if (sym->prec < redprec)
        {
          register_precedence (redsym, i);
          log_resolution (redrule, i, reduce_resolution);
          flush_shift (s, i);
        }
      else if (sym->prec > redprec)
        {
          register_precedence (i, redsym);
          log_resolution (redrule, i, shift_resolution);
          bitset_reset (lookaheads, i);
        }
      else
        switch (sym->assoc)
          {
          case undef_assoc:
            abort ();
          case precedence_assoc:
            break;
          case right_assoc:
            register_assoc (i, redsym);
            log_resolution (redrule, i, right_resolution);
            bitset_reset (lookaheads, i);
            break;
          case left_assoc:
            register_assoc (i, redsym);
            log_resolution (redrule, i, left_resolution);
            flush_shift (s, i);
            break;
          case non_assoc:
            register_assoc (i, redsym);
            log_resolution (redrule, i, nonassoc_resolution);
            flush_shift (s, i);
            bitset_reset (lookaheads, i);
            errors[(*n)++] = sym;
            break;
          }
    }
}

// The finished text of STORE for the state, or null when it got none.
char const *
solved_text (struct obstack *store)
{
  if (!obstack_object_size (store))
    return nullptr;
  return obstack_finish0 (store);
}

// Resolve the conflicts of S that precedence settles, then flag S when a
// conflict remains.  ERRORS has room for every token.
void
set_conflicts (state *s, symbol **errors)
{
  if (s->consistent)
    return;
  transitions *trans = s->transitions;
  reductions *reds = s->reductions;

  bitset_zero (lookahead_set);
  FOR_EACH_SHIFT (trans, i)
    bitset_set (lookahead_set, TRANSITION_SYMBOL (trans, i));

  int nerrs = 0;
  for (int i = 0; i < reds->num; ++i)
    if (reds->rules[i]->prec && reds->rules[i]->prec->prec
        && !bitset_disjoint_p (reds->lookahead_tokens[i], lookahead_set))
      resolve_sr_conflict (s, i, errors, &nerrs);
  if (nerrs)
    state_errs_set (s, nerrs, errors);
  s->solved_conflicts = solved_text (&solved_conflicts_obstack);
  s->solved_conflicts_xml = solved_text (&solved_conflicts_xml_obstack);

  // What remains: the surviving shifts, then each reduction against the
  // shifts and the reductions before it.
  for (int i = 0; i < reds->num; ++i)
    {
      if (!bitset_disjoint_p (reds->lookahead_tokens[i], lookahead_set))
        conflicts[s->number] = true;
      bitset_or (lookahead_set, lookahead_set, reds->lookahead_tokens[i]);
    }
}

// Tokens that an enabled shift of S and some reduction of S share.
int
count_state_sr_conflicts (state const *s)
{
  transitions *trans = s->transitions;
  reductions const *reds = s->reductions;
  if (!trans)
    return 0;
  bitset_zero (lookahead_set);
  bitset_zero (shift_set);
  FOR_EACH_SHIFT (trans, i)
    bitset_set (shift_set, TRANSITION_SYMBOL (trans, i));
  for (int i = 0; i < reds->num; ++i)
    bitset_or (lookahead_set, lookahead_set, reds->lookahead_tokens[i]);
  bitset_and (lookahead_set, lookahead_set, shift_set);
  return int (bitset_count (lookahead_set));
}

// Tokens that several reductions of S share: one each when ONE_PER_TOKEN,
// else one per reduction beyond the first.
int
count_state_rr_conflicts (state const *s, bool one_per_token)
{
  reductions const *reds = s->reductions;
  int res = 0;
  for (symbol_number i = 0; i < ntokens; ++i)
    {
      int count = 0;
      for (int j = 0; j < reds->num; ++j)
        count += bitset_test (reds->lookahead_tokens[j], i);
      if (count >= 2)
        res += one_per_token ? 1 : count - 1;
    }
  return res;
}

int
count_sr_conflicts ()
{
  int res = 0;
  for (state_number i = 0; i < nstates; ++i)
    if (conflicts[i])
      res += count_state_sr_conflicts (states[i]);
  return res;
}

int
count_rr_conflicts (bool one_per_token)
{
  int res = 0;
  for (state_number i = 0; i < nstates; ++i)
    if (conflicts[i])
      res += count_state_rr_conflicts (states[i], one_per_token);
  return res;
}

// The error when TOTAL differs from EXPECTED (-1: not given), else the
// warning of category W when there is any conflict.
void
conflicts_report (int total, int expected, warnings w, char const *mismatch,
                  char const *singular, char const *plural)
{
  if (expected != -1)
    {
      if (expected != total)
        complain (nullptr, complaint, mismatch, total, expected);
    }
  else if (total)
    complain (nullptr, w, ngettext (singular, plural, total), total);
}
} // namespace

void
conflicts_solve ()
{
  symbol **errors = XNMALLOC<symbol *> (ntokens + 1);
  conflicts = XCALLOC<bool> (nstates);
  shift_set = bitset_create (ntokens, BITSET_ATTR_FIXED);
  lookahead_set = bitset_create (ntokens, BITSET_ATTR_FIXED);
  obstack_init (&solved_conflicts_obstack);
  obstack_init (&solved_conflicts_xml_obstack);

  for (state_number i = 0; i < nstates; ++i)
    {
      set_conflicts (states[i], errors);
      if (!states[i]->errs)
        states[i]->errs = errs_new (0, errors);
    }
  free (errors);
}

void
conflicts_update_state_numbers (state_number old_to_new[],
                                state_number nstates_old)
{
  for (state_number i = 0; i < nstates_old; ++i)
    if (old_to_new[i] != nstates_old)
      conflicts[old_to_new[i]] = conflicts[i];
}

void
conflicts_remove_unreachable_states ()
{
  state_number nstates_old = nstates;
  state_number *old_to_new = XNMALLOC<state_number> (nstates);
  state_remove_unreachable_states (old_to_new);
  lalr_update_state_numbers (old_to_new, nstates_old);
  conflicts_update_state_numbers (old_to_new, nstates_old);
  free (old_to_new);
}

int
conflicts_total_count ()
{
  return count_sr_conflicts () + count_rr_conflicts (false);
}

void
conflicts_output (FILE *out)
{
  bool printed = false;
  for (state_number i = 0; i < nstates; ++i)
    if (conflicts[i])
      {
        int src = count_state_sr_conflicts (states[i]);
        int rrc = count_state_rr_conflicts (states[i], true);
        fprintf (out, _("State %d "), i);
        if (src && rrc)
          fprintf (out, _("conflicts: %d shift/reduce, %d reduce/reduce\n"),
                   src, rrc);
        else if (src)
          fprintf (out, _("conflicts: %d shift/reduce\n"), src);
        else if (rrc)
          fprintf (out, _("conflicts: %d reduce/reduce\n"), rrc);
        printed = true;
      }
  if (printed)
    fputs ("\n\n", out);
}

void
conflicts_print ()
{
  if (!glr_parser && expected_rr_conflicts != -1)
    {
      complain (nullptr, Wother, _("%%expect-rr applies only to GLR parsers"));
      expected_rr_conflicts = -1;
    }

  int sr_expected = expected_sr_conflicts == -1 && expected_rr_conflicts != -1
    ? 0 : expected_sr_conflicts;
  conflicts_report (count_sr_conflicts (), sr_expected, Wconflicts_sr,
                    _("shift/reduce conflicts: %d found, %d expected"),
                    N_("%d shift/reduce conflict"),
                    N_("%d shift/reduce conflicts"));

  int rr_expected = expected_rr_conflicts == -1 && expected_sr_conflicts != -1
    ? 0 : expected_rr_conflicts;
  conflicts_report (count_rr_conflicts (true), rr_expected, Wconflicts_rr,
                    _("reduce/reduce conflicts: %d found, %d expected"),
                    N_("%d reduce/reduce conflict"),
                    N_("%d reduce/reduce conflicts"));
}

void
conflicts_free ()
{
  if (!conflicts)
    return;
  free (conflicts);
  conflicts = nullptr;
  bitset_free (shift_set);
  bitset_free (lookahead_set);
  shift_set = lookahead_set = nullptr;
  obstack_free (&solved_conflicts_obstack, nullptr);
  obstack_free (&solved_conflicts_xml_obstack, nullptr);
}
