// The parser tables: each state's action row and default reduction, each
// nonterminal's goto column and default target, the conflict lists of
// nondeterministic parsers, and the packing of all rows and columns into
// one table with a parallel check.
#include "tables.hh"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sched.h>

#include "conflicts.hh"
#include "getargs.hh"
#include "lalr.hh"
#include "muscle-tab.hh"
#include "system.hh"

rule_number *yydefact = nullptr;
state_number *yydefgoto = nullptr;
int nvectors = 0;
base_number *base = nullptr;
base_number *table = nullptr;
base_number *check = nullptr;
unsigned *conflict_table = nullptr;
unsigned *conflict_list = nullptr;
int conflict_list_cnt = 0;
base_number base_ninf = 0;
base_number table_ninf = 0;
int high = 0;
int tables_search_workers = -1;
int tables_search_alone = 1024;

namespace
{
constexpr int initial_table_size = 32768;

// The action row of the state being processed, by token, and its conflict
// marks, then its conflict-list indices.
std::vector<action_number> actrow;
std::vector<unsigned> conflrow;
int conflict_list_free = 0;
// lr.default-reduction is "most": every state may reduce by default.
bool default_reduction_most = true;

// By vector: the keys (tokens or source states) of its non-default entries,
// ascending; their actions or targets; for a state of a nondeterministic
// parser their conflict-list indices (empty otherwise); the number of
// entries and the span of the keys.
std::vector<std::vector<base_number>> froms;
std::vector<std::vector<base_number>> tos;
std::vector<std::vector<unsigned>> conflict_tos;
std::vector<size_t> tally;
std::vector<base_number> width;

// The vectors with entries, in packing order, and the base given to each.
std::vector<vector_number> order;
std::vector<base_number> pos;

// Every slot of `table' below lowzero is used.  The allocated size of
// table, conflict_table and check only ever doubles.
int lowzero = 0;
int table_size = initial_table_size;
// Bit sets over the slots of `table' (a used slot) and over the bases
// offset by base_offset (a packed vector has that base; bases lie above
// minus the largest key), so that the search for a fit tries 64 bases at
// once.  Bits past the end read as 0.
std::vector<uint64_t> used_slots;
std::vector<uint64_t> used_bases;
int base_offset = 0;

// The first fit looks at every base from lowzero on, and on large tables
// most of those fail: a vector with many entries seldom fits among the
// holes that the earlier ones left.  Slots only ever get used, so a base
// that fails a vector fails it forever, and fails every vector that has
// the keys that made it fail.  Certificates record that for blocks of 64
// bases (a word of used_bases), for groups of 64 blocks and for groups of
// 4096 blocks: a set of keys such that every base of the block is used or
// has one of their slots used (a block's certificate), or such that every
// block of the group has a certificate within the set.  A search whose
// vector holds every key of a certificate skips what it certifies.
//
// The keys of certificates are the 64 tokens that the most state rows
// hold, by their ranks, so that a certificate is a word and serves the
// many rows of the copies of one state.  A block gets as certificate the
// ranked keys of the searched vector that make all its bases fail, from
// the most held and then without those it does not need; a group gets
// one when a search has skipped or certified every block of it, the
// union of the certificates that it used.  A block keeps its last eight
// certificates; a group, which rows of other keys than the ones that
// certified it mostly have to walk block by block, its last 64.  This
// changes what the search looks at, not its order nor its outcome.
template <int cert_max> struct certs_of
{
  uint64_t keys[cert_max] = {};
  int count = 0;
  int oldest = 0;
};
// By block of 64 bases, by 64 blocks and by 4096 blocks.
typedef certs_of<8> block_certs;
typedef certs_of<64> group_certs;
std::vector<block_certs> cert_blocks;
std::vector<group_certs> cert_groups;
std::vector<group_certs> cert_groups2;
// The rank of each token, or -1.
std::vector<int> token_rank;

// One vector being searched: its keys, ranked keys first in rank order,
// how many are ranked and the set of their ranks.
struct search_keys
{
  std::vector<base_number> keys;
  size_t nranked = 0;
  uint64_t ranks = 0;
};
search_keys query;

void
bit_set (std::vector<uint64_t> &bits, size_t i)
{
  bits[i / 64] |= uint64_t (1) << (i % 64);
}

bool
bit_test (std::vector<uint64_t> const &bits, size_t i)
{
  return bits[i / 64] >> (i % 64) & 1;
}

// Bits I to I + 63 of BITS, bit I lowest.
uint64_t
bits_from (std::vector<uint64_t> const &bits, size_t i)
{
  size_t w = i / 64;
  unsigned shift = i % 64;
  uint64_t lo = w < bits.size () ? bits[w] : 0;
  uint64_t hi = w + 1 < bits.size () ? bits[w + 1] : 0;
  return shift ? lo >> shift | hi << (64 - shift) : lo;
}

// Room for SLOTS slots and the bases that can use them.
void
used_bits_resize (int slots)
{
  used_slots.resize (size_t (slots) / 64 + 1, 0);
  used_bases.resize ((size_t (base_offset) + slots) / 64 + 1, 0);
  cert_blocks.resize (used_bases.size (), block_certs ());
  cert_groups.resize (used_bases.size () / 64 + 1, group_certs ());
  cert_groups2.resize (used_bases.size () / 4096 + 1, group_certs ());
}

// Grow table, conflict_table and check past slot DESIRED.
void
table_grow (int desired)
{
  int old_size = table_size;
  while (table_size <= desired)
    {
      if (table_size > INT_MAX / 2)
        xalloc_die ();
      table_size *= 2;
    }
  if (trace_flag & trace_resource)
    fprintf (stderr, "growing table and check from: %d to %d\n", old_size,
             table_size);
  table = XNREALLOC (table, table_size);
  conflict_table = XNREALLOC (conflict_table, table_size);
  check = XNREALLOC (check, table_size);
  std::fill (table + old_size, table + table_size, 0);
  std::fill (conflict_table + old_size, conflict_table + table_size, 0u);
  std::fill (check + old_size, check + table_size, -1);
  used_bits_resize (table_size);
}

// The action that reduces by R.
action_number
reduce_action (rule const *r)
{
  return -1 - r->number;
}

// Append V to conflict_list.
void
conflict_list_push (unsigned v)
{
  aver (0 < conflict_list_free);
  --conflict_list_free;
  conflict_list[conflict_list_cnt++] = v;
}

// The lists of the alternatives of S's conflicted tokens: every reduction
// whose look-ahead set holds the token and that actrow does not take.
void
conflict_lists_build (state const *s)
{
  reductions const *reds = s->reductions;
  for (symbol_number j = 0; j < ntokens; ++j)
    if (conflrow[j])
      {
        conflrow[j] = unsigned (conflict_list_cnt);
        for (int i = 0; i < reds->num; ++i)
          if (bitset_test (reds->lookahead_tokens[i], j)
              && actrow[j] != reduce_action (reds->rules[i]))
            conflict_list_push (unsigned (reds->rules[i]->number + 1));
        conflict_list_push (0);
      }
}

// The reduction of S that takes the most tokens of actrow, the first one
// on a tie; null when none takes any.
rule *
most_used_reduction (state const *s)
{
  reductions const *reds = s->reductions;
  rule *res = nullptr;
  size_t max = 0;
  for (int i = 0; i < reds->num; ++i)
    {
      action_number action = reduce_action (reds->rules[i]);
      size_t count = 0;
      bitset_iterator iter;
      bitset_bindex k;
      BITSET_FOR_EACH (iter, reds->lookahead_tokens[i], k, 0)
        count += actrow[k] == action;
      if (count > max)
        max = count, res = reds->rules[i];
    }
  return res;
}

// Store in actrow the reductions and shifts of S, marking in conflrow the
// tokens that get two actions; true when some token does.  Reductions go
// in from the last one back, so the first of several that share a token
// keeps it; shifts override reductions.  *SHIFTS_ERROR: S shifts the error
// token.
bool
actrow_fill (state const *s, bool *shifts_error)
{
  reductions const *reds = s->reductions;
  bool conflicted = false;
  if (reds->lookahead_tokens)
    for (int i = reds->num - 1; i >= 0; --i)
      {
        bitset_iterator iter;
        bitset_bindex k;
        BITSET_FOR_EACH (iter, reds->lookahead_tokens[i], k, 0)
          {
            if (actrow[k] != 0)
              conflicted = true, conflrow[k] = 1;
            actrow[k] = reduce_action (reds->rules[i]);
          }
      }

  *shifts_error = false;
  transitions const *trans = s->transitions;
  FOR_EACH_SHIFT (trans, i)
    {
      symbol_number sym = TRANSITION_SYMBOL (trans, i);
      if (actrow[sym] != 0)
        conflicted = true, conflrow[sym] = 1;
      actrow[sym] = state_number_as_int (trans->states[i]->number);
      *shifts_error |= sym == errtoken->number;
    }
  return conflicted;
}

// The entries of S's default reduction D become 0, except, for a
// nondeterministic parser, those of conflicted tokens.  Only the tokens of
// D's look-ahead set can hold its action.
void
actrow_fold_default (state const *s, rule const *d)
{
  reductions const *reds = s->reductions;
  if (!reds->lookahead_tokens)
    return;
  bitset_iterator iter;
  bitset_bindex k;
  BITSET_FOR_EACH (iter, reds->lookahead_tokens[state_reduction_find (s, d)],
                   k, 0)
    if (actrow[k] == reduce_action (d)
        && !(nondeterministic_parser && conflrow[k]))
      actrow[k] = 0;
}

// The action row of S in actrow and conflrow, its conflict lists; returns
// its default reduction, or null.
rule *
action_row (state const *s)
{
  std::fill (actrow.begin (), actrow.end (), 0);
  std::fill (conflrow.begin (), conflrow.end (), 0u);
  bool shifts_error;
  bool conflicted = actrow_fill (s, &shifts_error);
  for (int i = 0; i < s->errs->num; ++i)
    actrow[s->errs->symbols[i]->number] = ACTION_NUMBER_MINIMUM;

  rule *default_reduction = nullptr;
  bool may_default = !shifts_error
                     && (default_reduction_most || s->consistent);
  if (s->reductions->num >= 1 && may_default)
    default_reduction = s->consistent ? s->reductions->rules[0]
                                      : most_used_reduction (s);
  if (default_reduction)
    actrow_fold_default (s, default_reduction);
  else
    // The default action is already a syntax error.
    for (int i = 0; i < s->errs->num; ++i)
      actrow[s->errs->symbols[i]->number] = 0;

  if (conflicted && nondeterministic_parser)
    conflict_lists_build (s);
  return default_reduction;
}

// Keep the non-zero entries of actrow as the vector of state S.
void
save_row (state_number s)
{
  for (symbol_number i = 0; i < ntokens; ++i)
    if (actrow[i] != 0)
      {
        froms[s].push_back (i);
        tos[s].push_back (actrow[i]);
        if (nondeterministic_parser)
          conflict_tos[s].push_back (conflrow[i]);
      }
  tally[s] = froms[s].size ();
  if (tally[s])
    width[s] = froms[s].back () - froms[s].front () + 1;
}

// The rules that the row of a deterministic parser reduces are useful.
void
mark_useful (rule *default_reduction)
{
  for (symbol_number i = 0; i < ntokens; ++i)
    if (actrow[i] < 0 && actrow[i] != ACTION_NUMBER_MINIMUM)
      rules[-1 - actrow[i]].useful = true;
  if (default_reduction)
    default_reduction->useful = true;
}

void
token_actions ()
{
  yydefact = XCALLOC<rule_number> (nstates);
  actrow.assign (ntokens, 0);
  conflrow.assign (ntokens, 0);
  int c = nondeterministic_parser ? conflicts_total_count () : 0;
  conflict_list = XCALLOC<unsigned> (1 + 2 * size_t (c));
  conflict_list_free = 2 * c;
  conflict_list_cnt = 1;

  if (!nondeterministic_parser)
    for (rule_number r = 0; r < nrules; ++r)
      rules[r].useful = false;

  for (state_number i = 0; i < nstates; ++i)
    {
      rule *default_reduction = action_row (states[i]);
      yydefact[i] = default_reduction ? default_reduction->number + 1 : 0;
      save_row (i);
      if (!nondeterministic_parser)
        mark_useful (default_reduction);
    }
  std::vector<action_number> ().swap (actrow);
  std::vector<unsigned> ().swap (conflrow);
}

// The target of most gotos on SYM, the lowest state on a tie; -1 when SYM
// has no goto.  STATE_COUNT is all 0, and is left so.
state_number
default_goto (symbol_number sym, std::vector<size_t> &state_count)
{
  goto_number begin = goto_map[sym - ntokens];
  goto_number end = goto_map[sym - ntokens + 1];
  state_number res = -1;
  if (begin == end)
    return res;
  for (goto_number i = begin; i < end; ++i)
    ++state_count[to_state[i]];
  size_t max = 0;
  for (goto_number i = begin; i < end; ++i)
    {
      state_number s = to_state[i];
      if (state_count[s] > max || (state_count[s] == max && s < res))
        max = state_count[s], res = s;
    }
  for (goto_number i = begin; i < end; ++i)
    state_count[to_state[i]] = 0;
  return res;
}

// Keep the gotos on SYM that do not lead to DEFAULT_STATE as its column.
void
save_column (symbol_number sym, state_number default_state)
{
  vector_number symno = sym - ntokens + nstates;
  for (goto_number i = goto_map[sym - ntokens];
       i < goto_map[sym - ntokens + 1]; ++i)
    if (to_state[i] != default_state)
      {
        froms[symno].push_back (from_state[i]);
        tos[symno].push_back (to_state[i]);
      }
  tally[symno] = froms[symno].size ();
  if (tally[symno])
    width[symno] = froms[symno].back () - froms[symno].front () + 1;
}

void
goto_actions ()
{
  yydefgoto = XNMALLOC<state_number> (nvars);
  std::vector<size_t> state_count (nstates, 0);
  for (symbol_number i = ntokens; i < nsyms; ++i)
    {
      state_number default_state = default_goto (i, state_count);
      save_column (i, default_state);
      yydefgoto[i - ntokens] = default_state;
    }
}

// The non-empty vectors, wide and dense ones first; equal ones in vector
// order, so that state rows come before goto columns.
void
sort_actions ()
{
  order.clear ();
  for (vector_number i = 0; i < nvectors; ++i)
    if (tally[i] > 0)
      order.push_back (i);
  std::stable_sort (order.begin (), order.end (),
                    [] (vector_number a, vector_number b) {
                      return width[a] != width[b] ? width[a] > width[b]
                                                  : tally[a] > tally[b];
                    });
}

// Hashing and equality of vectors by their entries.
struct row_hash
{
  size_t operator() (vector_number v) const
  {
    size_t res = tally[v];
    for (size_t k = 0; k < tally[v]; ++k)
      res = (res * 31 + size_t (froms[v][k])) * 31 + size_t (tos[v][k]);
    return res;
  }
};

struct row_equal
{
  bool operator() (vector_number a, vector_number b) const
  {
    return froms[a] == froms[b] && tos[a] == tos[b];
  }
};

// The packed state rows without conflict lists, by their entries.  Equal
// rows have equal widths and tallies, which the packing order keeps
// together, and share one base, so finding any earlier equal row is
// finding the nearest.
std::unordered_set<vector_number, row_hash, row_equal> shareable_rows;

// Hashing and equality of vectors by their keys.
struct keys_hash
{
  size_t operator() (vector_number v) const
  {
    size_t res = tally[v];
    for (size_t k = 0; k < tally[v]; ++k)
      res = res * 31 + size_t (froms[v][k]);
    return res;
  }
};

struct keys_equal
{
  bool operator() (vector_number a, vector_number b) const
  {
    return froms[a] == froms[b];
  }
};

// By the keys of a packed vector, the last base given to a vector with
// these keys.
std::unordered_map<vector_number, base_number, keys_hash, keys_equal>
  last_bases;

bool
has_conflict_list (vector_number v)
{
  for (unsigned c : conflict_tos[v])
    if (c)
      return true;
  return false;
}

// An earlier state row with the same entries as the vector at position I,
// or -1.  Only state rows without conflict lists share.
vector_number
matching_state (size_t i)
{
  vector_number v = order[i];
  if (v >= nstates || has_conflict_list (v))
    return -1;
  auto found = shareable_rows.insert (v);
  return found.second ? -1 : *found.first;
}

// Whether the entries FROM fit at base RES: their slots in order, each
// growing the table when it lies beyond, then the base.
bool
fits (base_number res, std::vector<base_number> const &from)
{
  for (base_number key : from)
    {
      int loc = res + key;
      if (loc >= table_size)
        table_grow (loc);
      if (table[loc] != 0)
        return false;
    }
  return !bit_test (used_bases, size_t (res + base_offset));
}

// The first of the 64 bases from RES at which FROM fits, or -1 when none
// does; every slot they look at lies inside the table.
int
first_fit_of_64 (base_number res, std::vector<base_number> const &from)
{
  uint64_t busy = bits_from (used_bases, size_t (res + base_offset));
  for (base_number key : from)
    {
      busy |= bits_from (used_slots, size_t (res + key));
      if (busy == ~uint64_t (0))
        return -1;
    }
  return __builtin_ctzll (~busy);
}

// The first base from RES whose slot for KEY is free: every base skipped
// has that slot used, so no vector with KEY fits there.  Bits past the end
// read as 0, and the bit of slot table_size exists.
base_number
skip_used_slot (base_number res, base_number key)
{
  size_t i = size_t (res + key);
  size_t w = i / 64;
  uint64_t below = (uint64_t (1) << (i % 64)) - 1;
  uint64_t word = w < used_slots.size () ? used_slots[w] | below : 0;
  while (word == ~uint64_t (0))
    word = ++w < used_slots.size () ? used_slots[w] : 0;
  return base_number (w * 64 + __builtin_ctzll (~word)) - key;
}

// The ranked tokens: the 64 (or ntokens) that the most state rows hold,
// the lower token first on a tie.
void
token_ranks_compute ()
{
  std::vector<size_t> count (ntokens, 0);
  for (vector_number v = 0; v < nstates; ++v)
    for (base_number key : froms[v])
      ++count[key];
  std::vector<symbol_number> tokens (ntokens);
  for (symbol_number i = 0; i < ntokens; ++i)
    tokens[i] = i;
  std::stable_sort (tokens.begin (), tokens.end (),
                    [&] (symbol_number a, symbol_number b) {
                      return count[a] > count[b];
                    });
  token_rank.assign (ntokens, -1);
  for (size_t r = 0; r < tokens.size () && r < 64; ++r)
    token_rank[tokens[r]] = int (r);
}

// The keys of vector V, ranked first.
void
search_keys_set (vector_number v, search_keys *q)
{
  std::vector<base_number> const &from = froms[v];
  q->keys.clear ();
  q->ranks = 0;
  if (v < nstates)
    for (base_number key : from)
      if (token_rank[key] >= 0)
        {
          q->keys.push_back (key);
          q->ranks |= uint64_t (1) << token_rank[key];
        }
  std::sort (q->keys.begin (), q->keys.end (),
             [] (base_number a, base_number b) {
               return token_rank[a] < token_rank[b];
             });
  q->nranked = q->keys.size ();
  for (base_number key : from)
    if (!(v < nstates && token_rank[key] >= 0))
      q->keys.push_back (key);
}

// A certificate of C within the ranked keys of Q in *KEYS, or false: of
// those, one that adds the fewest keys to IN_UNION, the first on a tie,
// so that the union of the certificates that a walk uses, which the group
// gets, serves as many rows as it can.
template <int cert_max> bool
cert_find (certs_of<cert_max> const &c, search_keys const &q, uint64_t *keys,
           uint64_t in_union = ~uint64_t (0))
{
  bool found = false;
  int added = 65;
  for (int j = 0; j < c.count && added; ++j)
    if (!(c.keys[j] & ~q.ranks))
      {
        int n = __builtin_popcountll (c.keys[j] & ~in_union);
        if (n < added)
          {
            added = n;
            *keys = c.keys[j];
            found = true;
          }
      }
  return found;
}

// C gets the certificate KEYS, in the place of its oldest one when it
// has no room: a certificate states a fact that stays true, so that
// forgetting one loses nothing but time.
template <int cert_max> void
cert_add (certs_of<cert_max> &c, uint64_t keys)
{
  if (c.count < cert_max)
    c.keys[c.count++] = keys;
  else
    {
      c.keys[c.oldest] = keys;
      c.oldest = (c.oldest + 1) % cert_max;
    }
}

// A certificate for block B out of the first N ranked keys of Q, which
// make every base fail: without the keys, from the least ranked, that it
// does not need.
uint64_t
cert_shorten (size_t b, search_keys const &q, size_t n)
{
  base_number first = base_number (b * 64) - base_offset;
  uint64_t kept = n == 64 ? ~uint64_t (0) : (uint64_t (1) << n) - 1;
  for (size_t drop = n; drop-- > 0;)
    {
      uint64_t busy = used_bases[b];
      for (size_t k = 0; k < n; ++k)
        if (kept >> k & 1 && k != drop)
          busy |= bits_from (used_slots, size_t (first + q.keys[k]));
      if (busy == ~uint64_t (0))
        kept &= ~(uint64_t (1) << drop);
    }
  uint64_t res = 0;
  for (size_t k = 0; k < n; ++k)
    if (kept >> k & 1)
      res |= uint64_t (1) << token_rank[q.keys[k]];
  return res;
}

// The bases of block B that fail for Q, as bits.  When they all do
// through ranked keys, *CERT is a certificate within them that the block
// now has, and *CERTIFIED is true.
uint64_t
block_busy (size_t b, search_keys const &q, uint64_t *cert, bool *certified)
{
  uint64_t busy = used_bases[b];
  base_number first = base_number (b * 64) - base_offset;
  *certified = false;
  for (size_t k = 0; k < q.keys.size () && busy != ~uint64_t (0); ++k)
    {
      busy |= bits_from (used_slots, size_t (first + q.keys[k]));
      if (busy == ~uint64_t (0) && k < q.nranked)
        {
          *cert = cert_shorten (b, q, k + 1);
          cert_add (cert_blocks[b], *cert);
          *certified = true;
        }
    }
  return busy;
}

// The certificates that a group of 4096 blocks collects from its groups of
// 64 blocks during one search: their union, and how many of them were
// certified (negative when one was not).
struct group2_tally
{
  std::atomic<int> certified{0};
  std::atomic<uint64_t> keys{0};
};

// The groups of 64 blocks of a long search, shared out between threads.
// Each group is searched by one thread, which alone reads and writes the
// certificates of its blocks and of the group; a group of 4096 blocks
// gets its certificate from the thread that completes its tally.  The
// slot and base bit maps do not change while the threads search, and
// claiming the groups in order makes the lowest fit found, once every
// claimed group is done, the first fit.
struct group_search
{
  search_keys const *q = nullptr;
  // The groups of 64 blocks to search, from next to end.
  size_t next = 0;
  size_t end = 0;
  size_t first_group2 = 0;
  std::vector<group2_tally> tallies;
  std::atomic<base_number> best{BASE_MAXIMUM};
  // The next stripe to claim, counted from the stripe of the first group.
  std::atomic<size_t> stripe{0};
};

// Groups of 64 blocks are claimed a stripe at a time, which never spans
// two groups of 4096 blocks.
constexpr size_t stripe_groups = 8;

// Whether group G of 64 blocks can hold a base below the best fit found.
bool
group_wanted (group_search const &gs, size_t g)
{
  return base_number (g * 64 * 64) - base_offset
         <= gs.best.load (std::memory_order_relaxed);
}

// N groups of 64 blocks of the group of 4096 blocks G2 were certified
// within KEYS, or one was not (N negative).
void
group2_count (group_search &gs, size_t g2, int n, uint64_t keys)
{
  group2_tally &t = gs.tallies[g2 - gs.first_group2];
  t.keys.fetch_or (keys, std::memory_order_relaxed);
  if (t.certified.fetch_add (n, std::memory_order_acq_rel) + n == 64)
    cert_add (cert_groups2[g2], t.keys.load (std::memory_order_acquire));
}

// Search group G of 64 blocks for GS: whether it is certified, within
// the keys added to *KEYS.
bool
group_search_one (group_search &gs, size_t g, uint64_t *keys)
{
  search_keys const &q = *gs.q;
  uint64_t cert = 0;
  if (cert_find (cert_groups[g], q, &cert))
    {
      *keys |= cert;
      return true;
    }
  uint64_t union1 = 0;
  bool all1 = true;
  for (size_t b = g * 64; b < g * 64 + 64; ++b)
    {
      bool certified = cert_find (cert_blocks[b], q, &cert, union1);
      if (!certified)
        {
          uint64_t busy = block_busy (b, q, &cert, &certified);
          if (busy != ~uint64_t (0))
            {
              base_number fit = base_number (b * 64) - base_offset
                                + __builtin_ctzll (~busy);
              base_number best = gs.best.load (std::memory_order_relaxed);
              while (fit < best && !gs.best.compare_exchange_weak (best, fit))
                continue;
              return false;
            }
        }
      union1 |= cert;
      all1 &= certified;
    }
  if (all1)
    cert_add (cert_groups[g], union1);
  *keys |= union1;
  return all1;
}

// Search the stripes of groups that GS hands out, skipping the groups of
// 4096 blocks that a certificate covers.
void
group_search_work (group_search &gs)
{
  size_t first = gs.next / stripe_groups;
  for (;;)
    {
      size_t s = first + gs.stripe.fetch_add (1, std::memory_order_relaxed);
      size_t g = std::max (s * stripe_groups, gs.next);
      size_t end = std::min ((s + 1) * stripe_groups, gs.end);
      if (g >= end || !group_wanted (gs, g))
        return;
      uint64_t cert;
      if ((g / 64 + 1) * 64 <= gs.end
          && cert_find (cert_groups2[g / 64], *gs.q, &cert))
        continue;
      uint64_t keys = 0;
      int certified = 0;
      size_t from = g;
      for (; g < end && group_wanted (gs, g); ++g)
        certified += group_search_one (gs, g, &keys) ? 1 : -64;
      if (g > from)
        group2_count (gs, from / 64, certified, keys);
    }
}

// Threads that join the coordinator on long searches.  Between searches
// they wait a little while awake, since searches come close together, and
// then sleep; the coordinator hands out one search at a time, works on it
// too and waits until every thread is done with it.
struct search_pool
{
  std::vector<std::thread> threads;
  std::mutex m;
  std::condition_variable wake;
  int sleepers = 0;
  group_search *job = nullptr;
  std::atomic<unsigned> generation{0};
  std::atomic<int> running{0};
  std::atomic<bool> quit{false};

  explicit search_pool (int n)
  {
    for (int i = 0; i < n; ++i)
      threads.emplace_back ([this] { serve (); });
  }

  ~search_pool ()
  {
    {
      std::lock_guard<std::mutex> lock (m);
      quit.store (true);
    }
    wake.notify_all ();
    for (std::thread &t : threads)
      t.join ();
  }

  // Whether a search after SEEN has come, or the pool is closing.
  bool called (unsigned seen) const
  {
    return generation.load (std::memory_order_acquire) != seen
           || quit.load (std::memory_order_acquire);
  }

  void serve ()
  {
    unsigned seen = 0;
    for (;;)
      {
        auto until = std::chrono::steady_clock::now ()
                     + std::chrono::microseconds (200);
        for (unsigned spin = 1; !called (seen); ++spin)
          if (spin % 64 == 0)
            {
              if (std::chrono::steady_clock::now () < until)
                std::this_thread::yield ();
              else
                {
                  std::unique_lock<std::mutex> lock (m);
                  ++sleepers;
                  wake.wait (lock, [&] { return called (seen); });
                  --sleepers;
                }
            }
        if (quit.load ())
          return;
        seen = generation.load (std::memory_order_acquire);
        group_search_work (*job);
        running.fetch_sub (1, std::memory_order_acq_rel);
      }
  }

  void run (group_search &gs)
  {
    job = &gs;
    running.store (int (threads.size ()), std::memory_order_relaxed);
    generation.fetch_add (1, std::memory_order_acq_rel);
    {
      std::lock_guard<std::mutex> lock (m);
      if (sleepers)
        wake.notify_all ();
    }
    group_search_work (gs);
    // A thread that the system has put aside gets the processor back.
    for (unsigned spin = 1; running.load (std::memory_order_acquire) != 0;
         ++spin)
      if (spin % 64 == 0)
        std::this_thread::yield ();
  }
};

std::unique_ptr<search_pool> pool;
// The search that the pool works on.
group_search shared_search;

// The number of threads besides the coordinator for long searches.
int search_helpers = 0;

// The number of processors that this process may run on.
int
processors ()
{
#ifdef CPU_COUNT
  cpu_set_t set;
  if (sched_getaffinity (0, sizeof set, &set) == 0)
    return CPU_COUNT (&set);
#endif
  return int (std::thread::hardware_concurrency ());
}

// The first fit of Q in the groups of 64 blocks from G to END, the first of
// them being in a group of 4096 blocks whose earlier blocks were all
// certified within UNION2 when ALL2; BASE_MAXIMUM when there is none.
base_number
first_fit_in_groups (search_keys const &q, size_t g, size_t end,
                     uint64_t union2, bool all2)
{
  group_search &gs = shared_search;
  gs.q = &q;
  gs.next = g;
  gs.end = end;
  gs.first_group2 = g / 64;
  size_t ntallies = (end + 63) / 64 - g / 64;
  if (gs.tallies.size () < ntallies)
    gs.tallies = std::vector<group2_tally> (ntallies);
  for (size_t i = 0; i < ntallies; ++i)
    {
      gs.tallies[i].certified.store (0, std::memory_order_relaxed);
      gs.tallies[i].keys.store (0, std::memory_order_relaxed);
    }
  if (g % 64)
    {
      gs.tallies[0].certified.store (all2 ? int (g % 64) : INT_MIN / 2,
                                     std::memory_order_relaxed);
      gs.tallies[0].keys.store (union2, std::memory_order_relaxed);
    }
  gs.best.store (BASE_MAXIMUM, std::memory_order_relaxed);
  gs.stripe.store (0, std::memory_order_relaxed);
  if (!pool)
    pool.reset (new search_pool (search_helpers));
  pool->run (gs);
  return gs.best.load (std::memory_order_relaxed);
}

// The first base from RES at which the vector of Q, whose last key is
// LAST, fits, while the slots of the 64 bases of a block lie inside the
// table; else the base from which the search must go on, in *NEXT, and -1.
// The first 64 bases are tried at once from RES, then whole blocks; a
// search that has walked tables_search_alone blocks alone shares the
// groups of 64 blocks that lie inside the table out to other threads.
int
first_fit_in_blocks (base_number res, base_number last,
                     std::vector<base_number> const &from,
                     search_keys const &q, base_number *next)
{
  int k = first_fit_of_64 (res, from);
  if (k >= 0)
    return k;
  size_t b = size_t (res + 64 + base_offset) / 64;
  // Whether the blocks B to B + N - 1 lie inside the table.
  auto inside = [&] (size_t n) {
    return base_number ((b + n) * 64) - base_offset + last < table_size;
  };
  // The unions of the certificates used in the current group of 64 and
  // 4096 blocks, and whether every block of it so far had one.
  uint64_t union1 = 0, union2 = 0;
  bool all1 = false, all2 = false;
  int alone = 0;
  while (inside (1))
    {
      uint64_t cert = 0;
      if (b % 64 == 0 && alone >= tables_search_alone
          && search_helpers > 0)
        {
          // The groups of 64 blocks that lie wholly inside.
          size_t end = (size_t (table_size - last + base_offset) - 1) / 64 / 64;
          if (b / 64 < end)
            {
              base_number fit = first_fit_in_groups (q, b / 64, end,
                                                     union2, all2);
              if (fit != BASE_MAXIMUM)
                return fit - res;
              b = end * 64;
              all2 = false;
              alone = 0;
              continue;
            }
        }
      ++alone;
      if (b % 4096 == 0)
        {
          union2 = 0, all2 = true;
          if (inside (4096) && cert_find (cert_groups2[b / 4096], q, &cert))
            {
              b += 4096;
              continue;
            }
        }
      if (b % 64 == 0)
        {
          union1 = 0, all1 = true;
          if (inside (64) && cert_find (cert_groups[b / 64], q, &cert))
            {
              union2 |= cert;
              b += 64;
              if (b % 4096 == 0 && all2)
                cert_add (cert_groups2[(b - 1) / 4096], union2);
              continue;
            }
        }
      bool certified = cert_find (cert_blocks[b], q, &cert, union1);
      if (!certified)
        {
          uint64_t busy = block_busy (b, q, &cert, &certified);
          if (busy != ~uint64_t (0))
            return base_number (b * 64) - base_offset
                   + __builtin_ctzll (~busy) - res;
        }
      union1 |= cert;
      all1 &= certified;
      ++b;
      if (b % 64 == 0)
        {
          if (all1)
            cert_add (cert_groups[(b - 1) / 64], union1);
          union2 |= union1;
          all2 &= all1;
        }
      if (b % 4096 == 0 && all2)
        cert_add (cert_groups2[(b - 1) / 4096], union2);
    }
  *next = base_number (b * 64) - base_offset;
  return -1;
}

// First fit from lowzero: the base of vector V, whose entries are written
// into table, conflict_table and check.  While the slots of 64 bases lie
// inside the table they are tried at once, with the same outcome as one
// by one; near the end, where a slot can grow the table, one at a time.
base_number
pack_vector (vector_number v)
{
  std::vector<base_number> const &from = froms[v];
  std::vector<base_number> const &to = tos[v];
  std::vector<unsigned> const &conflict_to = conflict_tos[v];
  aver (tally[v] != 0);
  search_keys_set (v, &query);
  base_number res = lowzero - from[0];
  // Every base up to the last one given to a vector with the same keys
  // fails: its slots were used by that vector or before.
  auto last_base = last_bases.emplace (v, BASE_MINIMUM).first;
  if (last_base->second != BASE_MINIMUM)
    res = std::max (res, last_base->second + 1);
  for (;; ++res)
    {
      res = skip_used_slot (res, from[0]);
      aver (res < table_size);
      if (res + from.back () + 63 < table_size)
        {
          base_number next;
          int k = first_fit_in_blocks (res, from.back (), from, query,
                                       &next);
          if (k >= 0)
            {
              res += k;
              break;
            }
          res = next - 1;
        }
      else if (fits (res, from))
        break;
    }

  for (size_t k = 0; k < tally[v]; ++k)
    {
      int loc = res + from[k];
      table[loc] = to[k];
      if (!conflict_to.empty ())
        conflict_table[loc] = conflict_to[k];
      check[loc] = from[k];
      bit_set (used_slots, size_t (loc));
      high = std::max (high, loc);
    }
  bit_set (used_bases, size_t (res + base_offset));
  last_base->second = res;
  while (table[lowzero] != 0)
    if (++lowzero >= table_size)
      table_grow (lowzero);
  return res;
}

// One less than the smallest of 0 and the entries of TAB other than NINF,
// which it then replaces.
base_number
table_ninf_remap (base_number *tab, int size, base_number ninf)
{
  base_number res = 0;
  for (int i = 0; i < size; ++i)
    if (tab[i] < res && tab[i] != ninf)
      res = tab[i];
  --res;
  for (int i = 0; i < size; ++i)
    if (tab[i] == ninf)
      tab[i] = res;
  return res;
}

void
pack_table ()
{
  base = XNMALLOC<base_number> (nvectors);
  std::fill (base, base + nvectors, BASE_MINIMUM);
  pos.assign (order.size (), 0);
  table = XCALLOC<base_number> (table_size);
  conflict_table = XCALLOC<unsigned> (table_size);
  check = XNMALLOC<base_number> (table_size);
  std::fill (check, check + table_size, -1);
  base_offset = std::max (ntokens, int (nstates));
  used_slots.clear ();
  used_bases.clear ();
  cert_blocks.clear ();
  cert_groups.clear ();
  cert_groups2.clear ();
  used_bits_resize (table_size);
  token_ranks_compute ();
  search_helpers = tables_search_workers >= 0
                     ? tables_search_workers
                     : std::min (processors (), 8);
  search_helpers = std::max (search_helpers, 1) - 1;
  lowzero = 0;
  high = 0;

  for (size_t i = 0; i < order.size (); ++i)
    {
      vector_number s = matching_state (i);
      base_number place = s < 0 ? pack_vector (order[i]) : base[s];
      pos[i] = place;
      base[order[i]] = place;
    }

  base_ninf = table_ninf_remap (base, nvectors, BASE_MINIMUM);
  table_ninf = table_ninf_remap (table, high + 1, ACTION_NUMBER_MINIMUM);
  std::vector<base_number> ().swap (pos);
  std::vector<uint64_t> ().swap (used_slots);
  std::vector<uint64_t> ().swap (used_bases);
  std::vector<block_certs> ().swap (cert_blocks);
  std::vector<group_certs> ().swap (cert_groups);
  std::vector<group_certs> ().swap (cert_groups2);
  std::vector<int> ().swap (token_rank);
  std::vector<base_number> ().swap (query.keys);
  shareable_rows.clear ();
  last_bases.clear ();
  pool.reset ();
  std::vector<group2_tally> ().swap (shared_search.tallies);
}

void
working_storage_free ()
{
  std::vector<vector_number> ().swap (order);
  std::vector<size_t> ().swap (tally);
  std::vector<base_number> ().swap (width);
  std::vector<std::vector<base_number>> ().swap (froms);
  std::vector<std::vector<base_number>> ().swap (tos);
  std::vector<std::vector<unsigned>> ().swap (conflict_tos);
}
} // namespace

void
tables_generate ()
{
  char *default_reductions = muscle_percent_define_get ("lr.default-reduction");
  default_reduction_most = STREQ (default_reductions, "most");
  free (default_reductions);

  nvectors = state_number_as_int (nstates) + nvars;
  froms.assign (nvectors, {});
  tos.assign (nvectors, {});
  conflict_tos.assign (nvectors, {});
  tally.assign (nvectors, 0);
  width.assign (nvectors, 0);

  token_actions ();
  goto_actions ();

  lalr_goto_maps_free ();

  sort_actions ();
  pack_table ();
  working_storage_free ();
}

void
tables_free ()
{
  free (base);
  free (conflict_table);
  free (conflict_list);
  free (table);
  free (check);
  free (yydefgoto);
  free (yydefact);
  base = table = check = nullptr;
  conflict_table = conflict_list = nullptr;
  yydefgoto = nullptr;
  yydefact = nullptr;
  nvectors = high = 0;
  conflict_list_cnt = 0;
  base_ninf = table_ninf = 0;
  table_size = initial_table_size;
}
