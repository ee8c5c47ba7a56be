/* Runs the parser of pure.y on each line of standard input, with traces
   when the first argument is "-t"; checks the names of the header.  */
#include "pure.tab.h"

#include <string.h>

int
main (int argc, char **argv)
{
  char line[256];
  int status = 0;
  /* api.prefix renames the types and macros of the header too.  */
  enum pp_tokentype eof = PP_EOF;
  PP_STYPE value;
  value.num = PP_EMPTY;
  if (eof != 0 || value.num != -2 || PP_ERRCODE != 256 || PP_UNDEF != 257)
    return 3;
  pp_debug = argc > 1 && strcmp (argv[1], "-t") == 0;
  while (fgets (line, sizeof line, stdin))
    {
      char const *cursor = line;
      int total = 0;
      int result = pp_parse (&cursor, &total);
      printf ("%d %d\n", result, total);
      status |= result;
    }
  return status;
}
