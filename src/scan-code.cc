// Translation of user code for the skeletons: a hand-written one-pass
// scanner that escapes the macro processor's characters and turns value and
// location references into skeleton macro calls.
#include "scan-code.hh"

#include <string>
#include <vector>

#include "complain.hh"
#include "muscle-tab.hh"
#include "named-ref.hh"
#include "obstack-finish.hh"
#include "quotearg.hh"
#include "reader.hh"
#include "symlist.hh"
#include "symtab.hh"
#include "system.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

code_props const code_props_none = {
  CODE_PROPS_NONE, nullptr, {{nullptr, 0, 0}, {nullptr, 0, 0}},
  false, false, false, nullptr, nullptr
};

int max_left_semantic_context = 0;

namespace
{
// Results of reference resolution besides positions in the rule.
constexpr int REFERENCE_INVALID = INT_MIN;
constexpr int REFERENCE_LHS = INT_MIN + 1;

enum sc_context
{
  INITIAL,
  SC_RULE_ACTION,
  SC_SYMBOL_ACTION
};

// The store of translations; each one is a contiguous text in it.
struct obstack obstack_for_string;
bool obstack_for_string_ready = false;
char *code_last_string = nullptr;

// An untyped value reference was accepted in a grammar without types.
bool untyped_var_seen = false;

// In an unbracketed name reference, its first "." or "-".
char const *ref_tail_fields = nullptr;

/*------------------------------------------------------------------.
| The candidate names of one named reference.  One table serves    |
| every reference; entries are addressed by index because adding   |
| one may move the others.                                         |
`------------------------------------------------------------------*/

enum variant_error
{
  VARIANT_HIDDEN = 1 << 0,
  VARIANT_BAD_BRACKETING = 1 << 1,
  VARIANT_NOT_VISIBLE_FROM_MIDRULE = 1 << 2
};

struct variant
{
  unsigned symbol_index;
  uniqstr id;
  location loc;
  named_ref *hidden_by;
  unsigned err;
};

variant *variant_table = nullptr;
unsigned variant_table_size = 0;
unsigned variant_count = 0;

bool
is_dot_or_dash (char c)
{
  return c == '.' || c == '-';
}

bool
contains_dot_or_dash (char const *p)
{
  return strpbrk (p, ".-") != nullptr;
}

// The position just after PREFIX when the text [BEGIN, END) starts with
// it, else null.
char const *
find_prefix_end (char const *prefix, char const *begin, char const *end)
{
  char const *p = begin;
  for (; *prefix && p != end; ++prefix, ++p)
    if (*prefix != *p)
      return nullptr;
  return *prefix ? nullptr : p;
}

// Offer ID as a candidate for the name [CP, CP_END): it matches when it is
// a prefix that ends at the end or, unbracketed, before a dot or a dash.
// The index of the new entry, or -1.
int
variant_add (uniqstr id, location id_loc, unsigned symbol_index,
             char const *cp, char const *cp_end, bool explicit_bracketing)
{
  char const *prefix_end = find_prefix_end (id, cp, cp_end);
  if (!prefix_end
      || (prefix_end != cp_end
          && (explicit_bracketing || !is_dot_or_dash (*prefix_end))))
    return -1;
  if (variant_table_size < variant_count + 1)
    {
      while (variant_table_size < variant_count + 1)
        variant_table_size = 2 * variant_table_size + 3;
      variant_table = XNREALLOC (variant_table, variant_table_size);
    }
  variant_table[variant_count] = {symbol_index, id, id_loc, nullptr, 0};
  return variant_count++;
}

// How a candidate's position is written in notes (always with "$").
char const *
get_at_spec (unsigned symbol_index)
{
  static char at_buf[20];
  if (symbol_index == 0)
    strcpy (at_buf, "$$");
  else
    snprintf (at_buf, sizeof at_buf, "$%u", symbol_index);
  return at_buf;
}

// Append to S the text of FORMAT applied to ARG.
template <typename Arg>
void
append_printf (std::string &s, char const *format, Arg arg)
{
  char buf[64];
  int n = snprintf (buf, sizeof buf, format, arg);
  if (0 <= n && static_cast<size_t> (n) < sizeof buf)
    s += buf;
  else if (0 <= n)
    {
      std::string big (n + 1, '\0');
      snprintf (&big[0], n + 1, format, arg);
      s.append (big, 0, n);
    }
}

// A name as suggested in notes: bracketed when it has a dot or a dash.
void
append_name (std::string &s, uniqstr id)
{
  if (contains_dot_or_dash (id))
    append_printf (s, "[%s]", id);
  else
    s += id;
}

// The note for candidate V of the reference whose name starts at CP and
// whose text ends at CP_END.
void
show_sub_message (warnings flags, char const *cp, char const *cp_end,
                  bool explicit_bracketing, int midrule_rhs_index,
                  char dollar_or_at, unsigned *indent, variant const &v)
{
  if (!v.err)
    {
      complain_indent (&v.loc, flags, indent, _("refers to: %c%s at %s"),
                       dollar_or_at, v.id, get_at_spec (v.symbol_index));
      return;
    }
  std::string tail;
  if (!explicit_bracketing)
    tail.assign (cp + strlen (v.id), cp_end);
  std::string msg;
  append_printf (msg, _("possibly meant: %c"), dollar_or_at);
  append_name (msg, v.hidden_by ? v.hidden_by->id : v.id);
  msg += tail;
  if (v.hidden_by)
    {
      append_printf (msg, _(", hiding %c"), dollar_or_at);
      append_name (msg, v.id);
      msg += tail;
    }
  append_printf (msg, _(" at %s"), get_at_spec (v.symbol_index));
  if (v.err & VARIANT_NOT_VISIBLE_FROM_MIDRULE)
    append_printf (msg, _(", cannot be accessed from mid-rule action at $%d"),
                   midrule_rhs_index);
  complain_indent (v.hidden_by ? &v.hidden_by->loc : &v.loc, flags, indent,
                   "%s", msg.c_str ());
}

void
show_sub_messages (warnings flags, char const *cp, char const *cp_end,
                   bool explicit_bracketing, int midrule_rhs_index,
                   char dollar_or_at, unsigned *indent)
{
  for (unsigned i = 0; i < variant_count; ++i)
    show_sub_message (flags | silent, cp, cp_end, explicit_bracketing,
                      midrule_rhs_index, dollar_or_at, indent,
                      variant_table[i]);
}

/*-------------------------------------------------------------------.
| One reference being resolved: its reference part [CP, CP_END), its |
| whole text [TEXT, CP_END) and location, and the effective rule as  |
| the nodes from its left-hand side to its end marker.               |
`-------------------------------------------------------------------*/

struct reference
{
  char const *cp;
  char const *cp_end;
  char const *text;
  location loc;
  char dollar_or_at;
  std::vector<symbol_list *> const *nodes;
  int rule_length;
  int midrule_rhs_index;
};

// The whole reference, quoted for a message.
char const *
quoted (reference const &r)
{
  return quote_mem (r.text, r.cp_end - r.text);
}

// The position of a numbered reference, or REFERENCE_INVALID when it is
// out of range.
int
parse_ref_number (reference const &r)
{
  bool negative = *r.cp == '-';
  long long n = 0;
  for (char const *p = r.cp + negative; p != r.cp_end; ++p)
    if (n <= INT_MAX)
      n = 10 * n + (*p - '0');
  if (negative)
    n = -n;
  if (1 - INT_MAX + (long long) r.rule_length <= n && n <= r.rule_length)
    return n;
  complain (&r.loc, complaint, _("integer out of range: %s"), quoted (r));
  return REFERENCE_INVALID;
}

// Fill the candidate table for the name [NAME, NAME_END); mark the
// errors of each candidate.  The number of valid ones, and the last.
unsigned
collect_variants (reference const &r, char const *name, char const *name_end,
                  bool explicit_bracketing, variant const **valid)
{
  variant_count = 0;
  std::vector<symbol_list *> const &nodes = *r.nodes;
  for (unsigned i = 0; i < nodes.size (); ++i)
    {
      symbol_list *l = nodes[i];
      int v = variant_add (l->content.sym->tag, l->sym_loc, i, name,
                           name_end, explicit_bracketing);
      if (l->named_ref)
        {
          if (0 <= v)
            variant_table[v].hidden_by = l->named_ref;
          variant_add (l->named_ref->id, l->named_ref->loc, i, name,
                       name_end, explicit_bracketing);
        }
    }
  unsigned valid_count = 0;
  for (unsigned i = 0; i < variant_count; ++i)
    {
      variant &v = variant_table[i];
      if (r.midrule_rhs_index
          && (v.symbol_index == 0
              || v.symbol_index > unsigned (r.midrule_rhs_index)))
        v.err |= VARIANT_NOT_VISIBLE_FROM_MIDRULE;
      if (!explicit_bracketing && contains_dot_or_dash (v.id))
        v.err |= VARIANT_BAD_BRACKETING;
      if (v.hidden_by)
        v.err |= VARIANT_HIDDEN;
      if (!v.err)
        {
          ++valid_count;
          *valid = &v;
        }
    }
  return valid_count;
}

// "invalid reference" with its explanation and the candidates' notes.
void
report_invalid_ref (reference const &r, char const *name, char const *name_end,
                    bool explicit_bracketing)
{
  unsigned indent = 0;
  complain_indent (&r.loc, complaint, &indent, _("invalid reference: %s"),
                   quoted (r));
  indent += 4;
  int len = (ref_tail_fields && !explicit_bracketing
             ? ref_tail_fields - name : name_end - name);
  symbol_list const *rule = (*r.nodes)[0];
  if (len == 0)
    {
      location sym_loc = r.loc;
      sym_loc.start.column += 1;
      sym_loc.end = sym_loc.start;
      complain_indent (&sym_loc, complaint, &indent,
                       _("syntax error after '%c', expecting integer, "
                         "letter, '_', '[', or '$'"),
                       r.dollar_or_at);
    }
  else if (r.midrule_rhs_index)
    complain_indent (&rule->location, complaint, &indent,
                     _("symbol not found in production before $%d: %.*s"),
                     r.midrule_rhs_index, len, name);
  else
    complain_indent (&rule->location, complaint, &indent,
                     _("symbol not found in production: %.*s"), len, name);
  if (variant_count)
    show_sub_messages (complaint, r.cp, r.cp_end, explicit_bracketing,
                       r.midrule_rhs_index, r.dollar_or_at, &indent);
}

// Resolve a named reference (algorithm: candidates from every symbol and
// bracketed name of the effective rule, hidden or misbracketed ones and
// those out of a mid-rule action's sight are invalid; exactly one valid
// candidate resolves it).
int
parse_ref_name (reference const &r)
{
  bool explicit_bracketing = *r.cp == '[';
  char const *name = r.cp;
  char const *name_end = r.cp_end;
  if (explicit_bracketing)
    {
      name = r.cp + 1;
      name_end = static_cast<char const *> (memchr (name, ']',
                                                    r.cp_end - name));
    }
  else
    for (char const *p = name; p != name_end && !ref_tail_fields; ++p)
      if (is_dot_or_dash (*p))
        ref_tail_fields = p;

  variant const *valid = nullptr;
  unsigned valid_count = collect_variants (r, name, name_end,
                                           explicit_bracketing, &valid);
  if (valid_count == 0)
    {
      report_invalid_ref (r, name, name_end, explicit_bracketing);
      return REFERENCE_INVALID;
    }
  unsigned indent = 0;
  if (valid_count == 1)
    {
      if (variant_count > 1)
        {
          complain_indent (&r.loc, Wother, &indent,
                           _("misleading reference: %s"), quoted (r));
          indent += 4;
          show_sub_messages (Wother, r.cp, r.cp_end, explicit_bracketing,
                             r.midrule_rhs_index, r.dollar_or_at, &indent);
        }
      return (valid->symbol_index == unsigned (r.midrule_rhs_index)
              ? REFERENCE_LHS : int (valid->symbol_index));
    }
  complain_indent (&r.loc, complaint, &indent, _("ambiguous reference: %s"),
                   quoted (r));
  indent += 4;
  show_sub_messages (complaint, r.cp, r.cp_end, explicit_bracketing,
                     r.midrule_rhs_index, r.dollar_or_at, &indent);
  return REFERENCE_INVALID;
}

// A position in the effective rule, REFERENCE_LHS or REFERENCE_INVALID.
int
parse_ref (reference const &r)
{
  if (*r.cp == '$')
    return REFERENCE_LHS;
  if (isdigit ((unsigned char) *r.cp) || *r.cp == '-')
    return parse_ref_number (r);
  return parse_ref_name (r);
}

/*------------------------------------------------------------------.
| The scanner over one code text.  Ordinary text is appended to the |
| store in runs, escaped; the cursor is advanced only when a token  |
| needs a location, over everything since the last one.             |
`------------------------------------------------------------------*/

struct scanner
{
  code_props *self;
  char const *end;
  char const *p;         // next byte to read
  char const *flushed;   // first byte not yet in the store
  char const *synced;    // first byte the cursor has not passed
  boundary cursor;
  location loc;          // the token just matched
  // Every type tag that starts strictly inside (from, to) gives no
  // reference (see match_tag).
  char const *tag_fail_from;
  char const *tag_fail_to;
  // Rule actions: the effective rule's nodes, gathered on first need.
  std::vector<symbol_list *> nodes;
};

void
flush (scanner &sc, char const *upto)
{
  obstack_escape_n (&obstack_for_string, sc.flushed, upto - sc.flushed);
  sc.flushed = upto;
}

// Set sc.loc to the token [B, E).
void
locate (scanner &sc, char const *b, char const *e)
{
  location skipped;
  location_compute (&skipped, &sc.cursor, sc.synced, b - sc.synced);
  location_compute (&sc.loc, &sc.cursor, b, e - b);
  sc.synced = e;
}

bool
is_blank (char c)
{
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The end of a line splice (backslash, blanks, newline) at P, or P.
char const *
skip_splice (char const *p, char const *end)
{
  if (p == end || *p != '\\')
    return p;
  char const *q = p + 1;
  while (q != end && is_blank (*q))
    ++q;
  return q != end && *q == '\n' ? q + 1 : p;
}

char const *
skip_splices (char const *p, char const *end)
{
  for (char const *q; (q = skip_splice (p, end)) != p;)
    p = q;
  return p;
}

// P is just after the opening QUOTE; the end of the literal.
char const *
skip_literal (char const *p, char const *end, char quote)
{
  while (p != end)
    {
      char c = *p++;
      if (c == quote)
        break;
      if (c == '\\' && p != end)
        ++p;
    }
  return p;
}

// P is just after "/*"; the end of the comment.
char const *
skip_comment (char const *p, char const *end)
{
  while (p != end)
    if (*p++ == '*')
      {
        p = skip_splices (p, end);
        if (p != end && *p == '/')
          return p + 1;
      }
  return p;
}

// P is just after "//"; the end of the comment, its newline included.
char const *
skip_line_comment (char const *p, char const *end)
{
  while (p != end)
    {
      char const *q = skip_splice (p, end);
      if (q != p)
        p = q;
      else if (*p++ == '\n')
        break;
    }
  return p;
}

// P is at "/": the end of the comment that starts there, or of the "/"
// and the splices after it.
char const *
skip_slash (char const *p, char const *end)
{
  char const *q = skip_splices (p + 1, end);
  if (q != end && *q == '*')
    return skip_comment (q + 1, end);
  if (q != end && *q == '/')
    return skip_line_comment (q + 1, end);
  return q;
}

bool
is_id_start (char c)
{
  return isalpha ((unsigned char) c) || c == '_' || c == '.';
}

bool
is_id_char (char c)
{
  return isalnum ((unsigned char) c) || c == '_' || c == '.' || c == '-';
}

size_t
id_length (char const *p, char const *end)
{
  if (p == end || !is_id_start (*p))
    return 0;
  char const *q = p + 1;
  while (q != end && is_id_char (*q))
    ++q;
  return q - p;
}

// The length of the reference part of a rule action's reference at P:
// "$", an optionally negative number, an identifier or a bracketed one.
size_t
ref_part_length (char const *p, char const *end)
{
  if (p == end)
    return 0;
  if (*p == '$')
    return 1;
  char const *q = p + (*p == '-');
  if (q != end && isdigit ((unsigned char) *q))
    {
      while (q != end && isdigit ((unsigned char) *q))
        ++q;
      return q - p;
    }
  if (*p == '[')
    {
      size_t n = id_length (p + 1, end);
      return n && p + 1 + n != end && p[1 + n] == ']' ? n + 2 : 0;
    }
  return id_length (p, end);
}

// In symbol actions the only reference part is "$".
size_t
dollar_length (char const *p, char const *end)
{
  return p != end && *p == '$';
}

typedef size_t (*ref_part_matcher) (char const *, char const *);

/* Match a type tag whose text starts at T0, followed by ">" and a
   reference part.  The tag is nonempty, has no newline, and every ">" in
   it follows a "-"; the longest whole reference is wanted, that is the
   last candidate ">" that a reference part follows (a reference part
   never reaches past the next ">").  The tag's extent does not depend on
   where it starts, so a failed scan, or the part after the candidate that
   succeeded, is remembered: a later tag starting inside it fails at once,
   and the text is scanned once overall.  Sets *TAG_END to the closing ">"
   and *REF_END to the end of the reference; false when none fits.  */
bool
match_tag (scanner &sc, char const *t0, ref_part_matcher ref_part,
           char const **tag_end, char const **ref_end)
{
  if (sc.tag_fail_from < t0 && t0 < sc.tag_fail_to)
    return false;
  char const *best = nullptr;
  size_t best_len = 0;
  char const *p = t0;
  for (; p != sc.end && *p != '\n'; ++p)
    if (*p == '>')
      {
        if (p != t0)
          if (size_t n = ref_part (p + 1, sc.end))
            {
              best = p;
              best_len = n;
            }
        if (p == t0 || p[-1] != '-')
          break;
      }
  sc.tag_fail_from = best ? best : t0;
  sc.tag_fail_to = p;
  if (!best)
    return false;
  *tag_end = best;
  *ref_end = best + 1 + best_len;
  return true;
}

// The explicit tag [B, E) of a value reference; marks that tags are used.
std::string
fetch_type_name (char const *b, char const *e, location const &loc)
{
  if (untyped_var_seen)
    complain (&loc, complaint, _("explicit type given in untyped grammar"));
  tag_seen = true;
  return std::string (b, e);
}

void
obstack_grow_str (char const *s)
{
  obstack_grow (&obstack_for_string, s, strlen (s));
}

void
grow_type_arg (char const *type)
{
  obstack_quote (&obstack_for_string, type);
}

void
ensure_locations (location const &loc)
{
  muscle_percent_define_ensure ("locations", loc, true);
}

// The effective rule of the action being translated: its own rule, or for
// a mid-rule action the parent rule.
std::vector<symbol_list *> const &
effective_nodes (scanner &sc)
{
  if (sc.nodes.empty ())
    {
      symbol_list *rule = sc.self->rule;
      if (rule->midrule_parent_rule)
        rule = rule->midrule_parent_rule;
      for (symbol_list *l = rule; !symbol_list_null (l); l = l->next)
        sc.nodes.push_back (l);
    }
  return sc.nodes;
}

reference
make_reference (scanner &sc, char const *text, char const *cp,
                char const *cp_end)
{
  symbol_list const *rule = sc.self->rule;
  std::vector<symbol_list *> const &nodes = effective_nodes (sc);
  int length = (rule->midrule_parent_rule
                ? rule->midrule_parent_rhs_index - 1
                : int (nodes.size ()) - 1);
  return {cp, cp_end, text, sc.loc, text[0], &nodes, length,
          rule->midrule_parent_rhs_index};
}

// Whether a missing type is an error; otherwise the grammar is untyped.
bool
untyped_reference_is_error ()
{
  if (union_seen || tag_seen)
    return true;
  untyped_var_seen = true;
  return false;
}

void
grow_lhs_value (scanner &sc, char const *type)
{
  symbol_list const *rule = sc.self->rule;
  if (!type)
    type = rule->content.sym->type_name;
  if (!type && untyped_reference_is_error ())
    {
      if (symbol_list const *parent = rule->midrule_parent_rule)
        complain (&sc.loc, complaint,
                  _("$$ for the midrule at $%d of %s has no declared type"),
                  rule->midrule_parent_rhs_index,
                  quote (parent->content.sym->tag));
      else
        complain (&sc.loc, complaint, _("$$ of %s has no declared type"),
                  quote (rule->content.sym->tag));
    }
  obstack_grow_str ("]q4_lhs_value(");
  grow_type_arg (type);
  obstack_grow_str (")[");
  sc.self->is_value_used = true;
}

void
grow_rhs_value (scanner &sc, reference const &r, int n, char const *type)
{
  if (max_left_semantic_context < 1 - n)
    max_left_semantic_context = 1 - n;
  std::vector<symbol_list *> const &nodes = *r.nodes;
  if (!type && 0 < n)
    type = nodes[n]->content.sym->type_name;
  if (!type && untyped_reference_is_error ())
    {
      std::string ref (r.text + 1, r.cp_end);
      complain (&sc.loc, complaint, _("$%s of %s has no declared type"),
                ref.c_str (), quote (nodes[0]->content.sym->tag));
    }
  obstack_printf (&obstack_for_string, "]q4_rhs_value(%d, %d, ",
                  r.rule_length, n);
  grow_type_arg (type);
  obstack_grow_str (")[");
  if (0 < n)
    nodes[n]->action_props.is_value_used = true;
}

// A value reference [TEXT, CP_END) in a rule action, with the tag
// [TAG, TAG_END) when one is given and the reference part at CP.
void
handle_action_dollar (scanner &sc, char const *text, char const *tag,
                      char const *tag_end, char const *cp,
                      char const *cp_end)
{
  std::string type;
  if (tag)
    type = fetch_type_name (tag, tag_end, sc.loc);
  char const *explicit_type = tag ? type.c_str () : nullptr;
  reference r = make_reference (sc, text, cp, cp_end);
  int n = parse_ref (r);
  if (n == REFERENCE_LHS)
    grow_lhs_value (sc, explicit_type);
  else if (n != REFERENCE_INVALID)
    grow_rhs_value (sc, r, n, explicit_type);
}

// A location reference [TEXT, CP_END) in a rule action.
void
handle_action_at (scanner &sc, char const *text, char const *cp,
                  char const *cp_end)
{
  ensure_locations (sc.loc);
  reference r = make_reference (sc, text, cp, cp_end);
  int n = parse_ref (r);
  if (n == REFERENCE_LHS)
    obstack_grow_str ("]q4_lhs_location[");
  else if (n != REFERENCE_INVALID)
    obstack_printf (&obstack_for_string, "]q4_rhs_location(%d, %d)[",
                    r.rule_length, n);
}

// A "$$" or "$<tag>$" in a symbol action.
void
handle_symbol_dollar (scanner &sc, char const *tag, char const *tag_end)
{
  std::string type;
  if (tag)
    type = fetch_type_name (tag, tag_end, sc.loc);
  obstack_grow_str ("]q4_dollar_dollar(");
  grow_type_arg (tag ? type.c_str () : nullptr);
  obstack_grow_str (")[");
  sc.self->is_value_used = true;
}

// A "$" or "@" that begins no reference: warn; it stays in the run of
// ordinary text and is escaped with it.
void
stray (scanner &sc, char const *b)
{
  locate (sc, b, b + 1);
  complain (&sc.loc, Wother, _("stray '%s'"), *b == '$' ? "$" : "@");
  sc.p = b + 1;
}

// The "$" or "@" at sc.p in an action of context CTX.
void
scan_reference (scanner &sc, sc_context ctx)
{
  char const *b = sc.p;
  char const *q = b + 1;
  ref_part_matcher ref_part = (ctx == SC_RULE_ACTION
                               ? ref_part_length : dollar_length);
  char const *tag = nullptr;
  char const *tag_end = nullptr;
  char const *ref_end = nullptr;
  if (*b == '$' && q != sc.end && *q == '<')
    {
      if (!match_tag (sc, q + 1, ref_part, &tag_end, &ref_end))
        return stray (sc, b);
      tag = q + 1;
      q = tag_end + 1;
    }
  else if (size_t n = ref_part (q, sc.end))
    ref_end = q + n;
  else
    return stray (sc, b);

  flush (sc, b);
  locate (sc, b, ref_end);
  ref_tail_fields = nullptr;
  if (ctx == SC_SYMBOL_ACTION && *b == '@')
    {
      obstack_grow_str ("]q4_at_dollar[");
      ensure_locations (sc.loc);
    }
  else if (ctx == SC_SYMBOL_ACTION)
    handle_symbol_dollar (sc, tag, tag_end);
  else if (*b == '$')
    handle_action_dollar (sc, b, tag, tag_end, q, ref_end);
  else
    handle_action_at (sc, b, q, ref_end);
  if (ref_tail_fields)
    obstack_grow (&obstack_for_string, ref_tail_fields,
                  ref_end - ref_tail_fields);
  sc.p = sc.flushed = ref_end;
}

// The scanner proper over an action.  Literals and comments are only
// skipped: they are copied with the run of ordinary text around them.
void
code_lex (scanner &sc, sc_context ctx)
{
  while (sc.p != sc.end)
    switch (*sc.p)
      {
      case '\'':
      case '"':
        sc.p = skip_literal (sc.p + 1, sc.end, *sc.p);
        break;
      case '/':
        sc.p = skip_slash (sc.p, sc.end);
        break;
      case '$':
      case '@':
        scan_reference (sc, ctx);
        break;
      default:
        ++sc.p;
        break;
      }
}

// One translation of SELF's code in context CTX; the result is finished
// in the store and remembered as the last string.
char *
translate_action (code_props *self, sc_context ctx)
{
  aver (ctx == SC_SYMBOL_ACTION || ctx == SC_RULE_ACTION || ctx == INITIAL);
  if (!obstack_for_string_ready)
    {
      obstack_init (&obstack_for_string);
      obstack_for_string_ready = true;
    }
  size_t size = strlen (self->code);
  scanner sc;
  sc.self = self;
  sc.p = sc.flushed = sc.synced = self->code;
  sc.end = self->code + size;
  sc.cursor = self->location.start;
  sc.loc.start = sc.loc.end = sc.cursor;
  sc.tag_fail_from = sc.tag_fail_to = self->code;
  if (ctx != INITIAL)
    code_lex (sc, ctx);
  flush (sc, sc.end);
  code_last_string = obstack_finish0 (&obstack_for_string);
  return code_last_string;
}
}

void
code_props_none_init (code_props *self)
{
  *self = code_props_none;
}

void
code_props_plain_init (code_props *self, char const *code, location code_loc)
{
  *self = code_props_none;
  self->kind = CODE_PROPS_PLAIN;
  self->code = code;
  self->location = code_loc;
}

void
code_props_symbol_action_init (code_props *self, char const *code,
                               location code_loc)
{
  *self = code_props_none;
  self->kind = CODE_PROPS_SYMBOL_ACTION;
  self->code = code;
  self->location = code_loc;
}

void
code_props_rule_action_init (code_props *self, char const *code,
                             location code_loc, symbol_list *rule,
                             named_ref *name, bool is_predicate)
{
  *self = code_props_none;
  self->kind = CODE_PROPS_RULE_ACTION;
  self->code = code;
  self->location = code_loc;
  self->rule = rule;
  self->named_ref = name;
  self->is_predicate = is_predicate;
}

void
code_props_translate_code (code_props *self)
{
  switch (self->kind)
    {
    case CODE_PROPS_NONE:
      break;
    case CODE_PROPS_PLAIN:
      self->code = translate_action (self, INITIAL);
      break;
    case CODE_PROPS_SYMBOL_ACTION:
      self->code = translate_action (self, SC_SYMBOL_ACTION);
      break;
    case CODE_PROPS_RULE_ACTION:
      aver (self->rule);
      self->code = translate_action (self, SC_RULE_ACTION);
      break;
    }
}

void
code_scanner_last_string_free ()
{
  if (code_last_string)
    obstack_free (&obstack_for_string, code_last_string);
  code_last_string = nullptr;
}

void
code_scanner_free ()
{
  if (obstack_for_string_ready)
    obstack_free (&obstack_for_string, nullptr);
  obstack_for_string_ready = false;
  code_last_string = nullptr;
  free (variant_table);
  variant_table = nullptr;
  variant_table_size = variant_count = 0;
  untyped_var_seen = false;
  max_left_semantic_context = 0;
}
