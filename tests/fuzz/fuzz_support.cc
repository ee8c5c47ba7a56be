// The fuzz targets' shared support: exit hook, sandbox, scratch directory.
#include "fuzz_support.hh"

#include <fcntl.h>
#include <ftw.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "progname.hh"
#include "quotearg.hh"

// Kernels from 6.2 on know it; older headers lack the name.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace fuzz
{
namespace
{
std::string scratch_dir;

[[noreturn]] void
throw_fatal_exit (int status)
{
  throw fatal_exit{status};
}

int
remove_entry (char const *path, struct stat const *, int, struct FTW *)
{
  return remove (path);
}

void
remove_scratch ()
{
  nftw (scratch_dir.c_str (), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

// Allow RIGHTS beneath PATH in the ruleset RULESET; false when PATH cannot
// be opened.
bool
allow (int ruleset, char const *path, uint64_t rights)
{
  int fd = open (path, O_PATH | O_CLOEXEC);
  if (fd < 0)
    return false;
  landlock_path_beneath_attr rule = {};
  rule.allowed_access = rights;
  rule.parent_fd = fd;
  long res = syscall (SYS_landlock_add_rule, ruleset,
                      LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
  close (fd);
  return res == 0;
}

// Confine what this process may write, create, remove or rename to the
// directories DIRS (and "/dev/null"); reading and running programs stay
// free.  The names of the files that a run writes come from its input:
// an input may ask for any path at all.  False when the kernel offers no
// Landlock.
bool
sandbox (std::vector<std::string> const &dirs)
{
  long abi = syscall (SYS_landlock_create_ruleset, nullptr, 0,
                      LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1)
    return false;
  uint64_t file_rights = LANDLOCK_ACCESS_FS_WRITE_FILE;
  uint64_t dir_rights
    = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR
      | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR
      | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG
      | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO
      | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
  if (abi >= 2)
    dir_rights |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3)
    {
      dir_rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
      file_rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    }
  landlock_ruleset_attr attr = {};
  attr.handled_access_fs = dir_rights;
  int ruleset = static_cast<int> (
    syscall (SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
  if (ruleset < 0)
    return false;
  bool ok = allow (ruleset, "/dev/null", file_rights);
  for (std::string const &dir : dirs)
    ok = allow (ruleset, dir.c_str (), dir_rights) && ok;
  ok = ok && prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
       && syscall (SYS_landlock_restrict_self, ruleset, 0) == 0;
  close (ruleset);
  return ok;
}

bool
is_directory (char const *path)
{
  struct stat st;
  return stat (path, &st) == 0 && S_ISDIR (st.st_mode);
}
}

void
init (int argc, char **argv)
{
  set_program_name ("quarn");
  set_custom_quoting (&quote_quoting_options, "'", "'");
  program_exit_hook = throw_fatal_exit;

  // Where libFuzzer writes: the current directory (logs, the scratch
  // directory), the corpus directories and the artifacts' directory.
  // Given no directory (and under -runs=0) it only replays inputs.
  std::vector<std::string> dirs{"."};
  bool replay = true;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-' && is_directory (argv[i]))
      {
        dirs.push_back (argv[i]);
        replay = false;
      }
    else if (strncmp (argv[i], "-artifact_prefix=", 17) == 0)
      {
        std::string prefix = argv[i] + 17;
        size_t slash = prefix.rfind ('/');
        if (slash != std::string::npos)
          dirs.push_back (prefix.substr (0, slash + 1));
      }
  for (int i = 1; i < argc; ++i)
    if (strcmp (argv[i], "-runs=0") == 0)
      replay = true;
  if (!sandbox (dirs))
    {
      fprintf (stderr, "%s: no Landlock sandbox: the run's writes are not"
                       " confined to the current directory\n", argv[0]);
      if (!replay && !getenv ("QUARN_FUZZ_UNSANDBOXED"))
        {
          fprintf (stderr, "%s: refusing to fuzz without it (set"
                           " QUARN_FUZZ_UNSANDBOXED to do so anyway)\n",
                   argv[0]);
          exit (1);
        }
    }

  scratch_dir = "fuzz-" + std::to_string (getpid ());
  if (mkdir (scratch_dir.c_str (), 0777) != 0 && errno != EEXIST)
    {
      perror (scratch_dir.c_str ());
      exit (1);
    }
  atexit (remove_scratch);
}

std::string const &
scratch ()
{
  return scratch_dir;
}

void
write_file (std::string const &name, uint8_t const *data, size_t size)
{
  FILE *out = fopen (name.c_str (), "w");
  if (!out || (size && fwrite (data, 1, size, out) != size)
      || fclose (out) != 0)
    {
      perror (name.c_str ());
      abort ();
    }
}

unsigned
take_bits (uint8_t const *&data, size_t &size, size_t bytes)
{
  unsigned res = 0;
  for (size_t i = 0; i < bytes && size; ++i, ++data, --size)
    res |= unsigned (*data) << (8 * i);
  return res;
}
}
