// The diagnostic service: per-category settings from -W, the severity of
// each diagnostic, its layout on standard error and the run's error level.
#include "complain.hh"

#include <cstdarg>
#include <string>

#include "argmatch.hh"
#include "files.hh"
#include "getargs.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "system.hh"

err_status complaint_status = status_none;
bool warnings_are_errors = false;

namespace
{
enum severity
{
  severity_disabled = 0,
  severity_unset = 1,
  severity_warning = 2,
  severity_error = 3,
  severity_fatal = 4
};

enum errority
{
  errority_unset = 0,
  errority_disabled = 1,
  errority_enabled = 2
};

// Bits 0 to 7 of a warnings value are its categories.
constexpr int warnings_size = 8;
constexpr int category_mask = (1 << warnings_size) - 1;

severity warnings_flag[warnings_size];
errority errority_flag[warnings_size];

// The -W words, in matching order; also the order in which the category
// suffix of a diagnostic is chosen.
char const *const warnings_args[] = {
  "none", "midrule-values", "yacc", "conflicts-sr", "conflicts-rr",
  "deprecated", "empty-rule", "precedence", "other", "all", "error",
  "everything", nullptr
};

warnings const warnings_types[] = {
  Wnone, Wmidrule_values, Wyacc, Wconflicts_sr, Wconflicts_rr,
  Wdeprecated, Wempty_rule, Wprecedence, Wother, Wall, Werror,
  Weverything
};

static_assert (sizeof warnings_args / sizeof *warnings_args
               == sizeof warnings_types / sizeof *warnings_types + 1,
               "every -W word has a value");

bool
has_category (int flags, int bit)
{
  return flags & (1 << bit);
}

// A category's warning becomes an error under "error=CATEGORY", or under
// -Werror unless "no-error=CATEGORY" said otherwise.
bool
promoted (int bit)
{
  return (errority_flag[bit] == errority_enabled
          || (warnings_are_errors && errority_flag[bit] != errority_disabled));
}

severity
warning_severity (warnings flags)
{
  if (flags & fatal)
    return severity_fatal;
  if (flags & complaint)
    return severity_error;
  severity res = severity_disabled;
  for (int b = 0; b < warnings_size; ++b)
    if (has_category (flags, b))
      {
        if (res < warnings_flag[b])
          res = warnings_flag[b];
        if (res == severity_warning && promoted (b))
          res = severity_error;
      }
  return res;
}

// " [-Werror=CATEGORY]" or " [-WCATEGORY]" after the message.  Only the
// category bits choose the entry, so that modifiers such as no_caret
// never put a category on an error.
void
warnings_print_categories (warnings flags, FILE *out)
{
  int categories = flags & category_mask;
  for (size_t i = 0; warnings_args[i]; ++i)
    if (categories & warnings_types[i])
      {
        bool err = warning_severity (warnings_types[i]) == severity_error;
        fprintf (out, " [-W%s%s]", err ? "error=" : "", warnings_args[i]);
        return;
      }
}

// Whether the format MESSAGE leaves the line open for the next diagnostic.
bool
continued_p (char const *message)
{
  size_t len = strlen (message);
  return 2 <= len && message[len - 2] == ':' && message[len - 1] == ' ';
}

/* Print one diagnostic.  INDENT, when not null, is the cell of a group of
   related notes: the first member records its prefix width there; the
   others drop PREFIX and start their message at the recorded column.  */
void
error_message (location const *loc, warnings flags, unsigned *indent,
               char const *prefix, char const *message, va_list args)
{
  int n = loc ? static_cast<int> (location_print (*loc, stderr))
    : fprintf (stderr, "%s",
               current_file ? current_file
               : program_name ? program_name : PACKAGE);
  n += fprintf (stderr, ": ");
  unsigned pos = n < 0 ? 0 : static_cast<unsigned> (n);

  if (indent)
    {
      if (*indent)
        prefix = nullptr;
      if (!*indent)
        *indent = pos;
      else if (*indent > pos)
        fprintf (stderr, "%*s", static_cast<int> (*indent - pos), "");
    }
  if (prefix)
    fprintf (stderr, "%s: ", prefix);

  vfprintf (stderr, message, args);
  if (!(flags & silent))
    warnings_print_categories (flags, stderr);
  if (!continued_p (message))
    {
      putc ('\n', stderr);
      fflush (stderr);
      if (loc && (feature_flag & feature_caret) && !(flags & no_caret))
        location_caret (*loc, stderr);
    }
  fflush (stderr);
}

// The common body of every diagnostic.
void
complains (location const *loc, warnings flags, unsigned *indent,
           char const *message, va_list args)
{
  severity s = warning_severity (flags);
  if ((flags & complaint) && complaint_status < status_complaint)
    complaint_status = status_complaint;

  if (severity_warning <= s)
    {
      char const *prefix = (s == severity_fatal ? _("fatal error")
                            : s == severity_error ? _("error")
                            : _("warning"));
      if (severity_error <= s && complaint_status == status_none)
        complaint_status = status_warning_as_error;
      error_message (loc, flags, indent, prefix, message, args);
    }

  if (flags & fatal)
    program_exit (exit_failure);
}

// A format from the skeleton may only hold "%s" and "%%", and no more
// "%s" than NARGS: anything else would read arguments that do not exist.
bool
skeleton_format_ok (char const *format, int nargs)
{
  int convs = 0;
  for (char const *p = format; *p; ++p)
    if (*p == '%')
      {
        ++p;
        if (*p == 's')
          ++convs;
        else if (*p != '%')
          return false;
      }
  return convs <= nargs;
}
}

void
complain_init ()
{
  int const defaults = Wconflicts_sr | Wconflicts_rr | Wdeprecated | Wother;
  for (int b = 0; b < warnings_size; ++b)
    {
      warnings_flag[b] = has_category (defaults, b) ? severity_warning
        : severity_unset;
      errority_flag[b] = errority_unset;
    }
  warnings_are_errors = false;
  complaint_status = status_none;
}

void
warning_argmatch (char const *arg, size_t no, size_t err)
{
  int value = XARGMATCH ("--warning", arg + no + err, warnings_args,
                         warnings_types);
  bool off = no;
  // "none" is "everything" in the opposite sense.
  if (value == Wnone)
    {
      value = Weverything;
      off = !off;
    }
  for (int b = 0; b < warnings_size; ++b)
    if (has_category (value, b))
      {
        if (off && err)
          errority_flag[b] = errority_disabled;
        else if (err)
          {
            errority_flag[b] = errority_enabled;
            warnings_flag[b] = severity_warning;
          }
        else
          warnings_flag[b] = off ? severity_disabled : severity_warning;
      }
}

void
warnings_argmatch (char *args)
{
  if (!args)
    {
      warning_argmatch ("all", 0, 0);
      return;
    }
  std::string list (args);
  size_t start = 0;
  while (start <= list.size ())
    {
      size_t comma = list.find (',', start);
      if (comma == std::string::npos)
        comma = list.size ();
      std::string word = list.substr (start, comma - start);
      start = comma + 1;
      if (word.empty ())
        continue;
      if (word == "error")
        warnings_are_errors = true;
      else if (word == "no-error")
        warnings_are_errors = false;
      else
        {
          size_t no = word.compare (0, 3, "no-") == 0 ? 3 : 0;
          size_t err = word.compare (no, 6, "error=") == 0 ? 6 : 0;
          warning_argmatch (word.c_str (), no, err);
        }
    }
}

bool
warning_is_unset (warnings flags)
{
  for (int b = 0; b < warnings_size; ++b)
    if (has_category (flags, b) && warnings_flag[b] != severity_unset)
      return false;
  return true;
}

void
complain (location const *loc, warnings flags, char const *message, ...)
{
  va_list args;
  va_start (args, message);
  complains (loc, flags, nullptr, message, args);
  va_end (args);
}

void
complain_indent (location const *loc, warnings flags, unsigned *indent,
                 char const *message, ...)
{
  va_list args;
  va_start (args, message);
  complains (loc, flags, indent, message, args);
  va_end (args);
}

void
complain_args (location const *loc, warnings w, unsigned *indent,
               int argc, char *argv[])
{
  if (argc < 1 || 5 < argc)
    {
      complain (loc, fatal, "too many arguments for complains");
      return;
    }
  char const *message = _(argv[0]);
  if (argc == 1)
    {
      complain_indent (loc, w, indent, "%s", message);
      return;
    }
  if (!skeleton_format_ok (message, argc - 1))
    complain (loc, fatal, "invalid format in skeleton directive: %s",
              quote (message));
  char const *arg[4] = {"", "", "", ""};
  for (int i = 1; i < argc; ++i)
    arg[i - 1] = argv[i];
  complain_indent (loc, w, indent, message, arg[0], arg[1], arg[2], arg[3]);
}

void
deprecated_directive (location const *loc, char const *obsolete,
                      char const *updated)
{
  if (feature_flag & feature_caret)
    complain (loc, Wdeprecated, _("deprecated directive, use %s"),
              quote_n (1, updated));
  else
    complain (loc, Wdeprecated, _("deprecated directive: %s, use %s"),
              quote (obsolete), quote_n (1, updated));
}

void
duplicate_directive (char const *directive, location first, location second)
{
  unsigned indent = 0;
  complain_indent (&second, complaint, &indent,
                   _("only one %s allowed per rule"), directive);
  indent += 4;
  complain_indent (&first, complaint, &indent, _("previous declaration"));
}
