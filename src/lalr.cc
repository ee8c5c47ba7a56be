// LALR(1) look-ahead sets: which states need them, the goto numbering, the
// follow sets of the gotos over the reads and includes relations, and the
// collection of each reduction's set through its lookback gotos.
#include "lalr.hh"

#include <unordered_map>
#include <vector>

#include "derives.hh"
#include "getargs.hh"
#include "muscle-tab.hh"
#include "nullable.hh"
#include "relation.hh"
#include "system.hh"

goto_number *goto_map = nullptr;
state_number *from_state = nullptr;
state_number *to_state = nullptr;
goto_number ngotos = 0;
relation_set *goto_follows = nullptr;
size_t nLA = 0;

namespace
{
// The records of goto_follows.  Follow sets hold few tokens or are shared
// by many gotos, so they are sparse sets shared between the gotos.
constexpr unsigned follow_sets_attr = BITSET_ATTR_SPARSE;
relation_sets follow_sets;

// nLA sets of ntokens bits: the look-ahead sets of all states, state after
// state, each state's in the order of its reductions.
bitsetv LA = nullptr;

// The gotos whose follow sets flow into one look-ahead set: list heads by
// look-ahead set, nodes by index into a pool, -1 ending a list.
struct goto_list
{
  int next;
  goto_number value;
};
std::vector<int> lookback;
std::vector<goto_list> lookback_nodes;

// Goto to goto: the follow set of the source includes that of the target
// (transposed once built).
relation_packed includes;

// The number of look-ahead sets state S needs; marks it consistent when it
// needs none.  DEFAULT_REDUCTION_ONLY_FOR_ACCEPT: only the accepting state
// may reduce without looking ahead.
int
state_lookahead_tokens_count (state *s, bool default_reduction_only_for_accept)
{
  reductions const *rp = s->reductions;
  transitions const *sp = s->transitions;
  aver (sp->num == 0 || !TRANSITION_IS_DISABLED (sp, 0));
  if (rp->num > 1
      || (rp->num == 1 && sp->num && TRANSITION_IS_SHIFT (sp, 0))
      || (rp->num == 1 && rp->rules[0]->number != 0
          && default_reduction_only_for_accept))
    return rp->num;
  s->consistent = true;
  return 0;
}

// A disabled transition is a shift.
bool
is_goto (transitions const *sp, int i)
{
  return !TRANSITION_IS_DISABLED (sp, i) && TRANSITION_IS_GOTO (sp, i);
}

// The tokens that state T shifts, as a new set, or none.
relation_set
direct_reads (state const *t)
{
  relation_set res = RELATION_SET_NONE;
  transitions const *sp = t->transitions;
  FOR_EACH_SHIFT (sp, j)
    {
      if (res == RELATION_SET_NONE)
        res = relation_sets_new (&follow_sets);
      bitset_set (relation_sets_bits (&follow_sets, res),
                  TRANSITION_SYMBOL (sp, j));
    }
  return res;
}

// The direct reads of every goto, propagated over the reads relation: a
// goto reads what its target shifts and what the gotos on nullable
// nonterminals from its target read.  Both depend on the target state
// alone, so the relation joins states, and the gotos into one state share
// its set.
void
initialize_F ()
{
  follow_sets.n_bits = ntokens;
  follow_sets.attr = follow_sets_attr;
  std::vector<relation_set> reads_of (nstates);
  relation_packed reads;
  reads.start.reserve (nstates + 1);
  reads.start.push_back (0);
  for (state_number t = 0; t < nstates; ++t)
    {
      reads_of[t] = direct_reads (states[t]);
      transitions const *sp = states[t]->transitions;
      for (int j = 0; j < sp->num; ++j)
        if (is_goto (sp, j) && nullable[TRANSITION_SYMBOL (sp, j) - ntokens])
          reads.targets.push_back (relation_node (sp->states[j]->number));
      reads.start.push_back (unsigned (reads.targets.size ()));
    }
  relation_digraph_shared (reads, &follow_sets, reads_of.data ());
  goto_follows = XNMALLOC<relation_set> (ngotos);
  for (goto_number i = 0; i < ngotos; ++i)
    {
      goto_follows[i] = reads_of[to_state[i]];
      relation_sets_hold (&follow_sets, goto_follows[i]);
    }
  for (relation_set r : reads_of)
    relation_sets_release (&follow_sets, r);
}

void
add_lookback_edge (state const *s, rule const *r, goto_number gotono)
{
  int ri = state_reduction_find (s, r);
  aver (ri != -1);
  size_t set = size_t (s->reductions->lookahead_tokens - LA) + ri;
  lookback_nodes.push_back ({lookback[set], gotono});
  lookback[set] = int (lookback_nodes.size () - 1);
}

// The walks along the rules' right-hand sides.  The gotos of one
// nonterminal come in ascending source state, and neighbouring sources
// often look alike: a step is first looked up where its symbol was found
// last (the next goto of a nonterminal, the same index among a state's
// transitions).  The rest of a path after its first symbol depends on the
// state reached and the rule alone: it is kept in POOL, by (state, rule)
// in TAILS, and the last one of each rule in TAIL_HINT.
struct path_walker
{
  std::vector<goto_number> goto_hint;
  std::vector<int> shift_hint;
  std::unordered_map<uint64_t, size_t> tails;
  std::vector<std::pair<state_number, size_t>> tail_hint;
  std::vector<state_number> pool;

  path_walker ()
    : goto_hint (goto_map, goto_map + nvars), shift_hint (ntokens, 0),
      tail_hint (nrules, {-1, 0})
  {
  }

  // The goto from S on the nonterminal SYM.
  goto_number goto_from (state_number s, symbol_number sym)
  {
    symbol_number v = sym - ntokens;
    goto_number &g = goto_hint[v];
    if (g < goto_map[v + 1] && from_state[g] == s)
      return g;
    if (g + 1 < goto_map[v + 1] && from_state[g + 1] == s)
      return ++g;
    return g = map_goto (s, sym);
  }

  // The state S goes to on SYM.
  state *step (state *s, symbol_number sym)
  {
    if (sym >= ntokens)
      return states[to_state[goto_from (s->number, sym)]];
    transitions const *sp = s->transitions;
    int &j = shift_hint[sym];
    if (!(j < sp->num && sp->states[j]
          && sp->states[j]->accessing_symbol == sym))
      j = transitions_index (sp, sym);
    return sp->states[j];
  }

  // The states along rule R's right-hand side from S, after S, into PATH.
  void rule_path (state *s, rule const *r, std::vector<state_number> &path)
  {
    item_number const *rp = r->rhs;
    if (*rp < 0)
      return;
    s = step (s, item_number_as_symbol_number (*rp));
    path.push_back (s->number);
    size_t len = size_t (rule_rhs_length (r)) - 1;
    if (!len)
      return;
    std::pair<state_number, size_t> &hint = tail_hint[r->number];
    if (hint.first != s->number)
      {
        uint64_t key
          = uint64_t (s->number) * uint64_t (nrules) + uint64_t (r->number);
        auto found = tails.try_emplace (key, pool.size ());
        if (found.second)
          for (++rp; *rp >= 0; ++rp)
            {
              s = step (s, item_number_as_symbol_number (*rp));
              pool.push_back (s->number);
            }
        hint = {path.back (), found.first->second};
      }
    path.insert (path.end (), pool.begin () + hint.second,
                 pool.begin () + hint.second + len);
  }
};

// The number of includes edges that rule R gives each goto on its
// left-hand side: one per nonterminal that ends the rule, back to the first
// token or the first non-nullable nonterminal, which counts.
unsigned
rule_includes_count (rule const *r)
{
  unsigned res = 0;
  for (item_number const *rp = r->rhs + rule_rhs_length (r); rp != r->rhs;)
    {
      symbol_number sym = item_number_as_symbol_number (*--rp);
      if (sym < ntokens)
        break;
      ++res;
      if (!nullable[sym - ntokens])
        break;
    }
  return res;
}

// The rows of the includes relation, each as long as its goto's rules
// make it.
void
includes_allocate ()
{
  includes.start.assign (ngotos + 1, 0);
  unsigned long long total = 0;
  for (symbol_number v = 0; v < nvars; ++v)
    {
      unsigned per_goto = 0;
      for (rule **rulep = derives[v]; *rulep; ++rulep)
        per_goto += rule_includes_count (*rulep);
      for (goto_number i = goto_map[v]; i < goto_map[v + 1]; ++i)
        {
          total += per_goto;
          if (total >= UINT_MAX)
            xalloc_die ();
          includes.start[i + 1] = unsigned (total);
        }
    }
  includes.targets.resize (total);
}

// For every goto on A from P and every rule of A: the state at the end of
// the rule's path from P looks back on the goto, and the goto includes the
// gotos on the nonterminals that end the rule up to a non-nullable one.
void
build_relations ()
{
  includes_allocate ();
  path_walker walker;
  std::vector<state_number> path;
  for (goto_number i = 0; i < ngotos; ++i)
    {
      unsigned edge = includes.start[i];
      symbol_number A = states[to_state[i]]->accessing_symbol;
      for (rule **rulep = derives[A - ntokens]; *rulep; ++rulep)
        {
          path.assign (1, from_state[i]);
          walker.rule_path (states[from_state[i]], *rulep, path);
          state *s = states[path.back ()];
          item_number const *rp = (*rulep)->rhs + (path.size () - 1);
          if (!s->consistent)
            add_lookback_edge (s, *rulep, i);
          size_t k = path.size () - 1;
          while (k > 0)
            {
              symbol_number sym = item_number_as_symbol_number (*--rp);
              --k;
              if (sym < ntokens)
                break;
              includes.targets[edge++] = walker.goto_from (path[k], sym);
              if (!nullable[sym - ntokens])
                break;
            }
        }
      aver (edge == includes.start[i + 1]);
    }
  relation_packed_transpose (&includes);
}

void
compute_FOLLOWS ()
{
  relation_digraph_shared (includes, &follow_sets, goto_follows);
  includes = {};
}

void
compute_lookahead_tokens ()
{
  for (size_t i = 0; i < nLA; ++i)
    for (int sp = lookback[i]; sp != -1; sp = lookback_nodes[sp].next)
      lalr_goto_follows_or (LA[i], lookback_nodes[sp].value);
  std::vector<int> ().swap (lookback);
  std::vector<goto_list> ().swap (lookback_nodes);
}

// The "sets" trace dump of every state's look-ahead sets.
void
lookahead_tokens_print (FILE *out)
{
  fputs ("Lookahead tokens: BEGIN\n", out);
  for (state_number i = 0; i < nstates; ++i)
    {
      reductions const *reds = states[i]->reductions;
      int n = reds->lookahead_tokens ? reds->num : 0;
      fprintf (out, "State %d: %d lookahead tokens\n", i, n);
      for (int j = 0; j < n; ++j)
        {
          bitset_iterator iter;
          bitset_bindex k;
          BITSET_FOR_EACH (iter, reds->lookahead_tokens[j], k, 0)
            fprintf (out, "   on %d (%s) -> rule %d\n", int (k),
                     symbols[k]->tag, reds->rules[j]->number);
        }
    }
  fputs ("Lookahead tokens: END\n", out);
}
} // namespace

void
initialize_LA ()
{
  char *default_reductions = muscle_percent_define_get ("lr.default-reduction");
  bool only_for_accept = STREQ (default_reductions, "accepting");
  free (default_reductions);

  nLA = 0;
  for (state_number i = 0; i < nstates; ++i)
    nLA += state_lookahead_tokens_count (states[i], only_for_accept);
  if (!nLA)
    nLA = 1;

  LA = bitsetv_create (nLA, ntokens, BITSET_ATTR_FIXED);
  bitsetv pLA = LA;
  for (state_number i = 0; i < nstates; ++i)
    {
      int count = state_lookahead_tokens_count (states[i], only_for_accept);
      if (count)
        {
          states[i]->reductions->lookahead_tokens = pLA;
          pLA += count;
        }
    }
}

// Count the gotos per nonterminal, turn the counts into starting
// positions, then place every goto at its nonterminal's next position.
void
set_goto_map ()
{
  goto_map = XCALLOC<goto_number> (nvars + 1);
  std::vector<goto_number> temp_map (nvars + 1, 0);
  ngotos = 0;
  for (state_number s = 0; s < nstates; ++s)
    {
      transitions const *sp = states[s]->transitions;
      for (int i = sp->num - 1; i >= 0 && is_goto (sp, i); --i)
        {
          ++ngotos;
          aver (ngotos != GOTO_NUMBER_MAXIMUM);
          ++goto_map[TRANSITION_SYMBOL (sp, i) - ntokens];
        }
    }

  goto_number k = 0;
  for (int i = 0; i < nvars; ++i)
    {
      temp_map[i] = k;
      k += goto_map[i];
    }
  for (int i = 0; i < nvars; ++i)
    goto_map[i] = temp_map[i];
  goto_map[nvars] = ngotos;
  temp_map[nvars] = ngotos;

  from_state = XCALLOC<state_number> (ngotos);
  to_state = XCALLOC<state_number> (ngotos);
  for (state_number s = 0; s < nstates; ++s)
    {
      transitions const *sp = states[s]->transitions;
      for (int i = sp->num - 1; i >= 0 && is_goto (sp, i); --i)
        {
          goto_number k = temp_map[TRANSITION_SYMBOL (sp, i) - ntokens]++;
          from_state[k] = s;
          to_state[k] = sp->states[i]->number;
        }
    }
}

// The bounds are kept wider than goto_number so that a missing goto fails
// the assertion instead of wrapping around.
goto_number
map_goto (state_number s0, symbol_number sym)
{
  long long low = goto_map[sym - ntokens];
  long long high = (long long) goto_map[sym - ntokens + 1] - 1;
  for (;;)
    {
      aver (low <= high);
      long long middle = (low + high) / 2;
      state_number s = from_state[middle];
      if (s == s0)
        return goto_number (middle);
      if (s < s0)
        low = middle + 1;
      else
        high = middle - 1;
    }
}

void
lalr ()
{
  initialize_LA ();
  set_goto_map ();
  initialize_F ();
  lookback.assign (nLA, -1);
  build_relations ();
  compute_FOLLOWS ();
  compute_lookahead_tokens ();
  if (trace_flag & trace_sets)
    lookahead_tokens_print (stderr);
}

void
lalr_update_state_numbers (state_number old_to_new[], state_number nstates_old)
{
  goto_number ngotos_reachable = 0;
  symbol_number nonterminal = 0;
  aver (nsyms == nvars + ntokens);
  for (goto_number i = 0; i < ngotos; ++i)
    {
      while (i == goto_map[nonterminal])
        goto_map[nonterminal++] = ngotos_reachable;
      if (old_to_new[from_state[i]] != nstates_old)
        {
          aver (old_to_new[to_state[i]] != nstates_old);
          from_state[ngotos_reachable] = old_to_new[from_state[i]];
          to_state[ngotos_reachable] = old_to_new[to_state[i]];
          ++ngotos_reachable;
        }
    }
  while (nonterminal <= nvars)
    {
      aver (ngotos == goto_map[nonterminal]);
      goto_map[nonterminal++] = ngotos_reachable;
    }
  ngotos = ngotos_reachable;
}

void
lalr_free ()
{
  // Nothing to do before the sets exist, or once they are released.
  if (!LA)
    return;
  for (state_number s = 0; s < nstates; ++s)
    states[s]->reductions->lookahead_tokens = nullptr;
  bitsetv_free (LA);
  LA = nullptr;
}

void
lalr_goto_follows_or (bitset dst, goto_number g)
{
  relation_set s = goto_follows[g];
  if (s == RELATION_SET_NONE)
    return;
  bitset_iterator iter;
  bitset_bindex k;
  BITSET_FOR_EACH (iter, relation_sets_bits (&follow_sets, s), k, 0)
    bitset_set (dst, k);
}

void
lalr_goto_maps_free ()
{
  free (goto_map);
  free (from_state);
  free (to_state);
  goto_map = nullptr;
  from_state = to_state = nullptr;
  ngotos = 0;
}

void
lalr_goto_follows_free ()
{
  free (goto_follows);
  goto_follows = nullptr;
  relation_sets_free (&follow_sets);
}
