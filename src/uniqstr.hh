// Interned strings: equal texts are one object, compared by address.
#ifndef QUARN_UNIQSTR_HH
#define QUARN_UNIQSTR_HH

#include <cstdio>
#include <cstring>

typedef char const *uniqstr;

// Create the table; once at start-up.  Release it and every text.
void uniqstrs_new ();
void uniqstrs_free ();

// The interned copy of STR (STR itself is never stored).
uniqstr uniqstr_new (char const *str);
// Format, then intern.
uniqstr uniqstr_vsprintf (char const *format, ...)
  __attribute__ ((format (printf, 1, 2)));
// Abort with "not a uniqstr: %s" unless STR is an interned copy.
void uniqstr_assert (char const *str);
// Order: equal pointers 0, null first, else strcmp.
int uniqstr_cmp (uniqstr l, uniqstr r);
// Debugging aid: every text on standard error in table order.
void uniqstrs_print ();

#define UNIQSTR_EQ(A, B) ((A) == (B))
#define UNIQSTR_CMP(A, B) strcmp (A, B)

#endif
