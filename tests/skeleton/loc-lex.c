/* The scanner, yyerror and main function of loc.y, through its header,
   with the interface that PURE names.  The scanner returns YYUNDEF for
   "#" and YYERRCODE for "!", and YYEOF at the end.  */
#include "loc.tab.h"

#include <ctype.h>
#include <stdio.h>

static int line = 1, column = 1;

#if PURE
int
yylex (YYSTYPE *lvalp, YYLTYPE *llocp)
#else
# define lvalp (&yylval)
# define llocp (&yylloc)
int
yylex (void)
#endif
{
  int c = getchar ();
  while (c == ' ')
    {
      ++column;
      c = getchar ();
    }
  llocp->first_line = llocp->last_line = line;
  llocp->first_column = llocp->last_column = column;
  if (c == EOF)
    return YYEOF;
  if (isdigit (c))
    {
      *lvalp = 0;
      while (isdigit (c))
        {
          *lvalp = 10 * *lvalp + (c - '0');
          llocp->last_column = column++;
          c = getchar ();
        }
      ungetc (c, stdin);
      return NUM;
    }
  ++column;
  if (c == '\n')
    {
      ++line;
      column = 1;
    }
  if (c == '#')
    return YYUNDEF;
  if (c == '!')
    return YYERRCODE;
  return c;
}

#if PURE == 2
void
yyerror (YYLTYPE const *llocp, char const *msg)
{
  printf ("%d.%d: %s\n", llocp->first_line, llocp->first_column, msg);
}
#elif PURE == 1
void
yyerror (char const *msg)
{
  printf ("%s\n", msg);
}
#else
void
yyerror (char const *msg)
{
  printf ("%d.%d: %s\n", yylloc.first_line, yylloc.first_column, msg);
}
#endif

int
main (void)
{
  if (YYEMPTY != -2)
    return 3;
  return yyparse ();
}
