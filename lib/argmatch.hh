// Matching of option words against a null-terminated table, accepting
// unambiguous abbreviations, with the reports of bad words.
#ifndef QUARN_ARGMATCH_HH
#define QUARN_ARGMATCH_HH

#include <cstddef>

// VALLIST, when given, holds one VALSIZE-byte value per entry of ARGLIST;
// entries with equal values are synonyms.

// Index of the entry that ARG is or abbreviates: an exact match wins, an
// abbreviation of several entries is accepted when their values are
// equal.  -1 when nothing matches, -2 when ARG is ambiguous.
ptrdiff_t argmatch (char const *arg, char const *const *arglist,
                    void const *vallist, size_t valsize);

// Report VALUE as an invalid (PROBLEM -1) or ambiguous (-2) argument for
// the option CONTEXT, in the system-error form, without exiting.
void argmatch_invalid (char const *context, char const *value,
                       ptrdiff_t problem);

// List the valid words on standard error, synonyms on one line.
void argmatch_valid (char const *const *arglist, void const *vallist,
                     size_t valsize);

typedef void (*argmatch_exit_fn) ();

// Ends the process with exit_failure.
extern argmatch_exit_fn argmatch_die;

// argmatch; on failure report it, list the valid words and call EXIT_FN.
// -1 only when EXIT_FN returns.
ptrdiff_t __xargmatch_internal (char const *context, char const *arg,
                                char const *const *arglist,
                                void const *vallist, size_t valsize,
                                argmatch_exit_fn exit_fn);

// The value of the entry ARG matches in ARGLIST; a bad ARG ends the run.
#define XARGMATCH(Context, Arg, Arglist, Vallist)                       \
  ((Vallist)[__xargmatch_internal (Context, Arg, Arglist,               \
                                   (void const *) (Vallist),            \
                                   sizeof *(Vallist), argmatch_die)])

// The first entry whose value equals VALUE, or null.
char const *argmatch_to_argument (void const *value,
                                  char const *const *arglist,
                                  void const *vallist, size_t valsize);

#endif
