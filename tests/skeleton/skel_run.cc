// Runs a skeleton of the data directory on a canned definitions stream as
// quarn's output step does: the same m4 command line, the stream on m4's
// standard input, m4's output through the skeleton post-processor into
// the files it names, removed again when an error was reported.
//
// Usage: skel_run DATADIR SKELETON DEFINITIONS GRAMMAR-FILE
// M4 names the macro processor (default "m4").  Exit status 1 when an
// error was reported or m4 failed.

#include "system.hh"

#include <string>

#include "complain.hh"
#include "files.hh"
#include "progname.hh"
#include "quotearg.hh"
#include "scan-skel.hh"
#include "spawn-pipe.hh"
#include "uniqstr.hh"
#include "wait-process.hh"

int
main (int argc, char *argv[])
{
  set_program_name ("quarn");
  if (argc != 5)
    {
      fprintf (stderr, "usage: skel_run DATADIR SKELETON DEFINITIONS"
                       " GRAMMAR-FILE\n");
      return 2;
    }
  set_custom_quoting (&quote_quoting_options, "'", "'");
  uniqstrs_new ();
  complain_init ();
  grammar_file = current_file = uniqstr_new (argv[4]);

  std::string datadir = argv[1];
  std::string library = datadir + "/m4lode/m4lode.m4";
  std::string driver = datadir + "/quarn.m4";
  // As quarn does: a skeleton name holding a "/" is a path of its own.
  std::string skeleton = strchr (argv[2], '/') ? argv[2]
                                               : datadir + "/" + argv[2];
  char const *m4 = getenv ("M4") ? getenv ("M4") : "m4";
  char const *m4_argv[] = {m4,
                           "--zel",
                           "-I",
                           datadir.c_str (),
                           library.c_str (),
                           "-",
                           driver.c_str (),
                           skeleton.c_str (),
                           nullptr};

  int fd[1];
  pid_t pid = create_pipe_in ("m4", m4, m4_argv, argv[3], false, true, true,
                              fd);
  FILE *in = fdopen (fd[0], "r");
  scan_skel (in);
  fclose (in);
  int status = wait_subprocess (pid, "m4", false, false, true, true, nullptr);
  bool failed = status != 0 || complaint_status != status_none;
  output_files_finish (failed);
  skel_scanner_free ();
  output_file_names_free ();
  uniqstrs_free ();
  return failed;
}
