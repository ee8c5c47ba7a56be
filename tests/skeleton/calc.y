/* A calculator with a %union, precedence and locations; its scanner and
   main function are in calc-lex.c, which includes the header.  The
   prologues check the order of the code blocks.  */
%defines
%locations
%define parse.error verbose
%code top {
#define CALC_TOP 1
}
%code requires {
#include <stdio.h>
}
%{
#if !CALC_TOP || defined YYSTYPE_IS_DECLARED
# error "the prologue is out of place"
#endif
static double power (double base, int exponent);
%}
%union {
  double val;
}
%{
#if !CALC_TOP || !defined YYSTYPE_IS_DECLARED
# error "the prologue after %union is out of place"
#endif
int yylex (void);
%}
%code {
#if !CALC_TOP || !defined YYSTYPE_IS_DECLARED
# error "the %code block is out of place"
#endif
void yyerror (char const *msg);
}
%token <val> NUM "number"
%token EOL "end of line"
%left '+' '-'
%left '*' '/'
%precedence NEG
%right '^'
%type <val> exp
%%
input: %empty | input line ;
line: EOL
    | exp EOL      { printf ("%g\n", $1); }
    ;
exp: NUM
   | exp '+' exp   { $$ = $1 + $3; }
   | exp '-' exp   { $$ = $1 - $3; }
   | exp '*' exp   { $$ = $1 * $3; }
   | exp '/' exp
       {
         if ($3 == 0)
           {
             fprintf (stderr, "%d.%d-%d.%d: division by zero\n",
                      @3.first_line, @3.first_column,
                      @3.last_line, @3.last_column);
             $$ = 0;
           }
         else
           $$ = $1 / $3;
       }
   | '-' exp %prec NEG  { $$ = -$2; }
   | exp '^' exp   { $$ = power ($1, (int) $3); }
   | '(' exp ')'   { $$ = $2; }
   ;
%%
static double
power (double base, int exponent)
{
  double result = 1;
  while (exponent-- > 0)
    result *= base;
  return result;
}

void
yyerror (char const *msg)
{
  fprintf (stderr, "%d.%d-%d.%d: %s\n", yylloc.first_line, yylloc.first_column,
           yylloc.last_line, yylloc.last_column, msg);
}
