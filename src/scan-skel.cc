// The skeleton post-processor: a longest-match scanner over the macro
// processor's output with three modes (text, directive argument, after a
// separator), acting on the "@" directives it finds.
#include "scan-skel.hh"

#include <string>

#include "basename-lgpl.hh"
#include "c-ctype.hh"
#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "location.hh"
#include "obstack-finish.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "system.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

namespace
{
typedef void (*at_directive) (int argc, char *argv[], char **out_namep,
                              int *out_linenop);

enum scan_mode
{
  text_mode,      // copying text to the output
  argument_mode,  // inside a directive's parentheses
  separator_mode  // just after "@,"
};

// The rules, numbered for the debugging trace.
enum rule
{
  rule_at_at = 1,
  rule_at_lbrace,
  rule_at_rbrace,
  rule_at_quote,
  rule_at_newline,
  rule_oline,
  rule_ofile,
  rule_directive,
  rule_invalid_at,
  rule_newline,
  rule_text,
  rule_arg_text,
  rule_arg_at_at,
  rule_arg_at_lbrace,
  rule_arg_at_rbrace,
  rule_arg_at_quote,
  rule_arg_at_newline,
  rule_arg_end_word,
  rule_arg_invalid_at,
  rule_separator_blank,
  rule_separator_other
};

constexpr int max_words = 9;

// Scanner state of one scan_skel run.
FILE *skel_out;
char *out_name;
int out_lineno;
// Whether an "@output(" was met.
bool named_output;
char *argv[max_words];
int argc;
at_directive at_ptr;
scan_mode mode;
bool skel_trace;

// The directive words; one directive's words are released together.
obstack obstack_for_string;
bool obstack_for_string_initialized = false;

// Indentation cell of "@complain(" diagnostics, kept between directives
// so that a "note" indents under the diagnostic before it.
unsigned indent = 0;

// Bytes of the input, with one byte of push-back.
struct skel_input
{
  FILE *in;
  int pushed = EOF;

  int
  get ()
  {
    if (pushed != EOF)
      {
        int c = pushed;
        pushed = EOF;
        return c;
      }
    int c = getc_unlocked (in);
    if (c == EOF && ferror (in))
      {
        fputs ("input in flex scanner failed\n", stderr);
        program_exit (2);
      }
    return c;
  }

  void
  unget (int c)
  {
    pushed = c;
  }
};

void
trace_rule (rule r, char const *text, size_t len)
{
  if (skel_trace)
    {
      fprintf (stderr, "--accepting rule at line %ld (\"",
               static_cast<long> (r));
      fwrite (text, 1, len, stderr);
      fputs ("\")\n", stderr);
    }
}

void
trace_rule (rule r, std::string const &text)
{
  trace_rule (r, text.data (), text.size ());
}

void
trace_eof ()
{
  if (skel_trace)
    {
      fputs ("--(end of buffer or a NUL)\n", stderr);
      fprintf (stderr, "--EOF (start condition %d)\n",
               static_cast<int> (mode));
    }
}

[[noreturn]] void
fail_for_invalid_at (char const *at)
{
  complain (nullptr, fatal, "invalid @ in skeleton: %s", at);
  abort ();
}

[[noreturn]] void
fail_for_at_directive_too_many_args (char const *at_directive_name)
{
  complain (nullptr, fatal,
            _("too many arguments for %s directive in skeleton"),
            at_directive_name);
  abort ();
}

[[noreturn]] void
fail_for_at_directive_too_few_args (char const *at_directive_name)
{
  complain (nullptr, fatal,
            _("too few arguments for %s directive in skeleton"),
            at_directive_name);
  abort ();
}

// The directive handlers.

// Close the current output file, if any, and release its name *OUT_NAMEP.
void
output_close (char **out_namep)
{
  if (*out_namep)
    {
      free (*out_namep);
      *out_namep = nullptr;
      FILE *out = skel_out;
      skel_out = stdout;
      output_file_close (out, false);
    }
}

// "@output(NAME@)": the following text goes to NAME, checked against the
// grammar file and the earlier outputs; to "/dev/null" once any error has
// been reported.
void
at_output (int argc, char *argv[], char **out_namep, int *out_linenop)
{
  if (argc > 2)
    fail_for_at_directive_too_many_args (argv[0]);
  output_close (out_namep);
  named_output = true;
  *out_namep = xstrdup (argv[1]);
  output_file_name_check (out_namep, true);
  skel_out = output_file_open (complaint_status != status_none ? "/dev/null"
                                                              : *out_namep);
  *out_linenop = 1;
}

// "@basename(PATH@)": the last component of PATH.
void
at_basename (int argc, char *argv[], char **, int *)
{
  if (argc > 2)
    fail_for_at_directive_too_many_args (argv[0]);
  fputs (last_component (argv[1]), skel_out);
}

struct complain_kind
{
  char const *name;
  warnings flags;
};

constexpr complain_kind complain_kinds[] = {
  {"complain", complaint},
  {"deprecated", Wdeprecated},
  {"fatal", fatal},
  {"note", complaint | silent | no_caret},
  {"warn", Wother},
};

[[noreturn]] void
fail_for_at_directive_invalid_arg (char const *at_directive_name,
                                   char const *arg)
{
  complain (nullptr, fatal, _("invalid argument %s for %s directive in"
                              " skeleton"),
            quote (arg), at_directive_name);
  abort ();
}

// The diagnostic flags of a "@complain(" kind; any other kind is a fault
// of the skeleton.
warnings
flag (char const *arg)
{
  for (complain_kind const &k : complain_kinds)
    if (STREQ (arg, k.name))
      return k.flags;
  fail_for_at_directive_invalid_arg ("@complain", arg);
}

// Whether P starts with an optional "-" and at least one digit, up to END.
bool
is_number (char const *p, char const *end)
{
  p += *p == '-';
  if (p == end)
    return false;
  for (; p < end; ++p)
    if (!c_isdigit (*p))
      return false;
  return true;
}

// A boundary word FILE:LINE.COLUMN, checked before it is parsed.
void
boundary_from_word (boundary *b, char *word)
{
  char *dot = strrchr (word, '.');
  char *colon = dot ? static_cast<char *> (memrchr (word, ':', dot - word))
                    : nullptr;
  if (!colon || !is_number (colon + 1, dot)
      || !is_number (dot + 1, dot + strlen (dot)))
    fail_for_at_directive_invalid_arg ("@complain", word);
  boundary_set_from_string (b, word);
}

// "@complain(KIND@,START@,END@,MESSAGE@,ARG...@)": a diagnostic, located
// when START is not empty; a "note" is a related note of the diagnostic
// before it.
void
at_complain (int argc, char *argv[], char **, int *)
{
  if (argc < 4)
    fail_for_at_directive_too_few_args (argv[0]);
  warnings w = flag (argv[1]);
  location loc;
  location *locp = nullptr;
  if (*argv[2])
    {
      boundary_from_word (&loc.start, argv[2]);
      boundary_from_word (&loc.end, argv[3]);
      locp = &loc;
    }
  if (w & silent)
    indent += 4;
  else
    indent = 0;
  complain_args (locp, w, &indent, argc - 4, argv + 4);
  if (w & silent)
    indent -= 4;
}

// Directive words.

// Start the directive named NAME (its "(" removed) with handler FUN.
void
at_init (char const *name, at_directive fun)
{
  argv[0] = static_cast<char *> (
    obstack_copy0 (&obstack_for_string, name, strlen (name)));
  argc = 1;
  at_ptr = fun;
  mode = argument_mode;
}

// "@," or "@)": the word being grown becomes the next argument; "@)" runs
// the directive and releases its words.
void
end_word (bool last)
{
  if (argc == max_words)
    fail_for_at_directive_too_many_args (argv[0]);
  argv[argc++] = obstack_finish0 (&obstack_for_string);
  if (!last)
    {
      mode = separator_mode;
      return;
    }
  at_ptr (argc, argv, &out_name, &out_lineno);
  obstack_free (&obstack_for_string, argv[0]);
  argc = 0;
  mode = text_mode;
}

// Whether C continues the word after an "@" in text mode (strchr also
// finds the NUL).
bool
word_byte (int c)
{
  return c != EOF && !strchr ("@{}'(\n", c);
}

struct directive
{
  char const *name;
  at_directive handler;
};

constexpr directive directives[] = {
  {"@basename", at_basename},
  {"@complain", at_complain},
  {"@output", at_output},
};

directive const *
find_directive (std::string const &name)
{
  for (directive const &d : directives)
    if (name == d.name)
      return &d;
  return nullptr;
}

// The escapes, the same in text and in arguments: "@" followed by C
// gives REPLACEMENT.
struct escape
{
  char c;
  char const *replacement;
  rule text_rule;
  rule argument_rule;
};

constexpr escape escapes[] = {
  {'@', "@", rule_at_at, rule_arg_at_at},
  {'{', "[", rule_at_lbrace, rule_arg_at_lbrace},
  {'}', "]", rule_at_rbrace, rule_arg_at_rbrace},
  {'\'', "", rule_at_quote, rule_arg_at_quote},
  {'\n', "", rule_at_newline, rule_arg_at_newline},
};

escape const *
find_escape (int c)
{
  for (escape const &e : escapes)
    if (c == e.c)
      return &e;
  return nullptr;
}

// Text mode, after "@" alone: the byte C that follows makes an escape,
// else the "@" alone is invalid.
void
scan_text_escape (skel_input &s, std::string &tok, int c)
{
  escape const *e = find_escape (c);
  if (!e)
    {
      s.unget (c);
      trace_rule (rule_invalid_at, tok);
      fail_for_invalid_at (tok.c_str ());
    }
  tok.push_back (e->c);
  trace_rule (e->text_rule, tok);
  fputs (e->replacement, skel_out);
}

// Text mode, a token that starts with "@": the longest run of word bytes
// after it, then the byte C that ends the run decides, longest match
// first, between "@oline@", "@ofile@", a directive and an invalid "@".
void
scan_text_at (skel_input &s, std::string &tok)
{
  tok = "@";
  int c;
  while (word_byte (c = s.get ()))
    tok.push_back (static_cast<char> (c));
  if (tok.size () == 1)
    return scan_text_escape (s, tok, c);
  bool oline = tok == "@oline", ofile = tok == "@ofile";
  directive const *d = c == '(' ? find_directive (tok) : nullptr;
  if (c == '@' && (oline || ofile))
    {
      tok.push_back ('@');
      trace_rule (oline ? rule_oline : rule_ofile, tok);
      if (oline)
        fprintf (skel_out, "%d", out_lineno + 1);
      else
        fputs (quotearg_style (c_quoting_style, out_name ? out_name : ""),
               skel_out);
      return;
    }
  if (d)
    {
      trace_rule (rule_directive, tok + "(");
      return at_init (d->name, d->handler);
    }
  s.unget (c);
  trace_rule (rule_invalid_at, tok);
  fail_for_invalid_at (tok.c_str ());
}

void
write_text (char const *text, size_t len)
{
  fwrite (text, 1, len, skel_out);
  trace_rule (rule_text, text, len);
}

// Text mode: one token; false at the end of the input, where the current
// output file is closed.
bool
scan_text (skel_input &s, std::string &tok)
{
  int c = s.get ();
  if (c == EOF)
    {
      trace_eof ();
      output_close (&out_name);
      return false;
    }
  if (c == '@')
    {
      scan_text_at (s, tok);
      return true;
    }
  if (c == '\n')
    {
      out_lineno++;
      putc_unlocked ('\n', skel_out);
      trace_rule (rule_newline, "\n");
      return true;
    }
  // Plain text goes out in pieces: a line may be longer than memory.
  char buf[BUFSIZ];
  size_t len = 0;
  do
    {
      buf[len++] = static_cast<char> (c);
      if (len == sizeof buf)
        {
          write_text (buf, len);
          len = 0;
        }
    }
  while ((c = s.get ()) != EOF && c != '@' && c != '\n');
  s.unget (c);
  if (len)
    write_text (buf, len);
  return true;
}

[[noreturn]] void
fail_for_unclosed_directive ()
{
  trace_eof ();
  complain (nullptr, fatal, _("unclosed %s directive in skeleton"), argv[0]);
  abort ();
}

// Argument mode, after "@": the byte C that follows.
void
scan_argument_at (std::string &tok, int c)
{
  tok = "@";
  escape const *e = find_escape (c);
  if (e)
    {
      tok.push_back (e->c);
      trace_rule (e->argument_rule, tok);
      obstack_grow (&obstack_for_string, e->replacement,
                    strlen (e->replacement));
      return;
    }
  if (c == ',' || c == ')')
    {
      tok.push_back (static_cast<char> (c));
      trace_rule (rule_arg_end_word, tok);
      return end_word (c == ')');
    }
  if (c != EOF)
    tok.push_back (static_cast<char> (c));
  trace_rule (rule_arg_invalid_at, tok);
  fail_for_invalid_at (tok.c_str ());
}

// Argument mode: one token, grown in place; the input must not end here.
void
scan_argument (skel_input &s, std::string &tok)
{
  int c = s.get ();
  if (c == EOF)
    fail_for_unclosed_directive ();
  if (c == '@')
    return scan_argument_at (tok, s.get ());
  size_t start = obstack_object_size (&obstack_for_string);
  do
    obstack_1grow (&obstack_for_string, static_cast<char> (c));
  while ((c = s.get ()) != EOF && c != '@');
  s.unget (c);
  trace_rule (rule_arg_text,
              static_cast<char *> (obstack_base (&obstack_for_string)) + start,
              obstack_object_size (&obstack_for_string) - start);
}

// Separator mode: white space is skipped; anything else starts the next
// argument.
void
scan_separator (skel_input &s)
{
  int c = s.get ();
  if (c == EOF)
    fail_for_unclosed_directive ();
  std::string tok (1, static_cast<char> (c));
  if (c != '\0' && strchr (" \t\r\n", c))
    return trace_rule (rule_separator_blank, tok);
  s.unget (c);
  trace_rule (rule_separator_other, tok);
  mode = argument_mode;
}
} // namespace

// Scans IN to its end, one token at a time in the current mode.
bool
scan_skel (FILE *in)
{
  if (!obstack_for_string_initialized)
    {
      obstack_init (&obstack_for_string);
      obstack_for_string_initialized = true;
    }
  skel_trace = trace_flag & trace_skeleton;
  skel_out = stdout;
  out_name = nullptr;
  out_lineno = 0;
  named_output = false;
  argc = 0;
  mode = text_mode;
  skel_input s{in};
  std::string tok;
  for (;;)
    switch (mode)
      {
      case text_mode:
        if (!scan_text (s, tok))
          return named_output;
        break;
      case argument_mode:
        scan_argument (s, tok);
        break;
      case separator_mode:
        scan_separator (s);
        break;
      }
}

void
skel_scanner_free ()
{
  // A fatal error inside a directive may leave an output open: the
  // output registry closes it.
  skel_out = nullptr;
  free (out_name);
  out_name = nullptr;
  if (obstack_for_string_initialized)
    {
      obstack_free (&obstack_for_string, nullptr);
      obstack_for_string_initialized = false;
    }
  indent = 0;
}
