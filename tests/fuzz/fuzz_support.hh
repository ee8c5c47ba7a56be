// What the fuzz targets share: the fatal failures of a run come back to
// the target as an exception instead of ending the process, the run's
// writes are confined to the current directory, each process has a
// scratch directory of its own, and the option bits at the start of an
// input.
#ifndef QUARN_TESTS_FUZZ_SUPPORT_HH
#define QUARN_TESTS_FUZZ_SUPPORT_HH

#include <cstddef>
#include <cstdint>
#include <string>

// The entry points of a target, as libFuzzer calls them: once at the
// start, then once per input; both answer 0.
extern "C" int LLVMFuzzerInitialize (int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput (uint8_t const *data, size_t size);

namespace fuzz
{
// Thrown in place of the exit of a fatal failure; only the targets catch
// it.
struct fatal_exit
{
  int status;
};

// Once per process, from LLVMFuzzerInitialize: the exit hook, the
// sandbox (writes only beneath the current directory and the directories
// named in ARGV, where libFuzzer keeps its corpus and artifacts), and the
// scratch directory.
void init (int argc, char **argv);

// "fuzz-PID" in the current directory, made by init and removed at exit.
std::string const &scratch ();

// Write the SIZE bytes at DATA as the file NAME.
void write_file (std::string const &name, uint8_t const *data, size_t size);

// The option bits at the start of an input: the first BYTES bytes (as far
// as there are any) as a little-endian number; DATA and SIZE are moved
// past them.
unsigned take_bits (uint8_t const *&data, size_t &size, size_t bytes);
}

#endif
