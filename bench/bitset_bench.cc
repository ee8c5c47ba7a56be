// Times the two set workloads of the analysis: the closure of a large bit
// matrix and many unions of wide sets.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bitset.hh"
#include "bitsetv.hh"

namespace
{

// Uses the monotonic clock, so setting the system time does not disturb a measurement. The
// nanosecond difference may be negative and the sum is still right: from 1.9 s to 2.1 s it is 1 +
// (-0.8) = 0.2.
double
seconds_since (timespec const &start)
{
  timespec now;
  clock_gettime (CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
}

timespec
now ()
{
  timespec t;
  clock_gettime (CLOCK_MONOTONIC, &t);
  return t;
}

// A relation over N nodes with DEGREE pseudo-random successors per node.
bitsetv
random_relation (bitset_bindex n, unsigned degree, unsigned seed)
{
  bitsetv m = bitsetv_create (n, n, BITSET_ATTR_FIXED);
  srand (seed);
  // The same successor can be drawn twice, so a row holds at most DEGREE bits, not exactly that
  // many.
  for (bitset_bindex i = 0; i < n; i++)
    for (unsigned d = 0; d < degree; d++)
      bitset_set (m[i], (bitset_bindex) rand () % n);
  return m;
}

void
bench_closure (bool reflexive, unsigned degree)
{
  constexpr bitset_bindex n = 4000;
  bitsetv m = random_relation (n, degree, 1);
  // The clock starts after the matrix is built, so only the closure is timed.
  timespec start = now ();
  if (reflexive)
    bitsetv_reflexive_transitive_closure (m);
  else
    bitsetv_transitive_closure (m);
  double t = seconds_since (start);
  printf ("%s closure, %u x %u, %u successors per row: %.3f s"
          " (row 0 reaches %lu)\n",
          reflexive ? "reflexive-transitive" : "transitive", (unsigned) n,
          (unsigned) n, degree, t, (unsigned long) bitset_count (m[0]));
  bitsetv_free (m);
}

void
bench_unions ()
{
  constexpr bitset_bindex n_bits = 8192;
  constexpr unsigned pairs = 1000000;
  constexpr unsigned pool = 64;
  bitset sets[pool];
  srand (2);
  for (unsigned i = 0; i < pool; i++)
    {
      sets[i] = bitset_create (n_bits, BITSET_ATTR_FIXED);
      for (unsigned k = 0; k < 200; k++)
        bitset_set (sets[i], (bitset_bindex) rand () % n_bits);
    }
  bitset dst = bitset_create (n_bits, BITSET_ATTR_FIXED);
  timespec start = now ();
  unsigned changed = 0;
  for (unsigned p = 0; p < pairs; p++)
    {
      // The partner index differs from the first one for every P, since 6 * p + 3 is odd and so no
      // multiple of 64: p = 1 joins sets 1 and 10.
      bitset_or (dst, sets[p % pool], sets[(p * 7 + 3) % pool]);
      // The union goes back into its first operand, so the sets grow during the run. Once they
      // stop growing, or_cmp finds no difference and stores nothing, which makes CHANGED count
      // only the calls that added bits.
      changed += bitset_or_cmp (sets[p % pool], sets[p % pool], dst);
    }
  double t = seconds_since (start);
  printf ("%u unions of %u-bit sets (and as many or_cmp): %.3f s"
          " (%u changed)\n",
          pairs, (unsigned) n_bits, t, changed);
  for (unsigned i = 0; i < pool; i++)
    bitset_free (sets[i]);
  bitset_free (dst);
}

} // namespace

int
main ()
{
  bench_closure (false, 2);
  bench_closure (true, 2);
  bench_closure (false, 1);
  bench_unions ();
  return 0;
}
