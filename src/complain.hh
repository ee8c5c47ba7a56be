// The diagnostic service: located errors and warnings on standard error,
// warning categories, the -W settings and the run's error level.
#ifndef QUARN_COMPLAIN_HH
#define QUARN_COMPLAIN_HH

#include "location.hh"

// Bit set passed with every diagnostic.  Bits 1 to 128 are categories.
enum warnings
{
  Wnone = 0,
  Wmidrule_values = 1 << 0,
  Wyacc = 1 << 1,
  Wconflicts_sr = 1 << 2,
  Wconflicts_rr = 1 << 3,
  Wempty_rule = 1 << 4,
  Wdeprecated = 1 << 5,
  Wprecedence = 1 << 6,
  Wother = 1 << 7,

  Werror = 1 << 10,      // the -W word "error"; no category bit
  complaint = 1 << 11,   // an error
  fatal = 1 << 12,       // a fatal error: the process ends after it
  silent = 1 << 13,      // no category suffix
  no_caret = 1 << 14,    // no caret display

  Weverything = ~complaint & ~fatal & ~silent,
  Wall = Weverything & ~Wyacc
};

constexpr warnings
operator| (warnings a, warnings b)
{
  return static_cast<warnings> (static_cast<int> (a) | static_cast<int> (b));
}

enum err_status
{
  status_none = 0,
  status_warning_as_error = 1,
  status_complaint = 2
};

// The run's error level; only rises.
extern err_status complaint_status;
// -Werror given.
extern bool warnings_are_errors;

// Restores the diagnostic state of a fresh run: the default warning
// settings, no -Werror, the error level none.  Before the command line.
void complain_init ();

// Apply one -W argument (comma-separated words; null: "all").
void warnings_argmatch (char *args);
// Apply one word; NO is 0 or 3 ("no-"), ERR 0 or 6 ("error=").
void warning_argmatch (char const *arg, size_t no, size_t err);
// Whether every category of FLAGS is still unset.
bool warning_is_unset (warnings flags);

// One diagnostic at LOC (null: none) with the translated printf format
// MESSAGE; disabled warnings print nothing, fatal ones end the process.  A
// MESSAGE that ends in ": " leaves the line open for the next diagnostic.
void complain (location const *loc, warnings flags, char const *message, ...)
  __attribute__ ((format (printf, 3, 4)));
// As complain, within a group of related notes sharing *INDENT (0 at the
// start of the group): the first records its prefix width there; the
// caller adds 4; the others drop the severity word and start their
// message at that column.
void complain_indent (location const *loc, warnings flags, unsigned *indent,
                      char const *message, ...)
  __attribute__ ((format (printf, 4, 5)));
// A diagnostic given as strings: ARGV[0] is the message (translated
// here), the rest its string arguments (from the skeleton).  A message
// with a conversion other than %s or %%, or with more %s than arguments,
// is a fatal error.
void complain_args (location const *loc, warnings w, unsigned *indent,
                    int argc, char *argv[]);

// The Wdeprecated warning for the directive text OBSOLETE at LOC.
void deprecated_directive (location const *loc, char const *obsolete,
                           char const *updated);
// A per-rule DIRECTIVE given twice: the error at SECOND, a note at FIRST.
void duplicate_directive (char const *directive, location first,
                          location second);

#endif
