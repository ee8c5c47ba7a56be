// Interned strings: one table for the run; equal texts share one copy, so
// callers compare them by address.
#include "uniqstr.hh"

#include <cstdarg>
#include <vector>

#include "hash.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "system.hh"

namespace
{
// Lookup hashes and compares by content, and a miss in uniqstr_new stores a heap copy that the
// table then owns. uniqstrs_new must run before anything is interned, checked or printed.
// Formatted text goes through uniqstr_new too, and uniqstrs_free leaves all returned pointers
// dangling.
Hash_table *uniqstrs_table = nullptr;

size_t
hash_uniqstr (void const *m, size_t tablesize)
{
  return hash_string (static_cast<char const *> (m), tablesize);
}

bool
hash_compare_uniqstr (void const *m1, void const *m2)
{
  return STREQ (static_cast<char const *> (m1), static_cast<char const *> (m2));
}

bool
print_one (void *entry, void *)
{
  fprintf (stderr, "%s\n", static_cast<char const *> (entry));
  return true;
}
}

void
uniqstrs_new ()
{
  // Passing free makes hash_free release the stored strings along with the table.
  uniqstrs_table = hash_initialize (257, nullptr, hash_uniqstr,
                                    hash_compare_uniqstr, free);
  if (!uniqstrs_table)
    xalloc_die ();
}

void
uniqstrs_free ()
{
  hash_free (uniqstrs_table);
  uniqstrs_table = nullptr;
}

// STR is only read: a miss stores a fresh copy, so temporary buffers are
// fine.
uniqstr
uniqstr_new (char const *str)
{
  if (auto found = static_cast<uniqstr> (hash_lookup (uniqstrs_table, str)))
    return found;
  char *res = xstrdup (str);
  if (!hash_insert (uniqstrs_table, res))
    xalloc_die ();
  return res;
}

uniqstr
uniqstr_vsprintf (char const *format, ...)
{
  va_list args;
  va_start (args, format);
  va_list measure;
  // The measuring vsnprintf consumes its argument list, so the second pass needs its own.
  va_copy (measure, args);
  int len = vsnprintf (nullptr, 0, format, measure);
  va_end (measure);
  aver (0 <= len);
  // One extra byte holds the terminator: "r%d" with 12 gives len 3 and a buffer of 4.
  std::vector<char> buf (static_cast<size_t> (len) + 1);
  vsnprintf (buf.data (), buf.size (), format, args);
  va_end (args);
  return uniqstr_new (buf.data ());
}

void
uniqstr_assert (char const *str)
{
  // Compares addresses, so an equal text stored elsewhere fails too.
  if (hash_lookup (uniqstrs_table, str) != str)
    {
      program_error (0, 0, "not a uniqstr: %s", quotearg (str));
      abort ();
    }
}

int
uniqstr_cmp (uniqstr l, uniqstr r)
{
  // Null sorts before any string; two nulls are equal.
  return (l == r ? 0
          : !l ? -1
          : !r ? 1
          : strcmp (l, r));
}

void
uniqstrs_print ()
{
  hash_do_for_each (uniqstrs_table, print_one, nullptr);
}
