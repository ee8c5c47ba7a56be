// Times the grammar-file scanner over a generated grammar file of ordinary
// rules with actions (20 MB unless a size in MB is given).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "parse-gram.hh"
#include "quotearg.hh"
#include "scan-gram.hh"
#include "uniqstr.hh"

namespace
{
// Declarations, rules with actions, comments, literals and named
// references, until the text holds SIZE bytes; then an epilogue.
std::string
grammar_text (size_t size)
{
  std::string g = "%{\n#include <stdio.h>\n%}\n%define api.pure full\n"
                  "%union { int ival; char *sval; }\n";
  for (int i = 0; i < 200; ++i)
    g += "%token <ival> TOK_" + std::to_string (i) + " \"tok"
         + std::to_string (i) + "\"\n";
  g += "%left '+' '-'\n%left '*' '/'\n%%\n";
  // The size is tested before each group of rules, so the text can overshoot SIZE by one group. A
  // SIZE already met by the declarations yields no rules.
  for (int i = 0; g.size () < size; ++i)
    {
      std::string n = std::to_string (i);
      // Rule 0 refers to itself and every later one to its predecessor, so each expr_ name used
      // has a rule.
      std::string prev = std::to_string (i ? i - 1 : 0);
      // The actions hold a closing brace in a comment and an opening one in a character literal.
      // Neither may count as nesting, or the action would end in the wrong place.
      g += "expr_" + n + ": expr_" + prev + " '+' term_" + n
           + "\n    { $$ = make_node (\"plus\", $1, $3); /* keep } */ }\n"
           "  | expr_" + prev + "[left] TOK_" + std::to_string (i % 200)
           + " term_" + n + "[right]\n"
           "    { $$ = $left < 0 ? '{' : $right; // done\n    }\n"
           "  | %empty { $$ = 0; }\n  ;\n";
    }
  return g + "%%\nint main (void) { return yyparse (); }\n";
}
} // namespace

int
main (int argc, char *argv[])
{
  // An argument that is not a number gives 0, hence a file with declarations and epilogue only.
  size_t megabytes = argc > 1 ? strtoul (argv[1], nullptr, 10) : 20;
  std::string text = grammar_text (megabytes << 20);
  FILE *in = tmpfile ();
  fwrite (text.data (), 1, text.size (), in);
  // Writing left the position at the end of the file; without this the scanner would see no input.
  rewind (in);

  uniqstrs_new ();
  complain_init ();
  set_custom_quoting (&quote_quoting_options, "'", "'");
  current_file = uniqstr_new ("bench.y");
  gram_in = in;
  gram_scanner_initialize ();

  auto start = std::chrono::steady_clock::now ();
  location loc;
  boundary_set (&loc.start, current_file, 1, 1);
  loc.end = loc.start;
  GRAM_STYPE val;
  size_t tokens = 0;
  // A zero token ends the loop and is not counted.
  while (gram_lex (&val, &loc))
    ++tokens;
  std::chrono::duration<double> elapsed
    = std::chrono::steady_clock::now () - start;

  // The line count is where the last call left LOC. A megabyte here is 2^20 bytes, as in the size
  // argument.
  printf ("scanned %zu bytes, %zu tokens, %d lines in %.3f s (%.1f MB/s)\n",
          text.size (), tokens, loc.end.line, elapsed.count (),
          text.size () / elapsed.count () / (1 << 20));
  gram_scanner_free ();
  fclose (in);
  // A complaint during the scan makes the run fail, so a timing of bad input does not pass
  // unnoticed.
  return complaint_status == status_none ? 0 : 1;
}
