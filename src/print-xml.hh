// The XML report, the line and escaping helpers that every XML printer of
// the program shares, and where the data directory is.
#ifndef QUARN_PRINT_XML_HH
#define QUARN_PRINT_XML_HH

#include <cstdio>

// Writes spec_xml_file: the grammar and the automaton with full item sets,
// look-ahead tokens and every resolved conflict, whatever report_flag says.
// Reads the reduced grammar, the reduction's usefulness predicates, the
// states, yydefact; releases the escape buffers at its end.
void print_xml ();

// Two spaces per LEVEL (nothing for a level of 0 or less).
void xml_indent (FILE *out, int level);
// The indentation, S unchanged, a newline.
void xml_puts (FILE *out, int level, char const *s);
// The indentation, the formatted text, a newline.
void xml_printf (FILE *out, int level, char const *fmt, ...)
  __attribute__ ((format (printf, 3, 4)));

// S with &, <, > and " escaped, in escape buffer N (0, 1 or 2); valid until
// that buffer is used again, so texts that must coexist use different N.
char const *xml_escape_n (int n, char const *s);
// The same in buffer 0.
char const *xml_escape (char const *s);

// The data directory: $QUARN_PKGDATADIR when set (even empty), else the
// installation path.  Read from the environment at each call.
char const *pkgdatadir ();

#endif
