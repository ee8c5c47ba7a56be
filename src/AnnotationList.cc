// Annotation lists: the annotations of each conflict of an LR(0) state,
// their predecessor annotations, the sorted insertion that drops
// duplicates, the look-ahead filter, the dominant contribution and the
// "ielr" trace.
#include "AnnotationList.hh"

#include <vector>

#include "ielr.hh"
#include "lalr.hh"
#include "obstack-finish.hh"
#include "system.hh"

// Works out, for each conflicted token of a state, which kernel items decide whether each
// competing action is present, and carries that knowledge back to the predecessor states.
// AnnotationList__compute_from_inadequacies builds an annotation per conflict, drops it when
// splitting the state could not change the winner, and otherwise files it and walks the
// predecessors. Annotations and their sets share one obstack and are given back in stack order, so
// nothing that must last may be allocated above an annotation that can still be rejected.
// Throughout, a null contribution means that the action is present whatever the look-aheads are.
#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

namespace
{
// What the annotation of one state reads and writes besides the state.
struct annotation_context
{
  bitsetv follow_kernel_items;
  bitsetv always_follows;
  state ***predecessors;
  bitset **item_lookahead_sets;
  // Indexed by state number, in step with annotation_counts: filing an annotation in a list goes
  // with adding one to the same state's count.
  AnnotationList **annotation_lists;
  AnnotationIndex *annotation_counts;
  struct obstack *obstackp;
};

AnnotationList *
AnnotationList__alloc_on_obstack (ContributionIndex contribution_count,
                                  struct obstack *obstackp)
{
  // One block holds the header and a slot for each contribution. The slots start uninitialised, so
  // the caller must fill each of them before the annotation is compared or evaluated.
  size_t size = sizeof (AnnotationList)
                + size_t (contribution_count) * sizeof (Sbitset);
  AnnotationList *res
    = static_cast<AnnotationList *> (obstack_alloc (obstackp, size));
  res->next = nullptr;
  res->inadequacyNode = nullptr;
  return res;
}

bool
AnnotationList__isContributionAlways (AnnotationList const *self,
                                      ContributionIndex ci)
{
  aver (0 <= ci && ci < self->inadequacyNode->contributionCount);
  // Null stands for "always"; a set without items is a different thing, a contribution that is
  // never made.
  return !self->contributions[ci];
}

symbol_number
contribution_token (AnnotationList const *self, ContributionIndex ci)
{
  return InadequacyList__getContributionToken (self->inadequacyNode, ci)
    ->number;
}

// The order of two annotations of one state: negative when SELF comes
// first (larger inadequacy id; then, at the first contribution that
// differs, an always-contribution before a set, and the set that lacks an
// item before the one that has it), 0 when they are equal.
int
annotation_cmp (AnnotationList const *self, AnnotationList const *other,
                size_t nitems)
{
  if (self->inadequacyNode->id != other->inadequacyNode->id)
    return self->inadequacyNode->id > other->inadequacyNode->id ? -1 : 1;
  for (ContributionIndex ci = 0;
       ci < self->inadequacyNode->contributionCount; ++ci)
    {
      bool self_always = AnnotationList__isContributionAlways (self, ci);
      bool other_always = AnnotationList__isContributionAlways (other, ci);
      if (self_always != other_always)
        return self_always ? -1 : 1;
      if (self_always)
        continue;
      // With item 0 only in OTHER and item 1 only in SELF, item 0 decides and SELF comes first.
      // Any fixed order would do for sorting, but 0 must mean full equality because insertion
      // drops such an annotation.
      for (size_t item = 0; item < nitems; ++item)
        {
          bool in_self = Sbitset__test (self->contributions[ci], item);
          bool in_other = Sbitset__test (other->contributions[ci], item);
          if (in_self != in_other)
            return in_self ? 1 : -1;
        }
    }
  return 0;
}

// Insert SELF into the sorted *LIST; false, leaving the list alone, when
// an equal annotation is there already.
bool
AnnotationList__insertInto (AnnotationList *self, AnnotationList **list,
                            size_t nitems)
{
  // NODE points at the link to change, not at an element, so insertion at the head, in the middle
  // and at the end of the list is the same two assignments.
  AnnotationList **node = list;
  for (; *node; node = &(*node)->next)
    {
      int cmp = annotation_cmp (self, *node, nitems);
      if (cmp == 0)
        return false;
      if (cmp < 0)
        break;
    }
  self->next = *node;
  *node = self;
  return true;
}

// The tokens that TRANS shifts; a new set.
bitset
AnnotationList__compute_shift_tokens (transitions *trans)
{
  bitset res = bitset_create (ntokens, BITSET_ATTR_FIXED);
  FOR_EACH_SHIFT (trans, i)
    bitset_set (res, TRANSITION_SYMBOL (trans, i));
  return res;
}

// The tokens on which two of the shift and the reductions REDS meet; a
// new set.
bitset
AnnotationList__compute_conflicted_tokens (bitset shift_tokens,
                                           reductions *reds)
{
  bitset res = bitset_create (ntokens, BITSET_ATTR_FIXED);
  bitset seen = bitset_create (ntokens, BITSET_ATTR_FIXED);
  bitset tmp = bitset_create (ntokens, BITSET_ATTR_FIXED);
  // Seeding with the shifts makes the first reduction clash with them. For shifts {a} and
  // look-aheads {a,b} then {b,c}, the first pass finds {a}, the second finds {b}, and the result
  // is {a,b}.
  bitset_copy (seen, shift_tokens);
  for (int i = 0; i < reds->num; ++i)
    {
      // Reductions must come in ascending rule order: contribution indexes follow it, and
      // rr_dominant_contribution takes the first index as the lowest rule.
      aver (i == 0 || reds->rules[i-1] < reds->rules[i]);
      bitset_and (tmp, seen, reds->lookahead_tokens[i]);
      bitset_or (res, res, tmp);
      bitset_or (seen, seen, reds->lookahead_tokens[i]);
    }
  bitset_free (tmp);
  bitset_free (seen);
  return res;
}

// The contribution for TOKEN of THE_RULE's left-hand side in S, as for a
// reduction of an empty rule: true for an always-contribution; else
// *ITEMS becomes a new set, on the obstack, of the kernel items whose
// look-aheads flow into the goto on the left-hand side and hold TOKEN.
bool
AnnotationList__compute_lhs_contributions (state *s, rule const *the_rule,
                                           symbol_number token,
                                           annotation_context const &ctx,
                                           Sbitset *items)
{
  goto_number lhs_goto = map_goto (s->number, the_rule->lhs->number);
  // *ITEMS is left untouched on this path, so the caller must neither read it nor free it.
  if (bitset_test (ctx.always_follows[lhs_goto], token))
    return true;
  *items = Sbitset__new_on_obstack (s->nitems, ctx.obstackp);
  bitset_iterator iter;
  bitset_bindex item;
  BITSET_FOR_EACH (iter, ctx.follow_kernel_items[lhs_goto], item, 0)
    if (ielr_item_has_lookahead (s, 0, item, token, ctx.predecessors,
                                 ctx.item_lookahead_sets))
      Sbitset__set (*items, item);
  return false;
}

// Contribution CI of SELF (on S) restated over the kernel items of its
// predecessor P: null when it is, or becomes, an always-contribution.
Sbitset
predecessor_contribution (AnnotationList const *self, state const *s,
                          state *p, ContributionIndex ci,
                          annotation_context const &ctx)
{
  if (AnnotationList__isContributionAlways (self, ci))
    return nullptr;
  symbol_number token = contribution_token (self, ci);
  // Allocated before any temporary set, so that each temporary above it can be released while this
  // result stays.
  Sbitset res = Sbitset__new_on_obstack (p->nitems, ctx.obstackp);
  size_t predecessor_item = 0;
  SBITSET__FOR_EACH (self->contributions[ci], s->nitems, self_item)
    {
      item_number item = s->items[self_item];
      // The item is a position in ritem. The code below steps back to item - 1, so an item with
      // nothing before it must not get here.
      aver (item > 1);
      // With the dot just past the first symbol, the predecessor holds no kernel item for this
      // rule. The item came from closure there, and its look-aheads are those that follow the goto
      // on the left-hand side.
      if (item_after_first_symbol (item))
        {
          Sbitset items;
          if (AnnotationList__compute_lhs_contributions (p, item_rule (item),
                                                         token, ctx, &items))
            {
              // A single always-contribution makes the whole union one, so the partial set is
              // dropped.
              obstack_free (ctx.obstackp, res);
              return nullptr;
            }
          Sbitset__or (res, items, p->nitems);
          obstack_free (ctx.obstackp, items);
        }
      else
        {
          // The dot stood one place to the left in the predecessor, hence item - 1. The index is
          // not reset between items, which works only while both kernels list their items in the
          // same ascending order.
          for (;; ++predecessor_item)
            {
              aver (predecessor_item != p->nitems);
              if (p->items[predecessor_item] == item - 1)
                break;
            }
          // The item is recorded only if the token can reach it in the predecessor, so the result
          // may end up empty without being null.
          if (ielr_item_has_lookahead (p, 0, predecessor_item, token,
                                       ctx.predecessors,
                                       ctx.item_lookahead_sets))
            Sbitset__set (res, predecessor_item);
        }
    }
  return res;
}

// Accepts a null array and null entries, since predecessor_annotation creates both only when an
// item needs them.
void
lookaheads_free (bitset *lookaheads, size_t nitems)
{
  if (!lookaheads)
    return;
  for (size_t i = 0; i < nitems; ++i)
    if (lookaheads[i])
      bitset_free (lookaheads[i]);
  free (lookaheads);
}

// SELF (on S) restated for its predecessor P and inserted into P's list:
// the new annotation, or null when it was given back (it cannot depend on
// look-aheads, its decision is fixed, or P has it already).
AnnotationList *
predecessor_annotation (AnnotationList const *self, state const *s, state *p,
                        annotation_context const &ctx)
{
  ContributionIndex count = self->inadequacyNode->contributionCount;
  AnnotationList *res = AnnotationList__alloc_on_obstack (count, ctx.obstackp);
  res->inadequacyNode = self->inadequacyNode;
  bool potential_contribution = false;
  bitset *lookaheads = nullptr;
  for (ContributionIndex ci = 0; ci < count; ++ci)
    {
      res->contributions[ci] = predecessor_contribution (self, s, p, ci, ctx);
      if (!res->contributions[ci])
        continue;
      // An empty set runs no pass here. If that holds for all contributions, or they are null,
      // potential_contribution stays false and the annotation is dropped.
      SBITSET__FOR_EACH (res->contributions[ci], p->nitems, item)
        {
          potential_contribution = true;
          if (!lookaheads)
            lookaheads = XCALLOC<bitset> (p->nitems);
          if (!lookaheads[item])
            lookaheads[item] = bitset_create (ntokens, BITSET_ATTR_FIXED);
          // Gives each item exactly the tokens the annotation asks of it, so that each
          // contribution with a nonempty set counts as made in the test below.
          bitset_set (lookaheads[item], contribution_token (self, ci));
        }
    }
  // A stable winner even with all these contributions present means that splitting the predecessor
  // cannot alter the decision, so only the answer "none" is worth keeping.
  bool keep = potential_contribution
              && (AnnotationList__computeDominantContribution
                  (res, p->nitems, lookaheads, true)
                  == ContributionIndex__none);
  lookaheads_free (lookaheads, p->nitems);
  if (keep && AnnotationList__insertInto (res, &ctx.annotation_lists[p->number],
                                          p->nitems))
    {
      ++ctx.annotation_counts[p->number];
      return res;
    }
  // Also releases the contribution sets, which were allocated after the annotation on the same
  // obstack.
  obstack_free (ctx.obstackp, res);
  return nullptr;
}

// Carry SELF, an annotation on S, back to every predecessor and, from each
// new one, further back: depth first, in predecessor order, on an explicit
// stack since chains of predecessors can be as long as the automaton.
void
AnnotationList__computePredecessorAnnotations (AnnotationList *self,
                                               state *s,
                                               annotation_context const &ctx)
{
  struct frame
  {
    AnnotationList *annotation;
    state *s;
    state **predecessor;
  };
  // Each frame keeps its own place in a null-terminated predecessor array. Cycles in the automaton
  // end because an annotation that a state already has is not inserted again, and so is never
  // pushed.
  std::vector<frame> stack {{self, s, ctx.predecessors[s->number]}};
  while (!stack.empty ())
    {
      frame &top = stack.back ();
      if (!*top.predecessor)
        {
          stack.pop_back ();
          continue;
        }
      // The position advances before the push below, which may move the stack's storage and leave
      // TOP dangling; TOP must not be used after it.
      state *p = *top.predecessor++;
      if (AnnotationList *a = predecessor_annotation (top.annotation, top.s,
                                                      p, ctx))
        stack.push_back ({a, p, ctx.predecessors[p->number]});
    }
}

// The kernel item of S that ends THE_RULE, from *ITEM_I on.
size_t
reduction_item (state const *s, rule const *the_rule, size_t *item_i)
{
  // The caller's index only moves forward, so successive calls must ask for rules in the order of
  // their items in the kernel. It stays on the match, not past it.
  for (;; ++*item_i)
    {
      aver (*item_i < s->nitems);
      item_number it = ritem[s->items[*item_i]];
      if (item_number_is_rule_number (it)
          && item_number_as_rule_number (it) == the_rule->number)
        return *item_i;
    }
}

// The annotation of TOKEN's conflict in S, with its contributions set and
// no inadequacy yet; null (given back) when no contribution depends on
// look-aheads.
AnnotationList *
conflict_annotation (state *s, symbol_number token, bitset shift_tokens,
                     bitset actions, annotation_context const &ctx)
{
  reductions *reds = s->reductions;
  // A shift counts as one. A token that is shifted and is in the look-aheads of two out of three
  // reductions gives 3: slots 0 and 1 for the reductions, slot 2 for the shift.
  ContributionIndex count = bitset_test (shift_tokens, token);
  for (int i = 0; i < reds->num; ++i)
    count += bitset_test (reds->lookahead_tokens[i], token);
  AnnotationList *res = AnnotationList__alloc_on_obstack (count, ctx.obstackp);
  bool potential_contribution = false;
  ContributionIndex ci = 0;
  size_t item_i = 0;
  for (int i = 0; i < reds->num; ++i)
    {
      rule *the_rule = reds->rules[i];
      if (!bitset_test (reds->lookahead_tokens[i], token))
        continue;
      // Bit i is the position in reds->rules, not the rule number. The set bits in ascending order
      // match the contribution indexes, which is how later code gets from an index back to its
      // rule.
      bitset_set (actions, i);
      Sbitset *contribution = &res->contributions[ci++];
      // A right-hand side that starts with a rule number is empty, so no kernel item ends this
      // rule and its look-aheads must be traced through the goto on its left-hand side.
      if (item_number_is_rule_number (*the_rule->rhs))
        {
          if (AnnotationList__compute_lhs_contributions (s, the_rule, token,
                                                         ctx, contribution))
            {
              *contribution = nullptr;
              continue;
            }
        }
      else
        {
          *contribution = Sbitset__new_on_obstack (s->nitems, ctx.obstackp);
          Sbitset__set (*contribution, reduction_item (s, the_rule, &item_i));
        }
      // The token is among this reduction's look-aheads, so unless it is always there, at least
      // one kernel item has to supply it.
      aver (!Sbitset__isEmpty (*contribution, s->nitems));
      potential_contribution = true;
    }
  // All contributions are "always", so every split of this state would have the same conflict.
  // ACTIONS still belongs to the caller, which frees it on a null answer.
  if (!potential_contribution)
    {
      obstack_free (ctx.obstackp, res);
      return nullptr;
    }
  // The shift takes the bit after all the reductions and the last slot, keeping bits and slots in
  // the same order. It is always present, as it does not depend on look-aheads.
  if (bitset_test (shift_tokens, token))
    {
      bitset_set (actions, reds->num);
      res->contributions[count - 1] = nullptr;
    }
  return res;
}

// Whether S makes contribution CI of SELF for the kernel look-aheads
// LOOKAHEADS.
bool
AnnotationList__stateMakesContribution (AnnotationList const *self,
                                        size_t nitems, ContributionIndex ci,
                                        bitset *lookaheads)
{
  if (AnnotationList__isContributionAlways (self, ci))
    return true;
  // Without look-ahead sets only the always-contributions, already answered above, can be made.
  if (!lookaheads)
    return false;
  symbol_number token = contribution_token (self, ci);
  SBITSET__FOR_EACH (self->contributions[ci], nitems, item)
    if (lookaheads[item] && bitset_test (lookaheads[item], token))
      return true;
  return false;
}

// The dominant contribution of a reduce/reduce conflict: the first
// contribution made, i.e. the lowest rule.
ContributionIndex
rr_dominant_contribution (AnnotationList const *self, size_t nitems,
                          bitset *lookaheads, bool require_split_stable)
{
  for (ContributionIndex ci = 0;
       ci < self->inadequacyNode->contributionCount; ++ci)
    if (AnnotationList__stateMakesContribution (self, nitems, ci, lookaheads))
      {
        // A contribution that rests on look-aheads may vanish in a split state and let a later
        // rule win, so the winner is not stable. Only an always-contribution in first place is.
        if (require_split_stable
            && !AnnotationList__isContributionAlways (self, ci))
          return ContributionIndex__none;
        return ci;
      }
  return ContributionIndex__none;
}

// The dominant contribution when the token is also shifted: precedence
// and associativity decide as conflict resolution would.
ContributionIndex
sr_dominant_contribution (AnnotationList const *self, size_t nitems,
                          bitset *lookaheads, bool require_split_stable)
{
  InadequacyList const *node = self->inadequacyNode;
  ContributionIndex ci_shift = InadequacyList__getShiftContributionIndex (node);
  symbol const *token = node->inadequacy.conflict.token;
  int shift_precedence = token->prec;
  // A token without precedence leaves the shift as the winner whatever the reductions are, so this
  // answer is stable too.
  if (!shift_precedence)
    return ci_shift;
  bool find_stable_domination_over_shift = false;
  bool find_stable_error_action_domination = false;
  ContributionIndex ci_rr_dominator = ContributionIndex__none;
  bitset actions = node->inadequacy.conflict.actions;
  // Steps through the action bits in parallel with CI. The advance in the loop header also runs on
  // each "continue"; otherwise rules would be paired with the wrong contributions.
  bitset_bindex actioni = bitset_first (actions);
  for (ContributionIndex ci = 0; ci < node->contributionCount;
       ++ci, actioni = bitset_next (actions, actioni + 1))
    {
      if (ci == ci_shift)
        continue;
      rule const *r = node->manifestingState->reductions->rules[actioni];
      int reduce_precedence = r->prec ? r->prec->prec : 0;
      // The shift beats such a reduction outright, for instance precedence 1 against 2, so whether
      // it is made does not matter. A reduction without precedence (0) is not skipped, as it may
      // still win against other reductions.
      if (reduce_precedence
          && (reduce_precedence < shift_precedence
              || (reduce_precedence == shift_precedence
                  && token->assoc == right_assoc)))
        continue;
      if (!AnnotationList__stateMakesContribution (self, nitems, ci,
                                                   lookaheads))
        continue;
      bool always = AnnotationList__isContributionAlways (self, ci);
      // Precedence is nonzero on both sides here. If this reduction is not an always-contribution,
      // the error action is only possible, and the test on reduce_precedence below then answers
      // "none" in the same pass.
      if (reduce_precedence == shift_precedence && token->assoc == non_assoc)
        {
          if (find_stable_domination_over_shift)
            return ContributionIndex__none;
          if (!require_split_stable || always)
            return ContributionIndex__error_action;
          find_stable_error_action_domination = true;
        }
      // Keeps the lowest rule not beaten by the shift, even one without precedence. With rule 0
      // lacking precedence, rule 1 at precedence 3 and the shift at 2, rule 1 removes the shift
      // and rule 0 then wins.
      if (ci_rr_dominator == ContributionIndex__none)
        ci_rr_dominator = ci;
      if (reduce_precedence)
        {
          if (find_stable_error_action_domination)
            return ContributionIndex__none;
          if (!require_split_stable)
            return ci_rr_dominator;
          // From here the reduction outranks the shift. The answer is stable only if both the
          // lowest remaining rule and a reduction that removes the shift are always made.
          if (!AnnotationList__isContributionAlways (self, ci_rr_dominator))
            return ContributionIndex__none;
          if (always)
            return ci_rr_dominator;
          // The winner among the reductions is settled, but this one may vanish in a split and
          // leave the shift in place. A later always-contribution that outranks the shift can
          // still settle it.
          find_stable_domination_over_shift = true;
        }
    }
  if (find_stable_domination_over_shift
      || find_stable_error_action_domination)
    return ContributionIndex__none;
  // No contributing reduction removed the shift or clashed with it as non-associative.
  return ci_shift;
}
} // namespace

// Adds to lists and counters that are shared by all states, since annotations also go to
// predecessors, and raises *max_contributionsp where needed. The obstack must outlive the lists,
// because the annotations stay on it.
void
AnnotationList__compute_from_inadequacies (
  state *s, bitsetv follow_kernel_items, bitsetv always_follows,
  state ***predecessors, bitset **item_lookahead_sets,
  InadequacyList **inadequacy_lists, AnnotationList **annotation_lists,
  AnnotationIndex *annotation_counts, ContributionIndex *max_contributionsp,
  struct obstack *annotations_obstackp,
  InadequacyListNodeCount *inadequacy_list_node_count)
{
  if (s->consistent)
    return;
  annotation_context const ctx {follow_kernel_items, always_follows,
                                predecessors, item_lookahead_sets,
                                annotation_lists, annotation_counts,
                                annotations_obstackp};
  bitsetv all_lookaheads = bitsetv_create (s->nitems, ntokens,
                                           BITSET_ATTR_FIXED);
  // Every token on every item makes every contribution with a nonempty set count as made, the
  // widest case any split of this state could show.
  bitsetv_ones (all_lookaheads);
  bitset shift_tokens = AnnotationList__compute_shift_tokens (s->transitions);
  bitset conflicted_tokens
    = AnnotationList__compute_conflicted_tokens (shift_tokens, s->reductions);
  bitset_iterator iter;
  bitset_bindex token;
  BITSET_FOR_EACH (iter, conflicted_tokens, token, 0)
    {
      // One bit for each reduction and one more for the shift.
      bitset actions = bitset_create (s->reductions->num + 1,
                                      BITSET_ATTR_FIXED);
      AnnotationList *annotation
        = conflict_annotation (s, token, shift_tokens, actions, ctx);
      if (!annotation)
        {
          bitset_free (actions);
          continue;
        }
      InadequacyList *conflict_node = InadequacyList__new_conflict (
        s, symbols[token], actions, inadequacy_list_node_count);
      // Must be set before the dominance test and the insertion, since both read the contribution
      // count through the node.
      annotation->inadequacyNode = conflict_node;
      // A stable winner here holds for every split of the state, so there is nothing to trace
      // back. The annotation and its new node are both discarded.
      if (AnnotationList__computeDominantContribution (annotation, s->nitems,
                                                       all_lookaheads, true)
          != ContributionIndex__none)
        {
          obstack_free (annotations_obstackp, annotation);
          InadequacyList__delete (conflict_node);
          continue;
        }
      InadequacyList__prependTo (conflict_node, &inadequacy_lists[s->number]);
      bool b = AnnotationList__insertInto (annotation,
                                           &annotation_lists[s->number],
                                           s->nitems);
      aver (b);
      // An unprecedented shifted token cannot reach this point: the shift would have been its
      // stable winner, and the annotation was dropped above.
      aver (!bitset_test (shift_tokens, token) || symbols[token]->prec);
      ++annotation_counts[s->number];
      // Predecessor annotations share this node and thus its count, so checking here covers them
      // as well.
      if (conflict_node->contributionCount > *max_contributionsp)
        *max_contributionsp = conflict_node->contributionCount;
      // Runs after the insertion, so that a path leading back to this state finds the annotation
      // there and stops.
      AnnotationList__computePredecessorAnnotations (annotation, s, ctx);
    }
  bitsetv_free (all_lookaheads);
  bitset_free (shift_tokens);
  bitset_free (conflicted_tokens);
}

void
AnnotationList__computeLookaheadFilter (AnnotationList const *self,
                                        size_t nitems,
                                        bitsetv lookahead_filter)
{
  // Cleared first, so an empty list leaves a filter that lets no token through. The filter needs
  // at least NITEMS rows.
  for (size_t i = 0; i < nitems; ++i)
    bitset_zero (lookahead_filter[i]);
  for (; self; self = self->next)
    for (ContributionIndex ci = 0;
         ci < self->inadequacyNode->contributionCount; ++ci)
      if (!AnnotationList__isContributionAlways (self, ci))
        {
          symbol_number token = contribution_token (self, ci);
          SBITSET__FOR_EACH (self->contributions[ci], nitems, item)
            bitset_set (lookahead_filter[item], token);
        }
}

ContributionIndex
AnnotationList__computeDominantContribution (AnnotationList const *self,
                                             size_t nitems,
                                             bitset *lookaheads,
                                             bool require_split_stable)
{
  // Without a shift there is no precedence to weigh, and the lowest rule made wins.
  if (InadequacyList__getShiftContributionIndex (self->inadequacyNode)
      == ContributionIndex__none)
    return rr_dominant_contribution (self, nitems, lookaheads,
                                     require_split_stable);
  return sr_dominant_contribution (self, nitems, lookaheads,
                                   require_split_stable);
}

void
AnnotationList__debug (AnnotationList const *self, size_t nitems, int spaces)
{
  AnnotationIndex ai = 0;
  for (AnnotationList const *a = self; a; a = a->next, ++ai)
    {
      InadequacyList const *node = a->inadequacyNode;
      fprintf (stderr, "%*sAnnotation %d (manifesting state %d):\n", spaces,
               "", int (ai), node->manifestingState->number);
      ContributionIndex ci_shift
        = InadequacyList__getShiftContributionIndex (node);
      bitset actions = node->inadequacy.conflict.actions;
      bitset_bindex rulei = bitset_first (actions);
      // Rule positions advance together with the contributions, as in sr_dominant_contribution.
      // The shift is tested before RULEI is used, because its bit is no index into the rules.
      for (ContributionIndex ci = 0; ci < node->contributionCount;
           ++ci, rulei = bitset_next (actions, rulei + 1))
        {
          symbol_number token = contribution_token (a, ci);
          fprintf (stderr, "%*s", spaces + 2, "");
          if (ci == ci_shift)
            {
              fprintf (stderr, "Contributes shift of token %d.\n", token);
              continue;
            }
          aver (rulei != BITSET_BINDEX_MAX);
          fprintf (stderr, "Contributes token %d as lookahead, rule number %d",
                   token,
                   node->manifestingState->reductions->rules[rulei]->number);
          if (AnnotationList__isContributionAlways (a, ci))
            fputs (" always.", stderr);
          else
            {
              fputs (", items: ", stderr);
              Sbitset__fprint (a->contributions[ci], nitems, stderr);
            }
          fputc ('\n', stderr);
        }
    }
}
