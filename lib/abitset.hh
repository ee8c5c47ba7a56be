// Fixed-size array sets: every word inline in the record and in the window.
#ifndef QUARN_ABITSET_HH
#define QUARN_ABITSET_HH

#include "bitset-base.hh"

size_t abitset_bytes (bitset_bindex n_bits);
// Turn zero-filled storage of abitset_bytes (N_BITS) into an empty set.
bitset abitset_init (bitset bset, bitset_bindex n_bits);

// Operations over the words of the window (cindex 0, csize words, n_bits
// bits), shared with the variable-size array.
bool abitset_empty_p (bitset dst);
void abitset_zero (bitset dst);
void abitset_ones (bitset dst);
// Clear the bits of the last word at and above n_bits.
void abitset_unused_clear (bitset dst);
bitset_bindex abitset_list (bitset src, bitset_bindex *list,
                            bitset_bindex num, bitset_bindex *next);
bitset_bindex abitset_list_reverse (bitset src, bitset_bindex *list,
                                    bitset_bindex num, bitset_bindex *next);

#endif
