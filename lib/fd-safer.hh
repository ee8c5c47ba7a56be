// Moving a descriptor off the standard ones.
#ifndef QUARN_FD_SAFER_HH
#define QUARN_FD_SAFER_HH

// For FD 0 to 2: a duplicate at 3 or above, FD being closed (-1 with the
// duplication's errno when it fails); any other FD unchanged.
int fd_safer (int fd);

#endif
