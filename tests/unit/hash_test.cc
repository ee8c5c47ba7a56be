// Hash table: bucket counts, growth, and the exact traversal order that
// decides the order of the muscle definitions.
#include "hash.hh"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.hh"

namespace
{
// Entries are pointers to keys; a key's bucket is the key modulo the
// bucket count, so tests choose collisions exactly.
size_t
key_hasher (void const *entry, size_t n_buckets)
{
  return *static_cast<size_t const *> (entry) % n_buckets;
}

bool
key_equal (void const *a, void const *b)
{
  return *static_cast<size_t const *> (a) == *static_cast<size_t const *> (b);
}

std::vector<size_t> freed;

void
key_freer (void *entry)
{
  freed.push_back (*static_cast<size_t *> (entry));
}

struct Keys
{
  // Stable storage: entries point into it.
  std::vector<size_t> store;
  explicit Keys (std::vector<size_t> keys) : store (std::move (keys)) {}
  size_t *operator[] (size_t i) { return &store[i]; }
};

Hash_table *
key_table (Hash_data_freer freer = nullptr)
{
  Hash_table *t = hash_initialize (257, nullptr, key_hasher, key_equal, freer);
  EXPECT_NE (nullptr, t);
  return t;
}

std::vector<size_t>
traversal (Hash_table const *t)
{
  std::vector<void *> entries (hash_get_n_entries (t));
  EXPECT_EQ (entries.size (),
             hash_get_entries (t, entries.data (), entries.size ()));
  std::vector<size_t> res;
  for (void *e : entries)
    res.push_back (*static_cast<size_t *> (e));
  return res;
}
}

TEST (hash, bucket_count_from_candidate)
{
  struct
  {
    size_t candidate;
    size_t buckets;
  } const cases[] = {
    {0, 11}, {1, 11}, {9, 11}, {10, 13}, {257, 331}, {331, 419},
  };
  for (auto const &c : cases)
    {
      Hash_table *t = hash_initialize (c.candidate, nullptr, nullptr,
                                       nullptr, nullptr);
      ASSERT_NE (nullptr, t) << c.candidate;
      EXPECT_EQ (c.buckets, hash_get_n_buckets (t)) << c.candidate;
      EXPECT_EQ (0u, hash_get_n_entries (t));
      EXPECT_EQ (0u, hash_get_max_bucket_length (t));
      hash_free (t);
    }
  // The quotient by the growth threshold reaches 2^32; the prime 2^30.
  EXPECT_EQ (nullptr, hash_initialize (size_t (4000000000u), nullptr,
                                       nullptr, nullptr, nullptr));
  EXPECT_EQ (nullptr, hash_initialize (size_t (1) << 30, nullptr, nullptr,
                                       nullptr, nullptr));
}

TEST (hash, tuning)
{
  Hash_tuning t;
  hash_reset_tuning (&t);
  EXPECT_FLOAT_EQ (0.0f, t.shrink_threshold);
  EXPECT_FLOAT_EQ (1.0f, t.shrink_factor);
  EXPECT_FLOAT_EQ (0.8f, t.growth_threshold);
  EXPECT_FLOAT_EQ (1.414f, t.growth_factor);
  EXPECT_FALSE (t.is_n_buckets);

  struct
  {
    Hash_tuning tuning;
    bool valid;
  } const cases[] = {
    {{0.0f, 1.0f, 0.8f, 1.414f, false}, true},
    {{0.0f, 1.0f, 0.05f, 1.414f, false}, false}, // growth threshold too low
    {{0.0f, 1.0f, 0.95f, 1.414f, false}, false}, // growth threshold too high
    {{0.0f, 1.0f, 0.8f, 1.05f, false}, false},   // growth factor too small
    {{0.0f, 1.5f, 0.8f, 1.414f, false}, false},  // shrink factor above 1
    {{-0.1f, 1.0f, 0.8f, 1.414f, false}, false}, // negative shrink threshold
    {{0.75f, 1.0f, 0.8f, 1.414f, false}, false}, // shrink close to growth
    {{0.2f, 0.5f, 0.6f, 2.0f, true}, true},
  };
  for (auto const &c : cases)
    {
      Hash_table *table = hash_initialize (100, &c.tuning, nullptr, nullptr,
                                           nullptr);
      EXPECT_EQ (c.valid, table != nullptr) << c.tuning.growth_threshold;
      if (table)
        hash_free (table);
    }

  // Sizes given as bucket counts are only rounded up to a prime.
  Hash_tuning counts = {0.0f, 1.0f, 0.8f, 1.414f, true};
  Hash_table *table = hash_initialize (100, &counts, nullptr, nullptr,
                                       nullptr);
  ASSERT_NE (nullptr, table);
  EXPECT_EQ (101u, hash_get_n_buckets (table));
  hash_free (table);
}

TEST (hash, growth_sequence)
{
  std::vector<size_t> store (8000);
  for (size_t i = 0; i < store.size (); i++)
    store[i] = i;
  Hash_table *t = key_table ();
  std::vector<size_t> sizes = {hash_get_n_buckets (t)};
  for (size_t i = 0; i < store.size (); i++)
    {
      size_t used_before = hash_get_n_buckets_used (t);
      size_t buckets_before = hash_get_n_buckets (t);
      ASSERT_EQ (&store[i], hash_insert (t, &store[i]));
      if (hash_get_n_buckets (t) != buckets_before)
        {
          // Growth happens on the insertion that finds more than 80% of
          // the buckets used.
          EXPECT_GT (used_before, 0.8 * buckets_before);
          EXPECT_LE (used_before - 1, 0.8 * buckets_before);
          sizes.push_back (hash_get_n_buckets (t));
        }
    }
  EXPECT_EQ ((std::vector<size_t>{331, 467, 661, 937, 1327, 1877, 2657, 3761,
                                  5323, 7529, 10651}),
             sizes);
  EXPECT_EQ (store.size (), hash_get_n_entries (t));
  EXPECT_TRUE (hash_table_ok (t));
  hash_free (t);
}

TEST (hash, growth_threshold_at_331)
{
  std::vector<size_t> store (266);
  for (size_t i = 0; i < store.size (); i++)
    store[i] = i;
  Hash_table *t = key_table ();
  for (size_t i = 0; i < 265; i++)
    hash_insert (t, &store[i]);
  // The 265th insertion found 264 buckets used: no growth.
  EXPECT_EQ (331u, hash_get_n_buckets (t));
  EXPECT_EQ (265u, hash_get_n_buckets_used (t));
  hash_insert (t, &store[265]);
  EXPECT_EQ (467u, hash_get_n_buckets (t));
  hash_free (t);
}

TEST (hash, chain_order_and_rehash_transfer)
{
  // 154577 = 331 * 467: A, B, C share bucket 0 before and after growth.
  size_t const a = 0, b = 154577, c = 309154;
  std::vector<size_t> store = {a, b, c};
  for (size_t i = 1; i <= 265; i++)
    store.push_back (i);
  Hash_table *t = key_table ();
  for (size_t i = 0; i < 3; i++)
    hash_insert (t, &store[i]);
  // First arrival, then the others newest first.
  EXPECT_EQ ((std::vector<size_t>{a, c, b}), traversal (t));
  EXPECT_EQ (3u, hash_get_max_bucket_length (t));

  for (size_t i = 3; i < store.size (); i++)
    hash_insert (t, &store[i]);
  ASSERT_EQ (467u, hash_get_n_buckets (t));
  // Transfer moves the overflow nodes in chain order (C into the empty
  // head, then B after it), then the old head A right after the new head.
  std::vector<size_t> expect = {c, a, b};
  for (size_t i = 1; i <= 265; i++)
    expect.push_back (i);
  EXPECT_EQ (expect, traversal (t));
  EXPECT_TRUE (hash_table_ok (t));

  // Walking with get_first/get_next gives the same order.
  std::vector<size_t> walked;
  for (void *e = hash_get_first (t); e; e = hash_get_next (t, e))
    walked.push_back (*static_cast<size_t *> (e));
  EXPECT_EQ (expect, walked);
  hash_free (t);
}

TEST (hash, explicit_rehash)
{
  Keys k ({0, 11, 22, 13});
  Hash_table *t = hash_initialize (0, nullptr, key_hasher, key_equal,
                                   nullptr);
  ASSERT_EQ (11u, hash_get_n_buckets (t));
  for (size_t i = 0; i < 4; i++)
    hash_insert (t, k[i]);
  EXPECT_EQ ((std::vector<size_t>{0, 22, 11, 13}), traversal (t));
  // The same bucket count changes nothing.
  EXPECT_TRUE (hash_rehash (t, 5));
  EXPECT_EQ (11u, hash_get_n_buckets (t));
  // 13 buckets: 0 and 13 collide, 11 and 22 part.
  EXPECT_TRUE (hash_rehash (t, 10));
  EXPECT_EQ (13u, hash_get_n_buckets (t));
  EXPECT_EQ ((std::vector<size_t>{0, 13, 22, 11}), traversal (t));
  EXPECT_FALSE (hash_rehash (t, size_t (1) << 30));
  EXPECT_EQ (13u, hash_get_n_buckets (t));
  EXPECT_TRUE (hash_table_ok (t));
  hash_free (t);
}

TEST (hash, insert_lookup_duplicates)
{
  Keys k ({5, 5, 336, 7});
  Hash_table *t = key_table ();
  EXPECT_EQ (k[0], hash_insert (t, k[0]));
  // An equal entry: the stored one comes back and nothing changes.
  EXPECT_EQ (k[0], hash_insert (t, k[1]));
  EXPECT_EQ (1u, hash_get_n_entries (t));

  void const *matched = nullptr;
  EXPECT_EQ (0, hash_insert_if_absent (t, k[1], &matched));
  EXPECT_EQ (k[0], matched);
  EXPECT_EQ (1, hash_insert_if_absent (t, k[2], nullptr));
  EXPECT_EQ (1, hash_insert0 (t, k[3], &matched));
  EXPECT_EQ (3u, hash_get_n_entries (t));
  EXPECT_EQ (2u, hash_get_n_buckets_used (t));

  size_t probe = 336;
  EXPECT_EQ (k[2], hash_lookup (t, &probe));
  probe = 8;
  EXPECT_EQ (nullptr, hash_lookup (t, &probe));
  EXPECT_EQ ((std::vector<size_t>{5, 336, 7}), traversal (t));
  hash_free (t);
}

TEST (hash, delete_keeps_order)
{
  Keys k ({1, 332, 663, 2});
  Hash_table *t = key_table ();
  for (size_t i = 0; i < 4; i++)
    hash_insert (t, k[i]);
  ASSERT_EQ ((std::vector<size_t>{1, 663, 332, 2}), traversal (t));

  // Deleting the head of a chain moves the next entry into the head.
  size_t probe = 1;
  EXPECT_EQ (k[0], hash_delete (t, &probe));
  EXPECT_EQ ((std::vector<size_t>{663, 332, 2}), traversal (t));
  EXPECT_EQ (nullptr, hash_delete (t, &probe));
  // Deleting an overflow node unlinks it.
  probe = 332;
  EXPECT_EQ (k[1], hash_delete (t, &probe));
  EXPECT_EQ ((std::vector<size_t>{663, 2}), traversal (t));
  // Deleting a lone head empties the bucket; the table never shrinks.
  probe = 2;
  EXPECT_EQ (k[3], hash_delete (t, &probe));
  EXPECT_EQ (1u, hash_get_n_buckets_used (t));
  EXPECT_EQ (1u, hash_get_n_entries (t));
  EXPECT_EQ (331u, hash_get_n_buckets (t));
  EXPECT_TRUE (hash_table_ok (t));

  // Recycled nodes serve later collisions.
  hash_insert (t, k[0]);
  hash_insert (t, k[1]);
  EXPECT_EQ ((std::vector<size_t>{663, 332, 1}), traversal (t));
  EXPECT_TRUE (hash_table_ok (t));
  hash_free (t);
}

TEST (hash, shrink_with_tuning)
{
  Hash_tuning shrinking = {0.3f, 0.5f, 0.8f, 1.414f, true};
  Hash_table *t = hash_initialize (31, &shrinking, key_hasher, key_equal,
                                   nullptr);
  ASSERT_EQ (31u, hash_get_n_buckets (t));
  std::vector<size_t> store;
  for (size_t i = 0; i < 10; i++)
    store.push_back (i);
  for (size_t &k : store)
    hash_insert (t, &k);
  // The first deletion leaves fewer than 30% of the buckets used: the
  // table shrinks to the prime above half its size, once.
  for (size_t i = 0; i < 3; i++)
    hash_delete (t, &store[i]);
  EXPECT_EQ (17u, hash_get_n_buckets (t));
  EXPECT_EQ (7u, hash_get_n_entries (t));
  EXPECT_TRUE (hash_table_ok (t));
  hash_free (t);
}

namespace
{
struct Visit
{
  std::vector<size_t> seen;
  size_t stop_after;
};

bool
visit (void *entry, void *data)
{
  Visit *v = static_cast<Visit *> (data);
  v->seen.push_back (*static_cast<size_t *> (entry));
  return v->seen.size () < v->stop_after;
}
}

TEST (hash, do_for_each_and_get_entries)
{
  Hash_table *t = key_table ();
  Visit v = {{}, 10};
  EXPECT_EQ (0u, hash_do_for_each (t, visit, &v));
  EXPECT_TRUE (v.seen.empty ());

  Keys k ({3, 1, 2});
  for (size_t i = 0; i < 3; i++)
    hash_insert (t, k[i]);
  v = {{}, 1};
  EXPECT_EQ (0u, hash_do_for_each (t, visit, &v));
  EXPECT_EQ ((std::vector<size_t>{1}), v.seen);
  v = {{}, 10};
  EXPECT_EQ (3u, hash_do_for_each (t, visit, &v));
  EXPECT_EQ ((std::vector<size_t>{1, 2, 3}), v.seen);

  void *buf[2];
  EXPECT_EQ (2u, hash_get_entries (t, buf, 2));
  EXPECT_EQ (k[1], buf[0]);
  EXPECT_EQ (k[2], buf[1]);
  hash_free (t);
}

TEST (hash, free_and_clear_call_the_freer)
{
  freed.clear ();
  Hash_table *t = key_table (key_freer);
  hash_free (t);
  EXPECT_TRUE (freed.empty ());

  Keys k ({4, 335, 666, 9});
  t = key_table (key_freer);
  for (size_t i = 0; i < 4; i++)
    hash_insert (t, k[i]);
  hash_clear (t);
  // Clearing takes a bucket's overflow nodes before its head.
  EXPECT_EQ ((std::vector<size_t>{666, 335, 4, 9}), freed);
  EXPECT_EQ (0u, hash_get_n_entries (t));
  EXPECT_EQ (0u, hash_get_n_buckets_used (t));
  EXPECT_EQ (331u, hash_get_n_buckets (t));
  EXPECT_EQ (nullptr, hash_get_first (t));

  freed.clear ();
  for (size_t i = 0; i < 4; i++)
    hash_insert (t, k[i]);
  hash_free (t);
  EXPECT_EQ ((std::vector<size_t>{4, 666, 335, 9}), freed);
}

TEST (hash, pointer_table)
{
  // Null hasher and comparator: entries are told apart by address.
  int x = 1, y = 1;
  Hash_table *t = hash_initialize (257, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ (&x, hash_insert (t, &x));
  EXPECT_EQ (&y, hash_insert (t, &y));
  EXPECT_EQ (&x, hash_lookup (t, &x));
  EXPECT_EQ (2u, hash_get_n_entries (t));
  hash_free (t);
}

TEST (hash, string_hash)
{
  struct
  {
    char const *text;
    size_t n_buckets;
    size_t hash;
  } const cases[] = {
    {"", 331, 0},
    {"a", 331, 97},
    {"ab", 331, 126},            // (97 * 31 + 98) mod 331
    {"ab", 7, 4},                // ((97 mod 7) * 31 + 98) mod 7
    {"abc", 331, 33},
    {"\xff", 331, 255},          // bytes are unsigned
    {"percent_define(api.pure)", 331, 205},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.hash, hash_string (c.text, c.n_buckets)) << c.text;
}

TEST (hash, statistics)
{
  Keys k ({1, 332, 663, 2});
  Hash_table *t = key_table ();
  for (size_t i = 0; i < 4; i++)
    hash_insert (t, k[i]);
  std::string text = test_support::printed (
    [&] (FILE *out) { hash_print_statistics (t, out); });
  EXPECT_STREQ ("# entries:         4\n"
                "# buckets:         331\n"
                "# buckets used:    2 (0.60%)\n"
                "max bucket length: 3\n",
                text.c_str ());
  hash_free (t);
}

TEST (hash, misuse_aborts)
{
  Hash_table *t = hash_initialize (10, nullptr, [] (void const *, size_t n) {
      return n;
    }, nullptr, nullptr);
  int x;
  EXPECT_DEATH (hash_insert (t, &x), "");
  EXPECT_DEATH (hash_insert (t, nullptr), "");
  hash_free (t);
}
