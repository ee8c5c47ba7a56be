// The grammar-file parser's interface: token codes, semantic values, and
// the scanner and parser entry points.
#ifndef QUARN_PARSE_GRAM_HH
#define QUARN_PARSE_GRAM_HH

#include "assoc.hh"
#include "location.hh"
#include "muscle-tab.hh"
#include "symtab.hh"
#include "uniqstr.hh"

struct symbol;
struct symbol_list;
struct named_ref;

// Token codes returned by gram_lex: 0 at the end of the file, then 258
// onwards in this order.  The parser's grammar declares the same list,
// and the generated parser the same enumeration, with the codes of "no
// look-ahead", the error token and the undefined token first.
enum gram_tokentype
{
  GRAM_EMPTY = -2,
  GRAM_ERRCODE = 256,
  GRAM_UNDEF = 257,
  GRAM_EOF = 0,
  GRAM_STRING = 258,
  GRAM_PERCENT_TOKEN,
  GRAM_PERCENT_NTERM,
  GRAM_PERCENT_TYPE,
  GRAM_PERCENT_DESTRUCTOR,
  GRAM_PERCENT_PRINTER,
  GRAM_PERCENT_LEFT,
  GRAM_PERCENT_RIGHT,
  GRAM_PERCENT_NONASSOC,
  GRAM_PERCENT_PRECEDENCE,
  GRAM_PERCENT_PREC,
  GRAM_PERCENT_DPREC,
  GRAM_PERCENT_MERGE,
  GRAM_PERCENT_CODE,
  GRAM_PERCENT_DEFAULT_PREC,
  GRAM_PERCENT_DEFINE,
  GRAM_PERCENT_DEFINES,
  GRAM_PERCENT_ERROR_VERBOSE,
  GRAM_PERCENT_EXPECT,
  GRAM_PERCENT_EXPECT_RR,
  GRAM_PERCENT_FLAG,
  GRAM_PERCENT_FILE_PREFIX,
  GRAM_PERCENT_GLR_PARSER,
  GRAM_PERCENT_INITIAL_ACTION,
  GRAM_PERCENT_LANGUAGE,
  GRAM_PERCENT_NAME_PREFIX,
  GRAM_PERCENT_NO_DEFAULT_PREC,
  GRAM_PERCENT_NO_LINES,
  GRAM_PERCENT_NONDETERMINISTIC_PARSER,
  GRAM_PERCENT_OUTPUT,
  GRAM_PERCENT_REQUIRE,
  GRAM_PERCENT_SKELETON,
  GRAM_PERCENT_START,
  GRAM_PERCENT_TOKEN_TABLE,
  GRAM_PERCENT_VERBOSE,
  GRAM_PERCENT_YACC,
  GRAM_BRACED_CODE,
  GRAM_BRACED_PREDICATE,
  GRAM_BRACKETED_ID,
  GRAM_CHAR,
  GRAM_EPILOGUE,
  GRAM_EQUAL,
  GRAM_ID,
  GRAM_ID_COLON,
  GRAM_PERCENT_PERCENT,
  GRAM_PIPE,
  GRAM_PROLOGUE,
  GRAM_SEMICOLON,
  GRAM_TAG,
  GRAM_TAG_ANY,
  GRAM_TAG_NONE,
  GRAM_INT,
  GRAM_PERCENT_PARAM,
  GRAM_PERCENT_UNION,
  GRAM_PERCENT_EMPTY
};
// The generated parser takes the token codes from here.
#define GRAM_TOKENTYPE 1
static_assert (GRAM_PERCENT_EMPTY == 312, "token codes run from 258 to 312");

// Which parameter lists a %param group feeds.
enum param_type
{
  param_none = 0,
  param_lex = 1 << 0,
  param_parse = 1 << 1,
  param_both = param_lex | param_parse
};

// Display names of the tokens 258 to 312, by code - GRAM_STRING, with the
// double quotes that traces print.
inline constexpr char const *const gram_token_names[] = {
  "\"string\"",
  "\"%token\"",
  "\"%nterm\"",
  "\"%type\"",
  "\"%destructor\"",
  "\"%printer\"",
  "\"%left\"",
  "\"%right\"",
  "\"%nonassoc\"",
  "\"%precedence\"",
  "\"%prec\"",
  "\"%dprec\"",
  "\"%merge\"",
  "\"%code\"",
  "\"%default-prec\"",
  "\"%define\"",
  "\"%defines\"",
  "\"%error-verbose\"",
  "\"%expect\"",
  "\"%expect-rr\"",
  "\"%<flag>\"",
  "\"%file-prefix\"",
  "\"%glr-parser\"",
  "\"%initial-action\"",
  "\"%language\"",
  "\"%name-prefix\"",
  "\"%no-default-prec\"",
  "\"%no-lines\"",
  "\"%nondeterministic-parser\"",
  "\"%output\"",
  "\"%require\"",
  "\"%skeleton\"",
  "\"%start\"",
  "\"%token-table\"",
  "\"%verbose\"",
  "\"%yacc\"",
  "\"{...}\"",
  "\"%?{...}\"",
  "\"[identifier]\"",
  "\"char\"",
  "\"epilogue\"",
  "\"=\"",
  "\"identifier\"",
  "\"identifier:\"",
  "\"%%\"",
  "\"|\"",
  "\"%{...%}\"",
  "\";\"",
  "\"<tag>\"",
  "\"<*>\"",
  "\"<>\"",
  "\"integer\"",
  "\"%param\"",
  "\"%union\"",
  "\"%empty\"",
};
static_assert (sizeof gram_token_names / sizeof *gram_token_names
                 == GRAM_PERCENT_EMPTY - GRAM_STRING + 1,
               "one display name per token code");

// The display name of token CODE ("\"end of file\"" for 0), or null for a
// code that the scanner never returns.
inline char const *
gram_token_name (int code)
{
  if (code == GRAM_EOF)
    return "\"end of file\"";
  if (GRAM_STRING <= code && code <= GRAM_PERCENT_EMPTY)
    return gram_token_names[code - GRAM_STRING];
  return nullptr;
}

// The semantic value of a token or nonterminal.  The scanner sets only
// character, code, uniqstr, integer and param; the rest serve the parser.
union GRAM_STYPE
{
  unsigned char character;
  char *code;
  ::uniqstr uniqstr;
  int integer;
  ::symbol *symbol;
  ::assoc assoc;
  symbol_list *list;
  ::named_ref *named_ref;
  param_type param;
  code_props_type code_type;
  // A %define value as written, and how it was written.
  struct
  {
    char *chars;
    muscle_kind kind;
  } value;
};
// The generated parser takes its value type from here.
#define GRAM_STYPE_IS_DECLARED 1

// The next token's code (0 at the end of the file); *VAL gets its value
// when it has one, *LOC its location.  The first call takes the starting
// position from LOC->start.
int gram_lex (GRAM_STYPE *val, location *loc);

// Parse the grammar file: 0 when accepted (also after recovered syntax
// errors), 1 when recovery failed, 2 when memory ran out.
int gram_parse ();
// Nonzero turns the parser's traces on.
extern int gram_debug;
// Report a syntax error.
void gram_error (location const *loc, char const *msg);
// The display name of token CODE.
char const *token_name (int code);

#endif
