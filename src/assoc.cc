// Names of the associativities.
#include "assoc.hh"

#include "system.hh"

// Turns an associativity into its directive's spelling; the switch has no default, so an unlisted
// value reaches the abort.
char const *
assoc_to_string (assoc a)
{
  switch (a)
    {
    case undef_assoc:
      return "undefined associativity";
    case right_assoc:
      return "%right";
    case left_assoc:
      return "%left";
    case non_assoc:
      return "%nonassoc";
    case precedence_assoc:
      return "%precedence";
    }
  abort ();
}
