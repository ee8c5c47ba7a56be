// The output step: the muscles of the grammar and the tables, the macro
// processor run, and where the data directory lies.
#ifndef QUARN_OUTPUT_HH
#define QUARN_OUTPUT_HH

// The data directory: $QUARN_PKGDATADIR when set (even empty), else the
// installation path.  Read from the environment at each call.
char const *pkgdatadir ();

#endif
