// Bracketed names of rule symbols and actions.
#include "named-ref.hh"

#include "system.hh"

named_ref *
named_ref_new (uniqstr id, location loc)
{
  named_ref *res = XNMALLOC<named_ref> (1);
  res->id = id;
  res->loc = loc;
  return res;
}

named_ref *
named_ref_copy (named_ref const *r)
{
  return named_ref_new (r->id, r->loc);
}

void
named_ref_free (named_ref *r)
{
  free (r);
}
