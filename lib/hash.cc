// Chained hash table: bucket heads inline in one zeroed block, overflow
// nodes recycled through a free list, rehash undone when memory runs out.
#include "hash.hh"

#include <cstdint>
#include <cstdlib>

namespace
{
// Serves both as an inline bucket head and as a heap-allocated overflow node. In a head, null data
// marks an empty bucket, and next is then null too; scans depend on this, as they skip a bucket on
// its head alone.
struct hash_entry
{
  void *data;
  hash_entry *next;
};
}

struct hash_table
{
  hash_entry *bucket;
  hash_entry const *bucket_limit;
  size_t n_buckets;
  // Counts non-empty heads, not entries. Growing and shrinking are decided from this number, so
  // long chains in few buckets do not make the table grow.
  size_t n_buckets_used;
  size_t n_entries;
  // Borrowed, not copied: a caller's tuning must outlive the table, and later changes to it take
  // effect. That is why growing and shrinking check it again.
  Hash_tuning const *tuning;
  Hash_hasher hasher;
  Hash_comparator comparator;
  Hash_data_freer data_freer;
  hash_entry *free_entry_list;
};

namespace
{
// With a shrink threshold of 0, under_shrink_threshold cannot be true, so a table on this tuning
// does not shrink. It grows by 1.414 once more than 0.8 of its buckets are used.
Hash_tuning const default_tuning = {0.0f, 1.0f, 0.8f, 1.414f, false};

// Limits on computed sizes: a candidate quotient of 2^32 or more and a
// bucket count of 2^30 or more are refused.
float const candidate_limit = 4294967296.0f;
size_t const bucket_count_limit = size_t (1) << 30;

size_t
rotr_sz (size_t x, int n)
{
  return (x >> n) | (x << (sizeof x * 8 - n));
}

// The rotation moves the low three bits, which are zero in 8-byte aligned pointers, to the top.
// Address 0x1000 becomes 512, and 512 % 11 selects bucket 6.
size_t
raw_hasher (void const *data, size_t n)
{
  return rotr_sz (reinterpret_cast<uintptr_t> (data), 3) % n;
}

bool
raw_comparator (void const *a, void const *b)
{
  return a == b;
}

// Whether TABLE's tuning is sane; an insane one reverts to the default.
bool
check_tuning (Hash_table *table)
{
  Hash_tuning const *t = table->tuning;
  if (t == &default_tuning)
    return true;
  float const epsilon = 0.1f;
  if (epsilon < t->growth_threshold
      && t->growth_threshold < 1 - epsilon
      && 1 + epsilon < t->growth_factor
      && 0 <= t->shrink_threshold
      && t->shrink_threshold + epsilon < t->shrink_factor
      && t->shrink_factor <= 1
      && t->shrink_threshold + epsilon < t->growth_threshold)
    return true;
  // hash_initialize treats the false result as an error, while the growing and shrinking paths
  // ignore it and carry on with the default.
  table->tuning = &default_tuning;
  return false;
}

// Trial division by the odd numbers whose square is below CANDIDATE.
bool
is_prime (size_t candidate)
{
  // Needs an odd candidate of 11 or more, as next_prime passes: the factor 2 is not tried, and 3
  // would be called composite.
  size_t divisor = 3;
  size_t square = divisor * divisor;
  while (square < candidate && candidate % divisor)
    {
      divisor++;
      // Keeps square equal to divisor squared: (d + 2)^2 is d^2 + 4(d + 1), and divisor is d + 1
      // here. From 3 and 9 this leads to 5 and 25.
      square += 4 * divisor;
      divisor++;
    }
  return candidate % divisor != 0;
}

// The result is at least 11: anything below 10 becomes 10, and setting the low bit gives 11. Steps
// of 2 keep the candidate odd.
size_t
next_prime (size_t candidate)
{
  if (candidate < 10)
    candidate = 10;
  candidate |= 1;
  while (candidate != SIZE_MAX && !is_prime (candidate))
    candidate += 2;
  return candidate;
}

// The bucket count for CANDIDATE under TUNING, 0 when out of range.
size_t
compute_bucket_size (size_t candidate, Hash_tuning const *tuning)
{
  if (!tuning->is_n_buckets)
    {
      // candidate is a number of entries here, so it is divided by the share of buckets that may
      // fill: 100 entries at 0.8 give 125, which next_prime turns into 127.
      float new_candidate = candidate / tuning->growth_threshold;
      if (candidate_limit <= new_candidate)
        return 0;
      candidate = static_cast<size_t> (new_candidate);
    }
  candidate = next_prime (candidate);
  if (bucket_count_limit <= candidate)
    return 0;
  return candidate;
}

// A hasher result of n_buckets or more would point outside the array, so the program is aborted
// instead.
hash_entry *
safe_hasher (Hash_table const *table, void const *key)
{
  size_t n = table->hasher (key, table->n_buckets);
  if (!(n < table->n_buckets))
    abort ();
  return table->bucket + n;
}

hash_entry *
allocate_entry (Hash_table *table)
{
  hash_entry *p = table->free_entry_list;
  if (p)
    table->free_entry_list = p->next;
  else
    p = static_cast<hash_entry *> (malloc (sizeof *p));
  return p;
}

// The node is kept for reuse, not returned to the heap, and its next is overwritten, so loops that
// release nodes must read next first. What data pointed to is not freed.
void
free_entry (Hash_table *table, hash_entry *entry)
{
  entry->data = nullptr;
  entry->next = table->free_entry_list;
  table->free_entry_list = entry;
}

bool
matches (Hash_table const *table, void const *probe, void const *stored)
{
  return probe == stored || table->comparator (probe, stored);
}

// The stored entry equal to ENTRY, or null; *BUCKET_HEAD gets its bucket.
// With DELETE, the entry found is unlinked (its node recycled).
void *
hash_find_entry (Hash_table *table, void const *entry,
                 hash_entry **bucket_head, bool delete_it)
{
  hash_entry *bucket = safe_hasher (table, entry);
  *bucket_head = bucket;
  if (!bucket->data)
    return nullptr;

  if (matches (table, entry, bucket->data))
    {
      void *data = bucket->data;
      if (delete_it)
        {
          // The head is part of the array and cannot be unlinked, so the second entry is copied
          // over it and that entry's node is recycled instead.
          if (bucket->next)
            {
              hash_entry *next = bucket->next;
              *bucket = *next;
              free_entry (table, next);
            }
          else
            bucket->data = nullptr;
        }
      return data;
    }

  for (hash_entry *cursor = bucket; cursor->next; cursor = cursor->next)
    if (matches (table, entry, cursor->next->data))
      {
        void *data = cursor->next->data;
        if (delete_it)
          {
            hash_entry *next = cursor->next;
            cursor->next = next->next;
            free_entry (table, next);
          }
        return data;
      }
  return nullptr;
}

// Put DATA at the front of DST's bucket for it: into the empty head, or
// right after the head through NODE (when given) or a fresh node.
bool
place (Hash_table *dst, void *data, hash_entry *node)
{
  hash_entry *new_bucket = safe_hasher (dst, data);
  if (!new_bucket->data)
    {
      // The head holds the pointer directly, so a node that carried it is now spare and joins the
      // free list, ready for a later head that needs one.
      new_bucket->data = data;
      dst->n_buckets_used++;
      if (node)
        free_entry (dst, node);
      return true;
    }
  if (!node)
    {
      node = allocate_entry (dst);
      if (!node)
        return false;
      node->data = data;
    }
  // A node passed in already carries data, so just its link changes. Inserting after the head
  // keeps the first arrival in front: a, b, c added to one bucket read a, c, b.
  node->next = new_bucket->next;
  new_bucket->next = node;
  return true;
}

// Move every entry of SRC into DST, bucket by bucket: overflow nodes in
// chain order, then the head.  With SAFE only the overflow nodes move, so
// nothing is allocated.  False when a node could not be allocated.
bool
transfer_entries (Hash_table *dst, Hash_table *src, bool safe)
{
  for (hash_entry *bucket = src->bucket; bucket < src->bucket_limit; bucket++)
    if (bucket->data)
      {
        hash_entry *next;
        for (hash_entry *cursor = bucket->next; cursor; cursor = next)
          {
            // Read now, because place relinks cursor into dst or puts it on the free list.
            next = cursor->next;
            place (dst, cursor->data, cursor);
          }
        bucket->next = nullptr;
        if (safe)
          continue;
        // On failure this head keeps its data with an empty chain and later buckets are untouched,
        // so each entry sits in exactly one of the two tables and hash_rehash can bring them back.
        if (!place (dst, bucket->data, nullptr))
          return false;
        bucket->data = nullptr;
        src->n_buckets_used--;
      }
  return true;
}

// The result is in the unit hash_rehash expects: buckets, or entries when is_n_buckets is false.
// From 11 buckets the default gives 11 * 1.414 * 0.8 = 12.4, cut to 12; compute_bucket_size then
// makes 12 / 0.8 = 15 and takes the prime 17.
float
grown_candidate (Hash_table const *table, float factor)
{
  Hash_tuning const *t = table->tuning;
  return t->is_n_buckets
    ? table->n_buckets * factor
    : table->n_buckets * factor * t->growth_threshold;
}

bool
over_growth_threshold (Hash_table const *table)
{
  return table->n_buckets_used
         > table->tuning->growth_threshold * table->n_buckets;
}

bool
under_shrink_threshold (Hash_table const *table)
{
  return table->n_buckets_used
         < table->tuning->shrink_threshold * table->n_buckets;
}

// Grow TABLE, found over its growth threshold by an insertion, unless a
// tuning that reverts to the default no longer asks for it.  False when
// the growth failed.
bool
grow_if_needed (Hash_table *table)
{
  check_tuning (table);
  if (!over_growth_threshold (table))
    return true;
  float candidate = grown_candidate (table, table->tuning->growth_factor);
  if (candidate_limit <= candidate)
    return false;
  return hash_rehash (table, static_cast<size_t> (candidate));
}

void
shrink_if_needed (Hash_table *table)
{
  if (!under_shrink_threshold (table))
    return;
  check_tuning (table);
  // Tested again because check_tuning may have gone back to the default, whose threshold of 0 asks
  // for no shrinking.
  if (!under_shrink_threshold (table))
    return;
  float candidate = grown_candidate (table, table->tuning->shrink_factor);
  if (hash_rehash (table, static_cast<size_t> (candidate)))
    return;
  // The rehash failed, so the spare nodes are returned to the heap instead. The deletion that led
  // here still stands.
  for (hash_entry *p = table->free_entry_list; p;)
    {
      hash_entry *next = p->next;
      free (p);
      p = next;
    }
  table->free_entry_list = nullptr;
}
}

size_t
hash_get_n_buckets (Hash_table const *table)
{
  return table->n_buckets;
}

size_t
hash_get_n_buckets_used (Hash_table const *table)
{
  return table->n_buckets_used;
}

size_t
hash_get_n_entries (Hash_table const *table)
{
  return table->n_entries;
}

size_t
hash_get_max_bucket_length (Hash_table const *table)
{
  size_t max_bucket_length = 0;
  for (hash_entry const *bucket = table->bucket;
       bucket < table->bucket_limit; bucket++)
    if (bucket->data)
      {
        size_t length = 0;
        for (hash_entry const *cursor = bucket; cursor; cursor = cursor->next)
          length++;
        if (max_bucket_length < length)
          max_bucket_length = length;
      }
  return max_bucket_length;
}

bool
hash_table_ok (Hash_table const *table)
{
  size_t n_buckets_used = 0;
  size_t n_entries = 0;
  for (hash_entry const *bucket = table->bucket;
       bucket < table->bucket_limit; bucket++)
    if (bucket->data)
      {
        n_buckets_used++;
        for (hash_entry const *cursor = bucket; cursor; cursor = cursor->next)
          n_entries++;
      }
  return n_buckets_used == table->n_buckets_used
         && n_entries == table->n_entries;
}

void
hash_print_statistics (Hash_table const *table, FILE *stream)
{
  size_t n_entries = hash_get_n_entries (table);
  size_t n_buckets = hash_get_n_buckets (table);
  size_t n_buckets_used = hash_get_n_buckets_used (table);
  size_t max_bucket_length = hash_get_max_bucket_length (table);
  fprintf (stream, "# entries:         %lu\n", (unsigned long) n_entries);
  fprintf (stream, "# buckets:         %lu\n", (unsigned long) n_buckets);
  fprintf (stream, "# buckets used:    %lu (%.2f%%)\n",
           (unsigned long) n_buckets_used,
           (100.0 * n_buckets_used) / n_buckets);
  fprintf (stream, "max bucket length: %lu\n",
           (unsigned long) max_bucket_length);
}

void *
hash_lookup (Hash_table const *table, void const *entry)
{
  hash_entry *bucket;
  return hash_find_entry (const_cast<Hash_table *> (table), entry, &bucket,
                          false);
}

void *
hash_get_first (Hash_table const *table)
{
  if (table->n_entries == 0)
    return nullptr;
  for (hash_entry const *bucket = table->bucket;
       bucket < table->bucket_limit; bucket++)
    if (bucket->data)
      return bucket->data;
  abort ();
}

// entry must be the stored pointer: the chain is compared by address, not through the comparator.
// An equal but distinct entry, or one already deleted, is not found, and the walk goes on at the
// next bucket, passing over the rest of this one.
void *
hash_get_next (Hash_table const *table, void const *entry)
{
  hash_entry const *bucket = safe_hasher (table, entry);
  for (hash_entry const *cursor = bucket; cursor; cursor = cursor->next)
    if (cursor->data == entry && cursor->next)
      return cursor->next->data;
  while (++bucket < table->bucket_limit)
    if (bucket->data)
      return bucket->data;
  return nullptr;
}

// Stops when buffer is full, so a result equal to buffer_size may be incomplete;
// hash_get_n_entries gives the size needed.
size_t
hash_get_entries (Hash_table const *table, void **buffer, size_t buffer_size)
{
  size_t counter = 0;
  for (hash_entry const *bucket = table->bucket;
       bucket < table->bucket_limit; bucket++)
    if (bucket->data)
      for (hash_entry const *cursor = bucket; cursor; cursor = cursor->next)
        {
          if (counter >= buffer_size)
            return counter;
          buffer[counter++] = cursor->data;
        }
  return counter;
}

size_t
hash_do_for_each (Hash_table const *table, Hash_processor processor,
                  void *processor_data)
{
  size_t counter = 0;
  for (hash_entry const *bucket = table->bucket;
       bucket < table->bucket_limit; bucket++)
    if (bucket->data)
      for (hash_entry const *cursor = bucket; cursor; cursor = cursor->next)
        {
          // The entry at which processor stops is not counted. cursor->next is read after the
          // call, so processor must not insert, delete or rehash.
          if (!processor (cursor->data, processor_data))
            return counter;
          counter++;
        }
  return counter;
}

// Bytes are read as unsigned so that values above 127 do not turn negative. With 11 buckets, "ab"
// gives 97 % 11 = 9, then (9 * 31 + 98) % 11 = 3.
size_t
hash_string (char const *string, size_t n_buckets)
{
  size_t value = 0;
  for (unsigned char const *p = reinterpret_cast<unsigned char const *> (string);
       *p; p++)
    value = (value * 31 + *p) % n_buckets;
  return value;
}

void
hash_reset_tuning (Hash_tuning *tuning)
{
  *tuning = default_tuning;
}

// A null tuning, hasher or comparator selects the default one; a null data_freer leaves the
// entries to the caller. Returns null, with nothing left allocated, on a rejected tuning, a size
// out of range or exhausted memory.
Hash_table *
hash_initialize (size_t candidate, Hash_tuning const *tuning,
                 Hash_hasher hasher, Hash_comparator comparator,
                 Hash_data_freer data_freer)
{
  Hash_table *table = static_cast<Hash_table *> (malloc (sizeof *table));
  if (!table)
    return nullptr;
  table->tuning = tuning ? tuning : &default_tuning;
  if (!check_tuning (table))
    {
      free (table);
      return nullptr;
    }
  table->n_buckets = compute_bucket_size (candidate, table->tuning);
  table->bucket = table->n_buckets
    ? static_cast<hash_entry *> (calloc (table->n_buckets,
                                         sizeof *table->bucket))
    : nullptr;
  if (!table->bucket)
    {
      free (table);
      return nullptr;
    }
  table->bucket_limit = table->bucket + table->n_buckets;
  table->n_buckets_used = 0;
  table->n_entries = 0;
  table->hasher = hasher ? hasher : raw_hasher;
  table->comparator = comparator ? comparator : raw_comparator;
  table->data_freer = data_freer;
  table->free_entry_list = nullptr;
  return table;
}

void
hash_clear (Hash_table *table)
{
  for (hash_entry *bucket = table->bucket; bucket < table->bucket_limit;
       bucket++)
    if (bucket->data)
      {
        hash_entry *next;
        for (hash_entry *cursor = bucket->next; cursor; cursor = next)
          {
            if (table->data_freer)
              table->data_freer (cursor->data);
            next = cursor->next;
            free_entry (table, cursor);
          }
        if (table->data_freer)
          table->data_freer (bucket->data);
        bucket->data = nullptr;
        bucket->next = nullptr;
      }
  table->n_buckets_used = 0;
  table->n_entries = 0;
}

void
hash_free (Hash_table *table)
{
  if (table->data_freer && table->n_entries)
    for (hash_entry *bucket = table->bucket; bucket < table->bucket_limit;
         bucket++)
      if (bucket->data)
        for (hash_entry *cursor = bucket; cursor; cursor = cursor->next)
          table->data_freer (cursor->data);

  hash_entry *next;
  for (hash_entry *bucket = table->bucket; bucket < table->bucket_limit;
       bucket++)
    for (hash_entry *cursor = bucket->next; cursor; cursor = next)
      {
        next = cursor->next;
        free (cursor);
      }
  for (hash_entry *cursor = table->free_entry_list; cursor; cursor = next)
    {
      next = cursor->next;
      free (cursor);
    }
  free (table->bucket);
  free (table);
}

// candidate counts buckets or entries, as the tuning says. True also when the size is already
// right. On false the table keeps its old size and entries, though their order within a bucket may
// differ.
bool
hash_rehash (Hash_table *table, size_t candidate)
{
  size_t new_size = compute_bucket_size (candidate, table->tuning);
  if (!new_size)
    return false;
  if (new_size == table->n_buckets)
    return true;

  // A temporary table on the stack; it borrows the free list, so nodes emptied during the move can
  // serve the new buckets.
  Hash_table storage;
  Hash_table *new_table = &storage;
  new_table->bucket
    = static_cast<hash_entry *> (calloc (new_size, sizeof *new_table->bucket));
  if (!new_table->bucket)
    return false;
  new_table->n_buckets = new_size;
  new_table->bucket_limit = new_table->bucket + new_size;
  new_table->n_buckets_used = 0;
  new_table->n_entries = 0;
  new_table->tuning = table->tuning;
  new_table->hasher = table->hasher;
  new_table->comparator = table->comparator;
  new_table->data_freer = table->data_freer;
  new_table->free_entry_list = table->free_entry_list;

  if (transfer_entries (new_table, table, false))
    {
      free (table->bucket);
      table->bucket = new_table->bucket;
      table->bucket_limit = new_table->bucket_limit;
      table->n_buckets = new_table->n_buckets;
      table->n_buckets_used = new_table->n_buckets_used;
      table->free_entry_list = new_table->free_entry_list;
      return true;
    }

  // Out of memory half-way: move everything back.  Overflow nodes go
  // first, which frees nodes for the heads, so the full pass that follows
  // cannot need to allocate.
  table->free_entry_list = new_table->free_entry_list;
  if (!(transfer_entries (table, new_table, true)
        && transfer_entries (table, new_table, false)))
    abort ();
  free (new_table->bucket);
  return false;
}

int
hash_insert_if_absent (Hash_table *table, void const *entry,
                       void const **matched)
{
  // A null entry would look like an empty bucket.
  if (!entry)
    abort ();
  hash_entry *bucket;
  if (void *data = hash_find_entry (table, entry, &bucket, false))
    {
      if (matched)
        *matched = data;
      return 0;
    }
  // Growth is considered after the search, so inserting an entry that is already stored cannot
  // resize the table.
  if (over_growth_threshold (table))
    {
      if (!grow_if_needed (table))
        return -1;
      // bucket may point into the array that growth has just freed, so the search is repeated to
      // set it. Finding a match now means the hasher or comparator is inconsistent.
      if (hash_find_entry (table, entry, &bucket, false))
        abort ();
    }

  void *data = const_cast<void *> (entry);
  if (bucket->data)
    {
      hash_entry *new_entry = allocate_entry (table);
      if (!new_entry)
        return -1;
      new_entry->data = data;
      new_entry->next = bucket->next;
      bucket->next = new_entry;
    }
  else
    {
      bucket->data = data;
      table->n_buckets_used++;
    }
  table->n_entries++;
  return 1;
}

int
hash_insert0 (Hash_table *table, void const *entry, void const **matched)
{
  return hash_insert_if_absent (table, entry, matched);
}

// matched is set only when the result is 0. A non-null return value other than entry means an
// equal one was already stored.
void *
hash_insert (Hash_table *table, void const *entry)
{
  void const *matched;
  int err = hash_insert_if_absent (table, entry, &matched);
  return err == -1 ? nullptr
                   : const_cast<void *> (err == 0 ? matched : entry);
}

void *
hash_delete (Hash_table *table, void const *entry)
{
  hash_entry *bucket;
  void *data = hash_find_entry (table, entry, &bucket, true);
  if (!data)
    return nullptr;
  table->n_entries--;
  // An empty head means the deleted entry was alone in its bucket. The entry is handed back, not
  // passed to data_freer.
  if (!bucket->data)
    {
      table->n_buckets_used--;
      shrink_if_needed (table);
    }
  return data;
}
