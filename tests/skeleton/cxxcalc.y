/* A C++ calculator with a %union, precedence, locations, a %parse-param
   and error recovery; its scanner and main function are in
   cxxcalc-main.cc, which includes the header.  */
%language "c++"
%defines
%locations
%define api.namespace {calc}
%define parse.error verbose
%define parse.trace
%code top {
#define CALC_TOP 1
}
%code requires {
#include <string>
struct calc_stats
{
  int lines;
  int discarded;
};
}
%code provides {
int yylex (calc::parser::semantic_type *yylval,
           calc::parser::location_type *yylloc);
}
%code {
#if !CALC_TOP
# error "the %code block is out of place"
#endif
#include <cstdio>
static double power (double base, int exponent);
}
%parse-param {calc_stats &stats}
%initial-action {
  static const std::string input_name = "input";
  @$.initialize (&input_name);
}
%{
/* A type of the prologue that the %union names: the prologue comes
   before the parser's declarations.  */
struct calc_note;
%}
%union {
  double val;
  calc_note *note;
}
%token <val> NUM "number"
%token EOL "end of line"
%left '+' '-'
%left '*' '/'
%precedence NEG
%right '^'
%type <val> exp
%printer { yyo << $$; } <val>
%destructor { ++stats.discarded; } <val>
%%
input: %empty | input line ;
line: EOL
    | exp EOL      { std::printf ("%g\n", $1); ++stats.lines; }
    | error EOL    { yyerrok; }
    ;
exp: NUM
   | exp '+' exp   { $$ = $1 + $3; }
   | exp '-' exp   { $$ = $1 - $3; }
   | exp '*' exp   { $$ = $1 * $3; }
   | exp '/' exp
       {
         if ($3 == 0)
           {
             error (@3, "division by zero");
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
calc::parser::error (const location_type &loc, const std::string &msg)
{
  std::fprintf (stderr, "%s: %s\n", loc.str ().c_str (), msg.c_str ());
}
