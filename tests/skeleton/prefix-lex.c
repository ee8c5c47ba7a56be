/* A scanner of its own for calc.y with the name prefix "calc_yy" (-p):
   the external names of the header have the prefix, its types and macros
   keep their names.  */
#include "calc.tab.h"

#include <ctype.h>

#if !defined YYTOKENTYPE || !defined YYSTYPE_IS_DECLARED \
    || !defined YYLTYPE_IS_DECLARED || !defined YYDEBUG
# error "a macro of the header lacks"
#endif

static int line = 1, column = 1;

int
calc_yylex (void)
{
  enum yytokentype token = NUM;
  YYSTYPE *value = &calc_yylval;
  YYLTYPE *loc = &calc_yylloc;
  int c = getchar ();
  while (c == ' ')
    {
      ++column;
      c = getchar ();
    }
  loc->first_line = loc->last_line = line;
  loc->first_column = loc->last_column = column++;
  if (c == EOF)
    return YYEOF;
  if (c == '\n')
    {
      ++line;
      column = 1;
      return EOL;
    }
  if (!isdigit (c))
    return c;
  value->val = c - '0';
  return token;
}

int
main (void)
{
  return calc_yyparse ();
}
