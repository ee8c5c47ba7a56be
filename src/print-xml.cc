// The XML report, and its line output: fixed indentation, and escaping
// into three reusable buffers so that one output call can hold three
// escaped texts; and the data directory's path.
#include "print-xml.hh"

#include <cstdarg>

#include "assoc.hh"
#include "closure.hh"
#include "files.hh"
#include "gram.hh"
#include "print.hh"
#include "reduce.hh"
#include "state.hh"
#include "system.hh"

namespace
{
// A reusable text buffer: ptr is the heap block and size its capacity in bytes, not the length of
// the text. The pair {nullptr, 0} means nothing is allocated yet.
struct escape_buf
{
  char *ptr;
  size_t size;
};

// Static storage starts these at {nullptr, 0}, so the first escape into each one allocates it. The
// blocks are then reused until escape_bufs_free.
escape_buf escape_bufs[3];

// Size the buffer for the worst case (every byte as "&quot;") so that it
// is enlarged only when a text could need more room than it has.
char const *
xml_escape_string (escape_buf *buf, char const *str)
{
  size_t len = strlen (str);
  // The longest replacement, "&quot;", has six bytes, so a text of len bytes needs at most 6 * len
  // + 1 with the terminator. For "a<b" that is 19, and a size of 18 is still too small, hence <=
  // and not <. An empty text with no buffer compares 0 <= 0 and so still allocates, which leaves
  // room for the final null byte.
  if (buf->size <= 6 * len)
    {
      buf->size = 6 * len + 1;
      // The block may move when it grows, so pointers returned earlier for this buffer become
      // invalid. The call also updates size through the pointer.
      buf->ptr = static_cast<char *> (x2realloc (buf->ptr, &buf->size));
    }
  char *p = buf->ptr;
  // Every byte is looked at once in the source, so the "&" of an inserted entity is not escaped
  // again. A text that already holds "&lt;" comes out as "&amp;lt;".
  for (; *str; ++str)
    switch (*str)
      {
      case '&': p = stpcpy (p, "&amp;"); break;
      case '<': p = stpcpy (p, "&lt;"); break;
      case '>': p = stpcpy (p, "&gt;"); break;
      case '"': p = stpcpy (p, "&quot;"); break;
      default: *p++ = *str; break;
      }
  *p = '\0';
  return buf->ptr;
}
}

void
xml_indent (FILE *out, int level)
{
  for (int i = 0; i < level; ++i)
    fputs ("  ", out);
}

// S is not a format, so percent signs in it are printed literally. Nothing is escaped here either:
// S must be ready markup.
void
xml_puts (FILE *out, int level, char const *s)
{
  xml_indent (out, level);
  fputs (s, out);
  fputc ('\n', out);
}

// String arguments go into the markup as they are, so callers pass names through xml_escape or
// xml_escape_n first.
void
xml_printf (FILE *out, int level, char const *fmt, ...)
{
  xml_indent (out, level);
  va_list args;
  va_start (args, fmt);
  vfprintf (out, fmt, args);
  va_end (args);
  fputc ('\n', out);
}

char const *
xml_escape_n (int n, char const *s)
{
  aver (0 <= n && n < 3);
  return xml_escape_string (escape_bufs + n, s);
}

// Two calls among the arguments of one output call would return the same pointer, and both places
// would show the text escaped last. Use xml_escape_n with different numbers there.
char const *
xml_escape (char const *s)
{
  return xml_escape_n (0, s);
}

// The result is either the environment's own string or a literal, so the caller must not free or
// modify it.
char const *
pkgdatadir ()
{
  char const *cp = getenv ("QUARN_PKGDATADIR");
  return cp ? cp : QUARN_PKGDATADIR_DEFAULT;
}

namespace
{
// The tokens that a shift or a %nonassoc error takes in the state being
// written.
bitset no_reduce_set;

// No escaping follows the report in the run.
void
escape_bufs_free ()
{
  for (escape_buf &buf : escape_bufs)
    {
      free (buf.ptr);
      // Back to the initial state, so that a later escape allocates afresh instead of writing into
      // freed memory.
      buf = {nullptr, 0};
    }
}

// Walks the user token numbers, not the symbols: a symbol reached from two numbers gets one
// element for each, and numbers that map to undeftoken get none.
void
print_xml_terminals (FILE *out, int level)
{
  xml_puts (out, level, "<terminals>");
  for (int u = 0; u <= max_user_token_number; ++u)
    {
      symbol_number i = token_translations[u];
      if (i == undeftoken->number)
        continue;
      symbol const *sym = symbols[i];
      xml_indent (out, level + 1);
      fprintf (out,
               "<terminal symbol-number=\"%d\" token-number=\"%d\""
               " name=\"%s\" usefulness=\"%s\"",
               i, u, xml_escape (sym->tag),
               reduce_token_unused_in_grammar (i) ? "unused-in-grammar"
                                                  : "useful");
      // Zero stands for no precedence, and the attribute is then left out.
      if (sym->prec)
        fprintf (out, " prec=\"%d\"", sym->prec);
      if (sym->assoc != undef_assoc)
        // Without the directive's "%".
        fprintf (out, " assoc=\"%s\"", assoc_to_string (sym->assoc) + 1);
      fputs ("/>\n", out);
    }
  xml_puts (out, level, "</terminals>");
}

// The useless nonterminals follow the useful ones.
void
print_xml_nonterminals (FILE *out, int level)
{
  xml_puts (out, level, "<nonterminals>");
  for (symbol_number i = ntokens; i < nsyms + nuseless_nonterminals; ++i)
    xml_printf (out, level + 1,
                "<nonterminal symbol-number=\"%d\" name=\"%s\""
                " usefulness=\"%s\"/>",
                i, xml_escape (symbols[i]->tag),
                reduce_nonterminal_useless_in_grammar (i)
                  ? "useless-in-grammar"
                  : "useful");
  xml_puts (out, level, "</nonterminals>");
}

void
print_xml_grammar (FILE *out, int level)
{
  fputc ('\n', out);
  xml_puts (out, level, "<grammar>");
  grammar_rules_print_xml (out, level);
  print_xml_terminals (out, level + 1);
  print_xml_nonterminals (out, level + 1);
  xml_puts (out, level, "</grammar>");
}

// The closure of S's kernel; the look-ahead tokens of the completed items
// that S reduces with look-ahead.
void
print_xml_core (FILE *out, int level, state const *s)
{
  // Fills the globals itemset and nitemset, which the next call overwrites. It relies on the
  // new_closure call that print_xml makes before the first state.
  closure (s->items, s->nitems);
  if (!nitemset)
    {
      xml_puts (out, level, "<itemset/>");
      return;
    }
  xml_puts (out, level, "<itemset>");
  for (size_t i = 0; i < nitemset; ++i)
    {
      item_number const *dot = ritem + itemset[i];
      rule const *r = item_rule (itemset[i]);
      // The number of right-hand side symbols before the dot: with the rule starting at index 10
      // of ritem and an item of 12, point is 2.
      int point = int (dot - r->rhs);
      // A negative entry ends a right-hand side, so the item is complete. The null test covers
      // states without look-ahead sets, and the search leaves out completed rules that are not
      // among the reductions of S.
      if (*dot < 0 && s->reductions->lookahead_tokens
          && state_reduction_find (s, r) != -1)
        {
          xml_printf (out, level + 1,
                      "<item rule-number=\"%d\" point=\"%d\">", r->number,
                      point);
          state_rule_lookahead_tokens_print_xml (s, r, out, level + 2);
          xml_puts (out, level + 1, "</item>");
        }
      else
        xml_printf (out, level + 1, "<item rule-number=\"%d\" point=\"%d\"/>",
                    r->number, point);
    }
  xml_puts (out, level, "</itemset>");
}

// The enabled transitions of one kind (SHIFTS or gotos).
void
print_xml_transitions_of (FILE *out, int level, transitions const *trans,
                          bool shifts)
{
  for (int i = 0; i < trans->num; ++i)
    if (!TRANSITION_IS_DISABLED (trans, i)
        && TRANSITION_IS_SHIFT (trans, i) == shifts)
      xml_printf (out, level,
                  "<transition type=\"%s\" symbol=\"%s\" state=\"%d\"/>",
                  shifts ? "shift" : "goto",
                  xml_escape (symbols[TRANSITION_SYMBOL (trans, i)]->tag),
                  trans->states[i]->number);
}

// Enabled transitions are counted first because the element's form depends on it: a state whose
// transitions are all disabled gets the empty element, like one that has none. Shifts are written
// before gotos.
void
print_xml_transitions (FILE *out, int level, state const *s)
{
  transitions const *trans = s->transitions;
  int n = 0;
  for (int i = 0; i < trans->num; ++i)
    if (!TRANSITION_IS_DISABLED (trans, i))
      ++n;
  if (!n)
    {
      xml_puts (out, level, "<transitions/>");
      return;
    }
  xml_puts (out, level, "<transitions>");
  print_xml_transitions_of (out, level + 1, trans, true);
  print_xml_transitions_of (out, level + 1, trans, false);
  xml_puts (out, level, "</transitions>");
}

void
print_xml_errs (FILE *out, int level, state const *s)
{
  errs const *errp = s->errs;
  if (!errp || !errp->num)
    {
      xml_puts (out, level, "<errors/>");
      return;
    }
  xml_puts (out, level, "<errors>");
  for (int i = 0; i < errp->num; ++i)
    xml_printf (out, level + 1,
                "<error symbol=\"%s\">nonassociative</error>",
                xml_escape (errp->symbols[i]->tag));
  xml_puts (out, level, "</errors>");
}

// print_reduction_lines' callbacks: counting, then writing.
struct reduction_writer
{
  FILE *out;
  int level;
  // Incremented by count_reduction alone; the writing pass leaves it as it is.
  int lines;
};

// TAG is escaped here, so callers pass it raw. Rule 0 is written as "accept" instead of a number.
void
print_xml_reduction (FILE *out, int level, char const *tag, rule const *r,
                     bool enabled)
{
  char const *value = enabled ? "true" : "false";
  if (r->number)
    xml_printf (out, level,
                "<reduction symbol=\"%s\" rule=\"%d\" enabled=\"%s\"/>",
                xml_escape (tag), r->number, value);
  else
    xml_printf (out, level,
                "<reduction symbol=\"%s\" rule=\"accept\" enabled=\"%s\"/>",
                xml_escape (tag), value);
}

void
count_reduction (symbol const *, rule const *, bool, void *data)
{
  ++static_cast<reduction_writer *> (data)->lines;
}

void
write_reduction (symbol const *token, rule const *r, bool enabled,
                 void *data)
{
  reduction_writer *w = static_cast<reduction_writer *> (data);
  print_xml_reduction (w->out, w->level, token->tag, r, enabled);
}

// Runs print_reduction_lines twice with the same arguments, first to count and then to write,
// since the opening tag must be chosen before any line appears. The walk only reads no_reduce_set,
// so both passes see the same lines.
void
print_xml_reductions (FILE *out, int level, state const *s)
{
  rule const *default_rule = nullptr;
  reduction_writer w = {out, level + 1, 0};
  // Without reductions no_reduce_set keeps the tokens of an earlier state, but default_rule stays
  // null and the count 0, so the function returns before using it.
  if (s->reductions->num)
    {
      default_rule = print_default_reduction (s);
      print_taken_tokens (s, no_reduce_set);
      print_reduction_lines (s, default_rule, no_reduce_set, count_reduction,
                             &w);
    }
  // Both must be missing: a state with only a default reduction counts 0 lines and still needs the
  // full element for its "$default" entry.
  if (!default_rule && !w.lines)
    {
      xml_puts (out, level, "<reductions/>");
      return;
    }
  xml_puts (out, level, "<reductions>");
  print_reduction_lines (s, default_rule, no_reduce_set, write_reduction, &w);
  if (default_rule)
    print_xml_reduction (out, level + 1, "$default", default_rule, true);
  xml_puts (out, level, "</reductions>");
}

void
print_xml_state (FILE *out, int level, state const *s)
{
  fputc ('\n', out);
  xml_printf (out, level, "<state number=\"%d\">", s->number);
  print_xml_core (out, level + 1, s);

  xml_puts (out, level + 1, "<actions>");
  print_xml_transitions (out, level + 2, s);
  print_xml_errs (out, level + 2, s);
  print_xml_reductions (out, level + 2, s);
  xml_puts (out, level + 1, "</actions>");

  if (s->solved_conflicts_xml)
    {
      xml_puts (out, level + 1, "<solved-conflicts>");
      // Already complete markup, so it is copied without escaping or indentation.
      fputs (s->solved_conflicts_xml, out);
      xml_puts (out, level + 1, "</solved-conflicts>");
    }
  else
    xml_puts (out, level + 1, "<solved-conflicts/>");
  xml_puts (out, level, "</state>");
}
}

void
print_xml ()
{
  FILE *out = output_file_open (spec_xml_file);

  fputs ("<?xml version=\"1.0\"?>\n\n", out);
  // All three arguments are evaluated before anything is printed, so each needs its own buffer.
  xml_printf (out, 0,
              "<quarn-xml-report version=\"%s\" bug-report=\"%s\""
              " url=\"%s\">",
              xml_escape_n (0, PACKAGE_VERSION),
              xml_escape_n (1, PACKAGE_BUGREPORT),
              xml_escape_n (2, PACKAGE_URL));
  fputc ('\n', out);
  xml_printf (out, 1, "<filename>%s</filename>", xml_escape (grammar_file));

  print_xml_grammar (out, 1);

  // The closure storage and no_reduce_set are allocated once and shared by all states; both must
  // exist before the first print_xml_state and are released after the last.
  new_closure (nritems);
  no_reduce_set = bitset_create (ntokens, BITSET_ATTR_FIXED);
  fputc ('\n', out);
  xml_puts (out, 1, "<automaton>");
  for (state_number i = 0; i < nstates; ++i)
    print_xml_state (out, 2, states[i]);
  xml_puts (out, 1, "</automaton>");
  bitset_free (no_reduce_set);
  no_reduce_set = nullptr;
  free_closure ();

  xml_puts (out, 0, "</quarn-xml-report>");
  // Must follow the last use of xml_escape, whose results point into these buffers.
  escape_bufs_free ();
  output_file_close (out, true);
}
