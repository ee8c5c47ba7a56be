// Inadequacy lists: the conflicts of an LR(0) state under the LALR(1)
// look-ahead sets, one node per conflicted token, for the IELR(1) split.
#ifndef QUARN_INADEQUACYLIST_HH
#define QUARN_INADEQUACYLIST_HH

#include <cstdint>

#include "bitset.hh"
#include "state.hh"
#include "symtab.hh"

// Creation numbers of nodes, unique over the run.
typedef uint64_t InadequacyListNodeCount;

// A contribution is one action in conflict, numbered by the set bits of
// the conflict's actions in ascending order.
typedef int ContributionIndex;
// No contribution.
constexpr ContributionIndex ContributionIndex__none = -1;
// The decision is a syntax error (%nonassoc).
constexpr ContributionIndex ContributionIndex__error_action = -2;

// TOKEN is a look-ahead of several actions of the manifesting state.
// Bit r of ACTIONS (reduction count + 1 bits) is reduction r of the
// state; the last bit is the shift of TOKEN.  The node owns ACTIONS.
struct Conflict
{
  symbol *token;
  bitset actions;
};

struct InadequacyList
{
  InadequacyList *next;
  // Later nodes have larger ids.
  InadequacyListNodeCount id;
  state *manifestingState;
  // The number of set bits of the actions.
  ContributionIndex contributionCount;
  union
  {
    Conflict conflict;
  } inadequacy;
};

// A new node for TOKEN in MANIFESTING_STATE, taking ACTIONS; its id is
// *NODE_COUNT, which is incremented.
InadequacyList *InadequacyList__new_conflict (state *manifesting_state,
                                              symbol *token, bitset actions,
                                              InadequacyListNodeCount
                                              *node_count);
// Release the chain from SELF (possibly null) with the action sets.
void InadequacyList__delete (InadequacyList *self);
// The shift's contribution (the last one), or ContributionIndex__none.
ContributionIndex
InadequacyList__getShiftContributionIndex (InadequacyList const *self);
// The token of contribution I: the conflict's token.
symbol *InadequacyList__getContributionToken (InadequacyList const *self,
                                              ContributionIndex i);
// Make SELF the first node of *LIST.
void InadequacyList__prependTo (InadequacyList *self, InadequacyList **list);

#endif
