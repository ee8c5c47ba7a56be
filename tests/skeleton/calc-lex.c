/* The scanner and main function of calc.y, through its header.  */
#include "calc.tab.h"

#include <ctype.h>
#include <stdlib.h>

/* Position of the next unread character, kept between calls; yylex copies it into yylloc around
   each token. */
static int line = 1, column = 1;

int
yylex (void)
{
  int c = getchar ();
  while (c == ' ')
    {
      ++column;
      c = getchar ();
    }
  yylloc.first_line = yylloc.last_line = line;
  yylloc.first_column = column;
  if (c == EOF)
    {
      yylloc.last_column = column;
      return 0;
    }
  if (isdigit (c))
    {
      double v = 0;
      while (isdigit (c))
        {
          v = 10 * v + (c - '0');
          ++column;
          c = getchar ();
        }
      /* The loop read one character past the number; the next call needs it. */
      ungetc (c, stdin);
      yylval.val = v;
      /* One past the last digit: "12" at column 1 gives 3. */
      yylloc.last_column = column;
      return NUM;
    }
  ++column;
  yylloc.last_column = column;
  if (c == '\n')
    {
      /* Advanced after yylloc is filled, so EOL is located on the line it ends. */
      ++line;
      column = 1;
      return EOL;
    }
  return c;
}

int
main (void)
{
  return yyparse ();
}
