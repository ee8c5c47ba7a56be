// For each nonterminal, the rules that have it as left-hand side.
#include "derives.hh"

#include <vector>

#include "getargs.hh"
#include "system.hh"

rule ***derives = nullptr;

namespace
{
// The block that holds every list.
rule **derives_block = nullptr;

void
print_derives ()
{
  fputs ("DERIVES\n", stderr);
  for (symbol_number i = ntokens; i < nsyms; ++i)
    {
      fprintf (stderr, "  %s derives\n", symbols[i]->tag);
      for (rule **rp = derives[i - ntokens]; *rp; ++rp)
        {
          fprintf (stderr, "    %3d ", (*rp)->user_number);
          rule_rhs_print (*rp, stderr);
          fputc ('\n', stderr);
        }
    }
  fputs ("\n\n", stderr);
}
} // namespace

// Counting the rules of each nonterminal first lets every list be filled
// in place, in increasing rule number.
void
derives_compute ()
{
  std::vector<int> count (nvars, 0);
  for (rule_number r = 0; r < nrules; ++r)
    ++count[rules[r].lhs->number - ntokens];

  derives = XNMALLOC<rule **> (nvars);
  rule **block = derives_block = XNMALLOC<rule *> (nvars + nrules);
  std::vector<rule **> fill (nvars);
  for (int i = 0; i < nvars; ++i)
    {
      derives[i] = fill[i] = block;
      block += count[i];
      *block++ = nullptr;
    }
  for (rule_number r = 0; r < nrules; ++r)
    *fill[rules[r].lhs->number - ntokens]++ = &rules[r];

  if (trace_flag & trace_sets)
    print_derives ();
}

void
derives_free ()
{
  free (derives_block);
  derives_block = nullptr;
  free (derives);
  derives = nullptr;
}
