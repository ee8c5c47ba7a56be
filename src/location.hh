// Source positions, ranges, their printing and the caret display.
#ifndef QUARN_LOCATION_HH
#define QUARN_LOCATION_HH

#include <climits>
#include <cstdio>
#include <cstring>

#include "uniqstr.hh"

// A position: FILE, LINE and COLUMN counted from 1; columns are screen
// columns with tab stops every 8.  A negative line or column is absent.
struct boundary
{
  uniqstr file;
  int line;
  int column;
};

inline void
boundary_set (boundary *b, char const *f, int l, int c)
{
  b->file = f;
  b->line = l;
  b->column = c;
}

// Order by file-name text, then line, then column.
inline int
boundary_cmp (boundary a, boundary b)
{
  int res = strcmp (a.file ? a.file : "", b.file ? b.file : "");
  if (!res)
    res = a.line - b.line;
  if (!res)
    res = a.column - b.column;
  return res;
}

inline bool
equal_boundaries (boundary a, boundary b)
{
  return a.column == b.column && a.line == b.line && UNIQSTR_EQ (a.file, b.file);
}

// A range; END is just past the last character.
struct location
{
  boundary start;
  boundary end;
};

inline int
location_cmp (location a, location b)
{
  int res = boundary_cmp (a.start, b.start);
  if (!res)
    res = boundary_cmp (a.end, b.end);
  return res;
}

#define GRAM_LTYPE location

extern location const empty_location;

// Advance *CUR over the SIZE bytes of TOKEN and set *LOC to the range
// covered; warns once on line or column overflow.
void location_compute (location *loc, boundary *cur, char const *token,
                       size_t size);

// Print LOC ("file:l.c-l.c" forms); the number of bytes printed.
unsigned location_print (location loc, FILE *out);

// Echo the source line of LOC with carets under its columns.  Reads the
// file that LOC names, only when it is a regular file; shows nothing for
// absent positions, unreadable files or lines past the end.
void location_caret (location loc, FILE *out);

// Close the caret display's stream; the entry point calls it last.
void cleanup_caret ();

// Parse "FILE:LINE.COLUMN" (modified in place) into *B.
void boundary_set_from_string (boundary *b, char *str);

#endif
