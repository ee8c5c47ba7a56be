// Helpers of the set tests: building a set from its members and reading
// them back.
#ifndef QUARN_TESTS_BITSET_FIXTURE_HH
#define QUARN_TESTS_BITSET_FIXTURE_HH

#include <initializer_list>
#include <vector>

#include "bitset.hh"

typedef std::vector<bitset_bindex> members_t;

// The caller owns the returned set and must pass it to bitset_free. Each bit goes to bitset_set
// unchecked, so it may lie at or past n_bits.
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

// The start cursor 0 means the end of the set here, so the members come out in descending order.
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

#endif
