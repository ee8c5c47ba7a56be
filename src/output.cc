// The output step: turns the grammar, the automaton and the tables into
// muscles and runs the macro processor over the data directory's files.
#include "output.hh"

#include <csignal>
#include <string>
#include <type_traits>
#include <vector>

#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "muscle-tab.hh"
#include "print-xml.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "reader.hh"
#include "scan-code.hh"
#include "scan-skel.hh"
#include "spawn-pipe.hh"
#include "symtab.hh"
#include "system.hh"
#include "timevar.hh"
#include "wait-process.hh"
#include "xconcat-filename.hh"

// Turns the finished parser tables into text for m4 and runs m4 to write the parser. The prepare
// functions store numbers, names and tables as muscles; the muscle table only points at these
// texts, which live in muscle_obstack and format_obstack, so both must last until the definitions
// are written. Next, output_skeleton starts m4, sends it the definitions through one pipe, and
// hands what comes back through the other to scan_skel. Preparation has to come first, as it also
// picks the skeleton when the user named none. Failures are gathered in complaint_status, which
// output passes on when it finishes the output files.
#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

// Holds the table texts and the built keys. It is usable only between the obstack_init and the
// obstack_free in output, and only one object can grow in it at a time.
struct obstack format_obstack;

namespace
{
// The muscle KEY holds "%d" of VALUE.
void
insert_int (char const *key, int value)
{
  // The text grows in the shared buffer and is finished at once, so no other object may be half
  // built in muscle_obstack when this is called.
  obstack_printf (&muscle_obstack, "%d", value);
  muscle_insert (key, obstack_finish0 (&muscle_obstack));
}

// The muscle KEY holds S (null: the empty text) escaped.
void
insert_escaped (char const *key, char const *s)
{
  // A null S and an empty one give the same muscle. Where the difference matters, a separate flag
  // is stored, as with has_id and has_type.
  obstack_escape (&muscle_obstack, s ? s : "");
  muscle_insert (key, obstack_finish0 (&muscle_obstack));
}

// NAME_min or NAME_max, with the decimal text of VALUE.
void
insert_bound (char const *name, char const *suffix, long value)
{
  // The key is built in format_obstack and the value in muscle_obstack. The caller must have
  // finished its own object in format_obstack first, or the key would be glued to it.
  obstack_printf (&format_obstack, "%s%s", name, suffix);
  char const *key = obstack_finish0 (&format_obstack);
  obstack_printf (&muscle_obstack, "%ld", value);
  muscle_insert (key, obstack_finish0 (&muscle_obstack));
}

// VALUE in decimal, right-aligned in six columns as "%6d" would have it:
// the tables are big, and formatting them through printf dominates.
template <typename T>
void
table_number_grow (T value)
{
  // An unsigned long long has at most 20 digits where it is 64 bits wide, so 24 bytes also leave
  // room for a sign. The digits are written from the end backwards, with no terminating null.
  char buf[24];
  char *end = buf + sizeof buf;
  char *p = end;
  bool negative = false;
  unsigned long long magnitude = static_cast<unsigned long long> (value);
  if constexpr (!std::is_unsigned_v<T>)
    if (value < 0)
      {
        negative = true;
        // Negating in unsigned arithmetic gives the right magnitude even for the lowest value of
        // T, where negating the signed value would overflow. For -5 the cast yields 2^64 - 5, and
        // 0 minus that wraps round to 5.
        magnitude = 0ull - magnitude;
      }
  // The body runs before the test so that 0 still yields one digit.
  do
    *--p = char ('0' + magnitude % 10);
  while (magnitude /= 10);
  if (negative)
    *--p = '-';
  // Pads but never cuts: 42 becomes four spaces and "42", -32768 fills the six columns exactly,
  // and a longer number simply takes more room.
  while (end - p < 6)
    *--p = ' ';
  obstack_grow (&format_obstack, p, size_t (end - p));
}

// The body of the table writers; T's own order finds the bounds.
template <typename T>
void
insert_table (char const *name, T const *table_data, T first, int begin,
              int end)
{
  // FIRST takes part in the bounds even when it is a filler and not an element of the table. With
  // a filler of 0 and values 3 to 9, the minimum is 0.
  T min = first;
  T max = first;
  table_number_grow (first);
  int on_line = 1;
  for (int i = begin; i < end; ++i)
    {
      obstack_1grow (&format_obstack, ',');
      // Gives ten values a line. FIRST counts as one, the next nine raise on_line to 10, and the
      // eleventh value starts a new line. The comma is already out, so it ends the old line.
      if (10 <= on_line)
        {
          obstack_grow (&format_obstack, "\n  ", 3);
          on_line = 1;
        }
      else
        ++on_line;
      table_number_grow (table_data[i]);
      if (table_data[i] < min)
        min = table_data[i];
      if (max < table_data[i])
        max = table_data[i];
    }
  // The table text must be finished before the bounds are inserted, because insert_bound builds
  // its keys in the same obstack.
  muscle_insert (name, obstack_finish0 (&format_obstack));
  insert_bound (name, "_min", static_cast<long> (min));
  insert_bound (name, "_max", static_cast<long> (max));
}

// The C-quoted names of all symbols, each followed by a comma, broken
// before a name that would pass column 75.
void
prepare_tname ()
{
  // A private copy of the default options, so the style and flag set here do not affect other
  // quotearg calls.
  quoting_options *qo = clone_quoting_options (nullptr);
  set_quoting_style (qo, c_quoting_style);
  set_quoting_flags (qo, QA_SPLIT_TRIGRAPHS);
  int column = 2;
  for (int i = 0; i < nsyms; ++i)
    {
      char *cp = quotearg_alloc (symbols[i]->tag, SIZE_MAX, qo);
      // Two more for the space before the name and the comma after it. The width is taken before
      // escaping, so the extra characters meant for m4 do not count.
      int width = static_cast<int> (strlen (cp)) + 2;
      if (75 < column + width)
        {
          // The newline brings one space and the name brings its own, so a continued line is
          // indented by two.
          obstack_grow (&format_obstack, "\n ", 2);
          column = 1;
        }
      if (i)
        obstack_1grow (&format_obstack, ' ');
      obstack_escape (&format_obstack, cp);
      free (cp);
      obstack_1grow (&format_obstack, ',');
      column += width;
    }
  free (qo);
  // Appended without escaping, so that its brackets act as m4 quotes and q4_null stands outside
  // them.
  obstack_grow (&format_obstack, " ]q4_null[", 10);
  muscle_insert ("tname", obstack_finish0 (&format_obstack));
}

// "symbol(I, WORD)", built in format_obstack.
char const *
symbol_key (int i, char const *word)
{
  // Each key is an object of its own, such as "symbol(3, tag)", and stays valid until
  // format_obstack is freed. Nothing else may be growing there during the call.
  obstack_printf (&format_obstack, "symbol(%d, %s)", i, word);
  return obstack_finish0 (&format_obstack);
}

// The four muscles of SYM's effective code of KIND; only the first when
// it has none.
void
symbol_code_props_define (int i, symbol *sym, code_props_type kind)
{
  // The first character of the kind's string is skipped and so stays out of the keys.
  std::string k = code_props_type_string (kind) + 1;
  code_props const *p = symbol_code_props_get (sym, kind);
  insert_int (symbol_key (i, ("has_" + k).c_str ()), p->code != nullptr);
  if (!p->code)
    return;
  insert_escaped (symbol_key (i, (k + "_file").c_str ()),
                  p->location.start.file);
  insert_int (symbol_key (i, (k + "_line").c_str ()), p->location.start.line);
  // The code is copied unescaped, unlike the file name above, so m4 quotes and macro calls in it
  // stay active. The key built next grows in format_obstack and cannot mix with this unfinished
  // text.
  obstack_grow (&muscle_obstack, p->code, strlen (p->code));
  muscle_insert (symbol_key (i, k.c_str ()),
                 obstack_finish0 (&muscle_obstack));
}

// Applies to a stream the same replacements as obstack_escape does to an obstack: "a[1]" comes out
// as "a@{1@}". It adds no quotes around the text.
void
escaped_output (FILE *out, char const *s)
{
  for (; *s; ++s)
    switch (*s)
      {
      case '$': fputs ("$][", out); break;
      case '@': fputs ("@@", out); break;
      case '[': fputs ("@{", out); break;
      case ']': fputs ("@}", out); break;
      default: putc (*s, out); break;
      }
}

void
quoted_output (FILE *out, char const *cp)
{
  fputs ("[[", out);
  escaped_output (out, cp);
  fputs ("]]", out);
}

// Quotes twice, in this order: first as a C string literal, then for m4, so that brackets or
// dollars within the literal are escaped too.
void
string_output (FILE *out, char const *string)
{
  quoted_output (out, quotearg_style (c_quoting_style, string));
}

// By type name (untyped first, then byte order), then by number.
int
symbol_type_name_cmp (void const *lhs, void const *rhs)
{
  symbol const *l = *static_cast<symbol *const *> (lhs);
  symbol const *r = *static_cast<symbol *const *> (rhs);
  int res = uniqstr_cmp (l->type_name, r->type_name);
  // Symbol numbers differ, so no two symbols compare equal and the order does not depend on how
  // qsort treats ties.
  return res ? res : l->number - r->number;
}

// Sorts a copy, since the symbols array itself must stay indexed by symbol number.
std::vector<symbol *>
symbols_by_type_name ()
{
  std::vector<symbol *> res (symbols, symbols + nsyms);
  qsort (res.data (), res.size (), sizeof res[0], symbol_type_name_cmp);
  return res;
}

// NAME without "/" lies in the data directory DATADIR.
char *
skeleton_path (char const *datadir, char const *name)
{
  // Both branches return allocated memory, which the caller frees.
  return strchr (name, '/') ? xstrdup (name)
                            : xconcatenated_filename (datadir, name, nullptr);
}

// The data directory reaches m4 unquoted (the driver includes files from
// it), so its name must hold no m4 quote.
void
check_data_directory (char const *datadir)
{
  if (strpbrk (datadir, "[]"))
    program_error (EXIT_FAILURE, 0,
                   _("%s: the data directory's name must not contain"
                     " '[' or ']'"),
                   quotearg_colon (datadir));
}
}

// This and the next five functions are typed entries to insert_table. They write FIRST and then
// the elements from BEGIN up to but not including END. For {5, 7, 9} with FIRST 5, BEGIN 1 and END
// 3, the muscle holds 5, 7 and 9, NAME_min is 5 and NAME_max is 9.
void
muscle_insert_unsigned_int_table (char const *name, unsigned const *table_data,
                                  unsigned first, int begin, int end)
{
  insert_table (name, table_data, first, begin, end);
}

void
muscle_insert_int_table (char const *name, int const *table_data, int first,
                         int begin, int end)
{
  insert_table (name, table_data, first, begin, end);
}

void
muscle_insert_base_table (char const *name, base_number const *table_data,
                          base_number first, int begin, int end)
{
  insert_table (name, table_data, first, begin, end);
}

void
muscle_insert_rule_number_table (char const *name,
                                 rule_number const *table_data,
                                 rule_number first, int begin, int end)
{
  insert_table (name, table_data, first, begin, end);
}

void
muscle_insert_symbol_number_table (char const *name,
                                   symbol_number const *table_data,
                                   symbol_number first, int begin, int end)
{
  insert_table (name, table_data, first, begin, end);
}

void
muscle_insert_state_number_table (char const *name,
                                  state_number const *table_data,
                                  state_number first, int begin, int end)
{
  insert_table (name, table_data, first, begin, end);
}

void
prepare_symbols ()
{
  insert_int ("tokens_number", ntokens);
  insert_int ("nterms_number", nvars);
  insert_int ("symbols_number", nsyms);
  insert_int ("undef_token_number", undeftoken->number);
  insert_int ("user_token_number_max", max_user_token_number);

  // One entry for each code from 0 to max_user_token_number, hence the end one past the maximum.
  muscle_insert_symbol_number_table ("translate", token_translations,
                                     token_translations[0], 1,
                                     max_user_token_number + 1);
  prepare_tname ();

  // Tokens come first in symbols, so the indexes below ntokens cover them all. There must be at
  // least one token, because values[0] is read below.
  std::vector<int> values (ntokens);
  for (int i = 0; i < ntokens; ++i)
    values[i] = symbols[i]->user_token_number;
  muscle_insert_int_table ("toknum", values.data (), values[0], 1, ntokens);
}

void
prepare_rules ()
{
  std::vector<unsigned> rline (nrules);
  std::vector<symbol_number> r1 (nrules);
  std::vector<unsigned> r2 (nrules);
  std::vector<int> dprec (nrules);
  std::vector<int> merger (nrules);
  std::vector<int> immediate (nrules);
  for (rule_number r = 0; r < nrules; ++r)
    {
      rule const &rl = rules[r];
      rline[r] = rl.location.start.line;
      r1[r] = rl.lhs->number;
      r2[r] = rule_rhs_length (&rl);
      dprec[r] = rl.dprec;
      merger[r] = rl.merger;
      immediate[r] = rl.is_predicate;
    }
  // The rule tables start with a filler 0 and then take every rule from index 0. Rule r thus lands
  // at index r + 1, the number that user_actions_output gives its case, and three rules make four
  // entries.
  muscle_insert_unsigned_int_table ("rline", rline.data (), 0, 0, nrules);
  muscle_insert_symbol_number_table ("r1", r1.data (), 0, 0, nrules);
  muscle_insert_unsigned_int_table ("r2", r2.data (), 0, 0, nrules);
  muscle_insert_int_table ("dprec", dprec.data (), 0, 0, nrules);
  muscle_insert_int_table ("merger", merger.data (), 0, 0, nrules);
  muscle_insert_int_table ("immediate", immediate.data (), 0, 0, nrules);
  insert_int ("rules_number", nrules);
  insert_int ("max_left_semantic_context", max_left_semantic_context);
}

void
prepare_states ()
{
  std::vector<symbol_number> values (nstates);
  for (state_number i = 0; i < nstates; ++i)
    values[i] = states[i]->accessing_symbol;
  // State 0 gets a 0 in place of its own accessing symbol; the values read from the array begin
  // with state 1.
  muscle_insert_symbol_number_table ("stos", values.data (), 0, 1, nstates);
  insert_int ("last", high);
  insert_int ("final_state_number", final_state->number);
  insert_int ("states_number", nstates);
}

void
prepare_actions ()
{
  muscle_insert_rule_number_table ("defact", yydefact, yydefact[0], 1,
                                   nstates);
  muscle_insert_state_number_table ("defgoto", yydefgoto, yydefgoto[0], 1,
                                    nsyms - ntokens);
  muscle_insert_base_table ("pact", base, base[0], 1, nstates);
  insert_int ("pact_ninf", base_ninf);
  // The base array holds the states' entries first and those of the nonterminals from index
  // nstates on. It is cut there into pact and pgoto.
  muscle_insert_base_table ("pgoto", base, base[nstates], nstates + 1,
                            nvectors);
  muscle_insert_base_table ("table", table, table[0], 1, high + 1);
  insert_int ("table_ninf", table_ninf);
  muscle_insert_base_table ("check", check, check[0], 1, high + 1);
  muscle_insert_unsigned_int_table ("conflict_list_heads", conflict_table,
                                    conflict_table[0], 1, high + 1);
  // Entry 0 is written as 0 without reading the list. The list's own elements follow from index 1,
  // so an empty list still gives a table of one entry.
  muscle_insert_unsigned_int_table ("conflicting_rules", conflict_list, 0, 1,
                                    conflict_list_cnt);
}

void
prepare_symbol_definitions ()
{
  for (int i = 0; i < nsyms; ++i)
    {
      symbol *sym = symbols[i];
      uniqstr id = symbol_id_get (sym);
      insert_int (symbol_key (i, "has_id"), id != nullptr);
      insert_escaped (symbol_key (i, "id"), id);
      insert_escaped (symbol_key (i, "tag"), sym->tag);
      insert_int (symbol_key (i, "user_number"), sym->user_token_number);
      // The error token and the undefined token have token numbers but are reported as 0 here.
      insert_int (symbol_key (i, "is_token"),
                  i < ntokens && sym != errtoken && sym != undeftoken);
      insert_int (symbol_key (i, "number"), sym->number);
      insert_int (symbol_key (i, "has_type"), sym->type_name != nullptr);
      insert_escaped (symbol_key (i, "type"), sym->type_name);
      symbol_code_props_define (i, sym, destructor);
      symbol_code_props_define (i, sym, printer);
    }
}

// Stores the flags and file names. It also sets skeleton from the language when the user gave
// none, so it must run before output_skeleton reads that variable.
void
prepare ()
{
  // Set, not empty, and a leading number other than 0.
  char const *push_for_pull = getenv ("QUARN_USE_PUSH_FOR_PULL");
  // The result is reduced to a truth value: "12" is stored as 1, while "0", "yes" and an empty
  // setting give 0.
  bool use_push_for_pull
    = push_for_pull && *push_for_pull && strtol (push_for_pull, nullptr, 10);

  insert_int ("defines_flag", defines_flag);
  insert_int ("glr_flag", glr_parser);
  insert_int ("nondeterministic_flag", nondeterministic_parser);
  insert_int ("synclines_flag", !no_lines_flag);
  insert_int ("tag_seen_flag", tag_seen);
  insert_int ("token_table_flag", token_table_flag);
  insert_int ("use_push_for_pull_flag", use_push_for_pull);
  insert_int ("yacc_flag", yacc_flag);

  // The muscle "prefix" exists only when a prefix was given, whereas "spec_name_prefix" below is
  // stored in either case, empty if there is none.
  if (spec_name_prefix)
    insert_escaped ("prefix", spec_name_prefix);
  insert_escaped ("file_name_all_but_ext", all_but_ext);
  insert_escaped ("dir_prefix", dir_prefix);
  insert_escaped ("parser_file_name", parser_file_name);
  insert_escaped ("spec_defines_file", spec_defines_file);
  insert_escaped ("spec_file_prefix", spec_file_prefix);
  insert_escaped ("spec_graph_file", spec_graph_file);
  insert_escaped ("spec_name_prefix", spec_name_prefix);
  insert_escaped ("spec_outfile", spec_outfile);
  insert_escaped ("spec_verbose_file", spec_verbose_file);

  // The name as the user gave it; the run resolves it in the data
  // directory.
  if (skeleton)
    insert_escaped ("skeleton", quotearg_style (c_quoting_style, skeleton));
  else
    skeleton = language->skeleton;

  // Passed as it is, unescaped.
  obstack_printf (&muscle_obstack, "%s", pkgdatadir ());
  muscle_insert ("pkgdatadir", obstack_finish0 (&muscle_obstack));
}

// Cases are numbered from 1 in list order. A first merger f with type ival gives "case 1:
// yy0->ival = f (*yy0, *yy1); break;", and without a type the left side is "*yy0".
void
merger_output (FILE *out)
{
  fputs ("m4_define([q4_mergers], \n[[", out);
  int n = 1;
  for (merger_list const *p = merge_functions; p; p = p->next, ++n)
    {
      fprintf (out, "  case %d: ", n);
      if (!p->type || !*p->type)
        fputs ("*yy0", out);
      else
        {
          fputs ("yy0->", out);
          escaped_output (out, p->type);
        }
      fputs (" = ", out);
      escaped_output (out, p->name);
      fputs (" (*yy0, *yy1); break;\n", out);
    }
  fputs ("]])\n\n", out);
}

// With three symbols the list reads "[0], [1], [2]".
void
symbol_numbers_output (FILE *out)
{
  fputs ("m4_define([q4_symbol_numbers],\n[", out);
  for (int i = 0; i < nsyms; ++i)
    fprintf (out, "%s[%d]", i ? ", " : "", i);
  fputs ("])\n\n", out);
}

// Writes one bracketed group of symbol numbers per type. If symbols 0 and 1 are untyped and 2 has
// a type, the groups are "[0, 1]" and "[2]".
void
type_names_output (FILE *out)
{
  std::vector<symbol *> syms = symbols_by_type_name ();
  fputs ("m4_define([q4_type_names],\n[", out);
  for (size_t i = 0; i < syms.size ();)
    {
      fputs (i ? ",\n[" : "[", out);
      uniqstr type = syms[i]->type_name;
      // The inner loop advances i past the whole group, which is why the outer loop has no step.
      // Comparing pointers is enough because type names are unique strings, and sorting has put
      // equal ones side by side.
      for (size_t j = i; i < syms.size () && syms[i]->type_name == type; ++i)
        fprintf (out, "%s%d", i == j ? "" : ", ", syms[i]->number);
      fputs ("]", out);
    }
  fputs ("])\n\n", out);
}

// Rules without an action get no entry. The action text goes out as stored, while the file name is
// quoted for C and for m4.
void
user_actions_output (FILE *out)
{
  fputs ("m4_define([q4_actions], \n[", out);
  for (rule_number r = 0; r < nrules; ++r)
    if (rules[r].action)
      {
        boundary const &start = rules[r].action_location.start;
        fprintf (out, "q4_%scase(%d, [q4_syncline(%d, ",
                 rules[r].is_predicate ? "predicate_" : "", r + 1,
                 start.line);
        string_output (out, start.file);
        fprintf (out, ")\n[    %s]])\n\n", rules[r].action);
      }
  fputs ("])\n\n", out);
}

// Only reads the tables, so it can run twice: once to stderr for the trace and once into the pipe
// to m4.
void
muscles_output (FILE *out)
{
  fputs ("m4_init()\n", out);
  merger_output (out);
  symbol_numbers_output (out);
  type_names_output (out);
  user_actions_output (out);
  muscles_m4_output (out);
}

namespace
{
// Write the definitions into the child's standard input, FD, and close
// it; whether all of them got there.  A child that stops reading (it
// failed, or is no m4) must not end the run by SIGPIPE: its status says
// what happened.
bool
send_definitions (int fd)
{
  struct sigaction ignore, saved;
  ignore.sa_handler = SIG_IGN;
  ignore.sa_flags = 0;
  sigemptyset (&ignore.sa_mask);
  // Done after the child was started, so that m4 does not inherit the ignored signal.
  sigaction (SIGPIPE, &ignore, &saved);
  FILE *out = xfdopen (fd, "w");
  muscles_output (out);
  bool sent = fflush (out) == 0 && !ferror (out);
  // The stream is closed even when flushing failed, because m4 waits for the end of its input.
  // SIGPIPE stays ignored until afterwards, as closing may still write.
  sent &= fclose (out) == 0;
  sigaction (SIGPIPE, &saved, nullptr);
  return sent;
}
}

void
output_skeleton ()
{
  char const *m4 = getenv ("M4");
  if (!m4)
    m4 = QUARN_M4_DEFAULT;
  char const *datadir = pkgdatadir ();
  char *m4lode = xconcatenated_filename (datadir, "m4lode/m4lode.m4", nullptr);
  char *m4quarn = xconcatenated_filename (datadir, "quarn.m4", nullptr);
  char *skel = skeleton_path (datadir, skeleton);

  // Before any child exists: m4 would stop at a bad name with errors of
  // its own, or hang on a FIFO or a device.
  check_data_directory (datadir);
  char const *inputs[] = {m4lode, m4quarn, skel};
  for (char const *input : inputs)
    xcheck_regular_file (input);

  if (trace_flag & trace_tools)
    fprintf (stderr, "running: %s %s - %s %s\n", m4, m4lode, m4quarn, skel);

  // Room for exactly ten entries, the closing null included; all are used when "-dV" is added.
  char const *argv[10];
  size_t i = 0;
  argv[i++] = m4;
  argv[i++] = "--zel";
  argv[i++] = "-I";
  argv[i++] = datadir;
  if (trace_flag & trace_m4)
    argv[i++] = "-dV";
  argv[i++] = m4lode;
  // Makes m4 read its standard input at this point: the definitions come after m4lode.m4 and
  // before quarn.m4 and the skeleton, which can then use them.
  argv[i++] = "-";
  argv[i++] = m4quarn;
  argv[i++] = skel;
  argv[i++] = nullptr;
  aver (i <= sizeof argv / sizeof *argv);

  int filter_fd[2];
  pid_t pid = create_pipe_bidi ("m4", m4, argv, false, true, true, filter_fd);
  free (m4lode);
  free (m4quarn);
  free (skel);

  if (trace_flag & trace_muscles)
    muscles_output (stderr);
  // All the definitions, and the end of the child's input, before
  // anything is read back.
  bool sent = send_definitions (filter_fd[1]);

  timevar_push (TV_M4);
  FILE *in = xfdopen (filter_fd[0], "r");
  bool named_output = scan_skel (in);
  aver (feof (in));
  xfclose (in);
  // A signal or status 127 is fatal inside; any other failure must not
  // pass for a success, nor a run that wrote no parser, nor files made
  // without all the definitions.
  int status = wait_subprocess (pid, "m4", false, false, true, true, nullptr);
  // Reports one cause at most: a failed exit first, then a missing output file unless some
  // complaint was already made, then definitions that did not all get through.
  if (status != 0)
    complain (nullptr, complaint, _("%s subprocess failed"), "m4");
  else if (!named_output && complaint_status == status_none)
    complain (nullptr, complaint, _("%s subprocess produced no output file"),
              "m4");
  else if (!sent)
    complain (nullptr, complaint, _("%s subprocess failed"), "m4");
  timevar_pop (TV_M4);
}

// Needs format_obstack and muscle_obstack to be initialized, and must be finished before
// output_skeleton sends the muscles.
void
output_prepare ()
{
  prepare_symbols ();
  prepare_rules ();
  prepare_states ();
  prepare_actions ();
  prepare_symbol_definitions ();
  prepare ();
}

void
output ()
{
  obstack_init (&format_obstack);
  output_prepare ();
  output_skeleton ();
  // The skeleton's outputs of a failed run are not to be trusted, nor
  // the files of those names from an earlier run.
  output_files_finish (complaint_status != status_none);
  // Frees the whole obstack. The muscles whose text lives there, the tables among them, must not
  // be read after this.
  obstack_free (&format_obstack, nullptr);
}
