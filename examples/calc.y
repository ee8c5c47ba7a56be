/* A classic desk calculator: integers, the four operations, unary minus,
   parentheses and one line per expression.

     quarn -o calc.c calc.y && cc -o calc calc.c && echo '2*(3+4)' | ./calc
*/

%{
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

int yylex (void);
void yyerror (char const *);
%}

%union { long num; }
%token <num> NUM
%type <num> exp
%left '+' '-'
%left '*' '/'
%precedence NEG

%%

input:
  %empty
| input line
;

line:
  '\n'
| exp '\n'    { printf ("%ld\n", $1); }
| error '\n'  { yyerrok; }
;

exp:
  NUM
| exp '+' exp        { $$ = $1 + $3; }
| exp '-' exp        { $$ = $1 - $3; }
| exp '*' exp        { $$ = $1 * $3; }
| exp '/' exp
    {
      if ($3 == 0)
        {
          yyerror ("division by zero");
          YYERROR;
        }
      $$ = $1 / $3;
    }
| '-' exp %prec NEG  { $$ = -$2; }
| '(' exp ')'        { $$ = $2; }
;

%%

/* Numbers are runs of digits; blanks are skipped; every other character,
   the newline included, is a token of its own.  */
int
yylex (void)
{
  int c = getchar ();
  while (c == ' ' || c == '\t')
    c = getchar ();
  if (isdigit (c))
    {
      long n = 0;
      while (isdigit (c))
        {
          n = n * 10 + (c - '0');
          c = getchar ();
        }
      ungetc (c, stdin);
      yylval.num = n;
      return NUM;
    }
  return c == EOF ? 0 : c;
}

void
yyerror (char const *msg)
{
  fprintf (stderr, "%s\n", msg);
}

int
main (void)
{
  return yyparse ();
}
