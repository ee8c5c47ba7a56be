// Output file names, the registry of the run's outputs, and file access
// that ends the run on failure.
#ifndef QUARN_FILES_HH
#define QUARN_FILES_HH

#include <cstdio>

#include "uniqstr.hh"

// The grammar file as named on the command line.  Written by getargs.
extern uniqstr grammar_file;
// The file name of new source positions (#line changes it).  Written by
// getargs and scan-gram.
extern uniqstr current_file;

// Given names: written by getargs and, for the first four, the grammar
// parser's directives; files computes the others when they are not given.
extern char *spec_outfile;
extern char *spec_file_prefix;
extern char const *spec_name_prefix;
extern char *spec_defines_file;
extern char *spec_graph_file;
extern char *spec_xml_file;
extern char *spec_verbose_file;

extern char *dir_prefix;
extern char *all_but_ext;
extern char *parser_file_name;

// Sets the derived names; reads the spec_ names, grammar_file, language.
void compute_output_file_names ();
void output_file_names_free ();
// Restores the names of a fresh run: the computed ones and the registry
// released, the given ones (which point into storage of the command line
// or the grammar scanner) and the grammar file forgotten; the outputs
// that a fatal error left open are closed and their temporary files
// removed.
void files_reset ();

// Check *FILE_NAME against the grammar file and earlier outputs; on a
// clash it becomes "/dev/null", else it is registered.
void output_file_name_check (char **file_name, bool source);
// Remove the registered sources that are regular files.
void unlink_generated_sources ();

// An output to write under NAME.  A regular file, or a new one, is
// written to a temporary file beside it, which output_file_close (for a
// report) or output_files_commit (for the skeleton's outputs, once the
// run has succeeded) renames over NAME; a device or FIFO is written
// directly.  Temporary files are removed at exit and on fatal signals.
FILE *output_file_open (char const *name);
// Close OUT, from output_file_open; a write failure ends the run with a
// message naming the file.  With COMMIT, put it in place at once.
void output_file_close (FILE *out, bool commit);
// Rename every closed output into place, or remove them all.
void output_files_commit ();
void output_files_discard ();
// The end of the skeleton's run: commit the outputs, or after a failure
// discard them and remove the files of the generated sources' names.
void output_files_finish (bool failed);

FILE *xfopen (char const *name, char const *mode);
void xfclose (FILE *ptr);
// End the run unless NAME is a regular file that can be read.
void xcheck_regular_file (char const *name);
FILE *xfdopen (int fd, char const *mode);

char *concat2 (char const *str1, char const *str2);
char *tr (char *s, char from, char to);

#endif
