// The entry point: start-up and the fixed sequence of phases.
#include "system.hh"

#include "progname.hh"

int
main (int argc, char *argv[])
{
  (void) argc;
  set_program_name (argv[0]);
  return 0;
}
