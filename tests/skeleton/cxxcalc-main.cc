// The scanner and the main function of the C++ calculator: reads standard
// input, prints the value of each line; "-t" turns the traces on.  The
// last line of output counts the lines and the discarded values.

// The type of the grammar's prologue that the union of the header names.
struct calc_note;
#include "cxxcalc.tab.hh"

#include <cctype>
#include <cstdio>
#include <cstring>

int
yylex (calc::parser::semantic_type *yylval, calc::parser::location_type *yylloc)
{
  // The end of line is a token of its own line; the next one starts
  // the next line.
  static bool at_line_start = false;
  if (at_line_start)
    yylloc->lines ();
  at_line_start = false;
  yylloc->step ();
  int c = std::getchar ();
  while (c == ' ' || c == '\t')
    {
      yylloc->columns ();
      yylloc->step ();
      c = std::getchar ();
    }
  if (c == EOF)
    return 0;
  if (c == '\n')
    {
      yylloc->columns ();
      at_line_start = true;
      return calc::parser::token::EOL;
    }
  if (std::isdigit (c))
    {
      double value = 0;
      while (std::isdigit (c))
        {
          value = value * 10 + (c - '0');
          yylloc->columns ();
          c = std::getchar ();
        }
      std::ungetc (c, stdin);
      yylval->val = value;
      return calc::parser::token::NUM;
    }
  yylloc->columns ();
  return c;
}

int
main (int argc, char **argv)
{
  calc_stats stats = {0, 0};
  calc::parser parser (stats);
  if (argc == 2 && std::strcmp (argv[1], "-t") == 0)
    parser.set_debug_level (1);
  int status = parser.parse ();
  std::printf ("lines %d, discarded %d\n", stats.lines, stats.discarded);
  return status;
}
