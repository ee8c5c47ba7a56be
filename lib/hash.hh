// Chained hash table of untyped entries with a fixed, observable
// traversal order (buckets in index order; within a bucket the first
// arrival, then the others newest first).
#ifndef QUARN_HASH_HH
#define QUARN_HASH_HH

#include <cstddef>
#include <cstdio>

struct hash_tuning
{
  float shrink_threshold;
  float shrink_factor;
  float growth_threshold;
  float growth_factor;
  bool is_n_buckets;
};
typedef hash_tuning Hash_tuning;

struct hash_table;
typedef hash_table Hash_table;

typedef size_t (*Hash_hasher) (void const *entry, size_t n_buckets);
typedef bool (*Hash_comparator) (void const *a, void const *b);
typedef void (*Hash_data_freer) (void *entry);
typedef bool (*Hash_processor) (void *entry, void *data);

Hash_table *hash_initialize (size_t candidate, Hash_tuning const *tuning,
                             Hash_hasher hasher, Hash_comparator comparator,
                             Hash_data_freer data_freer);
void hash_free (Hash_table *table);
void hash_clear (Hash_table *table);

// The stored entry equal to ENTRY, else ENTRY after inserting it; null on
// memory exhaustion.
void *hash_insert (Hash_table *table, void const *entry);
// 0 when an equal entry is stored (*MATCHED gets it), 1 when inserted,
// -1 on memory exhaustion.
int hash_insert_if_absent (Hash_table *table, void const *entry,
                           void const **matched);
int hash_insert0 (Hash_table *table, void const *entry, void const **matched);
void *hash_lookup (Hash_table const *table, void const *entry);
void *hash_delete (Hash_table *table, void const *entry);

size_t hash_do_for_each (Hash_table const *table, Hash_processor processor,
                         void *processor_data);
size_t hash_get_entries (Hash_table const *table, void **buffer,
                         size_t buffer_size);
void *hash_get_first (Hash_table const *table);
void *hash_get_next (Hash_table const *table, void const *entry);

size_t hash_get_n_entries (Hash_table const *table);
size_t hash_get_n_buckets (Hash_table const *table);
size_t hash_get_n_buckets_used (Hash_table const *table);
size_t hash_get_max_bucket_length (Hash_table const *table);
bool hash_table_ok (Hash_table const *table);
void hash_print_statistics (Hash_table const *table, FILE *stream);

bool hash_rehash (Hash_table *table, size_t candidate);
void hash_reset_tuning (Hash_tuning *tuning);

// h = (h * 31 + byte) mod N_BUCKETS at every byte.
size_t hash_string (char const *string, size_t n_buckets);

#endif
