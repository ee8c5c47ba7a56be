// The LR(0) automaton: states are made in breadth-first order from the
// start state; the kernel reached on each symbol is gathered in its slice
// of one preallocated buffer and looked up in the kernel hash.
#include "LR0.hh"

#include <algorithm>
#include <vector>

#include "closure.hh"
#include "getargs.hh"
#include "gram.hh"
#include "state.hh"
#include "system.hh"

namespace
{
// The creation queue, which is also the processing order.
struct state_queue_node
{
  state_queue_node *next;
  ::state *state;
};

state_queue_node *first_state = nullptr;
state_queue_node *last_state = nullptr;

// One slice of kernel_items per symbol, as long as the symbol's number of
// occurrences in the right-hand sides: slice X holds the kernel reached
// on X from the state being processed, in kernel_size[X] items.
std::vector<item_number> kernel_items;
std::vector<item_number *> kernel_base;
std::vector<int> kernel_size;

// The symbols on which the state being processed has a transition, their
// targets, and the rules it reduces.
std::vector<symbol_number> shift_symbol;
int nshifts = 0;
std::vector<state *> shiftset;
std::vector<rule *> redset;

void
allocate_storage ()
{
  std::vector<int> symbol_count (nsyms, 0);
  size_t count = 0;
  for (rule_number r = 0; r < nrules; ++r)
    for (item_number const *rhsp = rules[r].rhs; *rhsp >= 0; ++rhsp)
      {
        ++symbol_count[*rhsp];
        ++count;
      }
  kernel_items.assign (count, 0);
  kernel_base.assign (nsyms, nullptr);
  count = 0;
  for (symbol_number i = 0; i < nsyms; ++i)
    {
      kernel_base[i] = kernel_items.data () + count;
      count += symbol_count[i];
    }
  kernel_size.assign (nsyms, 0);
  shift_symbol.assign (nsyms, 0);
  nshifts = 0;
  shiftset.assign (nsyms, nullptr);
  redset.assign (nrules, nullptr);
  state_hash_new ();
  new_closure (nritems);
}

template <typename T>
void
release (std::vector<T> &v)
{
  std::vector<T> ().swap (v);
}

void
free_storage ()
{
  free_closure ();
  state_hash_free ();
  release (kernel_items);
  release (kernel_base);
  release (kernel_size);
  release (shift_symbol);
  release (shiftset);
  release (redset);
}

// A new state reached on SYM with the kernel CORE, at the end of the queue.
state *
state_list_append (symbol_number sym, size_t core_size,
                   item_number const *core)
{
  state_queue_node *node = XNMALLOC<state_queue_node> (1);
  state *res = state_new (sym, core_size, core);
  if (trace_flag & trace_automaton)
    fprintf (stderr, "state_list_append (state = %d, symbol = %d (%s))\n",
             nstates, sym, symbols[sym]->tag);
  node->next = nullptr;
  node->state = res;
  if (!first_state)
    first_state = node;
  if (last_state)
    last_state->next = node;
  last_state = node;
  return res;
}

// The reductions of S: the completed items of its closure, in order.
void
save_reductions (state *s)
{
  int count = 0;
  for (size_t i = 0; i < nitemset; ++i)
    {
      item_number item = ritem[itemset[i]];
      if (item_number_is_rule_number (item))
        {
          rule_number r = item_number_as_rule_number (item);
          redset[count++] = &rules[r];
          if (r == 0)
            {
              aver (!final_state);
              final_state = s;
            }
        }
    }
  state_reductions_set (s, count, redset.data ());
}

// The kernels of S's successors, each slice ascending.  Only the slices
// of the previous state's symbols need clearing.
void
new_itemsets (state *s)
{
  if (trace_flag & trace_automaton)
    fprintf (stderr, "Entering new_itemsets, state = %d\n", s->number);
  for (int i = 0; i < nshifts; ++i)
    kernel_size[shift_symbol[i]] = 0;
  nshifts = 0;
  for (size_t i = 0; i < nitemset; ++i)
    {
      item_number item = ritem[itemset[i]];
      if (item_number_is_symbol_number (item))
        {
          symbol_number sym = item_number_as_symbol_number (item);
          if (!kernel_size[sym])
            shift_symbol[nshifts++] = sym;
          kernel_base[sym][kernel_size[sym]++] = itemset[i] + 1;
        }
    }
}

// The state with kernel CORE, made when there is none yet.
state *
get_state (symbol_number sym, size_t core_size, item_number const *core)
{
  if (trace_flag & trace_automaton)
    fprintf (stderr, "Entering get_state, symbol = %d (%s)\n", sym,
             symbols[sym]->tag);
  state *res = state_hash_lookup (core_size, core);
  if (!res)
    res = state_list_append (sym, core_size, core);
  if (trace_flag & trace_automaton)
    fprintf (stderr, "Exiting get_state => %d\n", res->number);
  return res;
}

// The targets of S's transitions, by ascending symbol.
void
append_states (state *s)
{
  if (trace_flag & trace_automaton)
    fprintf (stderr, "Entering append_states, state = %d\n", s->number);
  std::sort (shift_symbol.begin (), shift_symbol.begin () + nshifts);
  for (int i = 0; i < nshifts; ++i)
    {
      symbol_number sym = shift_symbol[i];
      shiftset[i] = get_state (sym, kernel_size[sym], kernel_base[sym]);
    }
}

// `states' from the queue, which is released.
void
set_states ()
{
  states = XCALLOC<state *> (nstates);
  while (first_state)
    {
      state_queue_node *node = first_state;
      state *s = node->state;
      if (!s->transitions)
        state_transitions_set (s, 0, nullptr);
      if (!s->reductions)
        state_reductions_set (s, 0, nullptr);
      states[s->number] = s;
      first_state = node->next;
      free (node);
    }
  last_state = nullptr;
}
} // namespace

void
generate_states ()
{
  allocate_storage ();
  item_number start = 0;
  state_list_append (0, 1, &start);

  for (state_queue_node *node = first_state; node; node = node->next)
    {
      state *s = node->state;
      if (trace_flag & trace_automaton)
        fprintf (stderr, "Processing state %d (reached by %s)\n", s->number,
                 symbols[s->accessing_symbol]->tag);
      closure (s->items, s->nitems);
      save_reductions (s);
      new_itemsets (s);
      append_states (s);
      state_transitions_set (s, nshifts, shiftset.data ());
    }

  free_storage ();
  set_states ();
}
