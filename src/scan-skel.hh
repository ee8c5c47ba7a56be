// The skeleton post-processor: distributes what the macro processor
// prints into the output files, acting on the "@" directives and escapes
// in that text.
#ifndef QUARN_SCAN_SKEL_HH
#define QUARN_SCAN_SKEL_HH

#include <cstdio>

// Scan IN to its end: text goes to standard output until the first
// "@output(", then to each named file in turn (to "/dev/null" once an
// error has been reported); "@basename(" and "@complain(" act, "@oline@"
// and "@ofile@" give the output line that follows and the output name,
// "@@", "@{", "@}" give "@", "[", "]", "@'" and "@" before a newline give
// nothing.  An invalid directive is a fatal error.  Traces under the
// "skeleton" trace.  Reads trace_flag and complaint_status; registers the
// output names as generated sources.  Whether an "@output(" named a file.
bool scan_skel (FILE *in);
// Release the post-processor's word store and state; the output that a
// fatal error left open is the output registry's (files_reset).
void skel_scanner_free ();

#endif
