// Associativity of a precedence level and its name in messages and reports.
#ifndef QUARN_ASSOC_HH
#define QUARN_ASSOC_HH

enum assoc
{
  undef_assoc = 0,      // no associativity given
  right_assoc = 1,      // %right
  left_assoc = 2,       // %left
  non_assoc = 3,        // %nonassoc
  precedence_assoc = 4  // %precedence: a level without associativity
};

// The directive that gives A ("%left"...), or "undefined associativity";
// aborts on any other value.
char const *assoc_to_string (assoc a);

#endif
