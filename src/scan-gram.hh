// The grammar-file scanner: turns the grammar file into the tokens of the
// grammar-file parser (gram_lex, declared in parse-gram.hh).
#ifndef QUARN_SCAN_GRAM_HH
#define QUARN_SCAN_GRAM_HH

#include <cstddef>
#include <cstdio>

// The grammar file; the reader sets it before parsing.
extern FILE *gram_in;
// Nonzero: trace every accepted rule on standard error ("scan" trace).
extern int gram__flex_debug;
// The current match, NUL-terminated, and its length in bytes; valid until
// the next match.
extern char *gram_text;
extern int gram_leng;

// Prepare the text store and the scanner state; before the first gram_lex.
void gram_scanner_initialize ();

// The parser has copied the text of the last "string" or code token.
// Texts stay in the store until gram_scanner_free all the same: a token
// already read as look-ahead may hold a text built after it.
void gram_scanner_last_string_free ();

// Release the text store, the input buffer and the scanner state; every
// token text dies here, at the end of the run.
void gram_scanner_free ();

// Bytes asked for by each read of gram_in (8192 by default).
void gram_scanner_block_size_set (size_t size);

#endif
