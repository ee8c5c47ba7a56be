// Helpers of the set tests: building a set from its members, reading them
// back, and capturing what a printer writes.
#ifndef QUARN_TESTS_BITSET_FIXTURE_HH
#define QUARN_TESTS_BITSET_FIXTURE_HH

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>
#include <string>
#include <vector>

#include "bitset.hh"

typedef std::vector<bitset_bindex> members_t;

inline bitset
make_set (bitset_type type, bitset_bindex n_bits,
          std::initializer_list<bitset_bindex> bits = {})
{
  bitset bset = bitset_alloc (n_bits, type);
  for (bitset_bindex i : bits)
    bitset_set (bset, i);
  return bset;
}

inline members_t
members (bitset bset)
{
  members_t out;
  bitset_iterator iter;
  bitset_bindex i;
  BITSET_FOR_EACH (iter, bset, i, 0)
    out.push_back (i);
  return out;
}

inline members_t
members_reverse (bitset bset)
{
  members_t out;
  bitset_iterator iter;
  bitset_bindex i;
  BITSET_FOR_EACH_REVERSE (iter, bset, i, 0)
    out.push_back (i);
  return out;
}

// What PRINT writes on the stream it is given.
template <typename Print>
std::string
capture (Print print)
{
  char *buf = nullptr;
  size_t size = 0;
  FILE *out = open_memstream (&buf, &size);
  print (out);
  fclose (out);
  std::string text (buf, size);
  free (buf);
  return text;
}

// What PRINT writes on standard error.
template <typename Print>
std::string
capture_stderr (Print print)
{
  fflush (stderr);
  FILE *tmp = tmpfile ();
  int saved = dup (fileno (stderr));
  dup2 (fileno (tmp), fileno (stderr));
  print ();
  fflush (stderr);
  dup2 (saved, fileno (stderr));
  close (saved);
  std::string text;
  rewind (tmp);
  for (int c; (c = getc (tmp)) != EOF;)
    text += (char) c;
  fclose (tmp);
  return text;
}

#endif
