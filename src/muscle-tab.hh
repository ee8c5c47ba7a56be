// The muscle table: named definitions for the skeletons, the text forms
// of the macro processor, and the %define variables stored as muscles.
#ifndef QUARN_MUSCLE_TAB_HH
#define QUARN_MUSCLE_TAB_HH

#include <cstdio>

#include "location.hh"
#include "obstack-finish.hh"

// How a value was written: {...}, a bare word, "...".
enum muscle_kind
{
  muscle_code,
  muscle_keyword,
  muscle_string
};

char const *muscle_kind_string (muscle_kind kind);
muscle_kind muscle_kind_new (char const *kind);

// Where a %define value came from.
enum muscle_percent_define_how
{
  MUSCLE_PERCENT_DEFINE_D = 0,
  MUSCLE_PERCENT_DEFINE_F = 1,
  MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE = 2
};

// The table's growing buffer; values finished here and inserted stay
// valid until muscle_free.
extern struct obstack muscle_obstack;

// Creates muscle_table and muscle_obstack and the muscle "version".
void muscle_init ();
void muscle_free ();

// The caller keeps VALUE alive until the definitions are written.
void muscle_insert (char const *key, char const *value);
char const *muscle_find_const (char const *key);
char *muscle_find (char const *key);
void muscle_grow (char const *key, char const *value, char const *separator,
                  char const *terminator);
void muscle_code_grow (char const *key, char const *value, location loc);
void muscle_pair_list_grow (char const *muscle, char const *a1,
                            char const *a2);
// Append "[[[[NAME]], LOCATION]]" (NAME escaped), entries separated by ",".
void muscle_user_name_list_grow (char const *key, char const *user_name,
                                 location loc);
void muscle_location_grow (char const *key, location loc);
void muscle_syncline_grow (char const *key, location loc);
void muscle_boundary_grow (char const *key, boundary bound);

// Write every definition in the table's traversal order.
void muscles_m4_output (FILE *out);

// A new copy of the muscle's value with the escaping undone; null when
// there is no such muscle.
char *string_decode (char const *key);
location location_decode (char const *value);

// Append the escaped form of the SIZE bytes at S to the object being grown
// in OBS ($ -> $][, @ -> @@, [ -> @{, ] -> @}).
void obstack_escape_n (struct obstack *obs, char const *s, size_t size);
void obstack_escape (struct obstack *obs, char const *s);
// "[[" escaped "]]", or "[]" when S is empty or null.
void obstack_quote (struct obstack *obs, char const *s);

// %define variables.
void muscle_percent_define_insert (char const *variable, location variable_loc,
                                   muscle_kind kind, char const *value,
                                   muscle_percent_define_how how);
void muscle_percent_define_default (char const *variable, char const *value);
void muscle_percent_define_ensure (char const *variable, location loc,
                                   bool value);
char *muscle_percent_define_get (char const *variable);
bool muscle_percent_define_ifdef (char const *variable);
bool muscle_percent_define_flag_if (char const *variable);
location muscle_percent_define_get_loc (char const *variable);
char const *muscle_percent_define_get_syncline (char const *variable);
// VALUES: groups of a variable name, its accepted values and a null; the
// list ends with a null.
void muscle_percent_define_check_values (char const *const *values);
void muscle_percent_define_check_kind (char const *variable, muscle_kind kind);
// The forms of the values that skeletons paste into C and C++ names.
enum muscle_name_form
{
  name_identifier,           // an identifier
  name_identifier_or_empty,  // an identifier or nothing
  name_qualified             // identifiers joined by "::", perhaps after "::"
};
// An error at VARIABLE's definition when it is defined and its value is
// not of FORM; an undefined variable passes.  The variable is not marked
// as read.
void muscle_percent_define_check_name (char const *variable,
                                       muscle_name_form form);
void muscle_percent_code_grow (char const *qualifier, location qualifier_loc,
                               char const *code, location code_loc);

#endif
