// Parser states: creation of the records, the kernel hash, the removal of
// unreachable states and the look-ahead lists of the reports.
#include "state.hh"

#include <algorithm>
#include <vector>

#include "hash.hh"
#include "print-xml.hh"
#include "system.hh"

// Builds the automaton's states as single heap blocks, each record followed by its kernel items,
// and numbers them from nstates. A state starts with no transitions, reductions or errors; the
// setters attach each of these once, as separate blocks that state_free releases with the record.
// While the hash is alive, state_hash_lookup finds a state by its kernel through a reusable probe,
// and state_new enters what it creates. The removal of unreachable states walks the enabled
// transitions from state 0, then closes up `states' and renumbers in place, so it needs the
// transitions set.
state_number nstates = 0;
state **states = nullptr;
state *final_state = nullptr;

namespace
{
// One block holds the header and the NUM targets, since the trailing array has no size of its own.
// DST is copied, so the caller keeps its array.
transitions *
transitions_new (int num, state **dst)
{
  transitions *res = static_cast<transitions *> (
    xmalloc (sizeof (transitions) + num * sizeof *dst));
  res->num = num;
  std::copy_n (dst, num, res->states);
  return res;
}

reductions *
reductions_new (int num, rule **reds)
{
  reductions *res = static_cast<reductions *> (
    xmalloc (sizeof (reductions) + num * sizeof *reds));
  res->num = num;
  res->lookahead_tokens = nullptr;
  std::copy_n (reds, num, res->rules);
  return res;
}

// A state record with room for NITEMS kernel items, numbered nstates.
state *
state_alloc (symbol_number sym, size_t nitems, item_number const *core)
{
  // Tested before the increment, so that nstates cannot pass the largest int.
  aver (nstates < STATE_NUMBER_MAXIMUM);
  state *res = static_cast<state *> (
    xmalloc (sizeof (state) + nitems * sizeof *core));
  res->number = nstates++;
  res->accessing_symbol = sym;
  // The setters assert that their field is still null, and state_free frees it whether or not it
  // was set, so it must start out null.
  res->transitions = nullptr;
  res->reductions = nullptr;
  res->errs = nullptr;
  res->state_list = nullptr;
  res->consistent = false;
  res->solved_conflicts = nullptr;
  res->solved_conflicts_xml = nullptr;
  res->nitems = nitems;
  std::copy_n (core, nitems, res->items);
  return res;
}

void
state_free (state *s)
{
  // A field that was never set is null, which free ignores. The look-ahead sets that the
  // reductions point to are not released here.
  free (s->transitions);
  free (s->reductions);
  free (s->errs);
  free (s);
}

// The kernel hash: states keyed by their kernels.
Hash_table *state_table = nullptr;
// The probe of lookups, grown to the largest kernel looked up.
state *probe = nullptr;
size_t probe_room = 0;

// Different kernels may give the same sum: {3, 10} and {4, 9} both give 13 and share a bucket, and
// state_compare tells them apart. The unsigned additions wrap instead of overflowing.
size_t
state_hash (void const *entry, size_t n_buckets)
{
  state const *s = static_cast<state const *> (entry);
  size_t sum = 0;
  for (size_t i = 0; i < s->nitems; ++i)
    sum += unsigned (s->items[i]);
  return sum % n_buckets;
}

// A kernel determines the accessing symbol, which is not compared.
bool
state_compare (void const *a, void const *b)
{
  state const *s1 = static_cast<state const *> (a);
  state const *s2 = static_cast<state const *> (b);
  return s1->nitems == s2->nitems
         && !memcmp (s1->items, s2->items, s1->nitems * sizeof (item_number));
}

// The symbol of transition J as the search orders it: a disabled shift,
// which is on a token, ranks below every symbol.
symbol_number
transition_key (transitions const *shifts, int j)
{
  return shifts->states[j] ? shifts->states[j]->accessing_symbol : -1;
}

// The states reachable from state 0, marked with an explicit stack: the
// walk's order is not observable, and deep automata must not overflow the
// call stack.
std::vector<bool>
reachable_states ()
{
  std::vector<bool> res (nstates, false);
  std::vector<state *> stack {states[0]};
  while (!stack.empty ())
    {
      state *s = stack.back ();
      stack.pop_back ();
      // A state is pushed once for each enabled transition from a visited state, so it can come
      // off the stack again; skipping it then also ends the walk on cycles.
      if (res[s->number])
        continue;
      res[s->number] = true;
      for (int i = 0; i < s->transitions->num; ++i)
        if (!TRANSITION_IS_DISABLED (s->transitions, i))
          stack.push_back (s->transitions->states[i]);
    }
  return res;
}
} // namespace

state *
state_new (symbol_number sym, size_t nitems, item_number const *core)
{
  state *res = state_alloc (sym, nitems, core);
  state_hash_insert (res);
  return res;
}

// S must already have its transitions and reductions, as both are read here. The copy has the
// kernel of S, so the kernel hash could not hold both.
state *
state_new_isocore (state const *s)
{
  state *res = state_alloc (s->accessing_symbol, s->nitems, s->items);
  state_transitions_set (res, s->transitions->num, s->transitions->states);
  state_reductions_set (res, s->reductions->num, s->reductions->rules);
  res->consistent = s->consistent;
  return res;
}

void
state_transitions_set (state *s, int num, state **dst)
{
  // A second call would lose the block that the first one allocated.
  aver (!s->transitions);
  s->transitions = transitions_new (num, dst);
}

void
state_reductions_set (state *s, int num, rule **reds)
{
  aver (!s->reductions);
  s->reductions = reductions_new (num, reds);
}

errs *
errs_new (int num, symbol **tokens)
{
  errs *res
    = static_cast<errs *> (xmalloc (sizeof (errs) + num * sizeof *tokens));
  res->num = num;
  std::copy_n (tokens, num, res->symbols);
  return res;
}

void
state_errs_set (state *s, int num, symbol **tokens)
{
  aver (!s->errs);
  s->errs = errs_new (num, tokens);
}

state *
transitions_to (transitions *shifts, symbol_number sym)
{
  return shifts->states[transitions_index (shifts, sym)];
}

// The transitions are sorted by symbol, so a binary search finds the
// gotos; a token shift that a disabled shift hides from it is found by
// the linear walk.
int
transitions_index (transitions const *shifts, symbol_number sym)
{
  // Take the keys 3, -1, 7: a search for 3 probes the -1 in the middle, goes right and ends on 7,
  // though 3 stands at index 0, so the walk below has to find it. Disabled shifts stand before the
  // gotos and do not mislead a search for a nonterminal.
  int lo = 0;
  int hi = shifts->num;
  while (lo < hi)
    {
      int mid = lo + (hi - lo) / 2;
      if (transition_key (shifts, mid) < sym)
        lo = mid + 1;
      else
        hi = mid;
    }
  if (lo < shifts->num && transition_key (shifts, lo) == sym)
    return lo;
  for (int j = 0;; ++j)
    {
      aver (j < shifts->num);
      if (transition_key (shifts, j) == sym)
        return j;
    }
}

int
state_reduction_find (state const *s, rule const *r)
{
  reductions const *reds = s->reductions;
  for (int i = 0; i < reds->num; ++i)
    if (reds->rules[i] == r)
      return i;
  return -1;
}

void
state_rule_lookahead_tokens_print (state const *s, rule const *r, FILE *out)
{
  int red = state_reduction_find (s, r);
  // The index also selects the look-ahead set, so -1 must be ruled out before the sets are read.
  if (!s->reductions->lookahead_tokens || red == -1)
    return;
  fputs ("  [", out);
  char const *sep = "";
  bitset_iterator biter;
  bitset_bindex k;
  BITSET_FOR_EACH (biter, s->reductions->lookahead_tokens[red], k, 0)
    {
      fprintf (out, "%s%s", sep, symbols[k]->tag);
      sep = ", ";
    }
  fputs ("]", out);
}

void
state_rule_lookahead_tokens_print_xml (state const *s, rule const *r,
                                       FILE *out, int level)
{
  int red = state_reduction_find (s, r);
  if (!s->reductions->lookahead_tokens || red == -1)
    return;
  xml_puts (out, level, "<lookaheads>");
  bitset_iterator biter;
  bitset_bindex k;
  BITSET_FOR_EACH (biter, s->reductions->lookahead_tokens[red], k, 0)
    xml_printf (out, level + 1, "<symbol>%s</symbol>",
                xml_escape (symbols[k]->tag));
  xml_puts (out, level, "</lookaheads>");
}

void
state_hash_new ()
{
  // No function to free entries is given: the table only refers to the states, which state_free
  // releases.
  state_table = hash_initialize (257, nullptr, state_hash, state_compare,
                                 nullptr);
  if (!state_table)
    xalloc_die ();
}

void
state_hash_free ()
{
  hash_free (state_table);
  state_table = nullptr;
  free (probe);
  probe = nullptr;
  probe_room = 0;
}

void
state_hash_insert (state *s)
{
  // A null result means that memory ran out. For a kernel already present, hash_insert returns the
  // old entry and leaves the table as it was.
  if (!hash_insert (state_table, s))
    xalloc_die ();
}

state *
state_hash_lookup (size_t nitems, item_number const *core)
{
  // The null test matters for a first lookup without items, where 0 < 0 would allocate nothing.
  // Growth at least doubles the room: from 4 items, a request for 5 gives 8.
  if (!probe || probe_room < nitems)
    {
      free (probe);
      probe_room = std::max (nitems, 2 * probe_room);
      probe = static_cast<state *> (
        xmalloc (sizeof (state) + probe_room * sizeof (item_number)));
    }
  // Only the kernel fields are filled, as state_hash and state_compare read nothing else of the
  // probe.
  probe->nitems = nitems;
  std::copy_n (core, nitems, probe->items);
  return static_cast<state *> (hash_lookup (state_table, probe));
}

void
state_remove_unreachable_states (state_number old_to_new[])
{
  std::vector<bool> reachable = reachable_states ();
  state_number nstates_reachable = 0;
  for (state_number i = 0; i < nstates; ++i)
    if (reachable[i])
      {
        // The write position never passes i, so no state still to be visited is overwritten. With
        // states 0 and 2 of 3 reachable, state 2 moves to 1 and old_to_new becomes 0, 3, 1.
        states[nstates_reachable] = states[i];
        states[nstates_reachable]->number = nstates_reachable;
        old_to_new[i] = nstates_reachable++;
      }
    else
      {
        state_free (states[i]);
        // nstates is lowered only after the loop, so this is still the old count, a number that no
        // remaining state can have.
        old_to_new[i] = nstates;
      }
  nstates = nstates_reachable;
}

void
states_free ()
{
  for (state_number i = 0; i < nstates; ++i)
    state_free (states[i]);
  free (states);
  states = nullptr;
  nstates = 0;
  final_state = nullptr;
}
