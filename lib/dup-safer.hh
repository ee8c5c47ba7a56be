// Duplicating a descriptor off the standard ones.
#ifndef QUARN_DUP_SAFER_HH
#define QUARN_DUP_SAFER_HH

// Duplicate FD to the lowest free descriptor that is at least 3; -1 with
// errno on failure.
int dup_safer (int fd);

#endif
