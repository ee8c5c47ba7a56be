// Which nonterminals derive the empty string: a work list over the
// nonterminals known to be nullable.
#include "nullable.hh"

#include <vector>

#include "getargs.hh"
#include "system.hh"

bool *nullable = nullptr;

namespace
{
// One occurrence of a nonterminal in the right-hand side of a rule.
struct rule_list
{
  rule_list *next;
  rule *value;
};

void
nullable_print (FILE *out)
{
  fputs ("NULLABLE\n", out);
  for (symbol_number i = ntokens; i < nsyms; ++i)
    fprintf (out, "  %s: %s\n", symbols[i]->tag,
             nullable[i - ntokens] ? "yes" : "no");
  fputs ("\n\n", out);
}

// Whether the right-hand side of R holds a token.
bool
rhs_has_token (rule const *r)
{
  for (item_number const *rhsp = r->rhs; *rhsp >= 0; ++rhsp)
    if (*rhsp < ntokens)
      return true;
  return false;
}
} // namespace

// A rule made only of nonterminals counts its occurrences not yet known to
// be nullable; each nonterminal lists those occurrences, so that making it
// nullable discharges them.  A rule whose count reaches 0 makes its
// left-hand side nullable.
void
nullable_compute ()
{
  nullable = XCALLOC<bool> (nvars);
  std::vector<symbol_number> squeue;
  squeue.reserve (nvars);
  std::vector<int> rcount (nrules, 0);
  std::vector<rule_list *> rsets (nvars, nullptr);
  std::vector<rule_list> relts (nritems + nvars + 1);
  size_t nrelts = 0;
  auto make_nullable = [&] (symbol const *lhs) {
    if (!nullable[lhs->number - ntokens])
      {
        nullable[lhs->number - ntokens] = true;
        squeue.push_back (lhs->number);
      }
  };

  for (rule_number ruleno = 0; ruleno < nrules; ++ruleno)
    {
      rule *rules_ruleno = &rules[ruleno];
      if (!rules_ruleno->useful || rhs_has_token (rules_ruleno))
        continue;
      if (rules_ruleno->rhs[0] < 0)
        {
          aver (item_number_as_rule_number (rules_ruleno->rhs[0]) == ruleno);
          make_nullable (rules_ruleno->lhs);
        }
      for (item_number *rp = rules_ruleno->rhs; *rp >= 0; ++rp)
        {
          ++rcount[ruleno];
          relts[nrelts] = {rsets[*rp - ntokens], rules_ruleno};
          rsets[*rp - ntokens] = &relts[nrelts++];
        }
    }

  for (size_t s = 0; s < squeue.size (); ++s)
    for (rule_list *p = rsets[squeue[s] - ntokens]; p; p = p->next)
      if (--rcount[p->value->number] == 0 && p->value->useful)
        make_nullable (p->value->lhs);

  if (trace_flag & trace_sets)
    nullable_print (stderr);
}

void
nullable_free ()
{
  free (nullable);
  nullable = nullptr;
}
