/* The grammar of grammar files, with the effect of every declaration.
   Actions stay thin: they call the reader's, the symbol table's and the
   muscle table's operations.  */

%code top {
#include "parse-gram.hh"
}

%code {
#include "system.hh"

#include <string>
#include <vector>

#include "c-ctype.hh"
#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "gram.hh"
#include "muscle-tab.hh"
#include "named-ref.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "reader.hh"
#include "scan-code.hh"
#include "scan-gram.hh"
#include "symlist.hh"
#include "symtab.hh"

// Messages come from the runtime catalogue, whatever the build.
#define YY_(Msgid) dgettext ("quarn-runtime", Msgid)
#define YYLLOC_DEFAULT(Current, Rhs, N) ((Current) = lloc_default ((Rhs), (N)))
#define YY_LOCATION_PRINT(File, Loc) location_print ((Loc), (File))

namespace {

// The location of a production of N symbols whose locations end at RHS[N]
// (RHS[0] is the symbol below them): from the first non-empty location to
// the end of the last; empty at the end of RHS[0] when all are empty.
location
lloc_default (location const *rhs, int n)
{
  location loc;
  int i;
  for (i = 1; i <= n && equal_boundaries (rhs[i].start, rhs[i].end); ++i)
    continue;
  if (n < i)
    loc.start = loc.end = rhs[0].end;
  else
    {
      loc.start = rhs[i].start;
      loc.end = rhs[n].end;
    }
  return loc;
}

// Parser state kept between actions.
int current_prec = 0;
symbol_class current_class = unknown_sym;
uniqstr current_type = nullptr;
param_type current_param = param_none;
symbol *current_lhs_symbol = nullptr;
location current_lhs_location;
named_ref *current_lhs_named_ref = nullptr;

// Set the left-hand side of the rules being read.
void
current_lhs (symbol *sym, location loc, named_ref *ref)
{
  current_lhs_symbol = sym;
  current_lhs_location = loc;
  named_ref_free (current_lhs_named_ref);
  current_lhs_named_ref = ref;
}

// Every parse starts from the state of a fresh grammar file.
void
parser_state_reset ()
{
  current_prec = 0;
  current_class = unknown_sym;
  current_type = nullptr;
  current_param = param_none;
  current_lhs (nullptr, empty_location, nullptr);
}

// Translate CODE at LOC; the result lives in the code scanner's store
// until code_scanner_last_string_free.
char const *
translate_code (char *code, location loc, bool plain)
{
  code_props plain_code;
  if (plain)
    code_props_plain_init (&plain_code, code, loc);
  else
    code_props_symbol_action_init (&plain_code, code, loc);
  code_props_translate_code (&plain_code);
  gram_scanner_last_string_free ();
  return plain_code.code;
}

// As translate_code for a braced text, without its braces.
char const *
translate_code_braceless (char *code, location loc)
{
  code[strlen (code) - 1] = 0;
  return translate_code (code + 1, loc, true);
}

// Record the parameter declared by the braced group DECL in the lists
// that TYPE selects.
void
add_param (param_type type, char *decl, location loc)
{
  auto is_id_char = [] (char c) { return c_isalnum (c) || c == '_'; };
  char const *name_start = nullptr;
  {
    size_t len = strlen (decl);
    for (size_t i = 0; i + 1 < len; ++i)
      if ((c_isalpha (decl[i]) || decl[i] == '_')
          && (i == 0 || !is_id_char (decl[i - 1])))
        name_start = decl + i;
  }

  // Strip the braces and the white space at both ends.
  char *p = decl + 1;
  while (c_isspace (*p))
    ++p;
  char *end = decl + strlen (decl) - 1;
  while (end > p && c_isspace (end[-1]))
    --end;

  if (!name_start)
    complain (&loc, complaint, _("missing identifier in parameter declaration"));
  else
    {
      char const *name_end = name_start;
      while (is_id_char (*name_end))
        ++name_end;
      std::string name (name_start, name_end);
      std::string declaration (p, end);
      if (type & param_lex)
        muscle_pair_list_grow ("lex_param", declaration.c_str (), name.c_str ());
      if (type & param_parse)
        muscle_pair_list_grow ("parse_param", declaration.c_str (),
                               name.c_str ());
    }
  gram_scanner_last_string_free ();
}

// %require: exit with status 63 when VERSION is newer than ours.
void
version_check (location const *loc, char const *version)
{
  if (strverscmp (version, PACKAGE_VERSION) > 0)
    {
      complain (loc, complaint, "require quarn %s, but have %s", version,
                PACKAGE_VERSION);
      program_exit (63);
    }
}

// The name of the token of the character literal C.
char const *
char_name (char c)
{
  if (c == '\'')
    return "'\\''";
  char buf[4] = {'\'', c, '\'', 0};
  return quotearg_style (escape_quoting_style, buf);
}

// %skeleton: a name holding "/" is relative to the grammar file's
// directory.
void
handle_skeleton (char const *name, location loc)
{
  if (strchr (name, '/'))
    {
      char const *slash = strrchr (current_file, '/');
      std::string dir = slash ? std::string (current_file, slash) : "";
      while (!dir.empty () && dir.back () == '/')
        dir.pop_back ();
      if (!dir.empty ())
        name = uniqstr_vsprintf ("%s/%s", dir.c_str (), name);
    }
  skeleton_arg (name, 1, loc);
}

} // namespace

void
gram_error (location const *loc, char const *msg)
{
  complain (loc, complaint, "%s", msg);
}
}

%define api.prefix {gram_}
%define api.pure full
%define api.location.type {location}
%define parse.error verbose
%define parse.lac full
%define parse.trace
%locations
%expect 0

%initial-action
{
  // The scanner takes its starting position from the first look-ahead
  // location.
  boundary_set (&@$.start, current_file, 1, 1);
  boundary_set (&@$.end, current_file, 1, 1);
  parser_state_reset ();
}

%token GRAM_EOF 0 "end of file"
%token <code> GRAM_STRING "string"
%token GRAM_PERCENT_TOKEN "%token"
%token GRAM_PERCENT_NTERM "%nterm"
%token GRAM_PERCENT_TYPE "%type"
%token GRAM_PERCENT_DESTRUCTOR "%destructor"
%token GRAM_PERCENT_PRINTER "%printer"
%token GRAM_PERCENT_LEFT "%left"
%token GRAM_PERCENT_RIGHT "%right"
%token GRAM_PERCENT_NONASSOC "%nonassoc"
%token GRAM_PERCENT_PRECEDENCE "%precedence"
%token GRAM_PERCENT_PREC "%prec"
%token GRAM_PERCENT_DPREC "%dprec"
%token GRAM_PERCENT_MERGE "%merge"
%token GRAM_PERCENT_CODE "%code"
%token GRAM_PERCENT_DEFAULT_PREC "%default-prec"
%token GRAM_PERCENT_DEFINE "%define"
%token GRAM_PERCENT_DEFINES "%defines"
%token GRAM_PERCENT_ERROR_VERBOSE "%error-verbose"
%token GRAM_PERCENT_EXPECT "%expect"
%token GRAM_PERCENT_EXPECT_RR "%expect-rr"
%token <uniqstr> GRAM_PERCENT_FLAG "%<flag>"
%token GRAM_PERCENT_FILE_PREFIX "%file-prefix"
%token GRAM_PERCENT_GLR_PARSER "%glr-parser"
%token GRAM_PERCENT_INITIAL_ACTION "%initial-action"
%token GRAM_PERCENT_LANGUAGE "%language"
%token GRAM_PERCENT_NAME_PREFIX "%name-prefix"
%token GRAM_PERCENT_NO_DEFAULT_PREC "%no-default-prec"
%token GRAM_PERCENT_NO_LINES "%no-lines"
%token GRAM_PERCENT_NONDETERMINISTIC_PARSER "%nondeterministic-parser"
%token GRAM_PERCENT_OUTPUT "%output"
%token GRAM_PERCENT_REQUIRE "%require"
%token GRAM_PERCENT_SKELETON "%skeleton"
%token GRAM_PERCENT_START "%start"
%token GRAM_PERCENT_TOKEN_TABLE "%token-table"
%token GRAM_PERCENT_VERBOSE "%verbose"
%token GRAM_PERCENT_YACC "%yacc"
%token <code> GRAM_BRACED_CODE "{...}"
%token <code> GRAM_BRACED_PREDICATE "%?{...}"
%token <uniqstr> GRAM_BRACKETED_ID "[identifier]"
%token <character> GRAM_CHAR "char"
%token <code> GRAM_EPILOGUE "epilogue"
%token GRAM_EQUAL "="
%token <uniqstr> GRAM_ID "identifier"
%token <uniqstr> GRAM_ID_COLON "identifier:"
%token GRAM_PERCENT_PERCENT "%%"
%token GRAM_PIPE "|"
%token <code> GRAM_PROLOGUE "%{...%}"
%token GRAM_SEMICOLON ";"
%token <uniqstr> GRAM_TAG "<tag>"
%token GRAM_TAG_ANY "<*>"
%token GRAM_TAG_NONE "<>"
%token <integer> GRAM_INT "integer"
%token <param> GRAM_PERCENT_PARAM "%param"
%token GRAM_PERCENT_UNION "%union"
%token GRAM_PERCENT_EMPTY "%empty"

%nterm <symbol> id id_colon string_as_id symbol symbol.prec
%nterm <list> symbols.1 symbols.prec generic_symlist generic_symlist_item
%nterm <uniqstr> variable tag union_name
%nterm <value> value
%nterm <assoc> precedence_declarator
%nterm <code_type> code_props_type
%nterm <named_ref> named_ref.opt

%printer { fputs (quotearg_style (c_quoting_style, $$), yyo); } "string"
%printer { fprintf (yyo, "%%%s", $$); } "%<flag>"
%printer { fprintf (yyo, "{\n%s\n}", $$); } "{...}" "%?{...}" "%{...%}" "epilogue"
%printer { fprintf (yyo, "[%s]", $$); } "[identifier]"
%printer { fputs (char_name ($$), yyo); } "char"
%printer { fputs ($$, yyo); } "identifier"
%printer { fprintf (yyo, "%s:", $$); } "identifier:"
%printer { fprintf (yyo, "<%s>", $$); } "<tag>" tag
%printer { fprintf (yyo, "%d", $$); } "integer"
%printer {
  switch ($$)
    {
    case param_lex: fputs ("%lex-param", yyo); break;
    case param_parse: fputs ("%parse-param", yyo); break;
    case param_both: fputs ("%param", yyo); break;
    case param_none: aver (false); break;
    }
} "%param"
%printer { fputs (code_props_type_string ($$), yyo); } code_props_type
// Lists and references that error recovery discards.
%destructor { symbol_list_free ($$); } <list>
%destructor { named_ref_free ($$); } <named_ref>
%printer { fputs ($$->tag, yyo); } id symbol symbol.prec string_as_id
%printer { fprintf (yyo, "%s:", $$->tag); } id_colon
%printer { fputs ($$, yyo); } variable
%printer {
  switch ($$.kind)
    {
    case muscle_code: fprintf (yyo, "{%s}", $$.chars); break;
    case muscle_keyword: fputs ($$.chars, yyo); break;
    case muscle_string: fprintf (yyo, "\"%s\"", $$.chars); break;
    }
} value

%%

input:
  prologue_declarations "%%" grammar epilogue.opt
;

prologue_declarations:
  %empty
| prologue_declarations prologue_declaration
;

prologue_declaration:
  grammar_declaration
| "%{...%}"
    {
      muscle_code_grow (union_seen ? "post_prologue" : "pre_prologue",
                        translate_code ($1, @1, true), @1);
      code_scanner_last_string_free ();
    }
| "%<flag>"
    { muscle_percent_define_ensure ($1, @1, true); }
| "%define" variable value
    {
      muscle_percent_define_insert ($2, @2, $3.kind, $3.chars,
                                    MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
    }
| "%defines"
    { defines_flag = true; }
| "%defines" "string"
    {
      defines_flag = true;
      free (spec_defines_file);
      spec_defines_file = xstrdup ($2);
    }
| "%error-verbose"
    {
      muscle_percent_define_insert ("parse.error", @1, muscle_keyword,
                                    "verbose",
                                    MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
    }
| "%expect" "integer"
    { expected_sr_conflicts = $2; }
| "%expect-rr" "integer"
    { expected_rr_conflicts = $2; }
| "%file-prefix" "string"
    { spec_file_prefix = $2; }
| "%glr-parser"
    {
      nondeterministic_parser = true;
      glr_parser = true;
    }
| "%initial-action" "{...}"
    {
      muscle_code_grow ("initial_action", translate_code ($2, @2, false), @2);
      code_scanner_last_string_free ();
    }
| "%language" "string"
    { language_argmatch ($2, 1, @1); }
| "%name-prefix" "string"
    { spec_name_prefix = $2; }
| "%no-lines"
    { no_lines_flag = true; }
| "%nondeterministic-parser"
    { nondeterministic_parser = true; }
| "%output" "string"
    { spec_outfile = $2; }
| "%param" { current_param = $1; } params
    { current_param = param_none; }
| "%require" "string"
    { version_check (&@2, $2); }
| "%skeleton" "string"
    { handle_skeleton ($2, @1); }
| "%token-table"
    { token_table_flag = true; }
| "%verbose"
    { report_flag |= report_states; }
| "%yacc"
    { yacc_flag = true; }
| ";"
;

params:
  params "{...}"
    { add_param (current_param, $2, @2); }
| "{...}"
    { add_param (current_param, $1, @1); }
;

grammar_declaration:
  precedence_declaration
| symbol_declaration
| "%start" symbol
    { grammar_start_symbol_set ($2, @2); }
| code_props_type "{...}" generic_symlist
    {
      code_props code;
      code_props_symbol_action_init (&code, $2, @2);
      code_props_translate_code (&code);
      for (symbol_list *list = $3; list; list = list->next)
        symbol_list_code_props_set (list, $1, &code);
      symbol_list_free ($3);
    }
| "%default-prec"
    { default_prec = true; }
| "%no-default-prec"
    { default_prec = false; }
| "%code" "{...}"
    {
      muscle_code_grow ("percent_code()",
                        translate_code_braceless ($2, @2), @2);
      code_scanner_last_string_free ();
    }
| "%code" "identifier" "{...}"
    {
      muscle_percent_code_grow ($2, @2, translate_code_braceless ($3, @3),
                                @3);
      code_scanner_last_string_free ();
    }
| "%union" union_name "{...}"
    {
      union_seen = true;
      muscle_code_grow ("union_members", translate_code_braceless ($3, @3),
                        @3);
      code_scanner_last_string_free ();
    }
;

code_props_type:
  "%destructor"
    { $$ = destructor; }
| "%printer"
    { $$ = printer; }
;

union_name:
  %empty
    { $$ = nullptr; }
| "identifier"
    { muscle_code_grow ("union_name", $1, @1); }
;

symbol_declaration:
  "%nterm" { current_class = nterm_sym; } symbol_defs.1
    {
      current_class = unknown_sym;
      current_type = nullptr;
    }
| "%token" { current_class = token_sym; } symbol_defs.1
    {
      current_class = unknown_sym;
      current_type = nullptr;
    }
| "%type" "<tag>" symbols.1
    {
      tag_seen = true;
      for (symbol_list *list = $3; list; list = list->next)
        symbol_type_set (list->content.sym, $2, @2);
      symbol_list_free ($3);
    }
;

precedence_declaration:
  precedence_declarator tag.opt symbols.prec
    {
      ++current_prec;
      for (symbol_list *list = $3; list; list = list->next)
        {
          symbol_type_set (list->content.sym, current_type, @2);
          symbol_precedence_set (list->content.sym, current_prec, $1, @1);
        }
      symbol_list_free ($3);
      current_type = nullptr;
    }
;

precedence_declarator:
  "%left"
    { $$ = left_assoc; }
| "%right"
    { $$ = right_assoc; }
| "%nonassoc"
    { $$ = non_assoc; }
| "%precedence"
    { $$ = precedence_assoc; }
;

tag.opt:
  %empty
    { current_type = nullptr; }
| "<tag>"
    {
      current_type = $1;
      tag_seen = true;
    }
;

symbols.prec:
  symbol.prec
    { $$ = symbol_list_sym_new ($1, @1); }
| symbols.prec symbol.prec
    { $$ = symbol_list_append ($1, symbol_list_sym_new ($2, @2)); }
;

symbol.prec:
  symbol
    {
      $$ = $1;
      symbol_class_set ($1, token_sym, @1, false);
    }
| symbol "integer"
    {
      $$ = $1;
      symbol_user_token_number_set ($1, $2, @2);
      symbol_class_set ($1, token_sym, @1, false);
    }
;

symbols.1:
  symbol
    { $$ = symbol_list_sym_new ($1, @1); }
| symbols.1 symbol
    { $$ = symbol_list_append ($1, symbol_list_sym_new ($2, @2)); }
;

generic_symlist:
  generic_symlist_item
| generic_symlist generic_symlist_item
    { $$ = symbol_list_append ($1, $2); }
;

generic_symlist_item:
  symbol
    { $$ = symbol_list_sym_new ($1, @1); }
| tag
    { $$ = symbol_list_type_new ($1, @1); }
;

tag:
  "<tag>"
| "<*>"
    { $$ = uniqstr_new ("*"); }
| "<>"
    { $$ = uniqstr_new (""); }
;

symbol_def:
  "<tag>"
    {
      current_type = $1;
      tag_seen = true;
    }
| id
    {
      symbol_class_set ($1, current_class, @1, true);
      symbol_type_set ($1, current_type, @1);
    }
| id "integer"
    {
      symbol_class_set ($1, current_class, @1, true);
      symbol_type_set ($1, current_type, @1);
      symbol_user_token_number_set ($1, $2, @2);
    }
| id string_as_id
    {
      symbol_class_set ($1, current_class, @1, true);
      symbol_type_set ($1, current_type, @1);
      symbol_make_alias ($1, $2, @$);
    }
| id "integer" string_as_id
    {
      symbol_class_set ($1, current_class, @1, true);
      symbol_type_set ($1, current_type, @1);
      symbol_user_token_number_set ($1, $2, @2);
      symbol_make_alias ($1, $3, @$);
    }
;

symbol_defs.1:
  symbol_def
| symbol_defs.1 symbol_def
;

grammar:
  rules_or_grammar_declaration
| grammar rules_or_grammar_declaration
;

rules_or_grammar_declaration:
  rules
| grammar_declaration ";"
| error ";"
    { yyerrok; }
;

// The name of the left-hand side passes to current_lhs, so error recovery
// must not free it again as a value on the stack.
rules:
  id_colon named_ref.opt { current_lhs ($1, @1, $2); $2 = nullptr; } rhses.1
    { current_lhs (nullptr, @1, nullptr); }
;

rhses.1:
  rhs
    { grammar_current_rule_end (@1); }
| rhses.1 "|" rhs
    { grammar_current_rule_end (@3); }
| rhses.1 ";"
;

rhs:
  %empty
    {
      grammar_current_rule_begin (current_lhs_symbol, current_lhs_location,
                                  current_lhs_named_ref);
    }
| rhs symbol named_ref.opt
    { grammar_current_rule_symbol_append ($2, @2, $3); }
| rhs "{...}" named_ref.opt
    { grammar_current_rule_action_append ($2, @2, $3, false); }
| rhs "%?{...}"
    { grammar_current_rule_action_append ($2, @2, nullptr, true); }
| rhs "%empty"
    { grammar_current_rule_empty_set (@2); }
| rhs "%prec" symbol
    { grammar_current_rule_prec_set ($3, @3); }
| rhs "%dprec" "integer"
    { grammar_current_rule_dprec_set ($3, @3); }
| rhs "%merge" "<tag>"
    { grammar_current_rule_merge_set ($3, @3); }
;

named_ref.opt:
  %empty
    { $$ = nullptr; }
| "[identifier]"
    { $$ = named_ref_new ($1, @1); }
;

variable:
  "identifier"
| "string"
    { $$ = uniqstr_new ($1); }
;

value:
  %empty
    {
      $$.kind = muscle_keyword;
      $$.chars = const_cast<char *> ("");
    }
| "identifier"
    {
      $$.kind = muscle_keyword;
      $$.chars = const_cast<char *> ($1);
    }
| "string"
    {
      $$.kind = muscle_string;
      $$.chars = $1;
    }
| "{...}"
    {
      $$.kind = muscle_code;
      $1[strlen ($1) - 1] = 0;
      $$.chars = $1 + 1;
    }
;

id:
  "identifier"
    { $$ = symbol_from_uniqstr ($1, @1); }
| "char"
    {
      $$ = symbol_get (char_name ($1), @1);
      symbol_class_set ($$, token_sym, @1, false);
      symbol_user_token_number_set ($$, $1, @1);
    }
;

id_colon:
  "identifier:"
    { $$ = symbol_from_uniqstr ($1, @1); }
;

symbol:
  id
| string_as_id
;

string_as_id:
  "string"
    {
      $$ = symbol_get (quotearg_style (c_quoting_style, $1), @1);
      symbol_class_set ($$, token_sym, @1, false);
    }
;

epilogue.opt:
  %empty
| "%%" "epilogue"
    {
      muscle_code_grow ("epilogue", translate_code ($2, @2, true), @2);
      code_scanner_last_string_free ();
    }
;

%%

char const *
token_name (int code)
{
  return yytname[YYTRANSLATE (code)];
}
