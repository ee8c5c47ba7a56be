// The character-matrix dump of a bit matrix, for traces.
#ifndef QUARN_BITSETV_PRINT_HH
#define QUARN_BITSETV_PRINT_HH

#include <cstdio>

#include "bitsetv.hh"

// Column headings, then one row of '1' and ' ' per set between bars, with
// as many columns as set 0 has bits; BSET holds at least one set.
void bitsetv_matrix_dump (FILE *out, char const *title, bitsetv bset);

#endif
