// A main for the fuzz targets where libFuzzer is not linked in (gcc, or
// clang without fuzzing): each file named on the command line, and each
// file in each directory named there, is run once through the target, in
// name order.  Options (arguments starting with "-") are libFuzzer's and
// ignored, so that both builds take the same command line.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.hh"

namespace
{
// The contents of the file NAME.
std::vector<uint8_t>
slurp (std::string const &name)
{
  std::vector<uint8_t> res;
  FILE *in = fopen (name.c_str (), "rb");
  if (!in)
    {
      perror (name.c_str ());
      exit (1);
    }
  uint8_t buf[4096];
  for (size_t n; (n = fread (buf, 1, sizeof buf, in));)
    res.insert (res.end (), buf, buf + n);
  fclose (in);
  return res;
}

// NAME itself, or the regular files in it when it is a directory.
std::vector<std::string>
inputs (std::string const &name)
{
  struct stat st;
  if (stat (name.c_str (), &st) != 0 || !S_ISDIR (st.st_mode))
    return {name};
  std::vector<std::string> res;
  if (DIR *dir = opendir (name.c_str ()))
    {
      while (dirent *e = readdir (dir))
        {
          std::string path = name + "/" + e->d_name;
          if (stat (path.c_str (), &st) == 0 && S_ISREG (st.st_mode))
            res.push_back (path);
        }
      closedir (dir);
    }
  std::sort (res.begin (), res.end ());
  return res;
}
}

int
main (int argc, char **argv)
{
  LLVMFuzzerInitialize (&argc, &argv);
  size_t runs = 0;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-')
      for (std::string const &input : inputs (argv[i]))
        {
          std::vector<uint8_t> data = slurp (input);
          fprintf (stderr, "Running: %s\n", input.c_str ());
          LLVMFuzzerTestOneInput (data.data (), data.size ());
          ++runs;
        }
  fprintf (stderr, "Executed %zu inputs\n", runs);
  return 0;
}
