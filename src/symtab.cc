// The symbol and semantic-type tables: declarations with their
// redeclaration rules, numbering, packing into `symbols', token
// translations, and the record of precedence usage.
#include "symtab.hh"

#include <algorithm>
#include <cstdint>

#include "complain.hh"
#include "gram.hh"
#include "hash.hh"
#include "system.hh"

// Keeps the symbols and semantic types in two hash tables and turns the symbols into the dense
// array `symbols'. Declarations fill the records through the setters, while tokens and
// nonterminals draw provisional numbers from separate counters. symbols_check_defined then gives
// symbols of unknown class a class and a number. symbols_pack, which must come after it,
// reconciles the halves of alias pairs, places the symbols, closes the gaps and builds the token
// translations. register_precedence and register_assoc note which declarations served, by final
// symbol number; print_precedence_warnings reports the others and drops the notes.
symbol *errtoken = nullptr;
symbol *undeftoken = nullptr;
symbol *endtoken = nullptr;
symbol *accept = nullptr;
symbol *startsymbol = nullptr;
location startsymbol_location;

namespace
{
// Both tables are keyed by the interned tag pointer.  Every traversal goes
// through the sorted arrays, built once, so that no output depends on the
// hash layout.
Hash_table *symbol_table = nullptr;
Hash_table *semantic_type_table = nullptr;
symbol **symbols_sorted = nullptr;
size_t symbols_sorted_count = 0;
semantic_type **semantic_types_sorted = nullptr;
size_t semantic_types_sorted_count = 0;

// Mid-rule symbols made so far.
int dummy_count = 0;

// Interning gives equal tags the same address, so the pointer can be hashed without reading the
// string. A tag that was not interned would not be found.
template <typename T>
size_t
hash_record (void const *entry, size_t n_buckets)
{
  uniqstr tag = static_cast<T const *> (entry)->tag;
  return reinterpret_cast<uintptr_t> (tag) % n_buckets;
}

template <typename T>
bool
hash_compare_record (void const *a, void const *b)
{
  return static_cast<T const *> (a)->tag == static_cast<T const *> (b)->tag;
}

Hash_table *
table_new (Hash_hasher hasher, Hash_comparator comparator)
{
  // Passing free makes the table own its records: hash_free releases each of them along with the
  // table.
  Hash_table *res = hash_initialize (257, nullptr, hasher, comparator, free);
  if (!res)
    xalloc_die ();
  return res;
}

template <typename T>
T *
table_lookup (Hash_table *table, uniqstr key)
{
  // The hash and comparison functions read only the tag, so the other fields of the probe can stay
  // zero.
  T probe {};
  probe.tag = key;
  return static_cast<T *> (hash_lookup (table, &probe));
}

void
table_insert (Hash_table *table, void *entry)
{
  if (!hash_insert (table, entry))
    xalloc_die ();
}

// Call PROCESSOR on every record of TABLE in the byte order of the tags;
// *SORTED is filled on the first call and reused.
template <typename T, typename Processor>
void
symbols_do (Processor processor, Hash_table *table, T ***sorted,
            size_t *count)
{
  if (!*sorted)
    {
      // The array gets one entry more than needed, so that the allocation is not of size zero when
      // the table is empty.
      size_t n = hash_get_n_entries (table);
      *sorted = XNMALLOC<T *> (n + 1);
      hash_get_entries (table, reinterpret_cast<void **> (*sorted), n);
      // strcmp compares bytes and ignores the locale, so the order, and with it the order of
      // messages, is the same everywhere.
      std::sort (*sorted, *sorted + n, [] (T const *a, T const *b) {
        return strcmp (a->tag, b->tag) < 0;
      });
      *count = n;
    }
  for (size_t i = 0; i < *count; ++i)
    processor ((*sorted)[i]);
}

template <typename Processor>
void
symbols_each (Processor processor)
{
  symbols_do (processor, symbol_table, &symbols_sorted,
              &symbols_sorted_count);
}

// The error at SECOND for a value already given at FIRST, with its note.
void
complain_redeclaration (location second, char const *format,
                        char const *directive, char const *name,
                        location first)
{
  // Both calls share this variable; the 4 added between them sets the note further in than the
  // error it belongs to.
  unsigned indent = 0;
  complain_indent (&second, complaint, &indent, format, directive, name);
  indent += 4;
  complain_indent (&first, complaint, &indent, _("previous declaration"));
}

void
symbol_redeclaration (symbol const *sym, char const *directive,
                      location first, location second)
{
  complain_redeclaration (second, _("%s redeclaration for %s"), directive,
                          sym->tag, first);
}

void
semantic_type_redeclaration (semantic_type const *type,
                             char const *directive, location first,
                             location second)
{
  complain_redeclaration (second, _("%s redeclaration for <%s>"), directive,
                          type->tag, first);
}

// The kind is used as an index into props and is printed as a directive name, and only these two
// kinds have one.
void
code_props_type_check (code_props_type kind)
{
  aver (kind == destructor || kind == printer);
}

bool
is_identifier (uniqstr s)
{
  static char const alpha[] = "abcdefghijklmnopqrstuvwxyz"
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  static char const alnum[] = "abcdefghijklmnopqrstuvwxyz"
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
  // The test for an empty string must precede strchr, which would find the terminating null
  // character in the table and accept it as a letter.
  if (!s || !*s || !strchr (alpha, *s))
    return false;
  // The rest is valid when the run of allowed characters reaches its end: for "a1-b" the run after
  // the first letter is 1 long and the rest is 3, so the tag is refused.
  return strspn (s + 1, alnum) == strlen (s + 1);
}
} // namespace

/*--------------------------.
| Creation and lookup.      |
`--------------------------*/

void
symbols_new ()
{
  symbol_table = table_new (hash_record<symbol>, hash_compare_record<symbol>);
  semantic_type_table = table_new (hash_record<semantic_type>,
                                   hash_compare_record<semantic_type>);
}

// The record is not entered into the table; symbol_from_uniqstr does that. Creation counts in
// nsyms at once, also for string literals that later become the second half of a pair, and
// symbols_compact corrects the count.
symbol *
symbol_new (uniqstr tag, location loc)
{
  uniqstr_assert (tag);
  // Tags that begin with a quote are literals, in which a dash is ordinary text.
  if (tag[0] != '"' && tag[0] != '\'' && strchr (tag, '-'))
    complain (&loc, Wyacc,
              _("POSIX Yacc forbids dashes in symbol names: %s"), tag);
  symbol *res = XNMALLOC<symbol> (1);
  res->tag = tag;
  res->location = loc;
  res->type_name = nullptr;
  res->type_location = empty_location;
  for (int i = 0; i < CODE_PROPS_SIZE; ++i)
    code_props_none_init (&res->props[i]);
  // The number stays undefined until the symbol gets a class, because the class decides which
  // counter supplies it.
  res->number = NUMBER_UNDEFINED;
  res->prec_location = empty_location;
  res->prec = 0;
  res->assoc = undef_assoc;
  // -1 stands for "none given"; symbols_token_translations_init later replaces it for tokens.
  res->user_token_number = -1;
  res->alias = nullptr;
  res->class_ = unknown_sym;
  res->status = undeclared;
  // Checked before the increment, so that nsyms does not pass the limit; the error is fatal and
  // the record is not returned.
  if (nsyms == SYMBOL_NUMBER_MAXIMUM)
    complain (nullptr, fatal,
              _("too many symbols in input grammar (limit is %d)"),
              SYMBOL_NUMBER_MAXIMUM);
  ++nsyms;
  return res;
}

// The caller owns the new record, which is not in the table. Type nodes of symbol lists hold such
// private records, while semantic_type_from_uniqstr enters its records into the table.
semantic_type *
semantic_type_new (uniqstr tag, location const *loc)
{
  semantic_type *res = XNMALLOC<semantic_type> (1);
  uniqstr_assert (tag);
  res->tag = tag;
  res->location = loc ? *loc : empty_location;
  res->status = undeclared;
  for (int i = 0; i < CODE_PROPS_SIZE; ++i)
    code_props_none_init (&res->props[i]);
  return res;
}

// LOC is used only when the symbol is created, so a symbol keeps the place of its first mention.
symbol *
symbol_from_uniqstr (uniqstr key, location loc)
{
  symbol *res = table_lookup<symbol> (symbol_table, key);
  if (!res)
    {
      // The sorted array would miss it.
      aver (!symbols_sorted);
      res = symbol_new (key, loc);
      table_insert (symbol_table, res);
    }
  return res;
}

symbol *
symbol_get (char const *key, location loc)
{
  return symbol_from_uniqstr (uniqstr_new (key), loc);
}

// A query can create a record too, as when symbol_code_props_get asks for a type that has no code.
// Such a record must exist before the types are sorted, or the sorted array would lack it.
semantic_type *
semantic_type_from_uniqstr (uniqstr key, location const *loc)
{
  semantic_type *res = table_lookup<semantic_type> (semantic_type_table, key);
  if (!res)
    {
      res = semantic_type_new (key, loc);
      table_insert (semantic_type_table, res);
    }
  return res;
}

semantic_type *
semantic_type_get (char const *key, location const *loc)
{
  return semantic_type_from_uniqstr (uniqstr_new (key), loc);
}

// The counter makes the tags "$@1", "$@2" and so on, so each call gets a new symbol. Class and
// number are set directly, which leaves the status undeclared.
symbol *
dummy_symbol_get (location loc)
{
  ++dummy_count;
  symbol *sym = symbol_from_uniqstr (uniqstr_vsprintf ("$@%d", dummy_count),
                                     loc);
  sym->class_ = nterm_sym;
  sym->number = nvars++;
  return sym;
}

// Accepts "@1" and "$@1" but not "$accept", whose second character is not "@".
bool
symbol_is_dummy (symbol const *sym)
{
  return sym->tag[0] == '@' || (sym->tag[0] == '$' && sym->tag[1] == '@');
}

/*--------------------------.
| Setters.                  |
`--------------------------*/

void
symbol_type_set (symbol *sym, uniqstr type_name, location loc)
{
  // Callers can pass on the type of another symbol without testing it: a null one changes nothing.
  if (!type_name)
    return;
  // The first type stays in force; a second one is an error even when it is the same.
  if (sym->type_name)
    symbol_redeclaration (sym, "%type", sym->type_location, loc);
  else
    {
      uniqstr_assert (type_name);
      sym->type_name = type_name;
      sym->type_location = loc;
    }
}

void
symbol_code_props_set (symbol *sym, code_props_type kind,
                       code_props const *code)
{
  code_props_type_check (kind);
  // A non-null code marks the kind as already given. The first code stays, and a later one only
  // causes the error.
  if (sym->props[kind].code)
    symbol_redeclaration (sym, code_props_type_string (kind),
                          sym->props[kind].location, code->location);
  else
    sym->props[kind] = *code;
}

void
semantic_type_code_props_set (semantic_type *type, code_props_type kind,
                              code_props const *code)
{
  code_props_type_check (kind);
  if (type->props[kind].code)
    semantic_type_redeclaration (type, code_props_type_string (kind),
                                 type->props[kind].location, code->location);
  else
    type->props[kind] = *code;
}

// PREC must not be 0, which marks a symbol without precedence and would let a second declaration
// pass. With undef_assoc the call only makes SYM a token.
void
symbol_precedence_set (symbol *sym, int prec, assoc a, location loc)
{
  if (a != undef_assoc)
    {
      if (sym->prec)
        symbol_redeclaration (sym, assoc_to_string (a), sym->prec_location,
                              loc);
      else
        {
          sym->prec = prec;
          sym->assoc = a;
          sym->prec_location = loc;
        }
    }
  // Runs after a redeclaration error as well. Since declaring is false, the status is left alone
  // and no warning about a repeated declaration can arise.
  symbol_class_set (sym, token_sym, loc, false);
}

// Tokens and nonterminals are numbered by separate counters, so a token and a nonterminal may both
// hold 2 until symbol_pack adds ntokens to the latter. A repeated call with the same class keeps
// the number.
void
symbol_class_set (symbol *sym, symbol_class c, location loc, bool declaring)
{
  bool warned = false;
  if (sym->class_ != unknown_sym && sym->class_ != c)
    {
      complain (&loc, complaint, _("symbol %s redefined"), sym->tag);
      // Keeps the warning below from following this error for the same declaration.
      warned = true;
    }

  // A token turned nonterminal (an error) keeps its token counted.
  if (c == nterm_sym && sym->class_ != nterm_sym)
    sym->number = nvars++;
  else if (c == token_sym && sym->number == NUMBER_UNDEFINED)
    sym->number = ntokens++;
  sym->class_ = c;

  if (declaring)
    {
      if (sym->status == declared && !warned)
        complain (&loc, Wother, _("symbol %s redeclared"), sym->tag);
      sym->status = declared;
    }
}

namespace
{
// Token number K was given up: the tokens numbered after it move down by
// one, so that tokens stay below ntokens, keep their order, and no two
// symbols share a position.  Happens at most once per run; the order of
// the visit does not matter.
void
token_number_release (symbol_number k)
{
  // With five tokens and number 2 given up, 3 becomes 2, 4 becomes 3 and ntokens falls to 4.
  --ntokens;
  hash_do_for_each (
    symbol_table,
    [] (void *entry, void *data) {
      // The number comes through the data pointer because the table calls a plain function, which
      // a lambda with captures could not be.
      symbol *s = static_cast<symbol *> (entry);
      symbol_number freed = *static_cast<symbol_number *> (data);
      if (s->class_ == token_sym && s->number > freed)
        --s->number;
      // Returning false would end the walk and leave later tokens with their old numbers.
      return true;
    },
    &k);
}

// SYM was given user token number 0: it becomes the end token, symbol 0.
// A second end token keeps its own number; the translation table reports
// the clash.
void
end_token_set (symbol *sym)
{
  // Either half of the pair that is already the end token may pass, so giving it 0 again is no
  // clash.
  if (endtoken && endtoken != sym && endtoken != sym->alias)
    return;
  endtoken = sym;
  // The half that carries the user number is the one that symbol_pack places, so the number is
  // settled on it and then copied to its partner.
  symbol *placed = sym->user_token_number == USER_NUMBER_HAS_STRING_ALIAS
                     ? sym->alias
                     : sym;
  if (placed->number == 0)
    return;
  // Done before the 0 is stored, since the old number is needed to find the tokens that must move
  // down. A token without a number left no gap to close.
  if (placed->number != NUMBER_UNDEFINED)
    token_number_release (placed->number);
  placed->number = 0;
  if (placed->alias)
    placed->alias->number = 0;
}
} // namespace

void
symbol_user_token_number_set (symbol *sym, int user_number, location loc)
{
  if (sym->class_ == nterm_sym)
    {
      complain (&loc, complaint,
                _("nonterminals cannot be given a token number"));
      return;
    }
  if (USER_NUMBER_MAX < user_number)
    {
      complain (&loc, complaint, _("user token number %d of %s too large,"
                                   " the largest is %d"),
                user_number, sym->tag, USER_NUMBER_MAX);
      return;
    }
  // In an alias pair the identifier holds only a marker and the literal holds the number. Writing
  // to the identifier would erase the marker that the packing code uses to tell the halves apart.
  int *cell = sym->user_token_number == USER_NUMBER_HAS_STRING_ALIAS
                ? &sym->alias->user_token_number
                : &sym->user_token_number;
  // Giving the same number again is accepted silently. A different one is an error, but it still
  // replaces the old number.
  if (*cell != -1 && *cell != user_number)
    complain (&loc, complaint, _("redefining user token number of %s"),
              sym->tag);
  *cell = user_number;
  if (user_number == 0)
    end_token_set (sym);
}

// Joins an identifier and a string literal into one token. A nonterminal or a half that already
// has a partner is reported, and then neither record changes.
void
symbol_make_alias (symbol *sym, symbol *str, location loc)
{
  if (sym->class_ == nterm_sym)
    complain (&loc, complaint,
              _("nonterminals cannot be given a string alias"));
  else if (str->alias)
    complain (&loc, Wother,
              _("symbol %s used more than once as a literal string"),
              str->tag);
  else if (sym->alias)
    complain (&loc, Wother,
              _("symbol %s given more than one literal string"), sym->tag);
  else
    {
      str->class_ = token_sym;
      // The number must move to the literal before the marker overwrites it in the identifier.
      str->user_token_number = sym->user_token_number;
      sym->user_token_number = USER_NUMBER_HAS_STRING_ALIAS;
      str->alias = sym;
      sym->alias = str;
      // Both halves share one symbol number from here on; the number the literal may have drawn
      // itself becomes a gap that symbols_compact closes.
      str->number = sym->number;
      symbol_type_set (str, sym->type_name, loc);
    }
}

/*--------------------------.
| Queries.                  |
`--------------------------*/

code_props *
symbol_code_props_get (symbol *sym, code_props_type kind)
{
  // The most specific code wins: the symbol's own, then that of its type, then a default. Typed
  // symbols use the default record "*", untyped ones a separate record.
  code_props_type_check (kind);
  if (sym->props[kind].code)
    return &sym->props[kind];

  if (sym->type_name)
    {
      // The result points into the shared type record, so marking it as used marks it for all
      // symbols of that type.
      code_props *p
        = &semantic_type_from_uniqstr (sym->type_name, nullptr)->props[kind];
      if (p->code)
        return p;
    }

  // The defaults serve neither the symbols the program makes nor "error".
  if (sym->tag[0] != '$' && sym != errtoken)
    {
      code_props *p
        = &semantic_type_get (sym->type_name ? "*" : "", nullptr)->props[kind];
      if (p->code)
        return p;
    }

  // Callers never write into the shared empty value.
  return const_cast<code_props *> (&code_props_none);
}

uniqstr
symbol_id_get (symbol const *sym)
{
  // Must be called with the half that carries the user number; the identifier, if there is one, is
  // then its alias. A literal without alias, such as '+', gives null.
  aver (sym->user_token_number != USER_NUMBER_HAS_STRING_ALIAS);
  if (sym->alias)
    sym = sym->alias;
  return is_identifier (sym->tag) ? sym->tag : nullptr;
}

char const *
code_props_type_string (code_props_type kind)
{
  code_props_type_check (kind);
  return kind == destructor ? "%destructor" : "%printer";
}

void
symbol_print (symbol const *s, FILE *f)
{
  if (!s)
    {
      fputs ("<NULL>", f);
      return;
    }
  fputs (s->tag, f);
  if (s->type_name)
    fprintf (f, " %s { %s }", "type_name", s->type_name);
  if (s->props[destructor].code)
    fprintf (f, " %s { %s }", "destructor", s->props[destructor].code);
  if (s->props[printer].code)
    fprintf (f, " %s { %s }", "printer", s->props[printer].code);
}

/*--------------------------.
| Definition checks.        |
`--------------------------*/

namespace
{
void
symbol_check_defined (symbol *sym)
{
  if (sym->class_ == unknown_sym)
    {
      aver (sym->status != declared);
      // A symbol whose status is `needed' makes this an error; otherwise it is a warning.
      complain (&sym->location, sym->status == needed ? complaint : Wother,
                _("symbol %s is used, but is not defined as a token"
                  " and has no rules"),
                sym->tag);
      // Treating the symbol as a nonterminal gives it a number, which symbol_pack requires.
      sym->class_ = nterm_sym;
      sym->number = nvars++;
    }

  for (code_props_type kind : {destructor, printer})
    {
      code_props *p = symbol_code_props_get (sym, kind);
      // The shared empty value is recognized by its address and must not be written to, as it is a
      // constant.
      if (p != &code_props_none)
        p->is_used = true;
    }

  // Lets semantic_type_check_defined see that some symbol has this type.
  if (sym->type_name)
    semantic_type_from_uniqstr (sym->type_name, nullptr)->status = declared;
}

void
semantic_type_check_defined (semantic_type *type)
{
  // The default records belong to no symbol's type, so they skip this warning but still get the
  // check for useless code below.
  if (type->status != declared && type->tag[0] && !STREQ (type->tag, "*"))
    {
      complain (&type->location, Wother,
                _("type <%s> is used, but is not associated to any symbol"),
                type->tag);
      return;
    }
  for (code_props_type kind : {destructor, printer})
    if (type->props[kind].kind != CODE_PROPS_NONE
        && !type->props[kind].is_used)
      complain (&type->location, Wother, _("useless %s for type <%s>"),
                code_props_type_string (kind), type->tag);
}
} // namespace

void
symbols_check_defined ()
{
  // The symbols must come first: their visit marks types as declared and code as used, which the
  // visit of the types reads, and it creates type records that have to exist before the types are
  // sorted.
  symbols_each (symbol_check_defined);
  symbols_do (semantic_type_check_defined, semantic_type_table,
              &semantic_types_sorted, &semantic_types_sorted_count);
}

/*--------------------------.
| Packing.                  |
`--------------------------*/

namespace
{
// Give both halves of an identifier and string-literal pair the same type,
// code and precedence.  Acts on the identifier half only.
void
symbol_check_alias_consistency (symbol *sym)
{
  symbol *str = sym->alias;
  if (!str || sym->user_token_number != USER_NUMBER_HAS_STRING_ALIAS)
    return;

  // Type names are interned, so comparing pointers is enough. If both halves have a type and the
  // two differ, symbol_type_set finds one already there and reports the redeclaration.
  if (str->type_name != sym->type_name)
    {
      if (str->type_name)
        symbol_type_set (sym, str->type_name, str->type_location);
      else
        symbol_type_set (str, sym->type_name, sym->type_location);
    }

  // When both halves have code of one kind, the literal's is offered to the identifier, which
  // reports the clash and keeps its own.
  for (code_props_type kind : {destructor, printer})
    if (str->props[kind].code)
      symbol_code_props_set (sym, kind, &str->props[kind]);
    else if (sym->props[kind].code)
      symbol_code_props_set (str, kind, &sym->props[kind]);

  if (sym->prec || str->prec)
    {
      if (str->prec)
        symbol_precedence_set (sym, str->prec, str->assoc,
                               str->prec_location);
      else
        symbol_precedence_set (str, sym->prec, sym->assoc,
                               sym->prec_location);
    }
}

// Store SYM at its provisional position; nonterminals follow the tokens.
void
symbol_pack (symbol *sym)
{
  // Holds once symbols_check_defined has run, as it numbers the symbols that no declaration
  // classified.
  aver (sym->number != NUMBER_UNDEFINED);
  // With 5 tokens, nonterminal 2 goes to position 7. This changes the number itself, so the
  // function may visit each symbol only once.
  if (sym->class_ == nterm_sym)
    sym->number += ntokens;
  else if (sym->user_token_number == USER_NUMBER_HAS_STRING_ALIAS)
    return;
  // The last test catches two symbols with the same number before one hides the other.
  aver (0 <= sym->number && sym->number < nsyms && !symbols[sym->number]);
  symbols[sym->number] = sym;
}

// Close the gaps that the identifier halves of pairs left among the tokens,
// keeping the order of the numbers.
void
symbols_compact ()
{
  // nsyms shrinks inside the loop, so the old count is kept as the bound.
  int old_nsyms = nsyms;
  int w = 0;
  for (int r = 0; r < old_nsyms; ++r)
    if (!symbols[r])
      {
        // A gap was counted as a token, so both counts drop. With symbols at 0, 1, 3 and 4, the
        // last a nonterminal, the last two move to 2 and 3, ntokens goes from 4 to 3 and nsyms
        // from 5 to 4.
        --nsyms;
        --ntokens;
      }
    else
      {
        symbols[w] = symbols[r];
        symbols[w]->number = w;
        // The identifier half is not in `symbols', so this is where it learns its final number.
        if (symbols[w]->alias)
          symbols[w]->alias->number = w;
        ++w;
      }
  symbols = XNREALLOC (symbols, nsyms);
}

void
user_token_number_redeclaration (int num, symbol *first, symbol *second)
{
  // Symbols are visited in tag order, not in source order; the swap puts the error at the later
  // declaration and the note at the earlier one.
  if (location_cmp (first->location, second->location) > 0)
    std::swap (first, second);
  unsigned indent = 0;
  complain_indent (&second->location, complaint, &indent,
                   _("user token number %d redeclaration for %s"), num,
                   second->tag);
  indent += 4;
  complain_indent (&first->location, complaint, &indent,
                   _("previous declaration for %s"), first->tag);
}

void
symbol_translation (symbol *sym)
{
  if (sym->class_ != token_sym
      || sym->user_token_number == USER_NUMBER_HAS_STRING_ALIAS)
    return;
  int num = sym->user_token_number;
  // Entries start out as the number of undeftoken, so another value means that a token has claimed
  // this user number already. The first claim stays.
  if (token_translations[num] != undeftoken->number)
    user_token_number_redeclaration (
      num, symbols[token_translations[num]], sym);
  else
    token_translations[num] = sym->number;
}

// The next free user token number after the current maximum.
int
next_user_token_number ()
{
  // Guards the increment against overflow.
  if (max_user_token_number == INT_MAX)
    xalloc_die ();
  return ++max_user_token_number;
}

// User token numbers of the tokens that have none, then the translations.
void
symbols_token_translations_init ()
{
  bool num_256_available_p = true;
  max_user_token_number = 0;
  for (int i = 0; i < ntokens; ++i)
    {
      int num = symbols[i]->user_token_number;
      if (num != -1)
        {
          max_user_token_number = std::max (max_user_token_number, num);
          if (num == 256)
            num_256_available_p = false;
        }
    }

  // The error token gets 256 unless it has a number or a token has taken 256; in that case the
  // loop below numbers it like the others.
  if (num_256_available_p && errtoken->user_token_number == -1)
    errtoken->user_token_number = 256;
  // Numbers handed out start at 257 or above the largest one given: if that is 300, the first
  // token without a number gets 301.
  max_user_token_number = std::max (max_user_token_number, 256);

  // Given numbers are at most USER_NUMBER_MAX, so the table has fewer
  // than USER_NUMBER_MAX + ntokens + 1 entries.
  for (int i = 0; i < ntokens; ++i)
    {
      symbol *sym = symbols[i];
      if (sym->user_token_number == -1)
        sym->user_token_number = next_user_token_number ();
      max_user_token_number
        = std::max (max_user_token_number, sym->user_token_number);
    }

  // Valid indexes run from 0 to the maximum, hence the extra entry; the conversion comes first so
  // that the sum is not done in int.
  size_t n = size_t (max_user_token_number) + 1;
  token_translations = XNMALLOC<symbol_number> (n);
  std::fill (token_translations, token_translations + n, undeftoken->number);
  symbols_each (symbol_translation);
}
} // namespace

void
symbols_pack ()
{
  symbols_each (symbol_check_alias_consistency);

  // The entries start out null, by which symbol_pack detects a taken position and symbols_compact
  // a gap.
  symbols = XCALLOC<symbol *> (nsyms);
  symbols_each (symbol_pack);
  symbols_compact ();

  // Has to follow the compaction, since the translations store symbol numbers and are filled from
  // the first ntokens entries.
  symbols_token_translations_init ();

  if (startsymbol->class_ == unknown_sym)
    complain (&startsymbol_location, fatal,
              _("the start symbol %s is undefined"), startsymbol->tag);
  else if (startsymbol->class_ == token_sym)
    complain (&startsymbol_location, fatal,
              _("the start symbol %s is a token"), startsymbol->tag);
}

namespace
{
// Declared ahead of its definition because symbols_free calls it.
void prec_usage_free ();
}

void
symbols_free ()
{
  // The tables are null until symbols_new has run. Freeing them also frees the records, so the
  // arrays below hold only dangling pointers and are released without being read.
  if (symbol_table)
    hash_free (symbol_table);
  if (semantic_type_table)
    hash_free (semantic_type_table);
  symbol_table = semantic_type_table = nullptr;
  free (symbols);
  symbols = nullptr;
  free (symbols_sorted);
  symbols_sorted = nullptr;
  symbols_sorted_count = 0;
  free (semantic_types_sorted);
  semantic_types_sorted = nullptr;
  semantic_types_sorted_count = 0;
  // These point into the freed records, so they are cleared with them.
  errtoken = undeftoken = endtoken = accept = startsymbol = nullptr;
  startsymbol_location = empty_location;
  dummy_count = 0;
  // A run that stopped before the precedence warnings still has them.
  prec_usage_free ();
}

/*--------------------------.
| Precedence usage.         |
`--------------------------*/

namespace
{
// A node of the ascending lists that a symgraph holds; the node belongs to its list.
struct symgraphlink
{
  graphid id;
  symgraphlink *next;
};

struct symgraph
{
  graphid id;
  // The symbols over which this one's precedence won.
  symgraphlink *succ;
  // The symbols whose precedence won over this one.
  symgraphlink *pred;
};

// nsyms entries (as of the first registration), by symbol number.
symgraph **prec_nodes = nullptr;
// Kept apart from nsyms so that the release covers exactly the nodes that were allocated.
int prec_nodes_count = 0;
// Same length: the symbol's associativity decided a conflict.
bool *used_assoc = nullptr;

// Runs at the first registration or at the report. Symbol numbers must be final by then, as they
// serve as indexes from here on.
void
prec_nodes_init ()
{
  prec_nodes_count = nsyms;
  prec_nodes = XNMALLOC<symgraph *> (nsyms);
  for (int i = 0; i < nsyms; ++i)
    {
      prec_nodes[i] = XNMALLOC<symgraph> (1);
      *prec_nodes[i] = {i, nullptr, nullptr};
    }
}

void
used_assoc_init ()
{
  used_assoc = XCALLOC<bool> (nsyms);
}

symgraphlink *
link_new (graphid id, symgraphlink *next)
{
  symgraphlink *res = XNMALLOC<symgraphlink> (1);
  res->id = id;
  res->next = next;
  return res;
}

// Insert SYM in the list *FIRST, kept ascending without duplicates; false
// when it was there already.
bool
register_precedence_second_symbol (symgraphlink **first, graphid sym)
{
  if (!*first || sym < (*first)->id)
    {
      *first = link_new (sym, *first);
      return true;
    }
  symgraphlink *slist = *first;
  // Stops at the last node whose id is at most SYM. In the list 2, 5, 9, inserting 7 stops at 5
  // and links 7 before 9, while inserting 5 stops at 5 itself and is refused.
  while (slist->next && slist->next->id <= sym)
    slist = slist->next;
  if (slist->id == sym)
    return false;
  slist->next = link_new (sym, slist->next);
  return true;
}

void
linkedlist_free (symgraphlink *s)
{
  while (s)
    {
      symgraphlink *next = s->next;
      free (s);
      s = next;
    }
}

void
prec_usage_free ()
{
  // With nothing registered the count is 0 and the pointers are null, so a second call, as from
  // symbols_free after the warnings, does nothing.
  for (int i = 0; i < prec_nodes_count; ++i)
    {
      linkedlist_free (prec_nodes[i]->succ);
      linkedlist_free (prec_nodes[i]->pred);
      free (prec_nodes[i]);
    }
  free (prec_nodes);
  prec_nodes = nullptr;
  prec_nodes_count = 0;
  free (used_assoc);
  used_assoc = nullptr;
}

// An associativity that could have decided a conflict but never did.
bool
useless_assoc_p (symbol const *s, graphid i)
{
  // A symbol declared with precedence alone has no associativity that could go unused.
  return s->assoc != undef_assoc && s->assoc != precedence_assoc
         && !used_assoc[i];
}
} // namespace

// Notes that FIRST won over SECOND, in both nodes, so that either symbol counts as used. Repeating
// a pair adds nothing.
void
register_precedence (graphid first, graphid second)
{
  if (!prec_nodes)
    prec_nodes_init ();
  register_precedence_second_symbol (&prec_nodes[first]->succ, second);
  register_precedence_second_symbol (&prec_nodes[second]->pred, first);
}

void
register_assoc (graphid i, graphid j)
{
  if (!used_assoc)
    used_assoc_init ();
  used_assoc[i] = true;
  used_assoc[j] = true;
}

void
print_precedence_warnings ()
{
  // Without any registration the arrays do not exist yet; empty ones make each declared precedence
  // and associativity show up as unused.
  if (!prec_nodes)
    prec_nodes_init ();
  if (!used_assoc)
    used_assoc_init ();
  for (int i = 0; i < nsyms; ++i)
    {
      symbol const *s = symbols[i];
      symgraph const *node = prec_nodes[i];
      bool useless_assoc = useless_assoc_p (s, i);
      // A precedence is unused when the symbol neither won nor lost against another. If only its
      // associativity served, neither inner branch applies and there is no warning.
      if (s->prec && !node->pred && !node->succ)
        {
          if (useless_assoc)
            complain (&s->prec_location, Wprecedence,
                      _("useless precedence and associativity for %s"),
                      s->tag);
          else if (s->assoc == precedence_assoc)
            complain (&s->prec_location, Wprecedence,
                      _("useless precedence for %s"), s->tag);
        }
      else if (useless_assoc)
        complain (&s->prec_location, Wprecedence,
                  _("useless associativity for %s, use %%precedence"),
                  s->tag);
    }
  // Registrations made after this point would start from empty records.
  prec_usage_free ();
}
