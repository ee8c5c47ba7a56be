// Building a file name from a directory, a name and a suffix.
#ifndef QUARN_CONCAT_FILENAME_HH
#define QUARN_CONCAT_FILENAME_HH

// A new string: DIRECTORY (left out when it is exactly "."), a slash when
// the directory is not empty and does not end with one, FILENAME, and
// SUFFIX when it is not null.  Null when memory runs out.
char *concatenated_filename (char const *directory, char const *filename,
                             char const *suffix);

#endif
