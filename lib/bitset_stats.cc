// The counting wrapper: forwards every operation to its inner set and counts
// allocations, releases, list calls and bit accesses per representation;
// the report and the statistics file.
#include "bitset_stats.hh"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

#include "bitset.hh"

// Wraps a real set in a counting one: an operation called on the wrapper lands in the wrapper's
// table, which updates counters where it keeps them and then passes the inner set to the ordinary
// dispatching call. The counters live in one static block reached through a pointer that stays
// null until statistics are first enabled, so enabling must come before the first wrapper is made.
// That block is also what the reports print and what the statistics file stores byte for byte. For
// totals across runs, the file is read before the run's counting starts and written after it.
#define _(Msgid) gettext (Msgid)

bool bitset_stats_enabled = false;
bitset_stats_info_struct bitset_stats_info_data;
// Null doubles as the mark for "never enabled": reporting, reading and writing then return at
// once. The counting slots use it unchecked, since a wrapper can exist only after it was set.
bitset_stats_info_struct *bitset_stats_info = nullptr;

// One representation takes 9 counters plus 10, 16 and 20 bins, 55 words in all; with the run count
// in front, 1 + 4 * 55 = 221. A new counter or representation changes the file's layout and stops
// the build here.
static_assert (sizeof (bitset_stats_info_struct) == 221 * 4,
               "the statistics file is 221 words");

namespace
{

constexpr char const *default_file_name = "bitset.dat";

// BSET must be a wrapper, because the member read here belongs to the wrapper's own layout.
bitset
inner (bitset bset)
{
  return bset->s.bset;
}

// The counts of the representation of BSET's inner set.
bitset_type_info_struct &
info (bitset bset)
{
  // The index is the type stored in the inner set's table, not the wrapper's, which is
  // BITSET_STATS. The inner set must therefore still be alive.
  return bitset_stats_info->types[inner (bset)->b.vtable->type];
}

// Abort unless every operand is a wrapper.
void
check (bitset dst, bitset src)
{
  // The operand whose table was used for dispatch is known to be a wrapper, so an equal table
  // proves the other is one too. Without this, inner would read a plain set's storage as a
  // pointer.
  if (src->b.vtable != dst->b.vtable)
    abort ();
}

// Number of binary digits of N, at most CAP.
unsigned
digits (bitset_bindex n, unsigned cap)
{
  unsigned d = 0;
  for (; n; n >>= 1)
    d++;
  // 0 gives 0, 1 gives 1 and 5 gives 3. The cap makes the last bin collect everything larger: with
  // a cap of 9, both 256 and 5000 land in bin 9.
  return d < cap ? d : cap;
}

// Repeats the window test of the inline bitset_set on the inner set, because the wrapper's own
// window is empty. This is how hits and misses can be told apart.
void
bitset_stats_set (bitset dst, bitset_bindex bitno)
{
  bitset s = inner (dst);
  // The subtraction relies on unsigned wrapping, so one comparison rejects words on both sides of
  // the window. With cindex 2 and csize 3, words 2 to 4 give offsets 0 to 2, while word 1 wraps to
  // a huge offset and goes to the table.
  bitset_windex offset = bitno / BITSET_WORD_BITS - s->b.cindex;
  info (dst).sets++;
  if (offset < s->b.csize)
    {
      s->b.cdata[offset] |= bitset_bit (bitno);
      info (dst).cache_sets++;
    }
  else
    s->b.vtable->set (s, bitno);
}

void
bitset_stats_reset (bitset dst, bitset_bindex bitno)
{
  bitset s = inner (dst);
  bitset_windex offset = bitno / BITSET_WORD_BITS - s->b.cindex;
  info (dst).resets++;
  if (offset < s->b.csize)
    {
      s->b.cdata[offset] &= ~bitset_bit (bitno);
      info (dst).cache_resets++;
    }
  else
    s->b.vtable->reset (s, bitno);
}

// The total is raised for every test and the cached count only on a window hit, so the difference
// is the number of calls that went through the inner table.
bool
bitset_stats_test (bitset src, bitset_bindex bitno)
{
  bitset s = inner (src);
  bitset_windex offset = bitno / BITSET_WORD_BITS - s->b.cindex;
  info (src).tests++;
  if (offset < s->b.csize)
    {
      info (src).cache_tests++;
      return (s->b.cdata[offset] >> (bitno % BITSET_WORD_BITS)) & 1;
    }
  return s->b.vtable->test (s, bitno);
}

// Toggles go straight through and appear in no counter.
bool
bitset_stats_toggle (bitset src, bitset_bindex bitno)
{
  return bitset_toggle (inner (src), bitno);
}

bitset_bindex
bitset_stats_resize (bitset src, bitset_bindex size)
{
  return bitset_resize (inner (src), size);
}

bitset_bindex
bitset_stats_size (bitset src)
{
  return bitset_size (inner (src));
}

bitset_bindex
bitset_stats_count (bitset src)
{
  return bitset_count (inner (src));
}

bool
bitset_stats_empty_p (bitset dst)
{
  return bitset_empty_p (inner (dst));
}

void
bitset_stats_ones (bitset dst)
{
  bitset_ones (inner (dst));
}

void
bitset_stats_zero (bitset dst)
{
  bitset_zero (inner (dst));
}

void
bitset_stats_copy (bitset dst, bitset src)
{
  // Dispatch went through SRC's table, so DST is the operand still to be verified before it is
  // unwrapped.
  check (dst, src);
  bitset_copy (inner (dst), inner (src));
}

bool
bitset_stats_disjoint_p (bitset dst, bitset src)
{
  check (dst, src);
  return bitset_disjoint_p (inner (dst), inner (src));
}

bool
bitset_stats_equal_p (bitset dst, bitset src)
{
  check (dst, src);
  return bitset_equal_p (inner (dst), inner (src));
}

void
bitset_stats_not (bitset dst, bitset src)
{
  check (dst, src);
  bitset_not (inner (dst), inner (src));
}

bool
bitset_stats_subset_p (bitset dst, bitset src)
{
  check (dst, src);
  return bitset_subset_p (inner (dst), inner (src));
}

// Forward a three-set slot: F is the dispatching call of the slot.
template <typename R>
R
forward3 (R (*f) (bitset, bitset, bitset), bitset dst, bitset src1,
          bitset src2)
{
  // Dispatch used SRC1, so this first check establishes DST as a wrapper, and the next one can
  // compare SRC2 against it.
  check (dst, src1);
  check (dst, src2);
  // R is deduced from F, so the same body serves the void slots and the bool ones; returning a
  // void expression is valid here.
  return f (inner (dst), inner (src1), inner (src2));
}

template <typename R>
R
forward4 (R (*f) (bitset, bitset, bitset, bitset), bitset dst, bitset src1,
          bitset src2, bitset src3)
{
  check (dst, src1);
  check (dst, src2);
  check (dst, src3);
  return f (inner (dst), inner (src1), inner (src2), inner (src3));
}

void
bitset_stats_and (bitset dst, bitset src1, bitset src2)
{
  forward3 (bitset_and, dst, src1, src2);
}

bool
bitset_stats_and_cmp (bitset dst, bitset src1, bitset src2)
{
  return forward3 (bitset_and_cmp, dst, src1, src2);
}

void
bitset_stats_andn (bitset dst, bitset src1, bitset src2)
{
  forward3 (bitset_andn, dst, src1, src2);
}

bool
bitset_stats_andn_cmp (bitset dst, bitset src1, bitset src2)
{
  return forward3 (bitset_andn_cmp, dst, src1, src2);
}

void
bitset_stats_or (bitset dst, bitset src1, bitset src2)
{
  forward3 (bitset_or, dst, src1, src2);
}

bool
bitset_stats_or_cmp (bitset dst, bitset src1, bitset src2)
{
  return forward3 (bitset_or_cmp, dst, src1, src2);
}

void
bitset_stats_xor (bitset dst, bitset src1, bitset src2)
{
  forward3 (bitset_xor, dst, src1, src2);
}

bool
bitset_stats_xor_cmp (bitset dst, bitset src1, bitset src2)
{
  return forward3 (bitset_xor_cmp, dst, src1, src2);
}

void
bitset_stats_and_or (bitset dst, bitset src1, bitset src2, bitset src3)
{
  forward4 (bitset_and_or, dst, src1, src2, src3);
}

bool
bitset_stats_and_or_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return forward4 (bitset_and_or_cmp, dst, src1, src2, src3);
}

void
bitset_stats_andn_or (bitset dst, bitset src1, bitset src2, bitset src3)
{
  forward4 (bitset_andn_or, dst, src1, src2, src3);
}

bool
bitset_stats_andn_or_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return forward4 (bitset_andn_or_cmp, dst, src1, src2, src3);
}

void
bitset_stats_or_and (bitset dst, bitset src1, bitset src2, bitset src3)
{
  forward4 (bitset_or_and, dst, src1, src2, src3);
}

bool
bitset_stats_or_and_cmp (bitset dst, bitset src1, bitset src2, bitset src3)
{
  return forward4 (bitset_or_and_cmp, dst, src1, src2, src3);
}

// Forward, then file the call in the histograms of indices returned, of
// the set's size and of the share of the set returned.
bitset_bindex
bitset_stats_list (bitset bset, bitset_bindex *list, bitset_bindex num,
                   bitset_bindex *next)
{
  bitset s = inner (bset);
  // The inner call advances *NEXT itself, so the caller's cursor is already right and the counting
  // below must not touch it.
  bitset_bindex count = bitset_list (s, list, num, next);
  bitset_bindex size = bitset_size (s);
  bitset_type_info_struct &counts = info (bset);
  counts.lists++;
  counts.list_counts[digits (count, 9)]++;
  counts.list_sizes[digits (size, 15)]++;
  // The share is the indices returned against the set's size in bits, in twentieths: 3 indices
  // from a set of size 40 give 60 / 40 = 1, the 5-10% bin. An empty size is filed in bin 0 to
  // avoid dividing by zero.
  uint32_t density = size ? (uint32_t) (count * 20) / size : 0;
  // A completely full set returned in one call gives exactly 20, one past the last bin, so it is
  // filed in bin 19.
  counts.list_density[density < 19 ? density : 19]++;
  return count;
}

// Only forward lists are counted; a reverse walk leaves the histograms alone.
bitset_bindex
bitset_stats_list_reverse (bitset bset, bitset_bindex *list,
                           bitset_bindex num, bitset_bindex *next)
{
  return bitset_list_reverse (inner (bset), list, num, next);
}

void
bitset_stats_free (bitset bset)
{
  // Counted before the release, since finding the right counters reads the inner set's table.
  info (bset).frees++;
  bitset_free (inner (bset));
}

// The entries are positional and must follow the member order of bitset_vtable; note that toggle
// stands before test. The last entry is the type tag.
constexpr bitset_vtable bitset_stats_vtable = {
  bitset_stats_set, bitset_stats_reset, bitset_stats_toggle,
  bitset_stats_test, bitset_stats_resize, bitset_stats_size,
  bitset_stats_count, bitset_stats_empty_p, bitset_stats_ones,
  bitset_stats_zero, bitset_stats_copy, bitset_stats_disjoint_p,
  bitset_stats_equal_p, bitset_stats_not, bitset_stats_subset_p,
  bitset_stats_and, bitset_stats_and_cmp, bitset_stats_andn,
  bitset_stats_andn_cmp, bitset_stats_or, bitset_stats_or_cmp,
  bitset_stats_xor, bitset_stats_xor_cmp, bitset_stats_and_or,
  bitset_stats_and_or_cmp, bitset_stats_andn_or, bitset_stats_andn_or_cmp,
  bitset_stats_or_and, bitset_stats_or_and_cmp, bitset_stats_list,
  bitset_stats_list_reverse, bitset_stats_free, BITSET_STATS,
};

double
percent (uint32_t part, uint32_t whole)
{
  return whole ? 100.0 * part / whole : 0.0;
}

uint32_t
sum (unsigned n_bins, uint32_t const *bins)
{
  uint32_t total = 0;
  for (unsigned i = 0; i < n_bins; i++)
    total += bins[i];
  return total;
}

// Decimal digits of the largest bound of bin I, as the layout counts them.
int
bin_digits (unsigned i)
{
  // Approximates the digits of 2^I - 1 through log10(2): bin 3 gives 1.90 and so 1 digit for 7,
  // bin 4 gives 2.20 and so 2 digits for 15.
  return (int) floor (0.30103 * i + 0.9999);
}

// Bins 0 and 1, then the ranges 2^(i-1) to 2^i - 1, aligned on the dash.
void
bitset_log_histogram_print (FILE *file, char const *name, char const *msg,
                            unsigned n_bins, uint32_t const *bins)
{
  uint32_t total = sum (n_bins, bins);
  // An unused histogram prints nothing, not even its heading, and the divisions below never see a
  // zero total.
  if (!total)
    return;
  // Trailing empty bins are dropped, but the first three rows stay, so the table reaches at least
  // the range 2-3.
  while (n_bins > 3 && !bins[n_bins - 1])
    n_bins--;
  // Wide enough for two numbers of the largest bin and the dash: with 10 bins, "256-511" takes 2 *
  // 3 + 1 = 7 columns. The row 8-15 then pads its lower bound to 7 - 3 = 4.
  int max_width = 2 * bin_digits (n_bins - 1) + 1;
  fprintf (file, "%s %s", name, msg);
  for (unsigned i = 0; i < 2 && i < n_bins; i++)
    fprintf (file, "%*d\t%8u (%5.1f%%)\n", max_width, (int) i,
             (unsigned) bins[i], 100.0 * bins[i] / total);
  for (unsigned i = 2; i < n_bins; i++)
    fprintf (file, "%*lu-%lu\t%8u (%5.1f%%)\n",
             max_width - (bin_digits (i) + 1), 1UL << (i - 1),
             (1UL << i) - 1, (unsigned) bins[i], 100.0 * bins[i] / total);
}

void
bitset_percent_histogram_print (FILE *file, char const *name,
                                char const *msg, unsigned n_bins,
                                uint32_t const *bins)
{
  uint32_t total = sum (n_bins, bins);
  if (!total)
    return;
  fprintf (file, "%s %s", name, msg);
  // Unlike the log histogram, all bins are printed, including empty ones. With 20 bins, bin 1 is
  // labelled 5-10%.
  for (unsigned i = 0; i < n_bins; i++)
    fprintf (file, "%.0f-%.0f%%\t%8u (%5.1f%%)\n", i * 100.0 / n_bins,
             (i + 1) * 100.0 / n_bins, (unsigned) bins[i],
             100.0 * bins[i] / total);
}

void
bitset_stats_print_1 (FILE *file, char const *name,
                      bitset_type_info_struct const *stats)
{
  fprintf (file, "%s:\n", name);
  fprintf (file, _("%u bitset_allocs, %u freed (%.2f%%).\n"),
           stats->allocs, stats->frees, percent (stats->frees, stats->allocs));
  fprintf (file, _("%u bitset_sets, %u cached (%.2f%%)\n"), stats->sets,
           stats->cache_sets, percent (stats->cache_sets, stats->sets));
  fprintf (file, _("%u bitset_resets, %u cached (%.2f%%)\n"), stats->resets,
           stats->cache_resets, percent (stats->cache_resets, stats->resets));
  fprintf (file, _("%u bitset_tests, %u cached (%.2f%%)\n"), stats->tests,
           stats->cache_tests, percent (stats->cache_tests, stats->tests));
  fprintf (file, _("%u bitset_lists\n"), stats->lists);
  bitset_log_histogram_print (file, name, _("count log histogram\n"), 10,
                              stats->list_counts);
  bitset_log_histogram_print (file, name, _("size log histogram\n"), 16,
                              stats->list_sizes);
  bitset_percent_histogram_print (file, name, _("density histogram\n"), 20,
                                  stats->list_density);
}

void
bitset_stats_print (FILE *file, bool)
{
  if (!bitset_stats_info)
    return;
  fprintf (file, _("Bitset statistics:\n\n"));
  // The run count is shown only when the figures cover more than one run, which happens after
  // earlier counts were read in.
  if (bitset_stats_info->runs > 1)
    fprintf (file, _("Accumulated runs = %u\n"), bitset_stats_info->runs);
  for (int i = 0; i < BITSET_TYPE_NUM; i++)
    bitset_stats_print_1 (file, bitset_type_names[i],
                          &bitset_stats_info->types[i]);
}

} // namespace

void
bitset_stats_enable ()
{
  // The pointer is set once and survives disabling, so wrappers made earlier can keep counting and
  // the report still works.
  if (!bitset_stats_info)
    bitset_stats_info = &bitset_stats_info_data;
  bitset_stats_enabled = true;
}

void
bitset_stats_disable ()
{
  // Affects only sets made from now on; existing wrappers keep their table and go on counting.
  bitset_stats_enabled = false;
}

void
bitset_stats_reset ()
{
  bitset_stats_disable ();
  memset (&bitset_stats_info_data, 0, sizeof bitset_stats_info_data);
}

size_t
bitset_stats_bytes ()
{
  // Covers the wrapper record alone, as the inner set is allocated separately.
  return sizeof (bitset_stats_struct);
}

bitset
bitset_stats_init (bitset bset, bitset_bindex n_bits, bitset_type type)
{
  bset->b.vtable = &bitset_stats_vtable;
  bset->b.cindex = 0;
  // An empty window makes the inline bit accessors miss every time and call the wrapper's table.
  // With any other size they would bypass the counting.
  bset->b.csize = 0;
  bset->b.cdata = nullptr;
  bset->b.n_bits = n_bits;
  bset->s.bset = bitset_alloc_unwrapped (n_bits, type);
  // TYPE indexes the counters directly, so it must be one of the real representations and not
  // BITSET_STATS.
  bitset_stats_info->types[type].allocs++;
  return bset;
}

bitset_type
bitset_stats_type_get (bitset bset)
{
  // Callers asking for the type get the representation underneath, so wrapping does not show in
  // the answer.
  return bitset_type_get (inner (bset));
}

void
bitset_stats_dump (FILE *file)
{
  bitset_stats_print (file, false);
}

void
debug_bitset_stats ()
{
  bitset_stats_print (stderr, true);
}

void
bitset_stats_read (char const *file_name)
{
  if (!bitset_stats_info)
    return;
  if (!file_name)
    file_name = default_file_name;
  // A file that cannot be opened is passed over silently, which lets a first run start without
  // one.
  if (FILE *file = fopen (file_name, "rb"))
    {
      // The stored image overwrites the counts in memory instead of being added to them; totals
      // grow because later operations count on top of it. Anything counted before this call is
      // lost when the read succeeds.
      if (fread (&bitset_stats_info_data, sizeof bitset_stats_info_data, 1,
                 file) != 1)
        {
          if (ferror (file))
            perror (_("cannot read stats file"));
          else
            fprintf (stderr, _("bad stats file size\n"));
        }
      if (fclose (file) != 0)
        perror (_("cannot read stats file"));
    }
  // The current run is counted whether or not a file was read, so a first run becomes run 1.
  bitset_stats_info_data.runs++;
}

void
bitset_stats_write (char const *file_name)
{
  if (!bitset_stats_info)
    return;
  if (!file_name)
    file_name = default_file_name;
  FILE *file = fopen (file_name, "wb");
  if (!file)
    {
      perror (_("cannot open stats file for writing"));
      return;
    }
  bool written = fwrite (&bitset_stats_info_data,
                         sizeof bitset_stats_info_data, 1, file) == 1;
  // Closing comes first in the condition so that the file is closed even after a failed write. It
  // also catches errors that surface only when buffered data is flushed.
  if (fclose (file) != 0 || !written)
    perror (_("cannot write stats file"));
}
