// ASCII case-insensitive string comparison, independent of the locale.
#ifndef QUARN_C_STRCASECMP_HH
#define QUARN_C_STRCASECMP_HH

// Negative, zero or positive as A sorts before, with or after B once both
// are lower-cased byte by byte.
int c_strcasecmp (char const *a, char const *b);

#endif
