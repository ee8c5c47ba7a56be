// Inadequacy list nodes: creation with their run-wide ids, release, and
// the contribution queries.
#include "InadequacyList.hh"

#include "system.hh"

// Builds, queries and frees linked nodes that each tie one token to the set of actions clashing on
// it in a state. Creation takes over that set and stores its bit count, the queries number
// contributions from the count, and deletion frees each set with its node.
InadequacyList *
InadequacyList__new_conflict (state *manifesting_state, symbol *token,
                              bitset actions,
                              InadequacyListNodeCount *node_count)
{
  InadequacyList *res = XNMALLOC<InadequacyList> (1);
  res->id = (*node_count)++;
  // The counter has already moved on, so zero here means it wrapped and ids would start to repeat.
  aver (*node_count != 0);
  res->next = nullptr;
  res->manifestingState = manifesting_state;
  res->contributionCount = ContributionIndex (bitset_count (actions));
  res->inadequacy.conflict.token = token;
  res->inadequacy.conflict.actions = actions;
  return res;
}

void
InadequacyList__delete (InadequacyList *self)
{
  while (self)
    {
      InadequacyList *next = self->next;
      bitset_free (self->inadequacy.conflict.actions);
      free (self);
      self = next;
    }
}

ContributionIndex
InadequacyList__getShiftContributionIndex (InadequacyList const *self)
{
  // The shift bit follows all reduction bits, so it is numbered last: with three reductions and
  // bits 0, 2 and 3 set, the shift is contribution 2.
  if (!bitset_test (self->inadequacy.conflict.actions,
                    self->manifestingState->reductions->num))
    return ContributionIndex__none;
  return self->contributionCount - 1;
}

symbol *
InadequacyList__getContributionToken (InadequacyList const *self,
                                      ContributionIndex i)
{
  aver (0 <= i && i < self->contributionCount);
  return self->inadequacy.conflict.token;
}

void
InadequacyList__prependTo (InadequacyList *self, InadequacyList **list)
{
  self->next = *list;
  *list = self;
}
