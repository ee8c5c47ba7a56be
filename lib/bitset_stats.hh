// Usage statistics: once enabled, every new set is a counting wrapper around
// a set of the chosen representation; the counts are reported at the end.
#ifndef QUARN_BITSET_STATS_HH
#define QUARN_BITSET_STATS_HH

#include <cstdio>

#include "bitset-base.hh"

// The counts of one representation.
struct bitset_type_info_struct
{
  uint32_t allocs;
  uint32_t frees;
  uint32_t lists;
  uint32_t sets;
  uint32_t cache_sets;
  uint32_t resets;
  uint32_t cache_resets;
  uint32_t tests;
  uint32_t cache_tests;
  uint32_t list_counts[10];   // by binary digits of the indices returned
  uint32_t list_sizes[16];    // by binary digits of the set's size
  uint32_t list_density[20];  // by twentieths of the set filled
};

// The counts of the process; also the byte image of the statistics file.
struct bitset_stats_info_struct
{
  uint32_t runs;
  bitset_type_info_struct types[BITSET_TYPE_NUM];
};

// When true, bitset_bytes and bitset_init make every new set a wrapper.
extern bool bitset_stats_enabled;
extern bitset_stats_info_struct bitset_stats_info_data;
// The counts in use; null until the statistics are first enabled.
extern bitset_stats_info_struct *bitset_stats_info;

void bitset_stats_enable ();
void bitset_stats_disable ();
// Restores the state before a run: counting off, every count zero.
void bitset_stats_reset ();

size_t bitset_stats_bytes ();
// Make BSET a wrapper around a new empty set of TYPE and N_BITS bits.
bitset bitset_stats_init (bitset bset, bitset_bindex n_bits,
                          bitset_type type);
bitset_type bitset_stats_type_get (bitset bset);

// The "Bitset statistics:" report.
void bitset_stats_dump (FILE *file);
void debug_bitset_stats ();

// Accumulate the counts from, and save them to, a statistics file (null:
// "bitset.dat").
void bitset_stats_read (char const *file_name);
void bitset_stats_write (char const *file_name);

#endif
