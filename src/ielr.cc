// The look-ahead phase: the lr.type dispatch with each phase under its
// timer; the auxiliary tables of how look-aheads flow through the gotos;
// the LALR(1) look-aheads of kernel items on demand; the annotation phase;
// and the state splitting of IELR(1) and canonical LR(1).
#include "ielr.hh"

#include <algorithm>
#include <vector>

#include "AnnotationList.hh"
#include "InadequacyList.hh"
#include "derives.hh"
#include "getargs.hh"
#include "lalr.hh"
#include "muscle-tab.hh"
#include "nullable.hh"
#include "obstack-finish.hh"
#include "reduce.hh"
#include "relation.hh"
#include "system.hh"
#include "timevar.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

// The bookkeeping of one state while states are split.
struct state_list
{
  // The work list: every state in creation order.
  state_list *next;
  ::state *state;
  // Some transition has handed look-aheads to the state.
  bool recomputedAsSuccessor;
  // Null when every kernel item's set is empty; else one entry per kernel
  // item, null for an empty set.
  bitset *lookaheads;
  // The node of the LR(0) state whose kernel this state shares.
  state_list *lr0Isocore;
  // The annotations of that LR(0) state (IELR(1)), or null.
  AnnotationList const *annotations;
  // The ring of the isocores of one LR(0) state, both ways.
  state_list *nextIsocore;
  state_list *prevIsocore;
};

namespace
{
LrType
lr_type_get ()
{
  char *type = muscle_percent_define_get ("lr.type");
  LrType res = LR_TYPE__LALR;
  if (STREQ (type, "lalr"))
    res = LR_TYPE__LALR;
  else if (STREQ (type, "ielr"))
    res = LR_TYPE__IELR;
  else if (STREQ (type, "canonical-lr"))
    res = LR_TYPE__CANONICAL_LR;
  else
    aver (false);
  free (type);
  return res;
}

bool
trace_ielr_p ()
{
  return trace_flag & trace_ielr;
}

// The index in P's kernel of the item at ritem position ITEM.
size_t
predecessor_item_find (state const *p, item_number item)
{
  size_t predecessor_item = 0;
  for (;; ++predecessor_item)
    {
      aver (predecessor_item != p->nitems);
      if (p->items[predecessor_item] == item)
        return predecessor_item;
    }
}

// The length of ritem, the elements of useless rules included.
size_t
ritem_size ()
{
  size_t res = nritems;
  for (rule_number r = nrules; r < nrules + nuseless_productions; ++r)
    res += size_t (rule_rhs_length (&rules[r])) + 1;
  return res;
}

// The largest kernel of the states.
size_t
max_kernel_size ()
{
  size_t res = 0;
  for (state_number i = 0; i < nstates; ++i)
    res = std::max (res, states[i]->nitems);
  return res;
}

bool
nullable_nonterminal_p (item_number i)
{
  return i >= ntokens && nullable[i - ntokens];
}

// The positions of ritem whose nonterminal is followed, in its rule, by
// nullable nonterminals only: a goto on it follows the item's look-aheads.
bitset
ielr_compute_ritem_sees_lookahead_set ()
{
  bitset res = bitset_create (ritem_size (), BITSET_ATTR_FIXED);
  for (rule_number r = nrules - 1; r >= 0; --r)
    {
      item_number first = item_number (rules[r].rhs - ritem);
      item_number i = first + rule_rhs_length (&rules[r]) - 1;
      for (; i >= first && nullable_nonterminal_p (ritem[i]); --i)
        bitset_set (res, i);
      if (i >= first && ritem[i] >= ntokens)
        bitset_set (res, i);
    }
  if (trace_ielr_p ())
    {
      fputs ("ritem_sees_lookahead_set:\n", stderr);
      debug_bitset (res);
      fputs ("\n", stderr);
    }
  return res;
}

// The goto from state S on the nonterminal SYM, looked up first just
// after *HINT, the goto of SYM that the previous lookup found: walks over
// the gotos of one nonterminal in ascending source state find each at
// once.
goto_number
map_goto_after (state_number s, symbol_number sym, goto_number *hint)
{
  goto_number end = goto_map[sym - ntokens + 1];
  goto_number g = *hint;
  if (!(g < end && from_state[g] == s))
    g = g + 1 < end && from_state[g + 1] == s ? g + 1 : map_goto (s, sym);
  return *hint = g;
}

// Between two gotos from one state: the goto on B follows the goto on A
// for every rule A: B followed by nullable nonterminals.  *EDGES becomes
// the transposed relation: row j lists the gotos that flow into goto j.
void
ielr_compute_internal_follow_edges (bitset ritem_sees_lookahead_set,
                                    relation_packed *edges)
{
  edges->start.assign (1, 0);
  edges->start.reserve (size_t (ngotos) + 1);
  edges->targets.clear ();
  // Where the last lookup on each nonterminal ended.
  std::vector<goto_number> hints (goto_map, goto_map + nvars);
  std::vector<symbol_number> firsts;
  for (symbol_number v = 0; v < nvars; ++v)
    {
      // The nonterminals B of the rules A: B... that make edges.
      firsts.clear ();
      for (rule **rulep = derives[v]; *rulep; ++rulep)
        if (bitset_test (ritem_sees_lookahead_set,
                         bitset_bindex ((*rulep)->rhs - ritem)))
          firsts.push_back (item_number_as_symbol_number ((*rulep)->rhs[0]));
      for (goto_number i = goto_map[v]; i < goto_map[v + 1]; ++i)
        {
          size_t row = edges->targets.size ();
          for (symbol_number B : firsts)
            {
              goto_number j
                = map_goto_after (from_state[i], B, &hints[B - ntokens]);
              if (i != j)
                edges->targets.push_back (relation_node (j));
            }
          // The gotos J all leave the source state of I: a row sorted and
          // without repeats, as a set over the gotos would give, costs only
          // the rules of A.  Rules in the order of their first symbols give
          // it sorted already.
          auto first = edges->targets.begin () + std::ptrdiff_t (row);
          if (!std::is_sorted (first, edges->targets.end ()))
            std::sort (first, edges->targets.end ());
          edges->targets.erase (std::unique (first, edges->targets.end ()),
                                edges->targets.end ());
          if (edges->targets.size () >= UINT_MAX)
            xalloc_die ();
          edges->start.push_back (unsigned (edges->targets.size ()));
        }
    }
  relation_packed_transpose (edges);
  if (trace_ielr_p ())
    {
      fputs ("internal_follow_edges:\n", stderr);
      relation_packed_print (*edges, stderr);
    }
}

// Sets of one width, one per goto, in shared records: gotos that end with
// equal sets hold one record, so that the memory follows the distinct sets
// rather than gotos times bits.  ROWS is the vector the readers and the
// trace see: row i is the set of goto i, or EMPTY; the rows are read only.
struct goto_sets
{
  relation_sets store;
  std::vector<relation_set> of;
  bitset empty = nullptr;
  bitsetv rows = nullptr;
};

// Records of SETS's width are list sets: most are small or shared.
void
goto_sets_init (goto_sets *sets, bitset_bindex n_bits)
{
  sets->store.n_bits = n_bits;
  sets->store.attr = BITSET_ATTR_SPARSE;
  sets->of.assign (ngotos, RELATION_SET_NONE);
}

// Set bit K of goto I's set, which I holds alone or not at all.
void
goto_sets_set (goto_sets *sets, goto_number i, bitset_bindex k)
{
  if (sets->of[i] == RELATION_SET_NONE)
    sets->of[i] = relation_sets_new (&sets->store);
  bitset_set (relation_sets_bits (&sets->store, sets->of[i]), k);
}

// Propagate the sets along EDGES (a relation over the gotos), then make
// the rows.
void
goto_sets_digraph (goto_sets *sets, relation_packed const &edges)
{
  relation_digraph_shared (edges, &sets->store, sets->of.data ());
  sets->empty = bitset_create (sets->store.n_bits, sets->store.attr);
  sets->rows = XNMALLOC<bitset> (size_t (ngotos) + 1);
  for (goto_number i = 0; i < ngotos; ++i)
    sets->rows[i] = sets->of[i] == RELATION_SET_NONE
                      ? sets->empty
                      : relation_sets_bits (&sets->store, sets->of[i]);
  sets->rows[ngotos] = nullptr;
}

void
goto_sets_free (goto_sets *sets)
{
  relation_sets_free (&sets->store);
  if (sets->empty)
    bitset_free (sets->empty);
  free (sets->rows);
  *sets = goto_sets{};
}

// Per goto, the kernel items of its source state whose look-aheads are
// in its follow set.
void
ielr_compute_follow_kernel_items (bitset ritem_sees_lookahead_set,
                                  relation_packed const &internal_follow_edges,
                                  goto_sets *follow_kernel_items)
{
  goto_sets_init (follow_kernel_items, max_kernel_size ());
  for (symbol_number v = 0; v < nvars; ++v)
    for (goto_number i = goto_map[v]; i < goto_map[v + 1]; ++i)
      {
        state const *p = states[from_state[i]];
        for (size_t j = 0; j < p->nitems; ++j)
          if (ritem[p->items[j]] == v + ntokens
              && bitset_test (ritem_sees_lookahead_set, p->items[j]))
            goto_sets_set (follow_kernel_items, i, j);
      }
  goto_sets_digraph (follow_kernel_items, internal_follow_edges);
  if (trace_ielr_p ())
    {
      fputs ("follow_kernel_items:\n", stderr);
      debug_bitsetv (follow_kernel_items->rows);
    }
}

// Per goto, the tokens that follow it whatever its source state's kernel
// look-aheads: what its target shifts, directly or after nullable
// nonterminals, and what flows in over the internal follow edges.  *EDGES
// becomes the combined relation: each row of the internal follow edges
// followed by the reads edges of its goto.  The gotos into one state start
// from one record of its shifts.
void
ielr_compute_always_follows (relation_packed *edges,
                             goto_sets *always_follows)
{
  goto_sets_init (always_follows, ntokens);
  std::vector<relation_set> shifts (nstates, RELATION_SET_NONE);
  std::vector<bool> shifts_done (nstates, false);
  relation_packed combined;
  combined.start.reserve (size_t (ngotos) + 1);
  combined.start.push_back (0);
  combined.targets.reserve (edges->targets.size ());
  for (goto_number i = 0; i < ngotos; ++i)
    {
      combined.targets.insert (
        combined.targets.end (),
        edges->targets.begin () + std::ptrdiff_t (edges->start[i]),
        edges->targets.begin () + std::ptrdiff_t (edges->start[i + 1]));
      transitions const *trans = states[to_state[i]]->transitions;
      int j = 0;
      for (; j < trans->num && (TRANSITION_IS_DISABLED (trans, j)
                                || TRANSITION_IS_SHIFT (trans, j));
           ++j)
        if (!TRANSITION_IS_DISABLED (trans, j) && !shifts_done[to_state[i]])
          {
            relation_set &r = shifts[to_state[i]];
            if (r == RELATION_SET_NONE)
              r = relation_sets_new (&always_follows->store);
            bitset_set (relation_sets_bits (&always_follows->store, r),
                        TRANSITION_SYMBOL (trans, j));
          }
      shifts_done[to_state[i]] = true;
      always_follows->of[i] = shifts[to_state[i]];
      relation_sets_hold (&always_follows->store, always_follows->of[i]);
      for (; j < trans->num; ++j)
        {
          symbol_number C = TRANSITION_SYMBOL (trans, j);
          if (nullable[C - ntokens])
            combined.targets.push_back (map_goto (to_state[i], C));
        }
      if (combined.targets.size () >= UINT_MAX)
        xalloc_die ();
      combined.start.push_back (unsigned (combined.targets.size ()));
    }
  for (relation_set r : shifts)
    relation_sets_release (&always_follows->store, r);
  *edges = std::move (combined);
  goto_sets_digraph (always_follows, *edges);
  if (trace_ielr_p ())
    {
      fputs ("always follow edges:\n", stderr);
      relation_packed_print (*edges, stderr);
      fputs ("always_follows:\n", stderr);
      debug_bitsetv (always_follows->rows);
    }
}

// Per state, the null-terminated states with a transition to it, in
// ascending number.
state ***
ielr_compute_predecessors ()
{
  std::vector<int> counts (nstates, 0);
  for (state_number i = 0; i < nstates; ++i)
    for (int j = 0; j < states[i]->transitions->num; ++j)
      ++counts[states[i]->transitions->states[j]->number];
  state ***res = XNMALLOC<state **> (nstates);
  for (state_number i = 0; i < nstates; ++i)
    {
      res[i] = XNMALLOC<state *> (size_t (counts[i]) + 1);
      res[i][counts[i]] = nullptr;
      counts[i] = 0;
    }
  for (state_number i = 0; i < nstates; ++i)
    for (int j = 0; j < states[i]->transitions->num; ++j)
      {
        state_number t = states[i]->transitions->states[j]->number;
        res[t][counts[t]++] = states[i];
      }
  return res;
}

// Phase 1: follow_kernel_items and always_follows, and the predecessors
// when PREDECESSORSP is not null.
void
ielr_compute_auxiliary_tables (goto_sets *follow_kernel_items,
                               goto_sets *always_follows,
                               state ****predecessorsp)
{
  bitset ritem_sees_lookahead_set = ielr_compute_ritem_sees_lookahead_set ();
  relation_packed edges;
  ielr_compute_internal_follow_edges (ritem_sees_lookahead_set, &edges);
  ielr_compute_follow_kernel_items (ritem_sees_lookahead_set, edges,
                                    follow_kernel_items);
  ielr_compute_always_follows (&edges, always_follows);
  edges = {};
  bitset_free (ritem_sees_lookahead_set);
  if (predecessorsp)
    *predecessorsp = ielr_compute_predecessors ();
}

// The memoised sets of S's kernel items, made on first use.
bitset *
item_lookahead_sets_of (state const *s, bitset **item_lookahead_sets)
{
  if (!item_lookahead_sets[s->number])
    item_lookahead_sets[s->number] = XCALLOC<bitset> (s->nitems);
  return item_lookahead_sets[s->number];
}

// Fill the set of kernel item ITEM of S, an item of a rule of LHS: from
// the goto follow sets of the predecessors when the dot stands after the
// rule's first symbol, else from the predecessors' items one position
// back, which are computed first.  The chain of predecessor items is as
// long as the rule; it is walked on an explicit stack.
void
item_lookahead_set_compute (state *s, symbol_number lhs, size_t item,
                            state ***predecessors,
                            bitset **item_lookahead_sets)
{
  struct frame
  {
    bitset set;
    item_number item;
    state **predecessor;
  };
  std::vector<frame> stack;
  auto start = [&] (state *st, size_t i) {
    bitset set = bitset_create (ntokens, BITSET_ATTR_FIXED);
    item_lookahead_sets_of (st, item_lookahead_sets)[i] = set;
    item_number pos = st->items[i];
    if (pos == 0 || pos == 1)
      return;
    if (!item_after_first_symbol (pos))
      {
        stack.push_back ({set, pos, predecessors[st->number]});
        return;
      }
    aver (lhs != accept->number);
    for (state **p = predecessors[st->number]; *p; ++p)
      lalr_goto_follows_or (set, map_goto ((*p)->number, lhs));
  };
  start (s, item);
  while (!stack.empty ())
    {
      frame &top = stack.back ();
      state *predecessor = *top.predecessor;
      if (!predecessor)
        {
          stack.pop_back ();
          continue;
        }
      size_t predecessor_item = predecessor_item_find (predecessor,
                                                       top.item - 1);
      bitset *sets = item_lookahead_sets_of (predecessor, item_lookahead_sets);
      if (!sets[predecessor_item])
        {
          start (predecessor, predecessor_item);
          continue;
        }
      bitset_or (top.set, top.set, sets[predecessor_item]);
      ++top.predecessor;
    }
}

// Phase 2: the inadequacies and annotations of every LR(0) state, with
// the "ielr" trace of all of them and the summary.
void
ielr_compute_annotation_lists (bitsetv follow_kernel_items,
                               bitsetv always_follows, state ***predecessors,
                               AnnotationIndex *max_annotationsp,
                               InadequacyList ***inadequacy_listsp,
                               AnnotationList ***annotation_listsp,
                               struct obstack *annotations_obstackp)
{
  bitset **item_lookahead_sets = XCALLOC<bitset *> (nstates);
  AnnotationIndex *annotation_counts = XCALLOC<AnnotationIndex> (nstates);
  ContributionIndex max_contributions = 0;
  InadequacyListNodeCount inadequacy_list_node_count = 0;
  *inadequacy_listsp = XCALLOC<InadequacyList *> (nstates);
  *annotation_listsp = XCALLOC<AnnotationList *> (nstates);
  for (state_number i = 0; i < nstates; ++i)
    AnnotationList__compute_from_inadequacies (
      states[i], follow_kernel_items, always_follows, predecessors,
      item_lookahead_sets, *inadequacy_listsp, *annotation_listsp,
      annotation_counts, &max_contributions, annotations_obstackp,
      &inadequacy_list_node_count);
  *max_annotationsp = 0;
  unsigned long total_annotations = 0;
  for (state_number i = 0; i < nstates; ++i)
    {
      *max_annotationsp = std::max (*max_annotationsp, annotation_counts[i]);
      total_annotations += annotation_counts[i];
    }
  if (trace_ielr_p ())
    {
      for (state_number i = 0; i < nstates; ++i)
        {
          fprintf (stderr, "Inadequacy annotations for state %d:\n", i);
          AnnotationList__debug ((*annotation_listsp)[i], states[i]->nitems,
                                 2);
        }
      fprintf (stderr, "Number of LR(0)/LALR(1) states: %d\n", nstates);
      fprintf (stderr, "Average number of annotations per state: %f\n",
               double (float (total_annotations) / float (nstates)));
      fprintf (stderr, "Max number of annotations per state: %d\n",
               int (*max_annotationsp));
      fprintf (stderr, "Max number of contributions per annotation: %d\n",
               max_contributions);
    }
  for (state_number i = 0; i < nstates; ++i)
    if (item_lookahead_sets[i])
      {
        for (size_t j = 0; j < states[i]->nitems; ++j)
          if (item_lookahead_sets[i][j])
            bitset_free (item_lookahead_sets[i][j]);
        free (item_lookahead_sets[i]);
      }
  free (item_lookahead_sets);
  free (annotation_counts);
}

// The follow set of the goto on N from the state of S, given S's kernel
// look-aheads; the goto maps describe the LR(0) automaton, whose kernel
// item positions every isocore shares.
void
ielr_compute_goto_follow_set (bitsetv follow_kernel_items,
                              bitsetv always_follows, state_list *s,
                              symbol *n, bitset follow_set)
{
  goto_number n_goto = map_goto (s->lr0Isocore->state->number, n->number);
  bitset_copy (follow_set, always_follows[n_goto]);
  if (!s->lookaheads)
    return;
  bitset_iterator iter;
  bitset_bindex item;
  BITSET_FOR_EACH (iter, follow_kernel_items[n_goto], item, 0)
    if (s->lookaheads[item])
      bitset_or (follow_set, follow_set, s->lookaheads[item]);
}

// Into the first T->nitems sets of LOOKAHEADS: the look-aheads that the
// kernel items of successor T inherit from the state of S, restricted to
// LOOKAHEAD_FILTER.
void
ielr_compute_lookaheads (bitsetv follow_kernel_items, bitsetv always_follows,
                         state_list *s, state *t, bitsetv lookahead_filter,
                         bitsetv lookaheads)
{
  size_t s_item = 0;
  for (size_t t_item = 0; t_item < t->nitems; ++t_item)
    bitset_zero (lookaheads[t_item]);
  for (size_t t_item = 0; t_item < t->nitems; ++t_item)
    {
      item_number item = t->items[t_item];
      aver (t->items[t_item] != 0);
      if (item == 1 || bitset_empty_p (lookahead_filter[t_item]))
        continue;
      if (item_after_first_symbol (item))
        ielr_compute_goto_follow_set (follow_kernel_items, always_follows, s,
                                      item_rule (item)->lhs,
                                      lookaheads[t_item]);
      else if (s->lookaheads)
        {
          for (;; ++s_item)
            {
              aver (s_item != s->state->nitems);
              if (s->state->items[s_item] == item - 1)
                break;
            }
          if (s->lookaheads[s_item])
            bitset_copy (lookaheads[t_item], s->lookaheads[s_item]);
        }
      bitset_and (lookaheads[t_item], lookaheads[t_item],
                  lookahead_filter[t_item]);
    }
}

// Canonical LR(1) takes an isocore only when its kernel look-ahead sets
// equal the new ones, and a merge then adds nothing: the isocores of one
// core that have taken look-aheads have distinct sets that never change.
// So instead of walking the ring, the isocore is found in an index by core
// and the contents of the sets (a hash, compared in full on a hit), which
// finds the one isocore the walk would find.
//
// The hash of the NITEMS sets of SETS (null, or entries null or empty
// for empty sets) of an isocore of CORE.
size_t
lookaheads_hash (state_number core, bitset const *sets, size_t nitems)
{
  size_t res = size_t (core) * 0x9e3779b97f4a7c15u;
  if (sets)
    for (size_t i = 0; i < nitems; ++i)
      if (sets[i])
        {
          bitset_iterator iter;
          bitset_bindex b;
          BITSET_FOR_EACH (iter, sets[i], b, 0)
            res = (res ^ (i * size_t (ntokens) + b)) * 0x100000001b3u;
        }
  return res;
}

// The isocores that have taken look-aheads, by lookaheads_hash: an open
// addressing table, a power of two long and at most half full.
struct isocore_entry
{
  size_t hash;
  state_list *iso;
};
std::vector<isocore_entry> isocore_index;
size_t isocore_index_count = 0;

// The first free entry or the first entry of HASH from HASH's own place.
template <typename Visit>
void
isocore_index_probe (size_t hash, Visit visit)
{
  size_t mask = isocore_index.size () - 1;
  for (size_t i = hash & mask; isocore_index[i].iso; i = (i + 1) & mask)
    if (isocore_index[i].hash == hash && visit (isocore_index[i].iso))
      return;
}

void
isocore_index_insert (size_t hash, state_list *iso)
{
  if (2 * (isocore_index_count + 1) > isocore_index.size ())
    {
      std::vector<isocore_entry> old (std::max (size_t (1024),
                                                2 * isocore_index.size ()),
                                      isocore_entry{0, nullptr});
      old.swap (isocore_index);
      isocore_index_count = 0;
      for (isocore_entry const &e : old)
        if (e.iso)
          isocore_index_insert (e.hash, e.iso);
    }
  size_t mask = isocore_index.size () - 1;
  size_t i = hash & mask;
  while (isocore_index[i].iso)
    i = (i + 1) & mask;
  isocore_index[i] = {hash, iso};
  ++isocore_index_count;
}

// Whether the NITEMS sets LOOKAHEADS equal the sets of ISO (where a null
// array or entry is an empty set).
bool
lookaheads_equal_p (state_list const *iso, bitsetv lookaheads, size_t nitems)
{
  for (size_t i = 0; i < nitems; ++i)
    if (!iso->lookaheads || !iso->lookaheads[i])
      {
        if (!bitset_empty_p (lookaheads[i]))
          return false;
      }
    else if (!bitset_equal_p (lookaheads[i], iso->lookaheads[i]))
      return false;
  return true;
}

// The isocore of the core of LR0_ISOCORE with the sets LOOKAHEADS, whose
// hash is HASH, or null.
state_list *
isocore_index_find (state_list const *lr0_isocore, size_t hash,
                    bitsetv lookaheads, size_t nitems)
{
  state_list *res = nullptr;
  if (isocore_index_count)
    isocore_index_probe (hash, [&] (state_list *iso) {
      if (iso->lr0Isocore == lr0_isocore
          && lookaheads_equal_p (iso, lookaheads, nitems))
        res = iso;
      return res != nullptr;
    });
  return res;
}

// Every isocore that has taken look-aheads is in the index under its own
// core and sets, once, and nothing else is.
void
isocore_index_check (state_list const *first)
{
  size_t count = 0;
  for (state_list const *node = first; node; node = node->next)
    if (node->recomputedAsSuccessor)
      {
        size_t nitems = node->state->nitems;
        size_t hash = lookaheads_hash (node->lr0Isocore->state->number,
                                       node->lookaheads, nitems);
        size_t found = 0;
        isocore_index_probe (hash, [&] (state_list *iso) {
          found += iso == node;
          return false;
        });
        aver (found == 1);
        ++count;
      }
  aver (count == isocore_index_count);
}

// Whether the isocore ISO may take the look-aheads LOOKAHEADS (NITEMS
// sets): for IELR(1), no annotation of ANNOTATIONS reaches a dominant
// contribution other than WORK1's; for canonical LR(1), equal sets.
bool
isocore_compatible_p (state_list const *iso,
                      AnnotationList **annotation_lists,
                      AnnotationList const *annotations, size_t nitems,
                      bitsetv lookaheads, ContributionIndex const work1[])
{
  if (!iso->recomputedAsSuccessor)
    return true;
  if (annotation_lists)
    {
      AnnotationIndex ai = 0;
      for (AnnotationList const *a = annotations; a; a = a->next, ++ai)
        if (work1[ai] != ContributionIndex__none)
          {
            ContributionIndex ci = AnnotationList__computeDominantContribution
              (a, nitems, iso->lookaheads, false);
            if (ci != ContributionIndex__none && ci != work1[ai])
              return false;
          }
      return true;
    }
  return lookaheads_equal_p (iso, lookaheads, nitems);
}

// Add LOOKAHEADS (NITEMS sets, not all empty) to ISO's; LOOKAHEADS keeps
// only the tokens that were new.  Whether there were any.
bool
isocore_merge (state_list *iso, bitsetv lookaheads, size_t nitems)
{
  bool res = false;
  if (!iso->lookaheads)
    iso->lookaheads = XCALLOC<bitset> (nitems);
  for (size_t i = 0; i < nitems; ++i)
    if (!bitset_empty_p (lookaheads[i]))
      {
        if (!iso->lookaheads[i])
          iso->lookaheads[i] = bitset_create (ntokens, BITSET_ATTR_FIXED);
        bitset_andn (lookaheads[i], lookaheads[i], iso->lookaheads[i]);
        bitset_or (iso->lookaheads[i], iso->lookaheads[i], lookaheads[i]);
        res |= !bitset_empty_p (lookaheads[i]);
      }
  return res;
}

// A new isocore of T at the end of the work list, after *LAST_STATEP, and
// in the ring before T's node, holding copies of LOOKAHEADS.
state_list *
isocore_new (state *t, state_list *ring_last, bitsetv lookaheads,
             bool has_lookaheads, state_list **last_statep)
{
  state_list *res = XNMALLOC<state_list> (1);
  res->state = state_new_isocore (t);
  res->state->state_list = res;
  res->next = nullptr;
  (*last_statep)->next = res;
  *last_statep = res;
  res->recomputedAsSuccessor = true;
  res->lookaheads = nullptr;
  if (has_lookaheads)
    {
      res->lookaheads = XCALLOC<bitset> (t->nitems);
      for (size_t i = 0; i < t->nitems; ++i)
        if (!bitset_empty_p (lookaheads[i]))
          {
            res->lookaheads[i] = bitset_create (ntokens, BITSET_ATTR_FIXED);
            bitset_copy (res->lookaheads[i], lookaheads[i]);
          }
    }
  res->lr0Isocore = t->state_list->lr0Isocore;
  res->annotations = t->state_list->annotations;
  res->nextIsocore = t->state_list;
  res->prevIsocore = ring_last;
  ring_last->nextIsocore = res;
  t->state_list->prevIsocore = res;
  return res;
}

// Store in *TP the isocore of T that takes LOOKAHEADS, merging them into
// a compatible one or making a new one.  The isocore whose successors
// must be recomputed because it gained look-aheads, or null.
state_list *
ielr_merge_or_create (AnnotationList **annotation_lists, state *t,
                      bitsetv lookaheads, state_list **last_statep,
                      ContributionIndex work1[], state **tp)
{
  state_list *lr0_isocore = t->state_list->lr0Isocore;
  size_t nitems = lr0_isocore->state->nitems;
  AnnotationList const *annotations = lr0_isocore->annotations;
  AnnotationIndex ai = 0;
  for (AnnotationList const *a = annotations; a; a = a->next, ++ai)
    work1[ai] = AnnotationList__computeDominantContribution (a, nitems,
                                                             lookaheads,
                                                             false);
  state_list *found = nullptr;
  size_t hash = 0;
  if (!annotation_lists)
    {
      // An isocore not yet reached is alone in its ring.
      hash = lookaheads_hash (lr0_isocore->state->number, lookaheads, nitems);
      found = lr0_isocore->recomputedAsSuccessor
                ? isocore_index_find (lr0_isocore, hash, lookaheads, nitems)
                : lr0_isocore;
    }
  else
    for (state_list *iso = t->state_list;;)
      {
        if (isocore_compatible_p (iso, annotation_lists, annotations, nitems,
                                  lookaheads, work1))
          {
            found = iso;
            break;
          }
        iso = iso->nextIsocore;
        if (iso == t->state_list)
          break;
      }
  bool has_lookaheads = false;
  for (size_t i = 0; i < nitems && !has_lookaheads; ++i)
    has_lookaheads = !bitset_empty_p (lookaheads[i]);
  if (!found)
    {
      state_list *res = isocore_new (t, t->state_list->prevIsocore, lookaheads,
                                     has_lookaheads, last_statep);
      if (!annotation_lists)
        isocore_index_insert (hash, res);
      *tp = res->state;
      return nullptr;
    }
  if (!annotation_lists && !found->recomputedAsSuccessor)
    isocore_index_insert (hash, found);
  *tp = found->state;
  bool new_lookaheads
    = has_lookaheads && isocore_merge (found, lookaheads, nitems);
  if (!found->recomputedAsSuccessor)
    {
      found->recomputedAsSuccessor = true;
      return nullptr;
    }
  if (!new_lookaheads)
    return nullptr;
  aver (annotation_lists);
  return found;
}

// The transition stored at *TP leads to T with the inherited LOOKAHEADS:
// merge or create, and when an isocore that has been handled gains
// look-aheads, recompute its successors in transition order, up to the
// first one that no transition has reached yet, depth first.  The chains
// of such recomputations can be as long as the automaton: they run on an
// explicit stack, in the order of the recursion they stand for.
void
ielr_compute_state (bitsetv follow_kernel_items, bitsetv always_follows,
                    AnnotationList **annotation_lists, state *t,
                    bitsetv lookaheads, state_list **last_statep,
                    ContributionIndex work1[], bitsetv work2, state **tp)
{
  struct frame
  {
    state_list *iso;
    int i;
  };
  std::vector<frame> stack;
  if (state_list *iso = ielr_merge_or_create (annotation_lists, t, lookaheads,
                                              last_statep, work1, tp))
    stack.push_back ({iso, 0});
  while (!stack.empty ())
    {
      frame &top = stack.back ();
      state_list *iso = top.iso;
      transitions *trans = iso->state->transitions;
      if (top.i == trans->num
          || !trans->states[top.i]->state_list->recomputedAsSuccessor)
        {
          stack.pop_back ();
          continue;
        }
      int i = top.i++;
      state *succ = trans->states[i];
      AnnotationList__computeLookaheadFilter (succ->state_list->annotations,
                                              succ->nitems, work2);
      ielr_compute_lookaheads (follow_kernel_items, always_follows, iso, succ,
                               work2, lookaheads);
      if (state_list *next = ielr_merge_or_create (annotation_lists, succ,
                                                   lookaheads, last_statep,
                                                   work1, &trans->states[i]))
        stack.push_back ({next, 0});
    }
}

// The work list of the LR(0) states, each its own LR(0) isocore and
// ring, with its ANNOTATION_LISTS entry when there are any; *LASTP is its
// last node.
state_list *
state_lists_new (AnnotationList **annotation_lists, state_list **lastp)
{
  state_list *first = nullptr;
  state_list **tail = &first;
  for (state_number i = 0; i < nstates; ++i)
    {
      state_list *node = XNMALLOC<state_list> (1);
      node->next = nullptr;
      node->state = states[i];
      node->recomputedAsSuccessor = false;
      node->lookaheads = nullptr;
      node->lr0Isocore = node;
      node->annotations = annotation_lists ? annotation_lists[i] : nullptr;
      node->nextIsocore = node;
      node->prevIsocore = node;
      states[i]->state_list = node;
      *lastp = node;
      *tail = node;
      tail = &node->next;
    }
  return first;
}

// Canonical LR(1): every reduction's look-ahead set from the node's
// kernel look-aheads (an empty rule's from the goto on its left-hand
// side).
void
canonical_lookaheads_compute (bitsetv follow_kernel_items,
                              bitsetv always_follows, state_list *first)
{
  timevar_push (TV_IELR_PHASE4);
  initialize_LA ();
  for (state_list *node = first; node; node = node->next)
    {
      state const *s = node->state;
      if (s->consistent)
        continue;
      size_t i = 0;
      for (int r = 0; r < s->reductions->num; ++r)
        {
          rule *this_rule = s->reductions->rules[r];
          bitset lookahead_set = s->reductions->lookahead_tokens[r];
          if (item_number_is_rule_number (*this_rule->rhs))
            ielr_compute_goto_follow_set (follow_kernel_items, always_follows,
                                          node, this_rule->lhs, lookahead_set);
          else if (node->lookaheads)
            {
              for (;; ++i)
                {
                  aver (i < node->state->nitems);
                  item_number it = ritem[s->items[i]];
                  if (item_number_is_rule_number (it)
                      && item_number_as_rule_number (it) == this_rule->number)
                    break;
                }
              if (node->lookaheads[i])
                bitset_copy (lookahead_set, node->lookaheads[i]);
            }
        }
    }
  timevar_pop (TV_IELR_PHASE4);
}

void
state_lists_free (state_list *first)
{
  while (first)
    {
      state_list *next = first->next;
      if (first->lookaheads)
        {
          for (size_t i = 0; i < first->state->nitems; ++i)
            if (first->lookaheads[i])
              bitset_free (first->lookaheads[i]);
          free (first->lookaheads);
        }
      first->state->state_list = nullptr;
      free (first);
      first = next;
    }
}

// Walk the work list from FIRST_STATE, the nodes appended meanwhile
// included, giving every transition the isocore of its target that takes
// the inherited look-aheads.
void
split_walk (bitsetv follow_kernel_items, bitsetv always_follows,
            AnnotationList **annotation_lists, AnnotationIndex max_annotations,
            state_list *first_state, state_list *last_state)
{
  size_t max_nitems = max_kernel_size ();
  bitsetv lookahead_filter = bitsetv_create (max_nitems, ntokens,
                                             BITSET_ATTR_FIXED);
  if (!annotation_lists)
    bitsetv_ones (lookahead_filter);
  bitsetv lookaheads = bitsetv_create (max_nitems, ntokens,
                                       BITSET_ATTR_FIXED);
  std::vector<ContributionIndex> work (max_annotations);
  for (state_list *node = first_state; node; node = node->next)
    {
      state *s = node->state;
      for (int i = 0; i < s->transitions->num; ++i)
        {
          state *t = s->transitions->states[i];
          AnnotationList const *annotations = t->state_list->annotations;
          if (annotation_lists && !annotations)
            {
              // The filter would be empty: T inherits nothing, has no
              // isocore but itself, and keeps the transition.
              t->state_list->recomputedAsSuccessor = true;
              continue;
            }
          if (annotation_lists)
            AnnotationList__computeLookaheadFilter (annotations, t->nitems,
                                                    lookahead_filter);
          ielr_compute_lookaheads (follow_kernel_items, always_follows, node,
                                   t, lookahead_filter, lookaheads);
          ielr_compute_state (follow_kernel_items, always_follows,
                              annotation_lists, t, lookaheads, &last_state,
                              work.data (), lookahead_filter,
                              &s->transitions->states[i]);
        }
    }
  bitsetv_free (lookahead_filter);
  bitsetv_free (lookaheads);
  if (!annotation_lists)
    isocore_index_check (first_state);
  std::vector<isocore_entry> ().swap (isocore_index);
  isocore_index_count = 0;
}

// Phase 3: split the states; then `states' holds the split automaton.
// Without annotation lists (canonical LR(1)) every look-ahead counts,
// isocores must have equal sets, and the reductions' sets are filled here.
void
ielr_split_states (bitsetv follow_kernel_items, bitsetv always_follows,
                   AnnotationList **annotation_lists,
                   AnnotationIndex max_annotations)
{
  state_list *last_state = nullptr;
  state_list *first_state = state_lists_new (annotation_lists, &last_state);
  split_walk (follow_kernel_items, always_follows, annotation_lists,
              max_annotations, first_state, last_state);
  states = XNREALLOC (states, size_t (nstates));
  for (state_list *node = first_state; node; node = node->next)
    states[node->state->number] = node->state;
  if (!annotation_lists)
    canonical_lookaheads_compute (follow_kernel_items, always_follows,
                                  first_state);
  state_lists_free (first_state);
}

// What the splitting phases hand to each other.
struct ielr_tables
{
  goto_sets follow_kernel_items;
  goto_sets always_follows;
  state ***predecessors = nullptr;
  // IELR(1) only: per LR(0) state, from phase 2 to the end of phase 3.
  InadequacyList **inadequacy_lists = nullptr;
  AnnotationList **annotation_lists = nullptr;
  struct obstack annotations_obstack;
  AnnotationIndex max_annotations = 0;
  // IELR(1): the LALR(1) sets of phase 0 are kept for phase 4, which
  // takes them as they are when the split made no new state: LALR(1) on
  // the same automaton would compute them again.  Not under the "sets"
  // trace, which shows that computation.
  bool lalr_kept = false;
};

// Phase 0: the LALR(1) look-aheads, which IELR(1) annotates, or only the
// goto maps for canonical LR(1).
void
ielr_phase0 (LrType lr_type)
{
  timevar_push (TV_LALR);
  if (lr_type == LR_TYPE__CANONICAL_LR)
    set_goto_map ();
  else
    lalr ();
  timevar_pop (TV_LALR);
}

void
ielr_phase1 (LrType lr_type, ielr_tables *t)
{
  timevar_push (TV_IELR_PHASE1);
  ielr_compute_auxiliary_tables (&t->follow_kernel_items, &t->always_follows,
                                 lr_type == LR_TYPE__IELR ? &t->predecessors
                                                          : nullptr);
  timevar_pop (TV_IELR_PHASE1);
}

// Phase 2: the annotations, after which the LALR(1) sets are dropped
// unless they are kept.
void
ielr_phase2 (LrType lr_type, ielr_tables *t)
{
  timevar_push (TV_IELR_PHASE2);
  if (lr_type == LR_TYPE__IELR)
    {
      obstack_init (&t->annotations_obstack);
      ielr_compute_annotation_lists (t->follow_kernel_items.rows,
                                     t->always_follows.rows, t->predecessors,
                                     &t->max_annotations, &t->inadequacy_lists,
                                     &t->annotation_lists,
                                     &t->annotations_obstack);
      for (state_number i = 0; i < nstates; ++i)
        free (t->predecessors[i]);
      free (t->predecessors);
      t->predecessors = nullptr;
      t->lalr_kept = !(trace_flag & trace_sets);
      if (!t->lalr_kept)
        {
          lalr_goto_follows_free ();
          lalr_free ();
        }
    }
  timevar_pop (TV_IELR_PHASE2);
}

// Phase 3: the split, then the release of everything it read.
void
ielr_phase3 (ielr_tables *t)
{
  timevar_push (TV_IELR_PHASE3);
  state_number nstates_lr0 = nstates;
  ielr_split_states (t->follow_kernel_items.rows, t->always_follows.rows,
                     t->annotation_lists, t->max_annotations);
  if (t->inadequacy_lists)
    for (state_number i = 0; i < nstates_lr0; ++i)
      InadequacyList__delete (t->inadequacy_lists[i]);
  free (t->inadequacy_lists);
  if (t->annotation_lists)
    obstack_free (&t->annotations_obstack, nullptr);
  free (t->annotation_lists);
  goto_sets_free (&t->follow_kernel_items);
  goto_sets_free (&t->always_follows);
  if (t->lalr_kept && nstates != nstates_lr0)
    {
      t->lalr_kept = false;
      lalr_goto_follows_free ();
      lalr_free ();
    }
  timevar_pop (TV_IELR_PHASE3);
}

// Phase 4: the goto maps of the split automaton, and for IELR(1) its
// LALR(1) look-ahead sets, which may be those kept from phase 0.
void
ielr_phase4 (LrType lr_type, ielr_tables const *t)
{
  timevar_push (TV_IELR_PHASE4);
  if (t->lalr_kept)
    {
      lalr_goto_follows_free ();
      timevar_pop (TV_IELR_PHASE4);
      return;
    }
  lalr_goto_maps_free ();
  if (lr_type == LR_TYPE__CANONICAL_LR)
    set_goto_map ();
  else
    {
      lalr ();
      lalr_goto_follows_free ();
    }
  timevar_pop (TV_IELR_PHASE4);
}
} // namespace

bool
ielr_item_has_lookahead (state *s, symbol_number lhs, size_t item,
                         symbol_number lookahead, state ***predecessors,
                         bitset **item_lookahead_sets)
{
  bitset *sets = item_lookahead_sets_of (s, item_lookahead_sets);
  if (!sets[item])
    {
      if (!lhs)
        lhs = item_rule (s->items[item])->lhs->number;
      item_lookahead_set_compute (s, lhs, item, predecessors,
                                  item_lookahead_sets);
    }
  return bitset_test (sets[item], lookahead);
}

void
ielr ()
{
  LrType lr_type = lr_type_get ();
  if (lr_type == LR_TYPE__LALR)
    {
      timevar_push (TV_LALR);
      lalr ();
      lalr_goto_follows_free ();
      timevar_pop (TV_LALR);
      return;
    }
  ielr_tables tables;
  ielr_phase0 (lr_type);
  ielr_phase1 (lr_type, &tables);
  ielr_phase2 (lr_type, &tables);
  ielr_phase3 (&tables);
  ielr_phase4 (lr_type, &tables);
}
