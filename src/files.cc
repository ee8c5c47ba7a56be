// Output file names, the registry of the run's outputs, and file access
// that ends the run on failure.
#include "files.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "basename-lgpl.hh"
#include "complain.hh"
#include "fatal-signal.hh"
#include "fd-safer.hh"
#include "fopen-safer.hh"
#include "getargs.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "system.hh"

uniqstr grammar_file = nullptr;
uniqstr current_file = nullptr;

char *spec_outfile = nullptr;
char *spec_file_prefix = nullptr;
char const *spec_name_prefix = nullptr;
char *spec_defines_file = nullptr;
char *spec_graph_file = nullptr;
char *spec_xml_file = nullptr;
char *spec_verbose_file = nullptr;

char *dir_prefix = nullptr;
char *all_but_ext = nullptr;
char *parser_file_name = nullptr;

namespace
{
// Derived while the names are computed, released at its end.
char *src_extension = nullptr;
char *header_extension = nullptr;
// The output base without its ".tab" infix.
char *all_but_tab_ext = nullptr;

// The registry owns its names as strings: a fatal error's exit destroys
// the vector, and names held by raw pointers would then be lost.
struct generated_file
{
  std::string name;
  // Written from the skeleton: removed when the run fails.
  bool is_source;
};

std::vector<generated_file> generated_files;

/* An output that is a regular file (or not there yet) is written to a
   temporary file in its directory, made by mkstemp so that it never
   takes the name of an existing file, and renamed over its name once it
   is complete and the run has succeeded: a failure leaves the old file
   or none, never half of one.  The temporary files of the run are
   removed at exit and on a fatal signal; the signal handler reads
   open_outputs, so it changes only with the fatal signals blocked.  */
struct open_output
{
  FILE *stream;
  // The name that the user knows the file by, for messages.
  std::string name;
  // What the temporary file becomes: NAME, or the file that NAME links
  // to; both empty when NAME itself is written.
  std::string target;
  std::string temp;
  // Closed and complete, waiting for output_files_commit.
  bool closed;
};

std::vector<open_output> open_outputs;

void
remove_temporaries ()
{
  for (open_output const &o : open_outputs)
    if (!o.temp.empty ())
      unlink (o.temp.c_str ());
}

// Remove the record of O's stream with the fatal signals blocked.
void
forget_output (open_output const &o)
{
  block_fatal_signals ();
  open_outputs.erase (open_outputs.begin () + (&o - open_outputs.data ()));
  unblock_fatal_signals ();
}
}

char *
concat2 (char const *str1, char const *str2)
{
  size_t len1 = strlen (str1);
  size_t len2 = strlen (str2);
  char *res = xcharalloc (len1 + len2 + 1);
  memcpy (res, str1, len1);
  memcpy (res + len1, str2, len2 + 1);
  return res;
}

char *
tr (char *s, char from, char to)
{
  for (char *p = s; *p; p++)
    if (*p == from)
      *p = to;
  return s;
}

FILE *
xfopen (char const *name, char const *mode)
{
  FILE *ptr = fopen_safer (name, mode);
  if (!ptr)
    program_error (EXIT_FAILURE, errno, _("%s: cannot open"),
                   quotearg_colon (name));
  return ptr;
}

void
xfclose (FILE *ptr)
{
  if (!ptr)
    return;
  if (ferror (ptr))
    program_error (EXIT_FAILURE, 0, _("input/output error"));
  if (fclose (ptr) != 0)
    program_error (EXIT_FAILURE, errno, _("cannot close file"));
}

void
xcheck_regular_file (char const *name)
{
  // stat first: opening a device or a FIFO could block or act on it.
  struct stat st;
  int fd = -1;
  if (stat (name, &st) != 0
      || (S_ISREG (st.st_mode)
          && (fd = open (name, O_RDONLY | O_NOCTTY | O_CLOEXEC)) < 0))
    program_error (EXIT_FAILURE, errno, _("%s: cannot open"),
                   quotearg_colon (name));
  if (!S_ISREG (st.st_mode))
    program_error (EXIT_FAILURE, 0, _("%s: not a regular file"),
                   quotearg_colon (name));
  close (fd);
}

namespace
{
// Where an output named NAME is written: its own name, or the target of
// the symbolic link it is; null when NAME is written directly (an
// existing file that is no regular file, a name without a last
// component).
char *
output_target (char const *name)
{
  struct stat st;
  if (!*last_component (name)
      || (stat (name, &st) == 0 ? !S_ISREG (st.st_mode) : errno != ENOENT))
    return nullptr;
  if (lstat (name, &st) == 0 && S_ISLNK (st.st_mode))
    return realpath (name, nullptr);
  return xstrdup (name);
}

// A new temporary file beside TARGET, with the permissions that TARGET
// has or a new file would get, recorded in open_outputs under NAME; null
// when none can be made.
FILE *
open_temporary (char const *name, char const *target)
{
  std::string temp (target, last_component (target) - target);
  temp += ".quarn-XXXXXX";
  struct stat st;
  mode_t mask = umask (0);
  umask (mask);
  mode_t mode = stat (target, &st) == 0 ? st.st_mode & 07777 : 0666 & ~mask;
  block_fatal_signals ();
  int fd = mkstemp (&temp[0]);
  if (0 <= fd)
    open_outputs.push_back ({nullptr, name, target, temp, false});
  unblock_fatal_signals ();
  if (fd < 0)
    return nullptr;
  FILE *res = nullptr;
  if (fchmod (fd, mode) == 0 && 0 <= (fd = fd_safer (fd))
      && !(res = fdopen (fd, "w")))
    close (fd);
  if (res)
    open_outputs.back ().stream = res;
  else
    {
      unlink (temp.c_str ());
      forget_output (open_outputs.back ());
    }
  return res;
}

open_output &
find_output (FILE *stream)
{
  for (open_output &o : open_outputs)
    if (o.stream == stream)
      return o;
  aver (!"an open output");
  abort ();
}
}

FILE *
output_file_open (char const *name)
{
  static bool cleanup_registered = false;
  if (!cleanup_registered)
    {
      atexit (remove_temporaries);
      at_fatal_signal (remove_temporaries);
      cleanup_registered = true;
    }
  char *target = output_target (name);
  FILE *res = target ? open_temporary (name, target) : nullptr;
  free (target);
  if (res)
    return res;
  // Written directly: a device, a FIFO, or a directory where no
  // temporary file can be made.
  res = xfopen (name, "w");
  block_fatal_signals ();
  open_outputs.push_back ({res, name, "", "", false});
  unblock_fatal_signals ();
  return res;
}

void
output_file_close (FILE *out, bool commit)
{
  open_output &o = find_output (out);
  int err = fflush (out) == 0 ? 0 : errno;
  bool failed = err || ferror (out);
  if (fclose (out) != 0 && !failed)
    {
      err = errno;
      failed = true;
    }
  if (failed)
    program_error (EXIT_FAILURE, err, _("%s: cannot write"),
                   quotearg_colon (o.name.c_str ()));
  o.stream = nullptr;
  o.closed = true;
  if (commit)
    output_files_commit ();
}

namespace
{
// Rename every closed temporary file into place (COMMIT) or remove it,
// and forget those outputs.
void
settle_closed_outputs (bool commit)
{
  for (size_t i = 0; i < open_outputs.size ();)
    {
      open_output &o = open_outputs[i];
      if (!o.closed)
        {
          ++i;
          continue;
        }
      char const *temp = o.temp.empty () ? nullptr : o.temp.c_str ();
      if (temp && !commit)
        unlink (temp);
      else if (temp && rename (temp, o.target.c_str ()) != 0)
        program_error (EXIT_FAILURE, errno, _("%s: cannot write"),
                       quotearg_colon (o.name.c_str ()));
      forget_output (o);
    }
}
}

void
output_files_commit ()
{
  settle_closed_outputs (true);
}

void
output_files_discard ()
{
  settle_closed_outputs (false);
}

void
output_files_finish (bool failed)
{
  if (!failed)
    return output_files_commit ();
  output_files_discard ();
  unlink_generated_sources ();
}

FILE *
xfdopen (int fd, char const *mode)
{
  FILE *res = fdopen (fd, mode);
  if (!res)
    program_error (EXIT_FAILURE, errno, "fdopen");
  return res;
}

namespace
{
// The parts of NAME: *BASE its last component, *EXT the base's last "."
// (null when none), *TAB the ".tab" just before the extension (or null).
void
file_name_split (char const *name, char const **base, char const **tab,
                 char const **ext)
{
  *base = last_component (name);
  *ext = strrchr (*base, '.');
  *tab = nullptr;
  if (*ext && *ext - *base > 4 && strncmp (*ext - 4, ".tab", 4) == 0)
    *tab = *ext - 4;
}

// The extensions implied by the grammar file's extension EXT: ".y" takes
// the language's own, any other turns y into c (source) and h (header).
void
compute_exts_from_gf (char const *ext)
{
  if (STREQ (ext, ".y"))
    {
      src_extension = xstrdup (language->src_extension);
      header_extension = xstrdup (language->header_extension);
    }
  else
    {
      src_extension = tr (tr (xstrdup (ext), 'y', 'c'), 'Y', 'C');
      header_extension = tr (tr (xstrdup (ext), 'y', 'h'), 'Y', 'H');
    }
}

// The name parts from the -o name: the directory, the base with and
// without ".tab", and the extensions it implies.
void
compute_parts_from_outfile ()
{
  char const *base, *tab, *ext;
  file_name_split (spec_outfile, &base, &tab, &ext);
  char const *end = spec_outfile + strlen (spec_outfile);
  dir_prefix = xstrndup (spec_outfile, base - spec_outfile);
  all_but_ext = xstrndup (spec_outfile, (ext ? ext : end) - spec_outfile);
  all_but_tab_ext = xstrndup (spec_outfile,
                              (tab ? tab : ext ? ext : end) - spec_outfile);
  if (ext)
    {
      src_extension = xstrdup (ext);
      header_extension = tr (tr (xstrdup (ext), 'c', 'h'), 'C', 'H');
    }
}

// The name parts from the file prefix, yacc mode or the grammar file's
// base; outputs go to the current directory unless a prefix says else.
void
compute_parts_from_grammar ()
{
  char const *base, *tab, *ext;
  file_name_split (grammar_file, &base, &tab, &ext);
  if (spec_file_prefix)
    {
      dir_prefix = xstrndup (spec_file_prefix,
                             last_component (spec_file_prefix)
                             - spec_file_prefix);
      all_but_tab_ext = xstrdup (spec_file_prefix);
    }
  else if (yacc_flag)
    {
      dir_prefix = xstrdup ("");
      all_but_tab_ext = xstrdup ("y");
    }
  else
    {
      dir_prefix = xstrdup ("");
      all_but_tab_ext = xstrndup (base, ext ? size_t (ext - base)
                                            : strlen (base));
    }
  all_but_ext = concat2 (all_but_tab_ext, language->add_tab ? ".tab" : "");
  if (ext && !yacc_flag)
    compute_exts_from_gf (ext);
}

// *NAME, when not given, becomes all_but_tab_ext followed by EXT; then it
// is checked against the other outputs.
void
compute_report_name (char **name, char const *ext)
{
  if (!*name)
    *name = concat2 (all_but_tab_ext, ext);
  output_file_name_check (name, false);
}

// NAME with its directory resolved (links, "." and ".."), for a file that
// does not exist yet; NAME itself when the directory cannot be resolved.
std::string
resolved_name (char const *name)
{
  char const *base = last_component (name);
  std::string dir (name, base - name);
  char *real = realpath (dir.empty () ? "." : dir.c_str (), nullptr);
  if (!real)
    return name;
  std::string res = real;
  free (real);
  return res + "/" + base;
}

// Whether A and B name one file: equal texts, one existing file (same
// device and inode; only a regular one with REGULAR_ONLY), or two names
// of one new file.
bool
same_file (char const *a, char const *b, bool regular_only)
{
  if (STREQ (a, b))
    return true;
  struct stat a_st, b_st;
  bool a_exists = stat (a, &a_st) == 0;
  bool b_exists = stat (b, &b_st) == 0;
  if (a_exists || b_exists)
    return (a_exists && b_exists && a_st.st_dev == b_st.st_dev
            && a_st.st_ino == b_st.st_ino
            && (!regular_only || S_ISREG (a_st.st_mode)));
  return resolved_name (a) == resolved_name (b);
}

// Whether NAME is the grammar file, by text or as the same file under
// another name.
bool
is_grammar_file (char const *name)
{
  return grammar_file && same_file (name, grammar_file, false);
}
}

void
compute_output_file_names ()
{
  if (spec_outfile)
    compute_parts_from_outfile ();
  else
    compute_parts_from_grammar ();

  if (!src_extension)
    src_extension = xstrdup (".c");
  if (!header_extension)
    header_extension = xstrdup (".h");

  parser_file_name = (spec_outfile ? xstrdup (spec_outfile)
                      : concat2 (all_but_ext, src_extension));
  if (defines_flag && !spec_defines_file)
    spec_defines_file = concat2 (all_but_ext, header_extension);
  if (graph_flag)
    compute_report_name (&spec_graph_file, ".dot");
  if (xml_flag)
    compute_report_name (&spec_xml_file, ".xml");
  if (report_flag)
    compute_report_name (&spec_verbose_file, ".output");

  free (all_but_tab_ext);
  all_but_tab_ext = nullptr;
  free (src_extension);
  src_extension = nullptr;
  free (header_extension);
  header_extension = nullptr;
}

void
output_file_name_check (char **file_name, bool source)
{
  bool conflict = false;
  if (is_grammar_file (*file_name))
    {
      complain (nullptr, complaint, _("refusing to overwrite the input file %s"),
                quote (*file_name));
      conflict = true;
    }
  else
    for (generated_file const &g : generated_files)
      // Two outputs to one terminal or pipe lose nothing.
      if (same_file (g.name.c_str (), *file_name, true))
        {
          complain (nullptr, Wother, _("conflicting outputs to file %s"),
                    quote (g.name.c_str ()));
          conflict = true;
        }
  if (conflict)
    {
      free (*file_name);
      *file_name = xstrdup ("/dev/null");
    }
  else
    generated_files.push_back ({*file_name, source});
}

// Only regular files: a name that the skeleton gave may be a device, a
// FIFO, a directory or a symbolic link, none of which this run made.
void
unlink_generated_sources ()
{
  for (generated_file const &g : generated_files)
    {
      struct stat st;
      if (g.is_source && lstat (g.name.c_str (), &st) == 0
          && S_ISREG (st.st_mode))
        unlink (g.name.c_str ());
    }
}

void
output_file_names_free ()
{
  char **names[] = {&all_but_ext, &spec_verbose_file, &spec_graph_file,
                    &spec_xml_file, &spec_defines_file, &parser_file_name,
                    &dir_prefix};
  for (char **name : names)
    {
      free (*name);
      *name = nullptr;
    }
  generated_files.clear ();
  generated_files.shrink_to_fit ();
}

void
files_reset ()
{
  // What a fatal error leaves: outputs still open, temporary files.
  remove_temporaries ();
  for (open_output const &o : open_outputs)
    if (o.stream)
      fclose (o.stream);
  block_fatal_signals ();
  open_outputs.clear ();
  unblock_fatal_signals ();
  output_file_names_free ();
  spec_outfile = spec_file_prefix = nullptr;
  spec_name_prefix = nullptr;
  grammar_file = current_file = nullptr;
}
