/* A C++ parser without header, locations or traces: the sum of each
   list of numbers; a class name, nested namespaces and a token prefix of
   its own, a parameter shared with the scanner, and the scanner and main
   function in the epilogue.  */
%language "c++"
%define api.parser.class {sum_parser}
%define api.namespace {::sum::impl}
%define api.token.prefix {TOK_}
%param {const char *&input}
%parse-param {int &total}
%code {
#include <cctype>
#include <cstdio>
int yylex (sum::impl::sum_parser::semantic_type *yylval, const char *&input);
}
%token NUM
%%
lists: %empty | lists list ';' | lists error ';' { yyerrok; } ;
list: NUM          { total += $1; }
    | list ',' NUM { total += $3; }
    ;
%%
int
yylex (sum::impl::sum_parser::semantic_type *yylval, const char *&input)
{
  while (*input == ' ' || *input == '\n')
    ++input;
  if (!*input)
    return 0;
  if (std::isdigit ((unsigned char) *input))
    {
      *yylval = 0;
      while (std::isdigit ((unsigned char) *input))
        *yylval = *yylval * 10 + (*input++ - '0');
      return sum::impl::sum_parser::token::TOK_NUM;
    }
  return *input++;
}

void
sum::impl::sum_parser::error (const std::string &msg)
{
  std::fprintf (stderr, "%s\n", msg.c_str ());
}

int
main ()
{
  static char buffer[4096];
  std::size_t n = std::fread (buffer, 1, sizeof buffer - 1, stdin);
  buffer[n] = '\0';
  const char *input = buffer;
  int total = 0;
  sum::impl::sum_parser parser (input, total);
  int status = parser.parse ();
  std::printf ("%d\n", total);
  return status;
}
