// The symbol table and the semantic-type table: one record per grammar
// symbol and per type tag, their declarations, numbering and packing, and
// the record of which precedence declarations conflict resolution used.
#ifndef QUARN_SYMTAB_HH
#define QUARN_SYMTAB_HH

#include <climits>
#include <cstdio>

#include "assoc.hh"
#include "location.hh"
#include "scan-code.hh"
#include "uniqstr.hh"

typedef int symbol_number;
constexpr symbol_number SYMBOL_NUMBER_MAXIMUM = INT_MAX;
// The number of a symbol that has none yet.
constexpr symbol_number NUMBER_UNDEFINED = -1;
// The user token number of the identifier half of an identifier and
// string-literal pair: the literal holds the pair's number.
constexpr int USER_NUMBER_HAS_STRING_ALIAS = -9991;
// The largest user token number: the largest Unicode code point, so that
// a scanner may return characters as tokens, while the translation table
// of the program and of the generated parser (one entry per number)
// stays a few megabytes.
constexpr int USER_NUMBER_MAX = 0x10FFFF;

enum symbol_class
{
  unknown_sym = 0,
  token_sym = 1,
  nterm_sym = 2
};

// How far a symbol or a type has been declared.
enum status
{
  undeclared = 0,  // only seen
  used = 1,        // named in a %destructor or %printer list
  needed = 2,      // stands in a right-hand side
  declared = 3     // a declaring directive gave its class
};

enum code_props_type
{
  destructor = 0,
  printer = 1
};
enum { CODE_PROPS_SIZE = 2 };

struct symbol
{
  // The name: an identifier, a character literal with its apostrophes, a
  // string literal with its double quotes, or a made-up name.
  uniqstr tag;
  // Where the name was first seen.
  ::location location;
  // The semantic type, or null; TYPE_LOCATION is meaningful only with it.
  uniqstr type_name;
  ::location type_location;
  // Own %destructor and %printer, by code_props_type; unset when CODE is null.
  code_props props[CODE_PROPS_SIZE];
  // NUMBER_UNDEFINED until numbered; provisional until symbols_pack.
  symbol_number number;
  ::location prec_location;
  // Precedence level, 0 for none.
  int prec;
  ::assoc assoc;
  // -1 until given; USER_NUMBER_HAS_STRING_ALIAS on an identifier paired
  // with a string literal.
  int user_token_number;
  // The other half of an identifier and string-literal pair, or null.
  symbol *alias;
  symbol_class class_;
  ::status status;
};

struct semantic_type
{
  // The text between the angle brackets: "*" for <*>, "" for <>.
  uniqstr tag;
  ::location location;
  ::status status;
  code_props props[CODE_PROPS_SIZE];
};

// The predefined symbols: "error", "$undefined", the end token ("$end" or
// the token given user number 0), "$accept", and the start symbol.
// Written by reader and symtab.
extern symbol *errtoken;
extern symbol *undeftoken;
extern symbol *endtoken;
extern symbol *accept;
extern symbol *startsymbol;
extern location startsymbol_location;

// Create both tables; before the first symbol.
void symbols_new ();
// Release both tables with their records, `symbols', the sorted arrays
// and the precedence usage records.
void symbols_free ();

// A record with default fields, not entered in the table.
symbol *symbol_new (uniqstr tag, location loc);
semantic_type *semantic_type_new (uniqstr tag, location const *loc);

// The record with that name, created at LOC and entered when absent.
symbol *symbol_from_uniqstr (uniqstr key, location loc);
symbol *symbol_get (char const *key, location loc);
// LOC may be null (the record is then located at empty_location).
semantic_type *semantic_type_from_uniqstr (uniqstr key, location const *loc);
semantic_type *semantic_type_get (char const *key, location const *loc);

// A new nonterminal "$@N" for a mid-rule action.
symbol *dummy_symbol_get (location loc);
// The name is a mid-rule symbol's: "$@N" or "@N".
bool symbol_is_dummy (symbol const *sym);

// The setters keep the first value and report a redeclaration at LOC with
// a note at the earlier one.
void symbol_type_set (symbol *sym, uniqstr type_name, location loc);
void symbol_code_props_set (symbol *sym, code_props_type kind,
                            code_props const *code);
void semantic_type_code_props_set (semantic_type *type, code_props_type kind,
                                   code_props const *code);
// A symbol given a precedence becomes a token, even with undef_assoc.
void symbol_precedence_set (symbol *sym, int prec, assoc a, location loc);
// Set the class and give the provisional number; DECLARING when a %token
// or %nterm declaration gives it.
void symbol_class_set (symbol *sym, symbol_class c, location loc,
                       bool declaring);
void symbol_user_token_number_set (symbol *sym, int user_number,
                                   location loc);
// Pair the identifier SYM with the string literal STR.
void symbol_make_alias (symbol *sym, symbol *str, location loc);

// The effective %destructor or %printer of SYM: its own, its type's, or
// the default <*> / <> one; code_props_none when there is none.  The
// result points into the owning record, so its is_used flag may be set.
code_props *symbol_code_props_get (symbol *sym, code_props_type kind);
// The name under which the generated parser may define the token, or null.
uniqstr symbol_id_get (symbol const *sym);
// "%destructor" or "%printer".
char const *code_props_type_string (code_props_type kind);

// At the end of reading: report undefined symbols (which become
// nonterminals) and unused types, and mark the code that serves a symbol.
void symbols_check_defined ();
// Final numbers, `symbols', `token_translations', `max_user_token_number';
// fatal when the start symbol is undefined or a token.  Reads and changes
// nsyms, ntokens, nvars.
void symbols_pack ();

// Trace printer: the tag, its type and code ("<NULL>" for null).
void symbol_print (symbol const *s, FILE *f);

// Precedence usage, recorded by conflict resolution over symbol numbers.
typedef int graphid;
// The precedence of FIRST won over that of SECOND.
void register_precedence (graphid first, graphid second);
// The associativity of I and J decided a conflict.
void register_assoc (graphid i, graphid j);
// Warn (Wprecedence) about every precedence and associativity that was
// never used, in symbol-number order; releases the records.  Reads
// symbols, nsyms.
void print_precedence_warnings ();

#endif
