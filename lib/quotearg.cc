// Quoting of names and strings: one restyling routine that writes into a
// caller's buffer (measuring when it is too small), and the result slots
// that diagnostics quote into without managing memory.
#include "quotearg.hh"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <clocale>
#include <cctype>
#include <langinfo.h>
#include <libintl.h>

#include "c-ctype.hh"
#include "c-strcasecmp.hh"
#include "xmalloc.hh"

// Turns a byte string into quoted text according to a style, flags and a set of extra characters.
// The public calls gather these in an options object, and restyle hands its fields to
// quotearg_buffer_restyled, which writes the opening mark, body and closing mark, and starts over
// with outer quotes when leaving them out fails. Results land in the caller's buffer, in fresh
// memory, or in a numbered slot that a later call with the same number overwrites.
quoting_options quote_quoting_options = {locale_quoting_style, 0, {0},
                                         nullptr, nullptr};

namespace
{
quoting_options default_quoting_options;

// Restores errno when the quoting call returns.
class errno_saver
{
public:
  errno_saver () : saved_ (errno) {}
  ~errno_saver () { errno = saved_; }
  errno_saver (errno_saver const &) = delete;
  errno_saver &operator= (errno_saver const &) = delete;

private:
  int saved_;
};

// The quotation mark for MSGID ("`" left, "'" right) in STYLE: the
// catalogue's translation, else the encoding's single quotation marks.
char const *
gettext_quote (char const *msgid, quoting_style style)
{
  char const *translation = gettext (msgid);
  // gettext returns its own argument when the catalogue has no entry, so comparing pointers is
  // enough.
  if (translation != msgid)
    return translation;
  bool left = msgid[0] == '`';
  char const *codeset = nl_langinfo (CODESET);
  if (c_strcasecmp (codeset, "UTF-8") == 0
      || c_strcasecmp (codeset, "UTF8") == 0)
    return left ? "\xe2\x80\x98" : "\xe2\x80\x99";
  if (c_strcasecmp (codeset, "GB18030") == 0)
    return left ? "\xa1\xae" : "\xa1\xaf";
  return style == clocale_quoting_style ? "\"" : "'";
}

// Output that counts every byte and stores those that fit.
struct output
{
  char *buffer;
  size_t size;
  size_t len;

  // len grows even for a byte that does not fit, so its final value is the length needed; size 0
  // with a null buffer only measures.
  void put (char c)
  {
    if (len < size)
      buffer[len] = c;
    len++;
  }
  void puts (char const *s)
  {
    while (*s)
      put (*s++);
  }
  // The number of digits is fixed, so a digit that follows in the text cannot join the escape:
  // 0xe9 becomes \351.
  void octal (unsigned char c)
  {
    put ('\\');
    put ('0' + (c >> 6));
    put ('0' + ((c >> 3) & 7));
    put ('0' + (c & 7));
  }
};

// What a style asks for, with c_maybe and shell normalised to the c and
// shell-always styles plus elided outer quotes.
struct settings
{
  quoting_style style;
  bool backslash_escapes;
  bool elide;
  char const *open;
  char const *close;
};

settings
settings_for (quoting_style style, int flags, char const *left_quote,
              char const *right_quote)
{
  settings s = {style, false, (flags & QA_ELIDE_OUTER_QUOTES) != 0, "", ""};
  switch (style)
    {
    case c_maybe_quoting_style:
      s.style = c_quoting_style;
      s.elide = true;
      [[fallthrough]];
    case c_quoting_style:
      s.backslash_escapes = true;
      s.open = s.close = "\"";
      break;
    case escape_quoting_style:
      s.backslash_escapes = true;
      // There are no outer quotes to leave out; a set elide would only make quote_body give up and
      // the retry drop the extra characters.
      s.elide = false;
      break;
    case locale_quoting_style:
    case clocale_quoting_style:
      left_quote = gettext_quote ("`", style);
      right_quote = gettext_quote ("'", style);
      [[fallthrough]];
    case custom_quoting_style:
      if (!left_quote || !right_quote)
        abort ();
      s.backslash_escapes = true;
      s.open = left_quote;
      s.close = right_quote;
      break;
    case shell_quoting_style:
      s.style = shell_always_quoting_style;
      // Text stays bare unless quote_body meets a byte that needs quoting: abc stays abc, a b
      // becomes 'a b'.
      s.elide = true;
      [[fallthrough]];
    case shell_always_quoting_style:
      s.open = s.close = "'";
      break;
    case literal_quoting_style:
      s.elide = false;
      break;
    default:
      abort ();
    }
  return s;
}

// Whether the printable byte C at I needs quoting for a shell.
bool
shell_special (unsigned char c, size_t i, size_t argsize)
{
  // Position matters for some bytes: #a needs quotes but a#b does not, and a brace needs them only
  // as the whole argument. c is never NUL here, which strchr would match.
  switch (c)
    {
    case '#':
    case '~':
      return i == 0;
    case '{':
    case '}':
      return argsize == 1;
    default:
      return strchr (" !\"$&()*;<=>[^`|", c) != nullptr;
    }
}

char
control_escape (unsigned char c)
{
  switch (c)
    {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\v': return 'v';
    default: return 0;
    }
}

bool
in_set (uint32_t const *set, unsigned char c)
{
  // Bit c % 32 of word c / 32 stands for c: ':' is 58, so word 1, bit 26.
  return set && ((set[c / 32] >> (c % 32)) & 1);
}

// The character starting at ARG[I]: *LEN gets its byte count (0 when the
// first byte is an invalid sequence); the result tells whether it prints.
bool
examine_character (char const *arg, size_t i, size_t argsize, bool unibyte,
                   size_t *len)
{
  if (unibyte)
    {
      *len = 1;
      return isprint (static_cast<unsigned char> (arg[i])) != 0;
    }
  mbstate_t state;
  memset (&state, 0, sizeof state);
  size_t m = 0;
  bool printable = true;
  do
    {
      wchar_t w;
      size_t bytes = mbrtowc (&w, arg + i + m, argsize - (i + m), &state);
      if (bytes == 0)
        break;
      if (bytes == static_cast<size_t> (-1))
        {
          printable = false;
          break;
        }
      if (bytes == static_cast<size_t> (-2))
        {
          printable = false;
          while (i + m < argsize && arg[i + m])
            m++;
          break;
        }
      if (!iswprint (w))
        printable = false;
      m += bytes;
    }
  while (!mbsinit (&state));
  *len = m;
  return printable;
}

// One pass over the argument.  False when elided outer quotes turn out
// to be needed.
bool
quote_body (output &out, settings const &s, char const *arg, size_t argsize,
            int flags, uint32_t const *quote_these_too)
{
  // A branch either writes its own output and continues, or falls to the end of the loop, where
  // the byte is copied. While elide is set, a byte that needs quoting returns false at once.
  bool const shell = s.style == shell_always_quoting_style;
  bool const unibyte = MB_CUR_MAX == 1;
  size_t const close_len = strlen (s.close);
  // A shell would drop an empty unquoted word, so it has to come out as ''.
  if (shell && s.elide && argsize == 0)
    return false;

  for (size_t i = 0; i < argsize; i++)
    {
      unsigned char c = arg[i];
      bool is_right_quote = false;
      // A closing mark inside the text needs a backslash, or it would end the quotation early: in
      // c style a"b becomes "a\"b". The length test keeps memcmp inside the argument.
      if (s.backslash_escapes && close_len && i + close_len <= argsize
          && memcmp (arg + i, s.close, close_len) == 0)
        {
          if (s.elide)
            return false;
          is_right_quote = true;
        }

      if (c == '\0')
        {
          if (s.backslash_escapes)
            {
              if (s.elide)
                return false;
              // \0 is enough unless a digit follows: NUL then 7 comes out as \0007, since \07
              // would read as one octal escape.
              out.puts ("\\0");
              if (i + 1 < argsize && c_isdigit (arg[i + 1]))
                out.puts ("00");
              continue;
            }
          if (flags & QA_ELIDE_NULL_BYTES)
            continue;
        }
      else if (char esc = control_escape (c))
        {
          if (shell && s.elide)
            return false;
          if (s.backslash_escapes)
            {
              if (s.elide)
                return false;
              out.put ('\\');
              out.put (esc);
              continue;
            }
        }
      else if (c == '\\')
        {
          if (shell && s.elide)
            return false;
          // With outer quotes left out, a backslash is not doubled: c_maybe leaves a\b as it is,
          // while c gives "a\\b".
          if (s.backslash_escapes && !(s.elide && close_len))
            {
              out.puts ("\\\\");
              continue;
            }
        }
      else if (c == '?')
        {
          if (shell && s.elide)
            return false;
          if (s.style == c_quoting_style && (flags & QA_SPLIT_TRIGRAPHS)
              && i + 2 < argsize && arg[i + 1] == '?' && arg[i + 2]
              && strchr ("!'()-/<=>", arg[i + 2]))
            {
              if (s.elide)
                return false;
              out.puts ("?\"\"?");
              i += 2;
              c = arg[i];
            }
        }
      else if (c == '\'' && shell)
        {
          if (s.elide)
            return false;
          // Nothing can be escaped inside shell single quotes, so close them, add an escaped
          // apostrophe and open them again: it's becomes 'it'\''s'.
          out.puts ("'\\''");
          continue;
        }
      else if (c_isprint (c))
        {
          if (shell && s.elide && shell_special (c, i, argsize))
            return false;
        }
      else
        {
          size_t m;
          bool printable = examine_character (arg, i, argsize, unibyte, &m);
          // A multibyte character is copied or escaped whole, bypassing the bytewise test of the
          // extra set. A single byte falls through when it prints or the style has no backslashes.
          if (1 < m || (s.backslash_escapes && !printable))
            {
              // An invalid byte has length 0 but must still be consumed: 0xff in c style under
              // UTF-8 gives \377.
              size_t count = m ? m : 1;
              for (size_t j = 0; j < count; j++)
                if (s.backslash_escapes && !printable)
                  {
                    if (s.elide)
                      return false;
                    out.octal (arg[i + j]);
                  }
                else
                  {
                    if (is_right_quote)
                      out.put ('\\');
                    // Only the first byte of a multibyte closing mark gets the backslash; one
                    // before each byte would break the character.
                    is_right_quote = false;
                    out.put (arg[i + j]);
                  }
              i += count - 1;
              continue;
            }
        }

      // Shell styles heed the set only while elided, since a backslash inside single quotes is
      // literal. With ':' in the set, escape style turns a:b into a\:b.
      if (((s.backslash_escapes && !shell) || s.elide)
          && in_set (quote_these_too, c))
        {
          if (s.elide)
            return false;
          out.put ('\\');
        }
      else if (is_right_quote)
        out.put ('\\');
      out.put (c);
    }
  return true;
}

// Quote ARG (ARGSIZE bytes, or up to its NUL when ARGSIZE is SIZE_MAX)
// into BUFFER; return the full length of the result.
size_t
quotearg_buffer_restyled (char *buffer, size_t buffersize, char const *arg,
                          size_t argsize, quoting_style style, int flags,
                          uint32_t const *quote_these_too,
                          char const *left_quote, char const *right_quote)
{
  settings s = settings_for (style, flags, left_quote, right_quote);
  if (argsize == SIZE_MAX)
    argsize = strlen (arg);
  output out = {buffer, buffersize, 0};
  if (!s.elide)
    out.puts (s.open);
  // The second pass overwrites the buffer from its start. It cannot fail again, because s.style is
  // already the always-quoting form and the elide flag is cleared. The extra set is dropped, as
  // outer quotes now surround those characters.
  if (!quote_body (out, s, arg, argsize, flags, quote_these_too))
    return quotearg_buffer_restyled (buffer, buffersize, arg, argsize,
                                     s.style,
                                     flags & ~QA_ELIDE_OUTER_QUOTES, nullptr,
                                     left_quote, right_quote);
  if (!s.elide)
    out.puts (s.close);
  // The terminator is not counted in the result, so the text is complete only when the returned
  // length is less than buffersize.
  if (out.len < buffersize)
    buffer[out.len] = '\0';
  return out.len;
}

size_t
restyle (char *buffer, size_t size, char const *arg, size_t argsize,
         quoting_options const *o, int flags)
{
  return quotearg_buffer_restyled (buffer, size, arg, argsize, o->style,
                                   flags, o->quote_these_too, o->left_quote,
                                   o->right_quote);
}

quoting_options *
options_or_default (quoting_options *o)
{
  return o ? o : &default_quoting_options;
}

// The result slots: slot 0 starts in a built-in buffer, so that most
// diagnostics quote without allocating.
struct slotvec
{
  size_t size;
  char *val;
};

char slot0[256];
slotvec slotvec0 = {sizeof slot0, slot0};
slotvec *slots = &slotvec0;
int nslots = 1;

void
grow_slots (int n)
{
  bool preallocated = slots == &slotvec0;
  size_t n1 = static_cast<size_t> (n) + 1;
  // The first array is static and must not reach realloc, so null asks for a fresh block; its one
  // entry is then copied, keeping slot 0's buffer.
  slots = XNREALLOC (preallocated ? nullptr : slots, n1);
  if (preallocated)
    *slots = slotvec0;
  // New slots get size 0 and a null val, so their first use measures, then allocates.
  memset (slots + nslots, 0, (n1 - nslots) * sizeof *slots);
  nslots = static_cast<int> (n1);
}
}

quoting_options *
clone_quoting_options (quoting_options *o)
{
  errno_saver saver;
  return static_cast<quoting_options *> (
    xmemdup (options_or_default (o), sizeof *o));
}

quoting_style
get_quoting_style (quoting_options const *o)
{
  return (o ? o : &default_quoting_options)->style;
}

void
set_quoting_style (quoting_options *o, quoting_style s)
{
  options_or_default (o)->style = s;
}

int
set_quoting_flags (quoting_options *o, int i)
{
  o = options_or_default (o);
  int r = o->flags;
  o->flags = i;
  return r;
}

int
set_char_quoting (quoting_options *o, char c, int i)
{
  unsigned char uc = c;
  uint32_t *p = options_or_default (o)->quote_these_too + uc / 32;
  int shift = uc % 32;
  // The XOR flips this old bit only if i asks for the other value: r 0 with i 1 flips, r 1 with i
  // 1 does not.
  int r = (*p >> shift) & 1;
  *p ^= static_cast<uint32_t> ((i & 1) ^ r) << shift;
  return r;
}

void
set_custom_quoting (quoting_options *o, char const *left_quote,
                    char const *right_quote)
{
  o = options_or_default (o);
  o->style = custom_quoting_style;
  if (!left_quote || !right_quote)
    abort ();
  // Only the pointers are kept, so both marks must outlive the options.
  o->left_quote = left_quote;
  o->right_quote = right_quote;
}

quoting_options
quoting_options_from_style (quoting_style style)
{
  if (style == custom_quoting_style)
    abort ();
  quoting_options o = {style, 0, {0}, nullptr, nullptr};
  return o;
}

size_t
quotearg_buffer (char *buffer, size_t buffersize, char const *arg,
                 size_t argsize, quoting_options const *o)
{
  errno_saver saver;
  if (!o)
    o = &default_quoting_options;
  return restyle (buffer, buffersize, arg, argsize, o, o->flags);
}

char *
quotearg_alloc_mem (char const *arg, size_t argsize, size_t *size,
                    quoting_options const *o)
{
  errno_saver saver;
  if (!o)
    o = &default_quoting_options;
  // Without size the caller can find the end only by the NUL, so NULs in the text are left out.
  int flags = o->flags | (size ? 0 : QA_ELIDE_NULL_BYTES);
  // This pass only measures; the next one must use the same flags to need the same length.
  size_t bufsize = restyle (nullptr, 0, arg, argsize, o, flags) + 1;
  char *buf = xcharalloc (bufsize);
  restyle (buf, bufsize, arg, argsize, o, flags);
  if (size)
    *size = bufsize - 1;
  return buf;
}

char *
quotearg_alloc (char const *arg, size_t argsize, quoting_options const *o)
{
  return quotearg_alloc_mem (arg, argsize, nullptr, o);
}

// Goes back to the single built-in slot. Pointers from earlier slot calls must not be used
// afterwards.
void
quotearg_free ()
{
  for (int i = 1; i < nslots; i++)
    free (slots[i].val);
  if (slots[0].val != slot0)
    {
      free (slots[0].val);
      slotvec0.size = sizeof slot0;
      slotvec0.val = slot0;
    }
  if (slots != &slotvec0)
    {
      free (slots);
      slots = &slotvec0;
    }
  nslots = 1;
}

// Two results needed at once, as in one message, take different values of n. arg must not point
// into slot n, which is written while arg is read, and o must not be null.
char *
quotearg_n_options (int n, char const *arg, size_t argsize,
                    quoting_options const *o)
{
  errno_saver saver;
  if (n < 0)
    abort ();
  if (nslots <= n)
    grow_slots (n);
  slotvec &slot = slots[n];
  int flags = o->flags | QA_ELIDE_NULL_BYTES;
  size_t qsize = restyle (slot.val, slot.size, arg, argsize, o, flags);
  // The NUL needs one byte more than qsize, so the 256-byte slot 0 holds results up to 255. A
  // longer one was cut short and is written again into a larger buffer; an outgrown heap buffer is
  // freed, along with pointers given out to it.
  if (slot.size <= qsize)
    {
      if (slot.val != slot0)
        free (slot.val);
      slot.size = qsize + 1;
      slot.val = xcharalloc (slot.size);
      restyle (slot.val, slot.size, arg, argsize, o, flags);
    }
  return slot.val;
}

char *
quotearg_n (int n, char const *arg)
{
  return quotearg_n_options (n, arg, SIZE_MAX, &default_quoting_options);
}

char *
quotearg_n_mem (int n, char const *arg, size_t argsize)
{
  return quotearg_n_options (n, arg, argsize, &default_quoting_options);
}

char *
quotearg (char const *arg)
{
  return quotearg_n (0, arg);
}

char *
quotearg_mem (char const *arg, size_t argsize)
{
  return quotearg_n_mem (0, arg, argsize);
}

char *
quotearg_n_style (int n, quoting_style s, char const *arg)
{
  return quotearg_n_style_mem (n, s, arg, SIZE_MAX);
}

char *
quotearg_n_style_mem (int n, quoting_style s, char const *arg,
                      size_t argsize)
{
  // Built from the style alone, so the default flags and extra characters have no effect.
  quoting_options const o = quoting_options_from_style (s);
  return quotearg_n_options (n, arg, argsize, &o);
}

char *
quotearg_style (quoting_style s, char const *arg)
{
  return quotearg_n_style (0, s, arg);
}

char *
quotearg_style_mem (quoting_style s, char const *arg, size_t argsize)
{
  return quotearg_n_style_mem (0, s, arg, argsize);
}

char *
quotearg_char_mem (char const *arg, size_t argsize, char ch)
{
  // A copy, so that ch does not stay in the default set for later calls.
  quoting_options options = default_quoting_options;
  set_char_quoting (&options, ch, 1);
  return quotearg_n_options (0, arg, argsize, &options);
}

char *
quotearg_char (char const *arg, char ch)
{
  return quotearg_char_mem (arg, SIZE_MAX, ch);
}

char *
quotearg_colon (char const *arg)
{
  return quotearg_char (arg, ':');
}

char *
quotearg_colon_mem (char const *arg, size_t argsize)
{
  return quotearg_char_mem (arg, argsize, ':');
}

char *
quotearg_n_custom_mem (int n, char const *left_quote,
                       char const *right_quote, char const *arg,
                       size_t argsize)
{
  quoting_options o = default_quoting_options;
  set_custom_quoting (&o, left_quote, right_quote);
  return quotearg_n_options (n, arg, argsize, &o);
}

char *
quotearg_n_custom (int n, char const *left_quote, char const *right_quote,
                   char const *arg)
{
  return quotearg_n_custom_mem (n, left_quote, right_quote, arg, SIZE_MAX);
}

char *
quotearg_custom (char const *left_quote, char const *right_quote,
                 char const *arg)
{
  return quotearg_n_custom (0, left_quote, right_quote, arg);
}

char *
quotearg_custom_mem (char const *left_quote, char const *right_quote,
                     char const *arg, size_t argsize)
{
  return quotearg_n_custom_mem (0, left_quote, right_quote, arg, argsize);
}

// The quote family uses its own options, not the defaults, but shares the slots with the quotearg
// calls.
char const *
quote_n_mem (int n, char const *arg, size_t argsize)
{
  return quotearg_n_options (n, arg, argsize, &quote_quoting_options);
}

char const *
quote_mem (char const *arg, size_t argsize)
{
  return quote_n_mem (0, arg, argsize);
}

char const *
quote_n (int n, char const *arg)
{
  return quote_n_mem (n, arg, SIZE_MAX);
}

char const *
quote (char const *arg)
{
  return quote_n (0, arg);
}
