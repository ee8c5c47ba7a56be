// The muscle table: named texts for the skeletons, the macro processor's
// text forms, and the %define variables stored as groups of muscles.
#include "muscle-tab.hh"

#include <string>

#include "c-ctype.hh"
#include "complain.hh"
#include "hash.hh"
#include "quotearg.hh"
#include "system.hh"
#include "uniqstr.hh"

// obstack_init and the growing macros expand these two names, so they must be defined before the
// first obstack use below; a chunk that cannot be allocated ends the run inside xmalloc.
#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

// Both a scratch area and the lasting home of some values. It holds one unfinished object at a
// time, so whatever is being grown must be finished before a function that finishes its own text
// is called. obstack_free also drops everything allocated after its argument, so temporary pieces
// are released in reverse order of creation.
struct obstack muscle_obstack;

namespace
{
// KEY is never copied.  STORAGE is the table's own copy when the value was
// built by growing; it keeps spare room so that repeated growth of one
// muscle stays linear in its final length.
struct muscle_entry
{
  // The caller's pointer, so the text must outlive the entry: a literal or an interned string.
  char const *key;
  // Either a caller's text, with storage null, or the same pointer as storage once the muscle has
  // grown.
  char const *value;
  char *storage;
  // The length without the final null byte; storage_cap counts that byte, so storage_cap is at
  // least storage_len + 1 while storage is set.
  size_t storage_len;
  size_t storage_cap;
};

Hash_table *muscle_table = nullptr;

size_t
hash_muscle (void const *x, size_t tablesize)
{
  return hash_string (static_cast<muscle_entry const *> (x)->key, tablesize);
}

bool
hash_compare_muscles (void const *x, void const *y)
{
  return STREQ (static_cast<muscle_entry const *> (x)->key,
                static_cast<muscle_entry const *> (y)->key);
}

void
muscle_entry_free (void *entry)
{
  muscle_entry *e = static_cast<muscle_entry *> (entry);
  // Only the grown copy belongs to the entry. The key, and a value that came through
  // muscle_insert, are left to their owners.
  free (e->storage);
  free (e);
}

muscle_entry *
muscle_lookup (char const *key)
{
  // Hashing and comparison read nothing but the key, so a probe on the stack with empty other
  // fields is enough.
  muscle_entry probe = { key, nullptr, nullptr, 0, 0 };
  return static_cast<muscle_entry *> (hash_lookup (muscle_table, &probe));
}

// Call only after muscle_lookup has failed for KEY: hash_insert would hand back an equal entry
// already present and the new one would never enter the table. The value stays null until the
// caller sets or grows it.
muscle_entry *
muscle_entry_new (char const *key)
{
  muscle_entry *res = XCALLOC<muscle_entry> (1);
  res->key = key;
  if (!hash_insert (muscle_table, res))
    xalloc_die ();
  return res;
}

// This leaves value dangling when it pointed into the storage, so the caller must set it right
// after.
void
entry_storage_release (muscle_entry *e)
{
  free (e->storage);
  e->storage = nullptr;
  e->storage_len = e->storage_cap = 0;
}

// Append the SIZE bytes at PIECE to E's own copy, making that copy from
// E's current value first when the value belongs to a caller.
void
entry_storage_append (muscle_entry *e, char const *piece, size_t size)
{
  // Only a value from muscle_insert takes this branch, with room for exactly this piece: 5 bytes
  // plus a piece of 10 gives a capacity of 16. A new entry has no value either and gets its first
  // buffer from the xrealloc below.
  if (!e->storage && e->value)
    {
      size_t len = strlen (e->value);
      e->storage_cap = len + size + 1;
      e->storage = xcharalloc (e->storage_cap);
      memcpy (e->storage, e->value, len);
      e->storage_len = len;
    }
  // Doubling keeps the copying linear. With 15 bytes held in a capacity of 16, a piece of 4 needs
  // 20, so the buffer grows to 2 * 19 + 1 = 39.
  if (e->storage_cap < e->storage_len + size + 1)
    {
      size_t cap = 2 * (e->storage_len + size) + 1;
      e->storage = static_cast<char *> (xrealloc (e->storage, cap));
      e->storage_cap = cap;
    }
  // PIECE must not point into the entry's storage, which xrealloc may just have moved.
  memcpy (e->storage + e->storage_len, piece, size);
  e->storage_len += size;
  e->storage[e->storage_len] = '\0';
  e->value = e->storage;
}

void
obstack_sgrow (struct obstack *obs, char const *s)
{
  obstack_grow (obs, s, strlen (s));
}

// Finish the text grown in muscle_obstack, grow KEY with it, release it.
void
muscle_grow_finished (char const *key, char const *separator)
{
  char *piece = obstack_finish0 (&muscle_obstack);
  // muscle_grow builds its own piece above this one on the same obstack and frees it before
  // returning, so freeing this one afterwards keeps the stack order.
  muscle_grow (key, piece, separator, "");
  obstack_free (&muscle_obstack, piece);
}

bool
muscle_m4_output (muscle_entry const *entry, FILE *out)
{
  // The value is written as it stands, so any escaping must have been done when it was stored.
  // m4_define strips the outer quotes and leaves the text within one pair of brackets.
  fprintf (out, "m4_define([q4_%s],\n[[%s]])\n\n\n", entry->key,
           entry->value);
  // hash_do_for_each stops at the first false, so true is what carries the walk on to the next
  // entry.
  return true;
}

bool
muscle_m4_output_processor (void *entry, void *out)
{
  return muscle_m4_output (static_cast<muscle_entry const *> (entry),
                           static_cast<FILE *> (out));
}

// The byte that the two-byte escape "@C" stands for.
char
unescape_at (char c)
{
  // The inverse of the "@" cases in obstack_escape_n; a lone "@" at the end of the text arrives
  // here as a null byte and fails the check.
  switch (c)
    {
    case '@': return '@';
    case '{': return '[';
    case '}': return ']';
    default: aver (!"valid @ escape"); return 0;
    }
}

// Decode one escaped byte at *P into muscle_obstack and advance *P.  The
// caller handles ']' and the end of the text.
void
decode_one (char const **p)
{
  char const *s = *p;
  switch (*s)
    {
    case '$':
      // An escaped "$" takes three bytes, "$][", and is consumed whole, so its "]" is never
      // mistaken by the callers for a closing quote. The tests run left to right and stop at a
      // null byte.
      aver (s[1] == ']' && s[2] == '[');
      obstack_1grow (&muscle_obstack, '$');
      *p = s + 3;
      break;
    case '@':
      obstack_1grow (&muscle_obstack, unescape_at (s[1]));
      *p = s + 2;
      break;
    case '[':
      // Escaping writes "[" as "@{", and the bracket in "$][" was consumed with its dollar, so
      // none can remain here.
      aver (!"bare [ in an escaped text");
      break;
    default:
      obstack_1grow (&muscle_obstack, *s);
      *p = s + 1;
      break;
    }
}
}

char const *
muscle_kind_string (muscle_kind kind)
{
  switch (kind)
    {
    case muscle_code: return "code";
    case muscle_keyword: return "keyword";
    case muscle_string: return "string";
    }
  aver (!"valid muscle_kind");
  return nullptr;
}

muscle_kind
muscle_kind_new (char const *kind)
{
  if (STREQ (kind, "code"))
    return muscle_code;
  if (STREQ (kind, "keyword"))
    return muscle_keyword;
  aver (STREQ (kind, "string"));
  return muscle_string;
}

// Make text inert within m4 quotes: "a[1]$" becomes "a@{1@}$][". The "][" after a dollar closes
// and reopens the quotes, so that a following digit is not read as a macro argument. decode_one
// reverses each case.
void
obstack_escape_n (struct obstack *obs, char const *s, size_t size)
{
  for (char const *end = s + size; s < end; ++s)
    switch (*s)
      {
      case '$': obstack_grow (obs, "$][", 3); break;
      case '@': obstack_grow (obs, "@@", 2); break;
      case '[': obstack_grow (obs, "@{", 2); break;
      case ']': obstack_grow (obs, "@}", 2); break;
      default: obstack_1grow (obs, *s); break;
      }
}

void
obstack_escape (struct obstack *obs, char const *s)
{
  obstack_escape_n (obs, s, strlen (s));
}

void
obstack_quote (struct obstack *obs, char const *s)
{
  // Null and empty text both give "[]", so a macro receives an empty argument rather than a quoted
  // empty string.
  if (!s || !*s)
    obstack_grow (obs, "[]", 2);
  else
    {
      obstack_grow (obs, "[[", 2);
      obstack_escape (obs, s);
      obstack_grow (obs, "]]", 2);
    }
}

void
muscle_init ()
{
  obstack_init (&muscle_obstack);
  muscle_table = hash_initialize (257, nullptr, hash_muscle,
                                  hash_compare_muscles, muscle_entry_free);
  if (!muscle_table)
    xalloc_die ();
  // This text is never freed on its own: it stays at the bottom of the obstack as the value of
  // "version" until muscle_free.
  obstack_escape (&muscle_obstack, PACKAGE_VERSION);
  muscle_insert ("version",
                 obstack_finish0 (&muscle_obstack));
}

void
muscle_free ()
{
  hash_free (muscle_table);
  muscle_table = nullptr;
  // A null argument releases the whole obstack, including every value finished there and left in
  // the table, so the table goes first. muscle_init must run again before any further use.
  obstack_free (&muscle_obstack, nullptr);
}

// VALUE is stored without a copy and must live until it is replaced or the table is freed. When
// KEY exists, its grown copy is released before VALUE is set, so VALUE must not point into that
// copy. The entry keeps the key pointer it was created with.
void
muscle_insert (char const *key, char const *value)
{
  muscle_entry *e = muscle_lookup (key);
  if (e)
    entry_storage_release (e);
  else
    e = muscle_entry_new (key);
  e->value = value;
}

// The pointer lasts only until the muscle is next grown or replaced, since either may free the
// storage behind it.
char const *
muscle_find_const (char const *key)
{
  muscle_entry const *e = muscle_lookup (key);
  return e ? e->value : nullptr;
}

char *
muscle_find (char const *key)
{
  muscle_entry *e = muscle_lookup (key);
  if (!e)
    return nullptr;
  // Writable access is given only to text the table owns; a muscle that was inserted and never
  // grown fails this check.
  aver (e->value == e->storage);
  return e->storage;
}

// The piece added to an existing muscle is SEPARATOR, VAL and, unless VAL
// is shorter than TERMINATOR or already ends with it, TERMINATOR.  It is
// assembled in muscle_obstack first, so VAL may even point into the
// muscle's own value.
void
muscle_grow (char const *key, char const *val, char const *separator,
             char const *terminator)
{
  size_t vals = strlen (val);
  size_t terms = strlen (terminator);
  muscle_entry *e = muscle_lookup (key);
  if (e)
    obstack_sgrow (&muscle_obstack, separator);
  else
    e = muscle_entry_new (key);
  obstack_grow (&muscle_obstack, val, vals);
  // With terminator "\n", "x" gains a newline, "x\n" is left alone and "" stays empty. An empty
  // terminator matches the end of any text, so nothing is added.
  if (terms <= vals && !STREQ (val + vals - terms, terminator))
    obstack_grow (&muscle_obstack, terminator, terms);
  size_t size = obstack_object_size (&muscle_obstack);
  char *piece = static_cast<char *> (obstack_finish (&muscle_obstack));
  entry_storage_append (e, piece, size);
  obstack_free (&muscle_obstack, piece);
}

// The piece reads like ]q4_syncline(3, [["f.y"]])[ and so steps out of the quotes that
// muscle_m4_output leaves around the value, letting the macro expand, then reopens them for the
// text that follows.
void
muscle_syncline_grow (char const *key, location loc)
{
  obstack_printf (&muscle_obstack, "]q4_syncline(%d, ", loc.start.line);
  obstack_quote (&muscle_obstack,
                 quotearg_style (c_quoting_style,
                                 loc.start.file ? loc.start.file : ""));
  obstack_sgrow (&muscle_obstack, ")[");
  muscle_grow_finished (key, "");
}

void
muscle_code_grow (char const *key, char const *val, location loc)
{
  // The syncline goes first and creates the muscle if needed, so the "\n" separator below is sure
  // to be added and the code starts on its own line. VAL is added unescaped.
  muscle_syncline_grow (key, loc);
  muscle_grow (key, val, "\n", "\n");
}

// Each call adds one element: "x" and "" give [[[x]], []], with a comma and a newline before every
// element but the first.
void
muscle_pair_list_grow (char const *muscle, char const *a1, char const *a2)
{
  obstack_1grow (&muscle_obstack, '[');
  obstack_quote (&muscle_obstack, a1);
  obstack_sgrow (&muscle_obstack, ", ");
  obstack_quote (&muscle_obstack, a2);
  obstack_1grow (&muscle_obstack, ']');
  muscle_grow_finished (muscle, ",\n");
}

void
muscle_boundary_grow (char const *key, boundary bound)
{
  obstack_sgrow (&muscle_obstack, "[[");
  // Only the file name needs escaping. The ":" and "." that follow it are the last ones in the
  // text, which is where boundary_set_from_string cuts, so file names may contain both.
  obstack_escape (&muscle_obstack, bound.file ? bound.file : "");
  obstack_printf (&muscle_obstack, ":%d.%d]]", bound.line, bound.column);
  muscle_grow_finished (key, "");
}

void
muscle_location_grow (char const *key, location loc)
{
  muscle_boundary_grow (key, loc.start);
  // An empty VAL adds just the separator, as the muscle exists by now: the result is [[f:1.1]],
  // [[f:1.9]], the exact form that location_decode checks. The text is appended, so a muscle meant
  // to hold a single location must be emptied first.
  muscle_grow (key, "", ", ", "");
  muscle_boundary_grow (key, loc.end);
}

// The name is escaped like any other text, so that a name from the grammar
// or the command line cannot close the list's quotes; a plain identifier is
// unchanged by this.
void
muscle_user_name_list_grow (char const *key, char const *user_name,
                            location loc)
{
  // The comma is added only when the list already exists. For the name x the five steps give
  // [[[[x]], [[f:1.1]], [[f:1.2]]]].
  muscle_grow (key, "[[[[", ",", "");
  obstack_escape (&muscle_obstack, user_name);
  muscle_grow_finished (key, "");
  muscle_grow (key, "]], ", "", "");
  muscle_location_grow (key, loc);
  muscle_grow (key, "]]", "", "");
}

void
muscles_m4_output (FILE *out)
{
  // Definitions come out in the order of the hash table, not of insertion.
  hash_do_for_each (muscle_table, muscle_m4_output_processor, out);
}

// The text of KEY with its escapes undone, as a fresh copy that the caller frees, or null when KEY
// is absent. It suits only values stored escaped: a syncline muscle, which starts with "]", fails
// the check in the loop.
char *
string_decode (char const *key)
{
  char const *value = muscle_find_const (key);
  if (!value)
    return nullptr;
  for (char const *p = value; *p;)
    {
      aver (*p != ']');
      decode_one (&p);
    }
  char *res = obstack_finish0 (&muscle_obstack);
  // The decoded text is copied out so that the obstack returns to its earlier state whatever the
  // caller does with the result.
  char *copy = xstrdup (res);
  obstack_free (&muscle_obstack, res);
  return copy;
}

// VALUE is "[[START]], [[END]]", each boundary FILE:LINE.COLUMN escaped.
location
location_decode (char const *value)
{
  aver (value);
  aver (value[0] == '[' && value[1] == '[');
  location res = empty_location;
  for (char const *p = value + 2;;)
    {
      aver (*p);
      // A "]" seen here can only close the quotes, since decode_one takes the one inside "$]["
      // together with its dollar.
      if (*p != ']')
        {
          decode_one (&p);
          continue;
        }
      aver (p[1] == ']');
      p += 2;
      char *text = obstack_finish0 (&muscle_obstack);
      // After the closing "]]" a comma announces the end boundary; anything else must be the end
      // of the value.
      bool is_start = *p == ',';
      // The text is cut up in place and its file name interned, so it can be freed at once.
      boundary_set_from_string (is_start ? &res.start : &res.end, text);
      obstack_free (&muscle_obstack, text);
      if (!is_start)
        {
          aver (!*p);
          return res;
        }
      aver (p[1] == ' ' && p[2] == '[' && p[3] == '[');
      p += 4;
    }
}

/*------------------.
| %define variables |
`------------------*/

namespace
{
// Obsolete names and their replacements, tried in order.  A side with "="
// also names a value: "variant=true" matches only the value "true".
struct obsolete_variable
{
  char const *obsolete;
  char const *updated;
};

// The first matching row wins and its replacement is not looked up again, so an updated name must
// not itself be listed as obsolete. "variant=" matches only an empty value.
constexpr obsolete_variable obsolete_variables[] = {
  { "api.push_pull", "api.push-pull" },
  { "api.tokens.prefix", "api.token.prefix" },
  { "lex_symbol", "api.token.constructor" },
  { "location_type", "api.location.type" },
  { "lr.default-reductions", "lr.default-reduction" },
  { "lr.keep-unreachable-states", "lr.keep-unreachable-state" },
  { "lr.keep_unreachable_states", "lr.keep-unreachable-state" },
  { "namespace", "api.namespace" },
  { "stype", "api.value.type" },
  { "variant=", "api.value.type=variant" },
  { "variant=true", "api.value.type=variant" },
};

// The interned key of FIELD of VARIABLE ("percent_define_FIELD(VARIABLE)",
// or "percent_define(VARIABLE)" without a field).  The name is escaped so
// that it cannot end the quotes around the key in the definitions.
uniqstr
muscle_name (char const *variable, char const *field)
{
  // Finishing the name here would also finish any text still being grown, so keys must be computed
  // before a value is started. The key is interned because the table keeps the pointer: "lr.type"
  // with field "loc" gives percent_define_loc(lr.type).
  obstack_escape (&muscle_obstack, variable);
  char *name = obstack_finish0 (&muscle_obstack);
  uniqstr res = field ? uniqstr_vsprintf ("percent_define_%s(%s)", field, name)
                      : uniqstr_vsprintf ("percent_define(%s)", name);
  obstack_free (&muscle_obstack, name);
  return res;
}

// Leave an empty marker muscle saying that the variable was consulted; repeating it changes
// nothing.
void
muscle_percent_define_use (char const *variable)
{
  muscle_insert (muscle_name (variable, "quarn_variables"), "");
}

// The text is returned still escaped. A missing variable or field is a fatal error, so callers use
// this only after the variable is known to be defined.
char const *
muscle_percent_define_get_raw (char const *variable, char const *field)
{
  char const *res = muscle_find_const (muscle_name (variable, field));
  if (!res)
    complain (nullptr, fatal, _("%s: undefined %%define variable %s"),
              "muscle_percent_define_get_raw", quote (variable));
  return res;
}

muscle_kind
muscle_percent_define_get_kind (char const *variable)
{
  return muscle_kind_new (muscle_percent_define_get_raw (variable, "kind"));
}

bool
muscle_percent_define_defined (char const *variable)
{
  return muscle_find_const (muscle_name (variable, nullptr));
}

// "%define ASSIGNMENT VALUE" (the value only when ASSIGNMENT holds no "="
// and VALUE is not empty), with the first "=" turned into a space, or
// dropped when it ends the text.
std::string
define_directive (char const *assignment, char const *value)
{
  std::string res = "%define ";
  res += assignment;
  if (!strchr (assignment, '=') && value && *value)
    {
      res += ' ';
      res += value;
    }
  // "variant=true" becomes "%define variant true", while "variant=" ends in its sign and becomes
  // "%define variant".
  size_t eq = res.find ('=');
  if (eq != std::string::npos)
    {
      if (eq + 1 < res.size ())
        res[eq] = ' ';
      else
        res.erase (eq);
    }
  return res;
}

bool
obsolete_matches (obsolete_variable const &row, char const *variable,
                  char const *value)
{
  char const *eq = strchr (row.obsolete, '=');
  if (!eq)
    return STREQ (row.obsolete, variable);
  size_t len = eq - row.obsolete;
  // Equality of the first len bytes shows that the variable is at least that long, so reading
  // variable[len] stays within it. A null value counts as empty and so matches "variant=".
  return strncmp (row.obsolete, variable, len) == 0 && !variable[len]
         && STREQ (eq + 1, value ? value : "");
}

// A new copy of VARIABLE's current name, reporting an obsolete one at LOC.
// A replacement holding "=" also sets *VALUE, to a text inside the result.
char *
muscle_percent_variable_update (char const *variable, location loc,
                                char const **value)
{
  for (obsolete_variable const &row : obsolete_variables)
    if (obsolete_matches (row, variable, *value))
      {
        std::string old = define_directive (row.obsolete, *value);
        std::string upd = define_directive (row.updated, *value);
        deprecated_directive (&loc, old.c_str (), upd.c_str ());
        // One allocation serves both parts: "api.value.type=variant" is cut at the sign, and
        // *VALUE points at "variant" behind it. The caller must therefore finish with the value
        // before freeing the name.
        char *res = xstrdup (row.updated);
        if (char *eq = strchr (res, '='))
          {
            *eq = '\0';
            *value = eq + 1;
          }
        return res;
      }
  return xstrdup (variable);
}

// Whether a grammar-file definition of VARIABLE may go on: one from -F
// silently wins; any other earlier one is reported as redefined.
bool
muscle_percent_define_may_redefine (char const *variable, location loc)
{
  if (!muscle_percent_define_defined (variable))
    return true;
  // A default value has no origin; it is replaced without a check.
  char const *how = muscle_find_const (muscle_name (variable, "how"));
  if (!how)
    return true;
  if (atoi (how) == MUSCLE_PERCENT_DEFINE_F)
    return false;
  unsigned i = 0;
  complain_indent (&loc, complaint, &i, _("%%define variable %s redefined"),
                   quote (variable));
  i += 4;
  // The earlier location has to be read now, because the caller overwrites it once this function
  // returns true.
  location previous = muscle_percent_define_get_loc (variable);
  complain_indent (&previous, complaint, &i, _("previous definition"));
  return true;
}

// Store the escaped VALUE under KEY, built in muscle_obstack.
void
muscle_insert_escaped (char const *key, char const *value)
{
  obstack_escape (&muscle_obstack, value);
  muscle_insert (key, obstack_finish0 (&muscle_obstack));
}

void
muscle_insert_location (char const *key, location loc)
{
  // Emptying first matters on a redefinition: the new location would otherwise follow the old one
  // and location_decode would reject the text after the first end boundary.
  muscle_insert (key, "");
  muscle_location_grow (key, loc);
}
}

void
muscle_percent_define_insert (char const *var, location variable_loc,
                              muscle_kind kind, char const *value,
                              muscle_percent_define_how how)
{
  // From here on the current name is used, and value may point into the same allocation, hence the
  // free at the very end. What is stored is escaped copies under interned keys, so nothing refers
  // to it afterwards.
  char *variable = muscle_percent_variable_update (var, variable_loc, &value);
  // Definitions that do not come from the grammar file skip the check and replace an earlier one
  // without a complaint.
  if (how != MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE
      || muscle_percent_define_may_redefine (variable, variable_loc))
    {
      muscle_insert_escaped (muscle_name (variable, nullptr),
                             value ? value : "");
      muscle_insert_location (muscle_name (variable, "loc"), variable_loc);
      uniqstr syncline_name = muscle_name (variable, "syncline");
      muscle_insert (syncline_name, "");
      muscle_syncline_grow (syncline_name, variable_loc);
      // Unlike the other fields this list is only appended to, so a variable defined twice appears
      // in it twice.
      muscle_user_name_list_grow ("percent_define_user_variables", variable,
                                  variable_loc);
      uniqstr how_name = muscle_name (variable, "how");
      obstack_printf (&muscle_obstack, "%d", how);
      muscle_insert (how_name, obstack_finish0 (&muscle_obstack));
      muscle_insert_escaped (muscle_name (variable, "kind"),
                             muscle_kind_string (kind));
    }
  free (variable);
}

// An existing definition is left alone. No "how" field is written, which is how
// muscle_percent_define_may_redefine recognizes a default that may be replaced silently, and the
// variable does not join the list of user variables.
void
muscle_percent_define_default (char const *variable, char const *value)
{
  if (muscle_percent_define_defined (variable))
    return;
  muscle_insert_escaped (muscle_name (variable, nullptr), value);
  muscle_insert_escaped (muscle_name (variable, "kind"),
                         muscle_kind_string (muscle_keyword));
  location loc;
  // Line and column -1 mean absent: the location is stored with ":-1.-1", decodes to the same
  // numbers, prints as the bare name and shows no source line.
  boundary_set (&loc.start, uniqstr_new ("<default value>"), -1, -1);
  loc.end = loc.start;
  muscle_insert_location (muscle_name (variable, "loc"), loc);
  // Defined but empty, so that asking for the syncline of a default is not a fatal error.
  muscle_insert (muscle_name (variable, "syncline"), "");
}

void
muscle_percent_define_ensure (char const *variable, location loc, bool value)
{
  // The flag may be read only once the variable is known to exist. A differing value goes through
  // the grammar-file check, so it replaces a default silently, is reported as a redefinition over
  // another grammar-file value, and gives way to one from -F.
  if (!muscle_percent_define_defined (variable)
      || muscle_percent_define_flag_if (variable) != value)
    muscle_percent_define_insert (variable, loc, muscle_keyword,
                                  value ? "" : "false",
                                  MUSCLE_PERCENT_DEFINE_GRAMMAR_FILE);
}

// The caller frees the result. An undefined variable yields an empty string, not null, and is
// marked as used all the same.
char *
muscle_percent_define_get (char const *variable)
{
  char *res = string_decode (muscle_name (variable, nullptr));
  muscle_percent_define_use (variable);
  return res ? res : xstrdup ("");
}

bool
muscle_percent_define_ifdef (char const *variable)
{
  if (!muscle_percent_define_defined (variable))
    return false;
  muscle_percent_define_use (variable);
  return true;
}

bool
muscle_percent_define_flag_if (char const *variable)
{
  if (!muscle_percent_define_defined (variable))
    complain (nullptr, fatal, _("%s: undefined %%define variable %s"),
              "muscle_percent_define_flag", quote (variable));
  char *value = muscle_percent_define_get (variable);
  muscle_percent_define_check_kind (variable, muscle_keyword);
  // An empty value means true, as in a %define with no value. Any other text, such as "yes",
  // counts as false and draws the complaint below.
  bool res = !*value || STREQ (value, "true");
  if (!res && !STREQ (value, "false"))
    {
      // This marker limits the complaint to one per variable, however often the flag is read.
      uniqstr invalid = muscle_name (variable, "invalid_boolean");
      if (!muscle_find_const (invalid))
        {
          muscle_insert (invalid, "");
          location loc = muscle_percent_define_get_loc (variable);
          complain (&loc, complaint,
                    _("invalid value for %%define Boolean variable %s"),
                    quote (variable));
        }
    }
  free (value);
  return res;
}

location
muscle_percent_define_get_loc (char const *variable)
{
  return location_decode (muscle_percent_define_get_raw (variable, "loc"));
}

char const *
muscle_percent_define_get_syncline (char const *variable)
{
  return muscle_percent_define_get_raw (variable, "syncline");
}

// A value of the wrong kind draws only a deprecation warning; it stays stored and callers go on
// using it.
void
muscle_percent_define_check_kind (char const *variable, muscle_kind kind)
{
  if (muscle_percent_define_get_kind (variable) == kind)
    return;
  location loc = muscle_percent_define_get_loc (variable);
  switch (kind)
    {
    case muscle_code:
      complain (&loc, Wdeprecated,
                "%%define variable '%s' requires '{...}' values", variable);
      break;
    case muscle_keyword:
      complain (&loc, Wdeprecated,
                "%%define variable '%s' requires keyword values", variable);
      break;
    case muscle_string:
      complain (&loc, Wdeprecated,
                "%%define variable '%s' requires '\"...\"' values", variable);
      break;
    }
}

namespace
{
// Report VALUE of VARIABLE as not among the null-ended ACCEPTED values.
void
report_invalid_value (char const *variable, char const *value,
                      char const *const *accepted)
{
  location loc = muscle_percent_define_get_loc (variable);
  unsigned i = 0;
  complain_indent (&loc, complaint, &i,
                   _("invalid value for %%define variable %s: %s"),
                   quote (variable), quote_n (1, value));
  i += 4;
  for (; *accepted; ++accepted)
    complain_indent (&loc, complaint | no_caret | silent, &i,
                     _("accepted value: %s"), quote (*accepted));
}
}

// VALUES is a run of groups, each a variable, its accepted values and a null, with one more null
// after the last group: { "v", "a", "b", null, null } checks a single variable.
void
muscle_percent_define_check_values (char const *const *values)
{
  while (*values)
    {
      char const *variable = *values++;
      char *value = string_decode (muscle_name (variable, nullptr));
      muscle_percent_define_check_kind (variable, muscle_keyword);
      if (!value)
        complain (nullptr, fatal, _("%s: undefined %%define variable %s"),
                  "muscle_percent_define_check_values", quote (variable));
      // Kept because the search moves values forward; a report has to list the group from its
      // start.
      char const *const *accepted = values;
      while (*values && !STREQ (value, *values))
        ++values;
      if (!*values)
        report_invalid_value (variable, value, accepted);
      // After a match this skips the values left in the group; without one, values already stands
      // on the null. The increment below then reaches the next variable or the final null.
      while (*values)
        ++values;
      ++values;
      free (value);
    }
}

namespace
{
// The length of the identifier at the start of S, 0 when there is none.
size_t
identifier_length (char const *s)
{
  size_t n = 0;
  // The first byte may not be a digit: "a1-b" gives 2 and "1a" gives 0. The c_ functions ignore
  // the locale, so only ASCII letters count.
  if (c_isalpha (s[0]) || s[0] == '_')
    for (n = 1; c_isalnum (s[n]) || s[n] == '_'; ++n)
      continue;
  return n;
}

// Whether VALUE is of FORM.
bool
name_has_form (char const *value, muscle_name_form form)
{
  switch (form)
    {
    case name_identifier_or_empty:
      if (!*value)
        return true;
      [[fallthrough]];
    case name_identifier:
      {
        size_t n = identifier_length (value);
        return n && value[n] == '\0';
      }
    case name_qualified:
      // One leading "::" is allowed, then identifiers joined by "::". "::a::b" is accepted; "a::"
      // fails because no identifier follows the last separator, and empty text fails at the first
      // one.
      if (strncmp (value, "::", 2) == 0)
        value += 2;
      for (;;)
        {
          size_t n = identifier_length (value);
          if (!n)
            return false;
          value += n;
          if (!*value)
            return true;
          if (strncmp (value, "::", 2) != 0)
            return false;
          value += 2;
        }
    }
  return false;
}
}

void
muscle_percent_define_check_name (char const *variable, muscle_name_form form)
{
  char *value = string_decode (muscle_name (variable, nullptr));
  // An undefined variable passes without a word, and free accepts its null value.
  if (value && !name_has_form (value, form))
    {
      location loc = muscle_percent_define_get_loc (variable);
      complain (&loc, complaint,
                _("invalid value for %%define variable %s: %s"),
                quote (variable), quote_n (1, value));
    }
  free (value);
}

// The qualifier is escaped in the key, as %define names are.
void
muscle_percent_code_grow (char const *qualifier, location qualifier_loc,
                          char const *code, location code_loc)
{
  obstack_escape (&muscle_obstack, qualifier);
  char *name = obstack_finish0 (&muscle_obstack);
  uniqstr key = uniqstr_vsprintf ("percent_code(%s)", name);
  obstack_free (&muscle_obstack, name);
  // Blocks with the same qualifier accumulate in one muscle, each behind its own syncline.
  muscle_code_grow (key, code, code_loc);
  muscle_user_name_list_grow ("percent_code_user_qualifiers", qualifier,
                              qualifier_loc);
}
