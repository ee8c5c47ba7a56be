// Linked-list sets: a sorted list of 64-bit elements, for sparse sets whose
// size bounds nothing.
#ifndef QUARN_LBITSET_HH
#define QUARN_LBITSET_HH

#include "bitset-base.hh"

size_t lbitset_bytes (bitset_bindex n_bits);
bitset lbitset_init (bitset bset, bitset_bindex n_bits);
// Drop the free list and the element buffer; only when no list set lives.
void lbitset_release_memory ();
// On standard error: each element and the set bits of its two words.
void debug_lbitset (bitset bset);

#endif
