// The look-ahead phase: the lr.type dispatch, each phase under its timer.
#include "ielr.hh"

#include "lalr.hh"
#include "muscle-tab.hh"
#include "system.hh"
#include "timevar.hh"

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
} // namespace

void
ielr ()
{
  switch (lr_type_get ())
    {
    case LR_TYPE__IELR:
    case LR_TYPE__CANONICAL_LR:
      // State splitting is not built yet: these get the LALR(1) automaton.
    case LR_TYPE__LALR:
      timevar_push (TV_LALR);
      lalr ();
      bitsetv_free (goto_follows);
      goto_follows = nullptr;
      timevar_pop (TV_LALR);
      return;
    }
}
