// Splitting of file names at slashes, without allocating.
#ifndef QUARN_BASENAME_LGPL_HH
#define QUARN_BASENAME_LGPL_HH

#include <cstddef>

// The last component of NAME: what follows its last run of slashes that
// is followed by something; a trailing slash stays with it ("a/b/" gives
// "b/", "/" gives "").
char *last_component (char const *name);

// The length of NAME without trailing slashes, but at least 1 unless NAME
// is empty.
size_t base_len (char const *name);

#endif
