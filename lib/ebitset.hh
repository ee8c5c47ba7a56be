// Expandable-table sets: a growing table of pointers to 64-bit elements,
// null where a stretch holds no bit.
#ifndef QUARN_EBITSET_HH
#define QUARN_EBITSET_HH

#include "bitset-base.hh"

size_t ebitset_bytes (bitset_bindex n_bits);
bitset ebitset_init (bitset bset, bitset_bindex n_bits);
// Drop the free list and the element buffer; only when no table set lives.
void ebitset_release_memory ();

#endif
