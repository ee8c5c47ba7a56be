// Building a file name, memory exhaustion ending the run.
#ifndef QUARN_XCONCAT_FILENAME_HH
#define QUARN_XCONCAT_FILENAME_HH

#include "concat-filename.hh"

// concatenated_filename, never null.
char *xconcatenated_filename (char const *directory, char const *filename,
                              char const *suffix);

#endif
