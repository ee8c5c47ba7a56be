// The grammar-file scanner: longest match over the rules of each state, on
// input read in blocks with CR LF and a lone CR read as LF.
#include "scan-gram.hh"

#include "system.hh"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "c-ctype.hh"
#include "complain.hh"
#include "files.hh"
#include "mbswidth.hh"
#include "obstack-finish.hh"
#include "parse-gram.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "uniqstr.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

FILE *gram_in = nullptr;
int gram__flex_debug = 0;
char *gram_text = nullptr;
int gram_leng = 0;

namespace {

/*---------------------------------------------------------------------.
| Input: blocks read on demand into one buffer.  Matching looks ahead   |
| with peek (I), which reads further blocks as needed, so that a match  |
| may span blocks; the buffer is compacted once at least half of it is  |
| consumed, which keeps reading linear.                                 |
`---------------------------------------------------------------------*/

constexpr int eof_char = -1;
constexpr size_t default_block_size = 8192;
constexpr size_t initial_buffer_size = 16384;

struct input_buffer
{
  char *buf = nullptr;
  size_t size = 0;          // allocated bytes, always above lim
  size_t pos = 0;           // the next byte to match
  size_t lim = 0;           // the end of the bytes read
  bool eof = false;         // the stream has given its last byte
  bool at_bol = true;       // the last byte matched was a newline, or none
  bool prev_at_bol = true;  // at_bol before the last match
  bool holding = false;     // buf[pos] holds the NUL that ends gram_text
  char hold_char = 0;       // the byte that the NUL replaces
  size_t max_peek = 0;      // the farthest byte examined for this match
};

input_buffer input;
size_t block_size = default_block_size;

// A failure of the input buffering: its message, and exit status 2.
[[noreturn]] void
scanner_fatal (char const *msg)
{
  fflush (stdout);
  fprintf (stderr, "%s\n", msg);
  program_exit (2);
}

void
buffer_resize (size_t size)
{
  char *buf = static_cast<char *> (realloc (input.buf, size));
  if (!buf)
    scanner_fatal ("out of dynamic memory in the grammar scanner");
  input.buf = buf;
  input.size = size;
}

// Ensure room for NEED more bytes after lim, plus one for the NUL after a
// match.
void
make_room (size_t need)
{
  if (input.size - input.lim > need)
    return;
  size_t live = input.lim - input.pos;
  if (input.pos && input.pos >= live)
    {
      memmove (input.buf, input.buf + input.pos, live);
      input.pos = 0;
      input.lim = live;
      if (input.size - input.lim > need)
        return;
    }
  size_t size = input.size ? 2 * input.size : initial_buffer_size;
  if (size < input.lim + need + 1)
    size = input.lim + need + 1;
  buffer_resize (size);
}

// Turn each CR into LF and drop an LF that follows a CR, in the N bytes at
// P; a CR at the end looks at the stream's next byte.  The new length.
size_t
normalize_line_ends (char *p, size_t n)
{
  char *cr = static_cast<char *> (memchr (p, '\r', n));
  if (!cr)
    return n;
  size_t j = cr - p;
  for (size_t i = j; i < n; ++i)
    {
      if (p[i] != '\r')
        {
          p[j++] = p[i];
          continue;
        }
      p[j++] = '\n';
      if (i + 1 < n)
        i += p[i + 1] == '\n';
      else
        {
          int c = getc (gram_in);
          if (c != '\n' && c != EOF)
            ungetc (c, gram_in);
        }
    }
  return j;
}

// Read one more block; false at the end of the stream.
bool
refill ()
{
  if (input.eof)
    return false;
  if (gram__flex_debug)
    fputs ("--(end of buffer or a NUL)\n", stderr);
  if (!gram_in)
    {
      input.eof = true;
      return false;
    }
  make_room (block_size);
  size_t n = fread (input.buf + input.lim, 1, block_size, gram_in);
  if (!n)
    {
      if (ferror (gram_in))
        scanner_fatal ("input in the grammar scanner failed");
      input.eof = true;
      return false;
    }
  input.lim += normalize_line_ends (input.buf + input.lim, n);
  return true;
}

// peek when byte I is not read yet.
int
peek_slow (size_t i)
{
  if (input.max_peek < i)
    input.max_peek = i;
  while (input.lim - input.pos <= i)
    if (!refill ())
      return eof_char;
  return static_cast<unsigned char> (input.buf[input.pos + i]);
}

// The byte I places after the start of the match, or eof_char.
inline int
peek (size_t i)
{
  if (input.lim - input.pos <= i)
    return peek_slow (i);
  if (input.max_peek < i)
    input.max_peek = i;
  return static_cast<unsigned char> (input.buf[input.pos + i]);
}

// The bytes from I on; valid until the next peek.
inline char const *
lookahead_text (size_t i)
{
  return input.buf + input.pos + i;
}

// Put back the byte that the NUL after gram_text replaced.
inline void
unhold ()
{
  if (input.holding)
    {
      input.buf[input.pos] = input.hold_char;
      input.holding = false;
    }
}

// Make the N bytes of TEXT the next ones read.
void
unput_text (char const *text, size_t n)
{
  unhold ();
  char copy[64];
  aver (n <= sizeof copy);
  memcpy (copy, text, n);
  if (input.pos < n)
    {
      size_t live = input.lim - input.pos;
      if (input.size <= live + n)
        buffer_resize (live + n + initial_buffer_size);
      memmove (input.buf + n, input.buf + input.pos, live);
      input.pos = n;
      input.lim = n + live;
    }
  input.pos -= n;
  memcpy (input.buf + input.pos, copy, n);
}

/*-------------------------------------------.
| States, rules and the scanner's own state. |
`-------------------------------------------*/

// Numbered as the "scan" trace shows them.
enum scan_state
{
  sc_main,
  sc_comment,
  sc_string,
  sc_char,
  sc_after_id,
  sc_tag,
  sc_prologue_code,
  sc_braced_code,
  sc_epilogue,
  sc_predicate,
  sc_code_comment,
  sc_code_line_comment,
  sc_code_string,
  sc_code_char,
  sc_bracketed_id,
  sc_bracketed_id_pending
};

// The rules of all states; the "scan" trace identifies each by its value.
enum rule
{
  r_none,
  // Common to sc_main, sc_after_id, sc_bracketed_id and
  // sc_bracketed_id_pending, before their own rules.
  r_comma,
  r_space,
  r_line_comment,
  r_comment_open,
  r_line_directive,
  // sc_main.
  r_directive,
  r_obsolete,
  r_invalid_directive,
  r_equal,
  r_pipe,
  r_semicolon,
  r_id,
  r_int,
  r_hex,
  r_invalid_id,
  r_char_open,
  r_string_open,
  r_prologue_open,
  r_brace_open,
  r_predicate_open,
  r_tag_any,
  r_tag_none,
  r_tag_open,
  r_percent_percent,
  r_bracket_open,
  r_invalid_chars,
  r_main_eof,
  // sc_after_id.
  r_after_id_bracket,
  r_after_id_colon,
  r_after_id_other,
  r_after_id_eof,
  // sc_bracketed_id.
  r_bracketed_id,
  r_bracketed_close,
  r_bracketed_invalid,
  r_bracketed_eof,
  // sc_bracketed_id_pending.
  r_pending_other,
  r_pending_eof,
  // sc_comment.
  r_comment_close,
  r_comment_text,
  r_comment_eof,
  // sc_string and sc_char.
  r_literal_close,
  r_literal_newline,
  r_literal_eof,
  r_escape_octal,
  r_escape_hex,
  r_escape_letter,
  r_escape_self,
  r_escape_unicode,
  r_escape_invalid,
  r_null,
  r_literal_text,
  // sc_tag (and r_null).
  r_tag_close,
  r_tag_text,
  r_tag_nest,
  r_tag_eof,
  // sc_prologue_code, sc_braced_code, sc_epilogue, sc_predicate.
  r_prologue_close,
  r_code_nest,
  r_code_unnest,
  r_code_shift_left,
  r_brace_close,
  r_predicate_close,
  r_code_eof,
  r_code_char_open,
  r_code_string_open,
  r_code_comment_open,
  r_code_line_comment_open,
  // sc_code_comment, sc_code_line_comment, sc_code_string, sc_code_char.
  r_code_comment_close,
  r_code_comment_eof,
  r_line_comment_end,
  r_line_comment_splice,
  r_line_comment_eof,
  r_code_literal_close,
  r_code_escape,
  r_code_literal_newline,
  r_code_literal_eof,
  // A run of ordinary bytes in a code, comment or literal state.
  r_code_text
};

// The rule chosen, the length of its text (0 for an end-of-file rule) and
// the directive table entry for r_directive and r_obsolete.
struct match
{
  rule r = r_none;
  size_t len = 0;
  int aux = 0;
};

// Longest match: a rule replaces the best so far only with a longer text,
// so that on equal length the rule offered first wins.
inline void
offer (match &best, rule r, size_t len, int aux = 0)
{
  if (len > best.len)
    best = {r, len, aux};
}

scan_state state = sc_main;
boundary scanner_cursor;
bool cursor_set = false;
int percent_percent_count = 0;

// The name read in square brackets that is still to be delivered.
uniqstr bracketed_id_str = nullptr;
location bracketed_id_loc;
boundary bracketed_id_start;
scan_state bracketed_id_context_state = sc_main;

// The text store.  Token texts live here until gram_scanner_free.
struct obstack obstack_for_string;
bool store_ready = false;
char *gram_last_string = nullptr;

// The variables of one call of gram_lex.
struct call_vars
{
  int nesting = 0;
  scan_state context_state = sc_main;
  location id_loc = empty_location;
  boundary code_start;
  boundary token_start;
};

/*---------------------------.
| Character classes.         |
`---------------------------*/

inline bool
is_letter (int c)
{
  return c_isalpha (c) || c == '.' || c == '_';
}

inline bool
is_id_char (int c)
{
  return is_letter (c) || c_isdigit (c) || c == '-';
}

inline bool
is_sp (int c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

inline bool
is_blank (int c)
{
  return is_sp (c) && c != '\n';
}

inline bool
is_octal (int c)
{
  return '0' <= c && c <= '7';
}

// UTF-8 sequences, which the rules that match "one character" take whole
// and which the column widths count as one character.

// The length of the sequence that the byte C leads (2 to 4), or 0.
int
utf8_length (int c)
{
  return c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
}

// Whether C may stand at index I (1 to 3) of a sequence led by LEAD.
bool
utf8_follows (int lead, size_t i, int c)
{
  int lo = 0x80, hi = 0xBF;
  if (i == 1)
    {
      lo = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
      hi = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    }
  return lo <= c && c <= hi;
}

// How many of the N bytes from AT (a function of the index) form the
// start of a valid sequence led by AT (0).
template <typename At>
size_t
utf8_prefix (At at, size_t n)
{
  int lead = at (0);
  size_t len = utf8_length (lead);
  size_t i = 1;
  while (i < len && i < n && utf8_follows (lead, i, at (i)))
    ++i;
  return len ? i : 0;
}

// The length of the character that starts TEXT, of N bytes: a whole
// valid sequence, else one byte.
size_t
char_length (char const *text, size_t n)
{
  auto at = [text] (size_t i) { return static_cast<unsigned char> (text[i]); };
  size_t len = utf8_length (at (0));
  return len && utf8_prefix (at, n) == len ? len : 1;
}

// The bytes at the end of the first N of the input that begin a sequence
// which they do not complete: the rules take those one byte at a time.
size_t
incomplete_tail (size_t n)
{
  for (size_t k = n; 0 < k && n - k < 3;)
    {
      --k;
      if (utf8_length (peek (k)))
        {
          auto at = [k] (size_t i) { return peek (k + i); };
          size_t prefix = utf8_prefix (at, n - k);
          return prefix == n - k && prefix < size_t (utf8_length (peek (k)))
                   ? n - k
                   : 0;
        }
    }
  return 0;
}

// Bytes that may form a run of invalid characters in sc_main.
bool
main_run_char (int c)
{
  if (c == eof_char || c_isalnum (c))
    return false;
  switch (c)
    {
    case '[': case '%': case '_': case '<': case '>': case '{': case '}':
    case '"': case '\'': case '*': case ';': case '|': case '=': case '/':
    case ',': case ' ': case '\f': case '\n': case '\t': case '\v':
      return false;
    default:
      return true;
    }
}

// Bytes that may form a run of invalid characters in sc_bracketed_id.
bool
bracketed_run_char (int c)
{
  if (c == eof_char || is_letter (c) || c_isdigit (c))
    return false;
  return c != ']' && c != '/' && !is_sp (c);
}

// Whether C starts a rule of its own in STATE, so that it cannot be part
// of a run of ordinary text there.
bool
special_in (scan_state s, int c)
{
  switch (s)
    {
    case sc_comment:
      return c == '*';
    case sc_string:
      return c == '"' || c == '\n' || c == '\\' || c == '\0';
    case sc_char:
      return c == '\'' || c == '\n' || c == '\\' || c == '\0';
    // In code a NUL is an error: the code text could not carry it.
    case sc_prologue_code:
      return c == '%' || c == '\'' || c == '"' || c == '/' || c == '\0';
    case sc_braced_code:
    case sc_predicate:
      return (c == '{' || c == '}' || c == '<' || c == '%' || c == '\''
              || c == '"' || c == '/' || c == '\0');
    case sc_epilogue:
      return c == '\'' || c == '"' || c == '/' || c == '\0';
    case sc_code_comment:
      return c == '*' || c == '\0';
    case sc_code_line_comment:
      return c == '\n' || c == '\\' || c == '\0';
    case sc_code_string:
      return c == '"' || c == '\\' || c == '\n' || c == '\0';
    case sc_code_char:
      return c == '\'' || c == '\\' || c == '\n' || c == '\0';
    default:
      return true;
    }
}

/*------------------------------------------------.
| Pattern pieces, measured from offset I; 0 when  |
| they do not match.                              |
`------------------------------------------------*/

template <typename Pred>
size_t
run_length (size_t i, Pred pred)
{
  size_t j = i;
  for (int c = peek (j); c != eof_char && pred (c); c = peek (++j))
    continue;
  return j - i;
}

// An id: a letter, then letters, digits and "-".
size_t
id_length (size_t i)
{
  if (!is_letter (peek (i)))
    return 0;
  return 1 + run_length (i + 1, is_id_char);
}

// Any number of line splices (backslash, blanks, newline).  *LAST, when
// given, gets the length of all but the last one.
size_t
splice_length (size_t i, size_t *last = nullptr)
{
  size_t j = i;
  size_t before_last = 0;
  while (peek (j) == '\\')
    {
      size_t k = j + 1 + run_length (j + 1, is_blank);
      if (peek (k) != '\n')
        break;
      before_last = j - i;
      j = k + 1;
    }
  if (last)
    *last = before_last;
  return j - i;
}

// "#line ", int, optionally a space and a quoted name, then a newline.
size_t
line_directive_length ()
{
  static char const keyword[] = "#line ";
  size_t i = 0;
  for (; keyword[i]; ++i)
    if (peek (i) != keyword[i])
      return 0;
  size_t digits = run_length (i, c_isdigit);
  if (!digits)
    return 0;
  i += digits;
  if (peek (i) == '\n')
    return i + 1;
  if (peek (i) != ' ' || peek (i + 1) != '"')
    return 0;
  size_t nl = i + 2 + run_length (i + 2, [] (int c) { return c != '\n'; });
  if (peek (nl) != '\n' || nl < i + 3 || peek (nl - 1) != '"')
    return 0;
  return nl + 1;
}

/*---------------------.
| The directive tables. |
`---------------------*/

struct directive
{
  std::string_view name;        // without the "%"
  gram_tokentype token;
  char const *flag;             // the value of "%<flag>"
  param_type param;             // the value of "%param"
};

// Sorted by name, as the obsolete spellings below.
constexpr directive directives[] = {
  {"binary", GRAM_PERCENT_NONASSOC, nullptr, param_none},
  {"code", GRAM_PERCENT_CODE, nullptr, param_none},
  {"debug", GRAM_PERCENT_FLAG, "parse.trace", param_none},
  {"default-prec", GRAM_PERCENT_DEFAULT_PREC, nullptr, param_none},
  {"define", GRAM_PERCENT_DEFINE, nullptr, param_none},
  {"defines", GRAM_PERCENT_DEFINES, nullptr, param_none},
  {"destructor", GRAM_PERCENT_DESTRUCTOR, nullptr, param_none},
  {"dprec", GRAM_PERCENT_DPREC, nullptr, param_none},
  {"empty", GRAM_PERCENT_EMPTY, nullptr, param_none},
  {"error-verbose", GRAM_PERCENT_ERROR_VERBOSE, nullptr, param_none},
  {"expect", GRAM_PERCENT_EXPECT, nullptr, param_none},
  {"expect-rr", GRAM_PERCENT_EXPECT_RR, nullptr, param_none},
  {"file-prefix", GRAM_PERCENT_FILE_PREFIX, nullptr, param_none},
  {"fixed-output-files", GRAM_PERCENT_YACC, nullptr, param_none},
  {"glr-parser", GRAM_PERCENT_GLR_PARSER, nullptr, param_none},
  {"initial-action", GRAM_PERCENT_INITIAL_ACTION, nullptr, param_none},
  {"language", GRAM_PERCENT_LANGUAGE, nullptr, param_none},
  {"left", GRAM_PERCENT_LEFT, nullptr, param_none},
  {"lex-param", GRAM_PERCENT_PARAM, nullptr, param_lex},
  {"locations", GRAM_PERCENT_FLAG, "locations", param_none},
  {"merge", GRAM_PERCENT_MERGE, nullptr, param_none},
  {"name-prefix", GRAM_PERCENT_NAME_PREFIX, nullptr, param_none},
  {"no-default-prec", GRAM_PERCENT_NO_DEFAULT_PREC, nullptr, param_none},
  {"no-lines", GRAM_PERCENT_NO_LINES, nullptr, param_none},
  {"nonassoc", GRAM_PERCENT_NONASSOC, nullptr, param_none},
  {"nondeterministic-parser", GRAM_PERCENT_NONDETERMINISTIC_PARSER, nullptr,
   param_none},
  {"nterm", GRAM_PERCENT_NTERM, nullptr, param_none},
  {"output", GRAM_PERCENT_OUTPUT, nullptr, param_none},
  {"param", GRAM_PERCENT_PARAM, nullptr, param_both},
  {"parse-param", GRAM_PERCENT_PARAM, nullptr, param_parse},
  {"prec", GRAM_PERCENT_PREC, nullptr, param_none},
  {"precedence", GRAM_PERCENT_PRECEDENCE, nullptr, param_none},
  {"printer", GRAM_PERCENT_PRINTER, nullptr, param_none},
  {"pure-parser", GRAM_PERCENT_FLAG, "api.pure", param_none},
  {"require", GRAM_PERCENT_REQUIRE, nullptr, param_none},
  {"right", GRAM_PERCENT_RIGHT, nullptr, param_none},
  {"skeleton", GRAM_PERCENT_SKELETON, nullptr, param_none},
  {"start", GRAM_PERCENT_START, nullptr, param_none},
  {"term", GRAM_PERCENT_TOKEN, nullptr, param_none},
  {"token", GRAM_PERCENT_TOKEN, nullptr, param_none},
  {"token-table", GRAM_PERCENT_TOKEN_TABLE, nullptr, param_none},
  {"type", GRAM_PERCENT_TYPE, nullptr, param_none},
  {"union", GRAM_PERCENT_UNION, nullptr, param_none},
  {"verbose", GRAM_PERCENT_VERBOSE, nullptr, param_none},
  {"yacc", GRAM_PERCENT_YACC, nullptr, param_none},
};
// Obsolete spellings: alone (BARE), followed by white space and "="
// (EQUAL), or both.
struct obsolete_directive
{
  std::string_view name;        // without the "%"
  char const *replacement;
  bool bare;
  bool equal;
};

constexpr obsolete_directive obsolete_directives[] = {
  {"default_prec", "%default-prec", true, false},
  {"error_verbose", "%define parse.error verbose", true, false},
  {"expect_rr", "%expect-rr", true, false},
  {"file-prefix", "%file-prefix", false, true},
  {"fixed-output_files", "%fixed-output-files", true, false},
  {"fixed_output-files", "%fixed-output-files", true, false},
  {"fixed_output_files", "%fixed-output-files", true, false},
  {"name-prefix", "%name-prefix", false, true},
  {"name_prefix", "%name-prefix", true, true},
  {"no-default_prec", "%no-default-prec", true, false},
  {"no_default-prec", "%no-default-prec", true, false},
  {"no_default_prec", "%no-default-prec", true, false},
  {"no_lines", "%no-lines", true, false},
  {"output", "%output", false, true},
  {"pure_parser", "%pure-parser", true, false},
  {"token_table", "%token-table", true, false},
};

// Whether TABLE is sorted by name, for table_find.
template <typename Entry, size_t N>
constexpr bool
table_sorted (Entry const (&table)[N])
{
  for (size_t i = 1; i < N; ++i)
    if (!(table[i - 1].name < table[i].name))
      return false;
  return true;
}
static_assert (table_sorted (directives), "directives sorted by name");
static_assert (table_sorted (obsolete_directives),
               "obsolete directives sorted by name");

// The index of the entry of NAME in TABLE, or -1.
template <typename Entry, size_t N>
int
table_find (Entry const (&table)[N], std::string_view name)
{
  size_t lo = 0, hi = N;
  while (lo < hi)
    {
      size_t mid = (lo + hi) / 2;
      int cmp = name.compare (table[mid].name);
      if (!cmp)
        return mid;
      if (cmp < 0)
        hi = mid;
      else
        lo = mid + 1;
    }
  return -1;
}

/*--------------------------------.
| The matchers, one per state.    |
`--------------------------------*/

// The rules common to sc_main, sc_after_id, sc_bracketed_id and
// sc_bracketed_id_pending.
void
offer_common (match &best, int c)
{
  if (c == ',')
    offer (best, r_comma, 1);
  else if (is_sp (c))
    // One match per sp byte in the rules; a run is the same, since no
    // other rule starts with sp and the action does nothing.
    offer (best, r_space, run_length (0, is_sp));
  else if (c == '/')
    {
      int d = peek (1);
      if (d == '/')
        offer (best, r_line_comment,
               2 + run_length (2, [] (int b) { return b != '\n'; }));
      else if (d == '*')
        offer (best, r_comment_open, 2);
    }
  else if (c == '#' && input.at_bol)
    offer (best, r_line_directive, line_directive_length ());
}

// Directives: table A, then the obsolete forms, then "%" id; then the
// other rules that start with "%".
void
offer_percent (match &best)
{
  if (size_t len = id_length (1))
    {
      std::string_view name (lookahead_text (1), len);
      int d = table_find (directives, name);
      int o = table_find (obsolete_directives, name);
      if (d >= 0)
        offer (best, r_directive, 1 + len, d);
      if (o >= 0 && obsolete_directives[o].bare)
        offer (best, r_obsolete, 1 + len, o);
      if (o >= 0 && obsolete_directives[o].equal)
        {
          size_t eq = 1 + len + run_length (1 + len, is_sp);
          if (peek (eq) == '=')
            offer (best, r_obsolete, eq + 1, o);
        }
      offer (best, r_invalid_directive, 1 + len);
    }
  switch (peek (1))
    {
    case '{':
      offer (best, r_prologue_open, 2);
      break;
    case '?':
      {
        size_t brace = 2 + run_length (2, is_sp);
        if (peek (brace) == '{')
          offer (best, r_predicate_open, brace + 1);
      }
      break;
    case '%':
      offer (best, r_percent_percent, 2);
      break;
    }
}

void
offer_number (match &best, int c)
{
  size_t digits = run_length (0, c_isdigit);
  offer (best, r_int, digits);
  if (c == '0' && (peek (1) == 'x' || peek (1) == 'X'))
    if (size_t hex = run_length (2, c_isxdigit))
      offer (best, r_hex, 2 + hex);
  if (size_t id = id_length (digits))
    offer (best, r_invalid_id, digits + id);
}

void
offer_tag_openers (match &best)
{
  int d = peek (1);
  if (d == '*' && peek (2) == '>')
    offer (best, r_tag_any, 3);
  else if (d == '>')
    offer (best, r_tag_none, 2);
  offer (best, r_tag_open, 1);
}

match
match_main ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_main_eof, 0};
  offer_common (best, c);
  switch (c)
    {
    case '%': offer_percent (best); break;
    case '=': offer (best, r_equal, 1); break;
    case '|': offer (best, r_pipe, 1); break;
    case ';': offer (best, r_semicolon, 1); break;
    case '\'': offer (best, r_char_open, 1); break;
    case '"': offer (best, r_string_open, 1); break;
    case '{': offer (best, r_brace_open, 1); break;
    case '<': offer_tag_openers (best); break;
    case '[': offer (best, r_bracket_open, 1); break;
    default:
      if (is_letter (c))
        offer (best, r_id, id_length (0));
      else if (c_isdigit (c))
        offer_number (best, c);
      break;
    }
  offer (best, r_invalid_chars, run_length (0, main_run_char));
  offer (best, r_invalid_chars, 1);
  return best;
}

match
match_after_id ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_after_id_eof, 0};
  offer_common (best, c);
  if (c == '[')
    offer (best, r_after_id_bracket, 1);
  else if (c == ':')
    offer (best, r_after_id_colon, 1);
  offer (best, r_after_id_other, 1);
  return best;
}

match
match_bracketed_id ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_bracketed_eof, 0};
  offer_common (best, c);
  offer (best, r_bracketed_id, id_length (0));
  if (c == ']')
    offer (best, r_bracketed_close, 1);
  offer (best, r_bracketed_invalid, run_length (0, bracketed_run_char));
  offer (best, r_bracketed_invalid, 1);
  return best;
}

match
match_bracketed_id_pending ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_pending_eof, 0};
  offer_common (best, c);
  offer (best, r_pending_other, 1);
  return best;
}

// The run of ordinary bytes at the start, at least one byte: any byte
// that starts no longer rule stands for itself.
void
offer_text (match &best, rule r)
{
  // special_in by state and byte, computed once.
  static auto const special = [] {
    std::array<std::array<bool, 256>, sc_bracketed_id_pending + 1> t{};
    for (int st = 0; st <= sc_bracketed_id_pending; ++st)
      for (int c = 0; c < 256; ++c)
        t[st][c] = special_in (static_cast<scan_state> (st), c);
    return t;
  }();
  // The rules take one character at a time: a run is the same, but for
  // the width of a sequence that its end cuts short.
  auto const &stops = special[state];
  size_t n = run_length (0, [&stops] (int c) { return !stops[c]; });
  offer (best, r, n - incomplete_tail (n));
  offer (best, r, 1);
}

match
match_comment ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_comment_eof, 0};
  if (c == '*' && peek (1) == '/')
    offer (best, r_comment_close, 2);
  offer_text (best, r_comment_text);
  return best;
}

// The escapes of string and character literals, at a backslash.
void
offer_escape (match &best)
{
  int d = peek (1);
  if (is_octal (d))
    offer (best, r_escape_octal,
           2 + is_octal (peek (2)) + (is_octal (peek (2)) && is_octal (peek (3))));
  if (d == 'x')
    if (size_t hex = run_length (2, c_isxdigit))
      offer (best, r_escape_hex, 2 + hex);
  if (d > 0 && strchr ("abfnrtv", d))
    offer (best, r_escape_letter, 2);
  if (d == '"' || d == '\'' || d == '?' || d == '\\')
    offer (best, r_escape_self, 2);
  if (d == 'u' && run_length (2, c_isxdigit) >= 4)
    offer (best, r_escape_unicode, 6);
  if (d == 'U' && run_length (2, c_isxdigit) >= 8)
    offer (best, r_escape_unicode, 10);
  if (d != eof_char)
    offer (best, r_escape_invalid, 2);
}

match
match_literal ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_literal_eof, 0};
  if (c == (state == sc_string ? '"' : '\''))
    offer (best, r_literal_close, 1);
  else if (c == '\n')
    offer (best, r_literal_newline, 1);
  else if (c == '\\')
    offer_escape (best);
  else if (c == '\0')
    offer (best, r_null, 1);
  offer_text (best, r_literal_text);
  return best;
}

// A run of bytes other than "<", ">" and NUL, where "->" may stand too.
size_t
tag_text_length ()
{
  size_t j = 0;
  for (;;)
    {
      int c = peek (j);
      if (c == '-' && peek (j + 1) == '>')
        j += 2;
      else if (c == eof_char || c == '<' || c == '>' || c == '\0')
        return j;
      else
        ++j;
    }
}

match
match_tag ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_tag_eof, 0};
  if (c == '>')
    offer (best, r_tag_close, 1);
  offer (best, r_tag_text, tag_text_length ());
  if (c == '<')
    offer (best, r_tag_nest, run_length (0, [] (int b) { return b == '<'; }));
  if (c == '\0')
    offer (best, r_null, 1);
  return best;
}

// sc_prologue_code, sc_braced_code, sc_epilogue and sc_predicate.
match
match_code ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_code_eof, 0};
  bool nests = state == sc_braced_code || state == sc_predicate;
  switch (c)
    {
    case '%':
      if (state == sc_prologue_code && peek (1) == '}')
        offer (best, r_prologue_close, 2);
      if (nests)
        {
          size_t s = splice_length (1);
          if (peek (1 + s) == '>')
            offer (best, r_code_unnest, 2 + s);
        }
      break;
    case '{':
      if (nests)
        offer (best, r_code_nest, 1);
      break;
    case '<':
      if (nests)
        {
          size_t s = splice_length (1);
          int d = peek (1 + s);
          if (d == '%')
            offer (best, r_code_nest, 2 + s);
          else if (d == '<')
            offer (best, r_code_shift_left, 2 + s);
        }
      break;
    case '}':
      if (state == sc_braced_code)
        offer (best, r_brace_close, 1);
      else if (state == sc_predicate)
        offer (best, r_predicate_close, 1);
      break;
    case '\'':
      offer (best, r_code_char_open, 1);
      break;
    case '"':
      offer (best, r_code_string_open, 1);
      break;
    case '/':
      {
        size_t s = splice_length (1);
        int d = peek (1 + s);
        if (d == '*')
          offer (best, r_code_comment_open, 2 + s);
        else if (d == '/')
          offer (best, r_code_line_comment_open, 2 + s);
      }
      break;
    case '\0':
      offer (best, r_null, 1);
      break;
    }
  offer_text (best, r_code_text);
  return best;
}

match
match_code_comment ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_code_comment_eof, 0};
  if (c == '*')
    {
      size_t s = splice_length (1);
      if (peek (1 + s) == '/')
        offer (best, r_code_comment_close, 2 + s);
    }
  else if (c == '\0')
    offer (best, r_null, 1);
  offer_text (best, r_code_text);
  return best;
}

match
match_code_line_comment ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_line_comment_eof, 0};
  if (c == '\n')
    offer (best, r_line_comment_end, 1);
  else if (c == '\\')
    offer (best, r_line_comment_splice, splice_length (0));
  else if (c == '\0')
    offer (best, r_null, 1);
  offer_text (best, r_code_text);
  return best;
}

// sc_code_string and sc_code_char.
match
match_code_literal ()
{
  match best;
  int c = peek (0);
  if (c == eof_char)
    return {r_code_literal_eof, 0};
  if (c == (state == sc_code_string ? '"' : '\''))
    offer (best, r_code_literal_close, 1);
  else if (c == '\\')
    {
      // A backslash, splices, then any byte; when the splices reach the
      // end of the file, the last splice's backslash is that byte.
      // A NUL is not escaped: it is the next token's error.
      size_t last;
      size_t s = splice_length (1, &last);
      int d = peek (1 + s);
      if (d != eof_char && d != '\0')
        offer (best, r_code_escape, 2 + s);
      else if (s)
        offer (best, r_code_escape, 2 + last);
    }
  else if (c == '\n')
    offer (best, r_code_literal_newline, 1);
  else if (c == '\0')
    offer (best, r_null, 1);
  offer_text (best, r_code_text);
  return best;
}

match
match_rule ()
{
  unhold ();
  input.max_peek = 0;
  switch (state)
    {
    case sc_main: return match_main ();
    case sc_comment: return match_comment ();
    case sc_string: case sc_char: return match_literal ();
    case sc_after_id: return match_after_id ();
    case sc_tag: return match_tag ();
    case sc_prologue_code: case sc_braced_code: case sc_epilogue:
    case sc_predicate:
      return match_code ();
    case sc_code_comment: return match_code_comment ();
    case sc_code_line_comment: return match_code_line_comment ();
    case sc_code_string: case sc_code_char: return match_code_literal ();
    case sc_bracketed_id: return match_bracketed_id ();
    case sc_bracketed_id_pending: return match_bracketed_id_pending ();
    }
  abort ();
}

// Whether R matches a run of what the rules match one character at a
// time.
bool
is_run_rule (rule r)
{
  return (r == r_space || r == r_comment_text || r == r_literal_text
          || r == r_code_text);
}

// Advance the cursor over the run TEXT of LEN bytes into *LOC, one
// character at a time when a line or column count could overflow inside
// it, so that the warning is located at that character as the rules
// would have it.
void
run_location_compute (location *loc, char const *text, size_t len)
{
  boundary &cur = scanner_cursor;
  if (INT_MAX - cur.line > static_cast<long long> (len)
      && cur.column + 8LL * static_cast<long long> (len) < INT_MAX)
    return location_compute (loc, &cur, text, len);
  boundary start = cur;
  for (size_t i = 0, n; i < len; i += n)
    {
      n = char_length (text + i, len - i);
      location_compute (loc, &cur, text + i, n);
    }
  loc->start = start;
}

// Take the text of M: advance the cursor over it into *LOC, make it
// gram_text, and trace it.
void
accept_match (match const &m, location *loc)
{
  char *text = input.buf + input.pos;
  if (is_run_rule (m.r))
    run_location_compute (loc, text, m.len);
  else
    location_compute (loc, &scanner_cursor, text, m.len);
  input.prev_at_bol = input.at_bol;
  input.at_bol = text[m.len - 1] == '\n';
  input.pos += m.len;
  input.hold_char = input.buf[input.pos];
  input.buf[input.pos] = '\0';
  input.holding = true;
  gram_text = text;
  gram_leng = m.len;
  if (gram__flex_debug)
    {
      if (input.max_peek > m.len)
        fputs ("--scanner backing up\n", stderr);
      fprintf (stderr, "--accepting rule at line %ld (\"%s\")\n",
               static_cast<long> (m.r), text);
    }
}

// Put back the one byte just matched, moving the cursor back over it.
void
unput_last_byte ()
{
  scanner_cursor.column -= mbsnwidth (gram_text, 1, 0);
  input.at_bol = input.prev_at_bol;
  unput_text (gram_text, 1);
}

/*------------------.
| The text store.   |
`------------------*/

inline void
text_grow (char const *s, size_t n)
{
  obstack_grow (&obstack_for_string, s, n);
}

// Close the text being built; it stays in the store.
char *
text_finish ()
{
  return obstack_finish0 (&obstack_for_string);
}

// Close the text being built as the value of a token.
char *
text_deliver ()
{
  gram_last_string = text_finish ();
  return gram_last_string;
}

// Release TEXT, the newest object of the store, which no token holds.
void
text_release (char *text)
{
  obstack_free (&obstack_for_string, text);
}

/*---------------------.
| Actions' helpers.    |
`---------------------*/

// Report an open construct from START to the cursor and supply its CLOSER
// as the next input, so that it ends in its own state.
void
complete_construct (char const *closer, boundary start, bool at_eof)
{
  location err = {start, scanner_cursor};
  char const *q = quote (closer);
  if (STREQ (q, "'\\''"))
    q = "\"'\"";
  if (at_eof)
    complain (&err, complaint, _("missing %s at end of file"), q);
  else
    complain (&err, complaint, _("missing %s at end of line"), q);
  size_t n = strlen (closer);
  scanner_cursor.column -= n;
  unput_text (closer, n);
}

// The value of the digits of TEXT in BASE, at most INT_MAX + 1.
unsigned long
digits_value (char const *text, int base)
{
  unsigned long n = 0;
  for (char const *p = text; c_isxdigit (*p); ++p)
    {
      int d = c_isdigit (*p) ? *p - '0' : c_tolower (*p) - 'a' + 10;
      if (base <= d)
        break;
      n = n * base + d;
      if (n > INT_MAX)
        n = INT_MAX + 1ul;
    }
  return n;
}

// The value of the integer TEXT; an error and INT_MAX when too large.
int
scan_integer (char const *text, int base, location const *loc)
{
  unsigned long n = digits_value (base == 16 ? text + 2 : text, base);
  if (n > INT_MAX)
    {
      complain (loc, complaint, _("integer out of range: %s"), quote (text));
      return INT_MAX;
    }
  return n;
}

// "#line" NUMBER ["FILE"]: the next line is NUMBER of FILE.
void
handle_line_directive (char const *text, size_t len, location const *loc)
{
  char const *digits = text + strlen ("#line ");
  unsigned long n = 0;
  for (char const *p = digits; c_isdigit (*p); ++p)
    n = std::min (n * 10 + (*p - '0'), static_cast<unsigned long> (INT_MAX));
  if (n >= INT_MAX)
    complain (loc, Wother, _("line number overflow"));
  char const *end = text + len;
  if (char const *q = static_cast<char const *> (memchr (digits, '"', end - digits)))
    {
      char const *e = static_cast<char const *> (memchr (q + 1, '"', end - q - 1));
      current_file = uniqstr_new (std::string (q + 1, e).c_str ());
    }
  boundary_set (&scanner_cursor, current_file, n, 1);
}

// The byte that escape TEXT stands for, or an error.
void
handle_escape (rule r, char const *text, location const *loc)
{
  unsigned long c;
  switch (r)
    {
    case r_escape_octal: c = digits_value (text + 1, 8); break;
    case r_escape_hex: c = digits_value (text + 2, 16); break;
    case r_escape_unicode: c = strtoul (text + 2, nullptr, 16); break;
    case r_escape_letter:
      c = "\a\b\f\n\r\t\v"[strchr ("abfnrtv", text[1]) - "abfnrtv"];
      break;
    case r_escape_self: c = text[1]; break;
    default:
      complain (loc, complaint, _("invalid character after \\-escape: %s"),
                text[1] == ' ' ? quote (" ")
                : quotearg_style_mem (escape_quoting_style, text + 1, 1));
      return;
    }
  if (c == 0 || 255 < c)
    complain (loc, complaint, _("invalid number after \\-escape: %s"),
              text + 1);
  else
    obstack_1grow (&obstack_for_string, static_cast<char> (c));
}

// The value of a finished character literal TEXT of SIZE bytes.
unsigned char
char_literal_value (char const *text, size_t size, location const *loc)
{
  if (!size)
    {
      complain (loc, Wother, _("empty character literal"));
      return '\'';
    }
  if (size > 1)
    complain (loc, Wother, _("extra characters in character literal"));
  return text[0];
}

constexpr int no_token = -1;

// The state to enter once the identifier is returned.
scan_state
after_id_state ()
{
  return bracketed_id_str ? sc_bracketed_id_pending : sc_main;
}

/*----------------------------------------------------------------.
| The actions.  Each returns a token code, or no_token to go on   |
| matching.                                                       |
`----------------------------------------------------------------*/

// Rules of sc_main, sc_after_id, sc_bracketed_id and
// sc_bracketed_id_pending.
int
perform_outer (match const &m, call_vars &call, GRAM_STYPE *val,
               location *loc)
{
  char *text = gram_text;
  size_t len = m.len;
  switch (m.r)
    {
    case r_comma:
      complain (loc, Wother, _("stray ',' treated as white space"));
      return no_token;
    case r_space:
    case r_line_comment:
      return no_token;
    case r_comment_open:
      call.token_start = loc->start;
      call.context_state = state;
      state = sc_comment;
      return no_token;
    case r_line_directive:
      handle_line_directive (text, len, loc);
      return no_token;

    case r_directive:
      {
        directive const &d = directives[m.aux];
        if (d.flag)
          val->uniqstr = uniqstr_new (d.flag);
        if (d.token == GRAM_PERCENT_PARAM)
          val->param = d.param;
        return d.token;
      }
    case r_obsolete:
      {
        char const *upd = obsolete_directives[m.aux].replacement;
        deprecated_directive (loc, text, upd);
        scanner_cursor.column -= mbsnwidth (upd, strlen (upd), 0);
        unput_text (upd, strlen (upd));
        return no_token;
      }
    case r_invalid_directive:
      complain (loc, complaint, _("invalid directive: %s"), quote (text));
      return no_token;
    case r_equal:
      return GRAM_EQUAL;
    case r_pipe:
      return GRAM_PIPE;
    case r_semicolon:
      return GRAM_SEMICOLON;
    case r_id:
      val->uniqstr = uniqstr_new (text);
      call.id_loc = *loc;
      bracketed_id_str = nullptr;
      state = sc_after_id;
      return no_token;
    case r_int:
      val->integer = scan_integer (text, 10, loc);
      return GRAM_INT;
    case r_hex:
      val->integer = scan_integer (text, 16, loc);
      return GRAM_INT;
    case r_invalid_id:
      complain (loc, complaint, _("invalid identifier: %s"), quote (text));
      return no_token;
    case r_char_open:
      call.token_start = loc->start;
      state = sc_char;
      return no_token;
    case r_string_open:
      call.token_start = loc->start;
      state = sc_string;
      return no_token;
    case r_prologue_open:
      call.code_start = loc->start;
      state = sc_prologue_code;
      return no_token;
    case r_brace_open:
      text_grow (text, len);
      call.nesting = 0;
      call.code_start = loc->start;
      state = sc_braced_code;
      return no_token;
    case r_predicate_open:
      call.nesting = 0;
      call.code_start = loc->start;
      state = sc_predicate;
      return no_token;
    case r_tag_any:
      return GRAM_TAG_ANY;
    case r_tag_none:
      return GRAM_TAG_NONE;
    case r_tag_open:
      call.nesting = 0;
      call.token_start = loc->start;
      state = sc_tag;
      return no_token;
    case r_percent_percent:
      if (++percent_percent_count == 2)
        state = sc_epilogue;
      return GRAM_PERCENT_PERCENT;
    case r_bracket_open:
      bracketed_id_str = nullptr;
      bracketed_id_start = loc->start;
      bracketed_id_context_state = sc_main;
      state = sc_bracketed_id;
      return no_token;
    case r_invalid_chars:
      complain (loc, complaint, "%s: %s",
                ngettext ("invalid character", "invalid characters", len),
                quote_mem (text, len));
      return no_token;
    case r_main_eof:
      loc->start = loc->end = scanner_cursor;
      return GRAM_EOF;

    case r_after_id_bracket:
      if (bracketed_id_str)
        {
          unput_last_byte ();
          state = sc_bracketed_id_pending;
          *loc = call.id_loc;
          return GRAM_ID;
        }
      bracketed_id_start = loc->start;
      bracketed_id_context_state = sc_after_id;
      state = sc_bracketed_id;
      return no_token;
    case r_after_id_colon:
      state = after_id_state ();
      *loc = call.id_loc;
      return GRAM_ID_COLON;
    case r_after_id_other:
      unput_last_byte ();
      state = after_id_state ();
      *loc = call.id_loc;
      return GRAM_ID;
    case r_after_id_eof:
      state = after_id_state ();
      *loc = call.id_loc;
      return GRAM_ID;

    case r_bracketed_id:
      if (bracketed_id_str)
        complain (loc, complaint,
                  _("unexpected identifier in bracketed name: %s"),
                  quote (text));
      else
        {
          bracketed_id_str = uniqstr_new (text);
          bracketed_id_loc = *loc;
        }
      return no_token;
    case r_bracketed_close:
      state = bracketed_id_context_state;
      if (!bracketed_id_str)
        complain (loc, complaint, _("an identifier expected"));
      else if (bracketed_id_context_state == sc_main)
        {
          val->uniqstr = bracketed_id_str;
          bracketed_id_str = nullptr;
          *loc = bracketed_id_loc;
          return GRAM_BRACKETED_ID;
        }
      return no_token;
    case r_bracketed_invalid:
      complain (loc, complaint, "%s: %s",
                ngettext ("invalid character in bracketed name",
                          "invalid characters in bracketed name", len),
                quote_mem (text, len));
      return no_token;
    case r_bracketed_eof:
      complete_construct ("]", bracketed_id_start, true);
      return no_token;

    case r_pending_other:
      unput_last_byte ();
      [[fallthrough]];
    case r_pending_eof:
      val->uniqstr = bracketed_id_str;
      bracketed_id_str = nullptr;
      *loc = bracketed_id_loc;
      state = sc_main;
      return GRAM_BRACKETED_ID;

    default:
      abort ();
    }
}

// Rules of the comment, literal and tag states.
int
perform_literal (match const &m, call_vars &call, GRAM_STYPE *val,
                 location *loc)
{
  char *text = gram_text;
  size_t len = m.len;
  switch (m.r)
    {
    case r_comment_close:
      state = call.context_state;
      return no_token;
    case r_comment_text:
      return no_token;
    case r_comment_eof:
      complete_construct ("*/", call.token_start, true);
      return no_token;

    case r_literal_close:
      {
        loc->start = call.token_start;
        bool is_string = state == sc_string;
        state = sc_main;
        if (is_string)
          {
            val->code = text_deliver ();
            return GRAM_STRING;
          }
        size_t size = obstack_object_size (&obstack_for_string);
        char *chars = text_finish ();
        val->character = char_literal_value (chars, size, loc);
        text_release (chars);
        return GRAM_CHAR;
      }
    case r_literal_newline:
    case r_literal_eof:
      complete_construct (state == sc_string ? "\"" : "'", call.token_start,
                          m.r == r_literal_eof);
      return no_token;
    case r_escape_octal:
    case r_escape_hex:
    case r_escape_letter:
    case r_escape_self:
    case r_escape_unicode:
    case r_escape_invalid:
      handle_escape (m.r, text, loc);
      return no_token;
    case r_null:
      complain (loc, complaint, _("invalid null character"));
      return no_token;
    case r_literal_text:
    case r_tag_text:
      text_grow (text, len);
      return no_token;

    case r_tag_close:
      if (--call.nesting < 0)
        {
          char *tag = text_finish ();
          loc->start = call.token_start;
          val->uniqstr = uniqstr_new (tag);
          text_release (tag);
          state = sc_main;
          return GRAM_TAG;
        }
      text_grow (text, len);
      return no_token;
    case r_tag_nest:
      text_grow (text, len);
      call.nesting += len;
      return no_token;
    case r_tag_eof:
      complete_construct (">", call.token_start, true);
      return no_token;

    default:
      abort ();
    }
}

// Enter the string, character or comment state NEXT inside code.
void
code_enter (call_vars &call, scan_state next, location const *loc)
{
  call.context_state = state;
  call.token_start = loc->start;
  state = next;
}

// Return the code block finished now, located from its start.
int
code_deliver (call_vars &call, GRAM_STYPE *val, location *loc, int token)
{
  val->code = text_deliver ();
  loc->start = call.code_start;
  state = sc_main;
  return token;
}

// Rules of the four code states and of the comments and literals in code.
int
perform_code (match const &m, call_vars &call, GRAM_STYPE *val,
              location *loc)
{
  char *text = gram_text;
  size_t len = m.len;
  switch (m.r)
    {
    case r_prologue_close:
      return code_deliver (call, val, loc, GRAM_PROLOGUE);
    case r_code_nest:
      text_grow (text, len);
      ++call.nesting;
      return no_token;
    case r_code_unnest:
      text_grow (text, len);
      --call.nesting;
      return no_token;
    case r_brace_close:
      text_grow (text, len);
      if (--call.nesting < 0)
        return code_deliver (call, val, loc, GRAM_BRACED_CODE);
      return no_token;
    case r_predicate_close:
      if (--call.nesting < 0)
        return code_deliver (call, val, loc, GRAM_BRACED_PREDICATE);
      text_grow (text, len);
      return no_token;
    case r_code_eof:
      if (state == sc_epilogue)
        {
          loc->end = scanner_cursor;
          return code_deliver (call, val, loc, GRAM_EPILOGUE);
        }
      complete_construct (state == sc_prologue_code ? "%}" : "}",
                          call.code_start, true);
      return no_token;
    case r_code_char_open:
    case r_code_string_open:
    case r_code_comment_open:
    case r_code_line_comment_open:
      text_grow (text, len);
      code_enter (call,
                  m.r == r_code_char_open ? sc_code_char
                  : m.r == r_code_string_open ? sc_code_string
                  : m.r == r_code_comment_open ? sc_code_comment
                  : sc_code_line_comment,
                  loc);
      return no_token;

    case r_code_comment_close:
    case r_line_comment_end:
    case r_code_literal_close:
      text_grow (text, len);
      state = call.context_state;
      return no_token;
    case r_code_comment_eof:
      complete_construct ("*/", call.token_start, true);
      return no_token;
    case r_line_comment_eof:
      state = call.context_state;
      return no_token;
    case r_line_comment_splice:
    case r_code_escape:
    case r_code_shift_left:
    case r_code_text:
      text_grow (text, len);
      return no_token;
    case r_code_literal_newline:
    case r_code_literal_eof:
      complete_construct (state == sc_code_string ? "\"" : "'",
                          call.token_start, m.r == r_code_literal_eof);
      return no_token;

    default:
      abort ();
    }
}

int
perform (match const &m, call_vars &call, GRAM_STYPE *val, location *loc)
{
  if (m.r < r_comment_close)
    return perform_outer (m, call, val, loc);
  if (m.r < r_prologue_close)
    return perform_literal (m, call, val, loc);
  return perform_code (m, call, val, loc);
}

} // namespace

int
gram_lex (GRAM_STYPE *val, location *loc)
{
  aver (store_ready);
  if (!cursor_set)
    {
      scanner_cursor = loc->start;
      cursor_set = true;
    }
  call_vars call;
  call.code_start = call.token_start = scanner_cursor;
  for (;;)
    {
      match m = match_rule ();
      if (m.len)
        accept_match (m, loc);
      else if (gram__flex_debug)
        fprintf (stderr, "--EOF (start condition %d)\n", state);
      int token = perform (m, call, val, loc);
      if (token != no_token)
        return token;
    }
}

void
gram_scanner_initialize ()
{
  if (!store_ready)
    obstack_init (&obstack_for_string);
  store_ready = true;
  gram_last_string = nullptr;
}

void
gram_scanner_last_string_free ()
{
  // Releasing here would free back to gram_last_string, taking with it
  // any text that a look-ahead token has brought since; so the texts stay
  // until gram_scanner_free.
  gram_last_string = nullptr;
}

void
gram_scanner_free ()
{
  if (store_ready)
    obstack_free (&obstack_for_string, nullptr);
  store_ready = false;
  gram_last_string = nullptr;
  free (input.buf);
  input = input_buffer ();
  state = sc_main;
  cursor_set = false;
  percent_percent_count = 0;
  bracketed_id_str = nullptr;
  gram_text = nullptr;
  gram_leng = 0;
}

void
gram_scanner_block_size_set (size_t size)
{
  aver (size);
  block_size = size;
}
