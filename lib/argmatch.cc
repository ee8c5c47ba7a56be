// Option-word matching and the reports of bad words.
#include "argmatch.hh"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

#include "progname.hh"
#include "quotearg.hh"

namespace
{
void
__argmatch_die ()
{
  program_exit (exit_failure);
}

// Whether entries I and J have equal values (never, without values).
bool
same_value (void const *vallist, size_t valsize, ptrdiff_t i, ptrdiff_t j)
{
  char const *v = static_cast<char const *> (vallist);
  return v && memcmp (v + valsize * i, v + valsize * j, valsize) == 0;
}
}

// A replacement must not return if XARGMATCH is used: the macro would then index the value table
// with -1.
argmatch_exit_fn argmatch_die = __argmatch_die;

ptrdiff_t
argmatch (char const *arg, char const *const *arglist, void const *vallist,
          size_t valsize)
{
  // An empty ARG has length 0 and so abbreviates every entry.
  size_t arglen = strlen (arg);
  ptrdiff_t matchind = -1;
  bool ambiguous = false;
  for (ptrdiff_t i = 0; arglist[i]; i++)
    if (strncmp (arglist[i], arg, arglen) == 0)
      {
        // An exact match wins even after an ambiguity was seen: "foo" picks "foo" although
        // "foobar" and "foobaz" come before it.
        if (strlen (arglist[i]) == arglen)
          return i;
        // Later candidates are compared with the first one only. One with a different value makes
        // ARG ambiguous, but the loop goes on, since an exact match may still follow.
        if (matchind == -1)
          matchind = i;
        else if (!same_value (vallist, valsize, matchind, i))
          ambiguous = true;
      }
  return ambiguous ? -2 : matchind;
}

void
argmatch_invalid (char const *context, char const *value, ptrdiff_t problem)
{
  char const *format = problem == -1
    ? gettext ("invalid argument %s for %s")
    : gettext ("ambiguous argument %s for %s");
  // The two quoted strings use separate slots, so the second does not overwrite the first before
  // both are printed.
  program_error (0, 0, format,
                 quotearg_n_style (0, locale_quoting_style, value),
                 quote_n (1, context));
}

void
argmatch_valid (char const *const *arglist, void const *vallist,
                size_t valsize)
{
  fputs (gettext ("Valid arguments are:"), stderr);
  ptrdiff_t line_start = 0;
  // Synonyms share a line only when they are neighbours in the table. Without values each word
  // gets its own line.
  for (ptrdiff_t i = 0; arglist[i]; i++)
    if (i == 0 || !same_value (vallist, valsize, line_start, i))
      {
        fprintf (stderr, "\n  - %s", quote (arglist[i]));
        line_start = i;
      }
    else
      fprintf (stderr, ", %s", quote (arglist[i]));
  putc ('\n', stderr);
}

ptrdiff_t
__xargmatch_internal (char const *context, char const *arg,
                      char const *const *arglist, void const *vallist,
                      size_t valsize, argmatch_exit_fn exit_fn)
{
  ptrdiff_t res = argmatch (arg, arglist, vallist, valsize);
  if (res >= 0)
    return res;
  argmatch_invalid (context, arg, res);
  argmatch_valid (arglist, vallist, valsize);
  exit_fn ();
  return -1;
}

char const *
argmatch_to_argument (void const *value, char const *const *arglist,
                      void const *vallist, size_t valsize)
{
  // VALLIST is required here, unlike in argmatch. Among synonyms the first word in the table is
  // returned.
  char const *v = static_cast<char const *> (vallist);
  for (ptrdiff_t i = 0; arglist[i]; i++)
    if (memcmp (value, v + valsize * i, valsize) == 0)
      return arglist[i];
  return nullptr;
}
