// Opening streams whose descriptors are off the standard ones.
#ifndef QUARN_FOPEN_SAFER_HH
#define QUARN_FOPEN_SAFER_HH

#include <cstdio>

// fopen; a stream that lands on descriptor 0, 1 or 2 is moved to a
// duplicate at 3 or above.  Null with errno on failure, nothing left open.
FILE *fopen_safer (char const *file, char const *mode);

#endif
