// The XML report's line output: fixed indentation, and escaping into three
// reusable buffers so that one output call can hold three escaped texts.
#include "print-xml.hh"

#include <cstdarg>

#include "system.hh"

namespace
{
struct escape_buf
{
  char *ptr;
  size_t size;
};

escape_buf escape_bufs[3];

// Size the buffer for the worst case (every byte as "&quot;") so that it
// is enlarged only when a text could need more room than it has.
char const *
xml_escape_string (escape_buf *buf, char const *str)
{
  size_t len = strlen (str);
  if (buf->size <= 6 * len)
    {
      buf->size = 6 * len + 1;
      buf->ptr = static_cast<char *> (x2realloc (buf->ptr, &buf->size));
    }
  char *p = buf->ptr;
  for (; *str; ++str)
    switch (*str)
      {
      case '&': p = stpcpy (p, "&amp;"); break;
      case '<': p = stpcpy (p, "&lt;"); break;
      case '>': p = stpcpy (p, "&gt;"); break;
      case '"': p = stpcpy (p, "&quot;"); break;
      default: *p++ = *str; break;
      }
  *p = '\0';
  return buf->ptr;
}
}

void
xml_indent (FILE *out, int level)
{
  for (int i = 0; i < level; ++i)
    fputs ("  ", out);
}

void
xml_puts (FILE *out, int level, char const *s)
{
  xml_indent (out, level);
  fputs (s, out);
  fputc ('\n', out);
}

void
xml_printf (FILE *out, int level, char const *fmt, ...)
{
  xml_indent (out, level);
  va_list args;
  va_start (args, fmt);
  vfprintf (out, fmt, args);
  va_end (args);
  fputc ('\n', out);
}

char const *
xml_escape_n (int n, char const *s)
{
  aver (0 <= n && n < 3);
  return xml_escape_string (escape_bufs + n, s);
}

char const *
xml_escape (char const *s)
{
  return xml_escape_n (0, s);
}
