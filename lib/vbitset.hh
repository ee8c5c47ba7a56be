// Variable-size array sets: one separately allocated word array that grows
// when a bit beyond it is set or a result needs more words.
#ifndef QUARN_VBITSET_HH
#define QUARN_VBITSET_HH

#include "bitset-base.hh"

size_t vbitset_bytes (bitset_bindex n_bits);
bitset vbitset_init (bitset bset, bitset_bindex n_bits);

#endif
