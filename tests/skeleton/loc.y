/* Locations without parse parameters, for the interfaces of yylex and
   yyerror that api.pure gives; the scanner, yyerror and main function are
   in loc-lex.c, which includes the header.  PURE picks the interface: 0
   for an impure parser, 1 for %pure-parser and api.pure true (yyerror
   gets no location), 2 for api.pure full.  Each line is a sum.  */
%defines
%locations
%define parse.error verbose
%code provides {
#if PURE == 0
int yylex (void);
void yyerror (char const *msg);
#elif PURE == 1
int yylex (YYSTYPE *lvalp, YYLTYPE *llocp);
void yyerror (char const *msg);
#else
int yylex (YYSTYPE *lvalp, YYLTYPE *llocp);
void yyerror (YYLTYPE const *llocp, char const *msg);
#endif
}
%code {
#include <stdio.h>
}
%token NUM "number"
%%
input: %empty | input line ;
line: sum '\n'
        {
          printf ("%d at %d.%d-%d.%d\n", $1, @1.first_line, @1.first_column,
                  @1.last_line, @1.last_column);
        }
    ;
sum: NUM | sum '+' NUM { $$ = $1 + $3; } ;
