// LR(0) closure: fderives gives, for the nonterminal after a dot, every
// rule whose first item joins the closure, so one closure is a union of
// rows and a merge with the kernel.
#include "closure.hh"

#include "bitsetv-print.hh"
#include "bitsetv.hh"
#include "derives.hh"
#include "getargs.hh"
#include "system.hh"

item_number *itemset = nullptr;
size_t nitemset = 0;

namespace
{
// The rules whose first item joins the current closure.
bitset ruleset = nullptr;
// nvars rows of nrules bits: the rules that A can start a leftmost
// expansion with, A's own included.
bitsetv fderives = nullptr;
// nvars rows of nvars bits, while fderives is computed: the nonterminals
// that A's leftmost expansions can start with, A itself included.
bitsetv firsts = nullptr;

void
print_closure (char const *title, item_number const *array, size_t size)
{
  fprintf (stderr, "Closure: %s\n", title);
  for (size_t i = 0; i < size; ++i)
    {
      fprintf (stderr, "  %2d: .", array[i]);
      item_number const *rp = &ritem[array[i]];
      for (; *rp >= 0; ++rp)
        fprintf (stderr, " %s", symbols[*rp]->tag);
      fprintf (stderr, "  (rule %d)\n", item_number_as_rule_number (*rp));
    }
  fputs ("\n\n", stderr);
}

void
print_firsts ()
{
  fputs ("FIRSTS\n", stderr);
  for (symbol_number i = ntokens; i < nsyms; ++i)
    {
      fprintf (stderr, "  %s firsts\n", symbols[i]->tag);
      bitset_iterator iter;
      bitset_bindex j;
      BITSET_FOR_EACH (iter, firsts[i - ntokens], j, 0)
        fprintf (stderr, "    %s\n", symbols[j + ntokens]->tag);
    }
  fputs ("\n\n", stderr);
}

void
print_fderives ()
{
  fputs ("FDERIVES\n", stderr);
  for (symbol_number i = ntokens; i < nsyms; ++i)
    {
      fprintf (stderr, "  %s derives\n", symbols[i]->tag);
      bitset_iterator iter;
      bitset_bindex r;
      BITSET_FOR_EACH (iter, fderives[i - ntokens], r, 0)
        {
          fprintf (stderr, "    %3d ", int (r));
          rule_rhs_print (&rules[r], stderr);
          fputc ('\n', stderr);
        }
    }
  fputs ("\n\n", stderr);
}

// firsts: A leads to B when a rule of A starts with B; then the
// reflexive-transitive closure.
void
set_firsts ()
{
  firsts = bitsetv_create (nvars, nvars, BITSET_ATTR_FIXED);
  for (symbol_number i = ntokens; i < nsyms; ++i)
    for (rule **rp = derives[i - ntokens]; *rp; ++rp)
      {
        item_number sym = (*rp)->rhs[0];
        if (ntokens <= sym)
          bitset_set (firsts[i - ntokens], sym - ntokens);
      }
  bool trace = trace_flag & trace_sets;
  if (trace)
    bitsetv_matrix_dump (stderr, "RTC: Firsts Input", firsts);
  bitsetv_reflexive_transitive_closure (firsts);
  if (trace)
    {
      bitsetv_matrix_dump (stderr, "RTC: Firsts Output", firsts);
      print_firsts ();
    }
}

// fderives: row A is the union of the rules of every B in firsts[A].
void
set_fderives ()
{
  fderives = bitsetv_create (nvars, nrules, BITSET_ATTR_FIXED);
  set_firsts ();
  for (symbol_number i = 0; i < nvars; ++i)
    {
      bitset_iterator iter;
      bitset_bindex j;
      BITSET_FOR_EACH (iter, firsts[i], j, 0)
        for (rule **rp = derives[j]; *rp; ++rp)
          bitset_set (fderives[i], (*rp)->number);
    }
  if (trace_flag & trace_sets)
    print_fderives ();
  bitsetv_free (firsts);
  firsts = nullptr;
}
} // namespace

void
new_closure (unsigned n)
{
  itemset = XNMALLOC<item_number> (n);
  ruleset = bitset_create (nrules, BITSET_ATTR_FIXED);
  set_fderives ();
}

// Rules grow with their first items' positions in ritem, so merging the
// rules of ruleset in number order with the kernel keeps itemset
// ascending.  A kernel item is never a rule's first item, except item 0 of
// the start state, which no row of fderives holds.
void
closure (item_number const *core, size_t n)
{
  bool trace = trace_flag & trace_sets;
  if (trace)
    print_closure ("input", core, n);

  bitset_zero (ruleset);
  for (size_t c = 0; c < n; ++c)
    if (ntokens <= ritem[core[c]])
      bitset_or (ruleset, ruleset, fderives[ritem[core[c]] - ntokens]);

  nitemset = 0;
  size_t c = 0;
  bitset_iterator iter;
  bitset_bindex ruleno;
  BITSET_FOR_EACH (iter, ruleset, ruleno, 0)
    {
      item_number itemno = item_number (rules[ruleno].rhs - ritem);
      while (c < n && core[c] < itemno)
        itemset[nitemset++] = core[c++];
      itemset[nitemset++] = itemno;
    }
  while (c < n)
    itemset[nitemset++] = core[c++];

  if (trace)
    print_closure ("output", itemset, nitemset);
}

void
free_closure ()
{
  free (itemset);
  itemset = nullptr;
  nitemset = 0;
  if (ruleset)
    bitset_free (ruleset);
  ruleset = nullptr;
  if (fderives)
    bitsetv_free (fderives);
  fderives = nullptr;
}
