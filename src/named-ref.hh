// Bracketed names given to a rule's left-hand side, to a right-hand-side
// symbol or to an action ("exp[left]", "{ ... }[res]").
#ifndef QUARN_NAMED_REF_HH
#define QUARN_NAMED_REF_HH

#include "location.hh"
#include "uniqstr.hh"

struct named_ref
{
  uniqstr id;     // the name between the brackets
  location loc;   // where the bracketed name stands
};

named_ref *named_ref_new (uniqstr id, location loc);
named_ref *named_ref_copy (named_ref const *r);
// Null is allowed.
void named_ref_free (named_ref *r);

#endif
