// Closing a stream with a report of every failure, pending output included.
#ifndef QUARN_CLOSE_STREAM_HH
#define QUARN_CLOSE_STREAM_HH

#include <cstdio>

// Close STREAM: 0 on success, EOF when its error indicator was set or the
// close failed (a bad descriptor with nothing pending is success: the
// stream was closed already).  After a failure with a successful close,
// errno is 0.
int close_stream (FILE *stream);

#endif
