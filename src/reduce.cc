// Reduction of the grammar: the productive nonterminals, the accessible
// symbols and the useful rules, with the renumbering that puts them first.
#include "reduce.hh"

#include <vector>

#include "bitset.hh"
#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "symtab.hh"
#include "system.hh"

symbol_number nuseless_nonterminals = 0;
rule_number nuseless_productions = 0;

namespace
{
// Productive nonterminals, by number minus ntokens.
bitset N = nullptr;
// Useful rules, by number before the renumbering.
bitset P = nullptr;
// Accessible symbols and %prec symbols, by number before the renumbering;
// tokens keep their numbers, so both stay valid for tokens.
bitset V = nullptr;
bitset V1 = nullptr;

rule_number nuseful_productions = 0;
int nuseful_nonterminals = 0;

// For each nonterminal (number minus ntokens), a list of rule numbers in
// rule order: the rules of `rules' from start[A] to start[A + 1].
struct rule_index
{
  std::vector<int> start;
  std::vector<rule_number> rules;
};

// The index in which KEYS (r, f), calling f on nonterminal numbers, lists
// rule r under each of them (once per call).
template <typename Keys>
rule_index
rule_index_build (Keys keys)
{
  rule_index res;
  res.start.assign (nvars + 1, 0);
  for (rule_number r = 0; r < nrules; ++r)
    keys (r, [&] (symbol_number a) { ++res.start[a - ntokens + 1]; });
  for (int i = 0; i < nvars; ++i)
    res.start[i + 1] += res.start[i];
  res.rules.resize (res.start[nvars]);
  std::vector<int> fill (res.start.begin (), res.start.end () - 1);
  for (rule_number r = 0; r < nrules; ++r)
    keys (r, [&] (symbol_number a) { res.rules[fill[a - ntokens]++] = r; });
  return res;
}

bool
is_nterm (item_number i)
{
  return ntokens <= i;
}

// N and P: a rule is productive when every nonterminal of its right-hand
// side is.  Rather than passes over every rule until nothing changes, each
// rule counts its nonterminal occurrences not yet known to be productive,
// and a work list discharges them as nonterminals become productive: the
// same fixed point in linear time.
void
useless_nonterminals ()
{
  rule_index occurrences = rule_index_build ([] (rule_number r, auto f) {
    for (item_number const *rhsp = rules[r].rhs; *rhsp >= 0; ++rhsp)
      if (is_nterm (*rhsp))
        f (*rhsp);
  });
  std::vector<int> missing (nrules, 0);
  std::vector<symbol_number> work;
  auto productive = [&] (rule_number r) {
    bitset_set (P, r);
    symbol_number lhs = rules[r].lhs->number;
    if (!bitset_test (N, lhs - ntokens))
      {
        bitset_set (N, lhs - ntokens);
        work.push_back (lhs);
      }
  };
  for (rule_number r = 0; r < nrules; ++r)
    {
      for (item_number const *rhsp = rules[r].rhs; *rhsp >= 0; ++rhsp)
        missing[r] += is_nterm (*rhsp);
      if (!missing[r])
        productive (r);
    }
  while (!work.empty ())
    {
      symbol_number a = work.back () - ntokens;
      work.pop_back ();
      for (int k = occurrences.start[a]; k < occurrences.start[a + 1]; ++k)
        if (!--missing[occurrences.rules[k]])
          productive (occurrences.rules[k]);
    }
}

// Add to V the symbols of the rules of P reached from $accept, and those
// rules to PP, by a work list over the nonterminals.
void
accessible_symbols (bitset Pp)
{
  rule_index by_lhs = rule_index_build ([] (rule_number r, auto f) {
    f (rules[r].lhs->number);
  });
  std::vector<symbol_number> work {accept->number};
  bitset_set (V, accept->number);
  while (!work.empty ())
    {
      symbol_number a = work.back () - ntokens;
      work.pop_back ();
      for (int k = by_lhs.start[a]; k < by_lhs.start[a + 1]; ++k)
        {
          rule_number r = by_lhs.rules[k];
          if (!bitset_test (P, r))
            continue;
          bitset_set (Pp, r);
          for (item_number const *rhsp = rules[r].rhs; *rhsp >= 0; ++rhsp)
            if (!is_nterm (*rhsp))
              bitset_set (V, *rhsp);
            else if (bitset_test (N, *rhsp - ntokens)
                     && !bitset_test (V, *rhsp))
              {
                bitset_set (V, *rhsp);
                work.push_back (*rhsp);
              }
        }
    }
}

// V, and P narrowed to the productive rules whose left-hand side is
// accessible; the predefined tokens are always accessible.
void
inaccessable_symbols ()
{
  bitset Pp = bitset_create (nrules, BITSET_ATTR_FIXED);
  if (bitset_test (N, accept->number - ntokens))
    accessible_symbols (Pp);
  bitset_free (P);
  P = Pp;
  bitset_set (V, endtoken->number);
  bitset_set (V, errtoken->number);
  bitset_set (V, undeftoken->number);
}

// The counts of useful and useless rules and nonterminals, and V1.
void
reduce_count ()
{
  nuseful_productions = rule_number (bitset_count (P));
  nuseless_productions = nrules - nuseful_productions;
  nuseful_nonterminals = 0;
  for (symbol_number i = ntokens; i < nsyms; ++i)
    nuseful_nonterminals += bitset_test (V, i);
  nuseless_nonterminals = nvars - nuseful_nonterminals;
  for (rule_number r = 0; r < nrules; ++r)
    if (rules[r].precsym)
      bitset_set (V1, rules[r].precsym->number);
}

void
reduce_print ()
{
  if (nuseless_nonterminals)
    complain (nullptr, Wother,
              ngettext ("%d nonterminal useless in grammar",
                        "%d nonterminals useless in grammar",
                        nuseless_nonterminals),
              nuseless_nonterminals);
  if (nuseless_productions)
    complain (nullptr, Wother,
              ngettext ("%d rule useless in grammar",
                        "%d rules useless in grammar", nuseless_productions),
              nuseless_productions);
}

// The new number of each nonterminal (by old number minus ntokens): the
// useful ones (those in V) first, each group in its old order.  Warns
// about each useless one.
std::vector<symbol_number>
nonterminals_map ()
{
  std::vector<symbol_number> res (nvars);
  symbol_number n = ntokens;
  for (symbol_number i = ntokens; i < nsyms; ++i)
    if (bitset_test (V, i))
      res[i - ntokens] = n++;
  for (symbol_number i = ntokens; i < nsyms; ++i)
    if (!bitset_test (V, i))
      {
        res[i - ntokens] = n++;
        if (symbols[i]->status != used)
          complain (&symbols[i]->location, Wother,
                    _("nonterminal useless in grammar: %s"), symbols[i]->tag);
      }
  return res;
}

// Renumber the nonterminals in `symbols', their records and every rule.
void
nonterminals_reduce ()
{
  std::vector<symbol_number> nterm_map = nonterminals_map ();
  std::vector<symbol *> sorted (nvars);
  for (symbol_number i = ntokens; i < nsyms; ++i)
    sorted[nterm_map[i - ntokens] - ntokens] = symbols[i];
  for (symbol_number i = ntokens; i < nsyms; ++i)
    {
      symbols[i] = sorted[i - ntokens];
      symbols[i]->number = i;
    }
  for (rule_number r = 0; r < nrules; ++r)
    for (item_number *rhsp = rules[r].rhs; *rhsp >= 0; ++rhsp)
      if (is_nterm (*rhsp))
        *rhsp = nterm_map[*rhsp - ntokens];

  nsyms -= nuseless_nonterminals;
  nvars -= nuseless_nonterminals;
}

// Move the useless rules behind the useful ones (a stable partition),
// report them, and renumber every rule.
void
reduce_grammar_tables ()
{
  for (rule_number r = 0; r < nrules; ++r)
    rules[r].useful = bitset_test (P, r);
  grammar_rules_useless_report (_("rule useless in grammar"));

  rule *res = XNMALLOC<rule> (nrules);
  rule_number useful = 0;
  rule_number useless = nuseful_productions;
  for (rule_number r = 0; r < nrules; ++r)
    if (rules[r].useful)
      res[useful++] = rules[r];
    else
      {
        res[useless++] = rules[r];
        nritems -= rule_rhs_length (&rules[r]) + 1;
      }
  free (rules);
  rules = res;
  for (rule_number r = 0; r < nrules; ++r)
    {
      rules[r].number = r;
      rules[r].rhs[rule_rhs_length (&rules[r])] = rule_number_as_item_number (r);
    }
  nrules -= nuseless_productions;
}
} // namespace

void
reduce_grammar ()
{
  N = bitset_create (nvars, BITSET_ATTR_FIXED);
  P = bitset_create (nrules, BITSET_ATTR_FIXED);
  V = bitset_create (nsyms, BITSET_ATTR_FIXED);
  V1 = bitset_create (nsyms, BITSET_ATTR_FIXED);

  useless_nonterminals ();
  inaccessable_symbols ();
  reduce_count ();
  if (!nuseless_nonterminals && !nuseless_productions)
    return;

  reduce_print ();
  if (!bitset_test (N, accept->number - ntokens))
    complain (&startsymbol_location, fatal,
              _("start symbol %s does not derive any sentence"),
              startsymbol->tag);
  if (nuseless_nonterminals)
    nonterminals_reduce ();
  if (nuseless_productions)
    reduce_grammar_tables ();

  if (trace_flag & trace_grammar)
    {
      grammar_dump (stderr, "Reduced Grammar");
      fprintf (stderr,
               "reduced %s defines %d terminals, %d nonterminals,"
               " and %d productions.\n",
               grammar_file, ntokens, nvars, nrules);
    }
}

void
reduce_output (FILE *out)
{
  if (nuseless_nonterminals)
    {
      fprintf (out, "%s\n\n", _("Nonterminals useless in grammar"));
      for (symbol_number i = 0; i < nuseless_nonterminals; ++i)
        fprintf (out, "   %s\n", symbols[nsyms + i]->tag);
      fputs ("\n\n", out);
    }

  bool listed = false;
  for (symbol_number i = 0; i < ntokens; ++i)
    if (reduce_token_unused_in_grammar (i))
      {
        if (!listed)
          fprintf (out, "%s\n\n", _("Terminals unused in grammar"));
        listed = true;
        fprintf (out, "   %s\n", symbols[i]->tag);
      }
  if (listed)
    fputs ("\n\n", out);

  if (nuseless_productions)
    grammar_rules_partial_print (out, _("Rules useless in grammar"),
                                 rule_useless_in_grammar_p);
}

bool
reduce_token_unused_in_grammar (symbol_number i)
{
  aver (i < ntokens);
  return !bitset_test (V, i) && !bitset_test (V1, i);
}

bool
reduce_nonterminal_useless_in_grammar (symbol_number i)
{
  aver (ntokens <= i && i < nsyms + nuseless_nonterminals);
  return nsyms <= i;
}

void
reduce_free ()
{
  for (bitset *set : {&N, &P, &V, &V1})
    if (*set)
      {
        bitset_free (*set);
        *set = nullptr;
      }
  nuseful_productions = 0;
  nuseful_nonterminals = 0;
  nuseless_nonterminals = 0;
  nuseless_productions = 0;
}
