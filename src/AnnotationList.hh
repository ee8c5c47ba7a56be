// Annotation lists: for each conflict of an LR(0) state and each of its
// actions, the kernel items whose look-aheads decide whether the action
// occurs, carried back to the predecessor states; IELR(1) splits a state
// only where the dominant action would differ.
#ifndef QUARN_ANNOTATIONLIST_HH
#define QUARN_ANNOTATIONLIST_HH

#include <cstddef>

#include "InadequacyList.hh"
#include "Sbitset.hh"
#include "bitsetv.hh"
#include "state.hh"

struct obstack;

typedef unsigned AnnotationIndex;

// One annotation of an inadequacy, allocated from the annotations'
// obstack with one contribution per contribution of the inadequacy.
struct AnnotationList
{
  // The next annotation of the same state, in descending inadequacy id.
  AnnotationList *next;
  // Shared by the annotations of the manifesting state and its
  // predecessors.
  InadequacyList *inadequacyNode;
  // Null: the action has the token whatever the kernel look-aheads are.
  // Otherwise the kernel items of the annotated state of which one must
  // have the token for the action to have it.
  Sbitset contributions[];
};

// The annotations of the inadequacies that manifest in S, and their
// predecessor annotations.  The arrays are by state number; the lists,
// counts, the largest contribution count and the node counter grow.
// Reads the LALR(1) look-ahead sets of the states.
void AnnotationList__compute_from_inadequacies (
  state *s, bitsetv follow_kernel_items, bitsetv always_follows,
  state ***predecessors, bitset **item_lookahead_sets,
  InadequacyList **inadequacy_lists, AnnotationList **annotation_lists,
  AnnotationIndex *annotation_counts, ContributionIndex *max_contributionsp,
  struct obstack *annotations_obstackp,
  InadequacyListNodeCount *inadequacy_list_node_count);

// Clear the first NITEMS sets of LOOKAHEAD_FILTER and add, to each kernel
// item's, the tokens of every contribution of SELF's list that can depend
// on that item.
void AnnotationList__computeLookaheadFilter (AnnotationList const *self,
                                             size_t nitems,
                                             bitsetv lookahead_filter);

// The contribution that conflict resolution would choose for the kernel
// look-ahead sets LOOKAHEADS (null: all empty; a null entry: that item's
// is empty), ContributionIndex__error_action for a %nonassoc error, or
// ContributionIndex__none.  REQUIRE_SPLIT_STABLE: answer only when no
// distribution of the look-aheads among isocores can change the decision.
ContributionIndex
AnnotationList__computeDominantContribution (AnnotationList const *self,
                                             size_t nitems,
                                             bitset *lookaheads,
                                             bool require_split_stable);

// The "ielr" trace of one state's list on standard error, indented by
// SPACES.
void AnnotationList__debug (AnnotationList const *self, size_t nitems,
                            int spaces);

#endif
