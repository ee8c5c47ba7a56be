/* A pure parser with its own prefix, parameters, an initial action and
   value printers: sums nested lists of numbers held in a string.  Its
   main function, in pure-main.c, includes the header.  */
%define api.pure full
%define api.prefix {pp_}
%define api.token.prefix {TOK_}
%locations
%defines
%debug
%param {char const **cursor}
%parse-param {int *total}
%code requires {
#include <stdio.h>
}
%code provides {
int pp_lex (PP_STYPE *lvalp, PP_LTYPE *llocp, char const **cursor);
void pp_error (PP_LTYPE const *llocp, char const **cursor, int *total,
               char const *msg);
}
%union {
  int num;
}
%token <num> NUM
%type <num> list item
%printer { fprintf (yyo, "%d", $$); } <num>
%initial-action
{
  @$.first_line = @$.last_line = 1;
  @$.first_column = @$.last_column = 0;
}
%%
start: list         { *total = $1; } ;
list: item
    | list ',' item { $$ = $1 + $3; }
    ;
item: NUM
    | '[' list ']'  { $$ = $2; }
    ;
%%
int
pp_lex (PP_STYPE *lvalp, PP_LTYPE *llocp, char const **cursor)
{
  char const *p = *cursor;
  char const *start;
  int c;
  while (*p == ' ')
    ++p;
  start = p;
  c = (unsigned char) *p;
  if ('0' <= c && c <= '9')
    for (lvalp->num = 0; '0' <= *p && *p <= '9'; ++p)
      lvalp->num = 10 * lvalp->num + (*p - '0');
  else if (c != 0 && c != '\n')
    ++p;
  llocp->first_column = llocp->last_column + (int) (start - *cursor);
  llocp->last_column = llocp->first_column + (int) (p - start);
  *cursor = p;
  if (c == 0 || c == '\n')
    return 0;
  return '0' <= c && c <= '9' ? TOK_NUM : c;
}

void
pp_error (PP_LTYPE const *llocp, char const **cursor, int *total,
          char const *msg)
{
  (void) cursor;
  *total = -1;
  fprintf (stderr, "%d.%d-%d: %s\n", llocp->first_line, llocp->first_column,
           llocp->last_column, msg);
}
