// Pipes whose ends are off the standard descriptors.
#ifndef QUARN_PIPE_SAFER_HH
#define QUARN_PIPE_SAFER_HH

// pipe, with both ends moved to 3 or above; 0 on success, -1 with errno
// (and nothing left open) on failure.
int pipe_safer (int fd[2]);

#endif
