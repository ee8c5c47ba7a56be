// Quoting of names and strings in several styles, into caller buffers or
// numbered result slots that stay valid until the slot is reused.  No call
// changes errno.
#ifndef QUARN_QUOTEARG_HH
#define QUARN_QUOTEARG_HH

#include <cstddef>

enum quoting_style
{
  literal_quoting_style,
  shell_quoting_style,
  shell_always_quoting_style,
  c_quoting_style,
  c_maybe_quoting_style,
  escape_quoting_style,
  locale_quoting_style,
  clocale_quoting_style,
  custom_quoting_style
};

enum quoting_flags
{
  QA_ELIDE_NULL_BYTES = 0x01,
  QA_ELIDE_OUTER_QUOTES = 0x02,
  QA_SPLIT_TRIGRAPHS = 0x04
};

#include <cstdint>

struct quoting_options
{
  quoting_style style;
  int flags;
  // Extra bytes to escape, one bit per byte value.
  uint32_t quote_these_too[256 / 32];
  char const *left_quote;
  char const *right_quote;
};

// The options of quote and quote_n; set at start-up.
extern quoting_options quote_quoting_options;

// Every operation taking options treats null as the default options (the
// literal style, no flags, no extra bytes).
quoting_options *clone_quoting_options (quoting_options *o);
quoting_style get_quoting_style (quoting_options const *o);
void set_quoting_style (quoting_options *o, quoting_style s);
int set_quoting_flags (quoting_options *o, int i);
int set_char_quoting (quoting_options *o, char c, int i);
// Style custom with these quotes; a null quote aborts.
void set_custom_quoting (quoting_options *o, char const *left_quote,
                         char const *right_quote);
quoting_options quoting_options_from_style (quoting_style style);

// Quote into BUFFER of BUFFERSIZE bytes; return the full length of the
// result, which was cut when it is not below BUFFERSIZE.  An ARGSIZE of
// SIZE_MAX means that ARG ends at its NUL.
size_t quotearg_buffer (char *buffer, size_t buffersize, char const *arg,
                        size_t argsize, quoting_options const *o);
// Quote into a new heap buffer owned by the caller.  NUL bytes are
// dropped unless SIZE is given; *SIZE gets the length.
char *quotearg_alloc (char const *arg, size_t argsize,
                      quoting_options const *o);
char *quotearg_alloc_mem (char const *arg, size_t argsize, size_t *size,
                          quoting_options const *o);

// Quote into result slot N (valid until the slot is reused), dropping NUL
// bytes.  The forms without _n use slot 0; quotearg* use the default
// options, quote* quote_quoting_options.
char *quotearg_n_options (int n, char const *arg, size_t argsize,
                          quoting_options const *o);

char *quotearg_n (int n, char const *arg);
char *quotearg_n_mem (int n, char const *arg, size_t argsize);
char *quotearg (char const *arg);
char *quotearg_mem (char const *arg, size_t argsize);
char *quotearg_n_style (int n, quoting_style s, char const *arg);
char *quotearg_n_style_mem (int n, quoting_style s, char const *arg,
                            size_t argsize);
char *quotearg_style (quoting_style s, char const *arg);
char *quotearg_style_mem (quoting_style s, char const *arg, size_t argsize);
char *quotearg_char (char const *arg, char ch);
char *quotearg_char_mem (char const *arg, size_t argsize, char ch);
char *quotearg_colon (char const *arg);
char *quotearg_colon_mem (char const *arg, size_t argsize);
char *quotearg_n_custom (int n, char const *left_quote,
                         char const *right_quote, char const *arg);
char *quotearg_n_custom_mem (int n, char const *left_quote,
                             char const *right_quote, char const *arg,
                             size_t argsize);
char *quotearg_custom (char const *left_quote, char const *right_quote,
                       char const *arg);
char *quotearg_custom_mem (char const *left_quote, char const *right_quote,
                           char const *arg, size_t argsize);
char const *quote_n_mem (int n, char const *arg, size_t argsize);
char const *quote_mem (char const *arg, size_t argsize);
char const *quote_n (int n, char const *arg);
char const *quote (char const *arg);

// Release the slots; the module is then as at start.
void quotearg_free ();

#endif
