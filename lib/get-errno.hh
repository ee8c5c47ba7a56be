// Reading and writing the system error number through functions.
#ifndef QUARN_GET_ERRNO_HH
#define QUARN_GET_ERRNO_HH

int get_errno ();
void set_errno (int e);

#endif
