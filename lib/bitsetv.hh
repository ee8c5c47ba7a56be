// Bit matrices: null-terminated vectors of equal sets made in one
// allocation, with transitive and reflexive-transitive closure.
#ifndef QUARN_BITSETV_HH
#define QUARN_BITSETV_HH

#include <cstdio>

#include "bitset.hh"

// N_VECS sets, then a null handle; row i is the set at position i.
typedef bitset *bitsetv;

bitsetv bitsetv_alloc (bitset_bindex n_vecs, bitset_bindex n_bits,
                       bitset_type type);
bitsetv bitsetv_create (bitset_bindex n_vecs, bitset_bindex n_bits,
                        unsigned attr);
void bitsetv_free (bitsetv bsetv);

void bitsetv_zero (bitsetv bsetv);
void bitsetv_ones (bitsetv bsetv);

// In place, on a square matrix (n sets of at least n bits): set j comes to
// hold every k reachable from j in one or more steps.
void bitsetv_transitive_closure (bitsetv bsetv);
// The same, then every i reaches itself.
void bitsetv_reflexive_transitive_closure (bitsetv bsetv);

// TITLE, then per set "SUBTITLE i" and its indices.
void bitsetv_dump (FILE *file, char const *title, char const *subtitle,
                   bitsetv bsetv);
// On standard error: "i: " and the verbose dump of each set.
void debug_bitsetv (bitsetv bsetv);

#endif
