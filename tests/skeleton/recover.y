/* Error recovery through the error token, with destructors: a program is
   statements ended by ';', each a list of words; a bad statement is
   skipped up to its ';', and the words that the parser discards on the
   way are released through their %destructor.  The external names have
   the prefix rr_.  With an argument N, the input is one word in N pairs
   of parentheses, for the stack's growth; with -t, the parser traces.
   The text of the code holds [, ], $ and @ on purpose.  */
%define parse.error verbose
%name-prefix "rr_"
%{
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int yylex (void);
void yyerror (char const *msg);
%}
%union {
  char *word;
  int count;
}
%token <word> WORD
%type <count> words
%destructor { printf ("free %s\n", $$); free ($$); } <word>
%%
program: %empty
       | program words ';'  { printf ("statement of %d words\n", $2); }
       | program error ';'  { printf ("skipped\n"); yyerrok; }
       ;
words: WORD                 { printf ("word %s\n", $1); free ($1); $$ = 1; }
     | WORD words           { printf ("word %s\n", $1); free ($1); $$ = $2 + 1; }
     | '(' words ')'        { $$ = $2; }
     ;
%%
static char *input;

static int
next (void)
{
  return input ? (*input ? *input++ : EOF) : getchar ();
}

int
yylex (void)
{
  int c = next ();
  while (c == ' ' || c == '\n')
    c = next ();
  if (c == EOF)
    return 0;
#ifdef WORD
  if ('a' <= c && c <= 'z')
    {
      char buf[64];
      size_t n = 0;
      while ('a' <= c && c <= 'z' && n < sizeof buf - 1)
        {
          buf[n++] = (char) c;
          c = next ();
        }
      if (input)
        input -= c != EOF;
      else
        ungetc (c, stdin);
      buf[n] = 0;
      yylval.word = (char *) malloc (n + 1);
      memcpy (yylval.word, buf, n + 1);
      return WORD;
    }
#endif
  return c;
}

void
yyerror (char const *msg)
{
  printf ("error: %s [$@]\n", msg);
}

int
main (int argc, char **argv)
{
  int status;
  char *buffer = 0;
#if YYDEBUG
  yydebug = argc > 1 && strcmp (argv[1], "-t") == 0;
#endif
  if (argc > 1 && strcmp (argv[1], "-t") != 0)
    {
      int depth = atoi (argv[1]), i;
      buffer = input = (char *) malloc (2 * (size_t) depth + 3);
      for (i = 0; i < depth; ++i)
        input[i] = '(';
      input[depth] = 'a';
      for (i = 0; i < depth; ++i)
        input[depth + 1 + i] = ')';
      strcpy (input + 2 * depth + 1, ";");
    }
  status = rr_parse ();
  free (buffer);
  return status;
}
