// Source positions: advancing over scanned text, printing ranges in front
// of diagnostics, and the caret display of the located source line.
#include "location.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "complain.hh"
#include "mbswidth.hh"
#include "quotearg.hh"
#include "system.hh"

location const empty_location = {{nullptr, 0, 0}, {nullptr, 0, 0}};

namespace
{
// COLUMN plus the screen width of the BUFSIZE bytes at BUF (or plus
// BUFSIZE itself when BUF is null), saturating at INT_MAX.
int
add_column_width (int column, char const *buf, size_t bufsize)
{
  long long width;
  if (buf)
    {
      if (INT_MAX / 2 <= bufsize)
        return INT_MAX;
      width = mbsnwidth (buf, bufsize, 0);
    }
  else
    width = static_cast<long long> (bufsize);
  long long res = column + width;
  return res < INT_MAX ? static_cast<int> (res) : INT_MAX;
}

// Bytes written by one fprintf, never negative.
unsigned
counted (int n)
{
  return n < 0 ? 0 : static_cast<unsigned> (n);
}

char const *
quoted_file (uniqstr file)
{
  return quotearg_n_style (3, escape_quoting_style, file ? file : "");
}
}

void
location_compute (location *loc, boundary *cur, char const *token,
                  size_t size)
{
  int line = cur->line;
  int column = cur->column;
  char const *p0 = token;
  char const *lim = token + size;
  loc->start = *cur;
  for (char const *p = token; p < lim; ++p)
    switch (*p)
      {
      case '\n':
        line += line < INT_MAX;
        column = 1;
        p0 = p + 1;
        break;

      case '\t':
        column = add_column_width (column, p0, p - p0);
        column = add_column_width (column, nullptr, 8 - ((column - 1) % 8));
        p0 = p + 1;
        break;

      default:
        break;
      }
  column = add_column_width (column, p0, lim - p0);
  cur->line = line;
  cur->column = column;
  loc->end = *cur;

  if (line == INT_MAX && loc->start.line != INT_MAX)
    complain (loc, Wother, _("line number overflow"));
  if (column == INT_MAX && loc->start.column != INT_MAX)
    complain (loc, Wother, _("column number overflow"));
}

// The printed end column is the last column covered, one before the
// exclusive end.
unsigned
location_print (location loc, FILE *out)
{
  unsigned res = 0;
  int end_col = 0 != loc.end.column ? loc.end.column - 1 : 0;
  res += counted (fprintf (out, "%s", quoted_file (loc.start.file)));
  if (0 <= loc.start.line)
    {
      res += counted (fprintf (out, ":%d", loc.start.line));
      if (0 <= loc.start.column)
        res += counted (fprintf (out, ".%d", loc.start.column));
    }
  if (!UNIQSTR_EQ (loc.start.file, loc.end.file))
    {
      res += counted (fprintf (out, "-%s", quoted_file (loc.end.file)));
      if (0 <= loc.end.line)
        {
          res += counted (fprintf (out, ":%d", loc.end.line));
          if (0 <= end_col)
            res += counted (fprintf (out, ".%d", end_col));
        }
    }
  else if (0 <= loc.end.line)
    {
      if (loc.start.line < loc.end.line)
        {
          res += counted (fprintf (out, "-%d", loc.end.line));
          if (0 <= end_col)
            res += counted (fprintf (out, ".%d", end_col));
        }
      else if (0 <= end_col && loc.start.column < end_col)
        res += counted (fprintf (out, "-%d", end_col));
    }
  return res;
}

/* The caret display keeps one stream, for the file of the last displayed
   location, and for each file the start offsets of its lines as far as
   they have been read, so that each source line is found with one seek
   whatever the order of the diagnostics.  */
namespace
{
struct caret_info_type
{
  FILE *source;
  uniqstr file;
};

caret_info_type caret_info = {nullptr, nullptr};

// By file: entry I is the offset of line I + 1; never empty.
std::unordered_map<uniqstr, std::vector<long>> caret_line_starts;

// Open NAME for the caret display: regular files only, and without
// blocking, so that no FIFO, device or terminal can hang the run or have
// its contents echoed.
FILE *
caret_open (char const *name)
{
  int fd = open (name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat st;
  if (fstat (fd, &st) != 0 || !S_ISREG (st.st_mode))
    {
      close (fd);
      return nullptr;
    }
  FILE *res = fdopen (fd, "r");
  if (!res)
    close (fd);
  return res;
}

void
caret_close ()
{
  if (caret_info.source)
    fclose (caret_info.source);
  caret_info = {nullptr, nullptr};
}

// Make the caret stream read FILE, reopening it when it reads another.
bool
caret_select (uniqstr file)
{
  if (caret_info.source && UNIQSTR_EQ (caret_info.file, file))
    return true;
  caret_close ();
  caret_info.source = caret_open (file);
  if (!caret_info.source)
    return false;
  caret_info.file = file;
  return true;
}

// Position the caret stream at the start of LINE, reading on from the
// last line start known when LINE lies further; false when the file ends
// before it.
bool
caret_seek_line (unsigned line)
{
  std::vector<long> &starts = caret_line_starts[caret_info.file];
  if (starts.empty ())
    starts.push_back (0);
  bool known = line <= starts.size ();
  long pos = known ? starts[line - 1] : starts.back ();
  if (fseek (caret_info.source, pos, SEEK_SET) != 0)
    return false;
  while (starts.size () < line)
    {
      int c = getc (caret_info.source);
      if (c == EOF)
        return false;
      ++pos;
      if (c == '\n')
        starts.push_back (pos);
    }
  return true;
}
}

void
location_caret (location loc, FILE *out)
{
  // Line 0 (after "#line 0") lies before the first line: nothing to show,
  // as for a line past the end.
  if (loc.start.line < 1 || loc.start.column < 0 || !loc.start.file)
    return;
  if (!caret_select (loc.start.file)
      || !caret_seek_line (static_cast<unsigned> (loc.start.line)))
    return;
  FILE *in = caret_info.source;
  int c = getc (in);
  if (c == EOF)
    return;

  // Both lines are written at once: standard error is unbuffered.
  // The line as it stands.
  std::string text = " ";
  long len = 0;
  for (; c != EOF; c = getc (in))
    {
      ++len;
      if (c == '\n')
        break;
      text.push_back (static_cast<char> (c));
    }
  text.push_back ('\n');

  // Carets from the start column up to the end of the range, or of the
  // line when the range goes on below it; at least one.
  long bound = loc.start.line == loc.end.line ? loc.end.column : len;
  int start = loc.start.column;
  text.append (1 + (start < 1 ? 0 : start - 1), ' ');
  text.append (bound - start < 1 ? 1 : bound - start, '^');
  text.push_back ('\n');
  fwrite (text.data (), 1, text.size (), out);
}

void
cleanup_caret ()
{
  caret_close ();
  caret_line_starts.clear ();
}

void
boundary_set_from_string (boundary *b, char *str)
{
  char *dot = strrchr (str, '.');
  aver (dot);
  *dot = '\0';
  b->column = atoi (dot + 1);

  char *colon = strrchr (str, ':');
  aver (colon);
  *colon = '\0';
  b->line = atoi (colon + 1);

  b->file = uniqstr_new (str);
}
