// The counting wrapper: what it counts, its checks of the operands, the
// "Bitset statistics:" report with its histograms, and the statistics file.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "bitset.hh"
#include "bitset_fixture.hh"
#include "bitsetv.hh"
#include "test_support.hh"

namespace
{
using test_support::printed;
using test_support::stderr_of;


// Counts start from zero in every test; sets made inside are wrappers.
class bitset_stats : public testing::Test
{
protected:
  void
  SetUp () override
  {
    // Resetting before enabling matters because the counters are global to the program: sets used
    // by an earlier test would otherwise show up in the exact numbers checked here.
    bitset_stats_reset ();
    bitset_stats_enable ();
  }

  void
  TearDown () override
  {
    // The switch is global too. Left on, it would turn the sets of later tests in the same program
    // into wrappers.
    bitset_stats_disable ();
  }

  // Returns a reference to the live counters, not a snapshot, so a reference taken early in a test
  // shows later changes. The argument is the type of the inner set, since the counts are filed
  // under that and not under BITSET_STATS.
  static bitset_type_info_struct const &
  counts (bitset_type type)
  {
    return bitset_stats_info->types[type];
  }
};

std::string
report ()
{
  return printed ([] (FILE *out) { bitset_stats_dump (out); });
}

// Expected text for a type that no set used: a zero total prints as 0.00% instead of dividing by
// zero, and with no lists there are no histograms.
std::string
unused_section (char const *name)
{
  return std::string (name) + ":\n"
         "0 bitset_allocs, 0 freed (0.00%).\n"
         "0 bitset_sets, 0 cached (0.00%)\n"
         "0 bitset_resets, 0 cached (0.00%)\n"
         "0 bitset_tests, 0 cached (0.00%)\n"
         "0 bitset_lists\n";
}

// Expected density histogram in which one list call fell into used_bin and the other bins are
// empty. Each of the 20 bins spans 5 percent, so bin 0 is labelled "0-5%" and bin 19 "95-100%". An
// argument of 20 or more would mark no bin.
std::string
density_lines (unsigned used_bin)
{
  std::string text;
  for (unsigned i = 0; i < 20; i++)
    text += std::to_string (5 * i) + "-" + std::to_string (5 * (i + 1))
            + (i == used_bin ? "%\t       1 (100.0%)\n" : "%\t       0 (  0.0%)\n");
  return text;
}

TEST_F (bitset_stats, report)
{
  bitset bset = bitset_create (40, BITSET_ATTR_FIXED);
  // The vtable gives the wrapper away, while the type queries answer for the set inside it.
  EXPECT_EQ (BITSET_STATS, bset->b.vtable->type);
  EXPECT_EQ (BITSET_ARRAY, bitset_type_get (bset));
  EXPECT_STREQ ("abitset", bitset_type_name_get (bset));
  bitset_set (bset, 3);
  bitset_set (bset, 5);
  EXPECT_TRUE (bitset_test (bset, 3));
  bitset_reset (bset, 5);
  // Finding the first member is itself one list call returning one number, the only entry in the
  // histograms below: count 1, size 40 in the row 32-63, and density 1/40 = 2.5%, which is in bin
  // 0.
  EXPECT_EQ (3u, bitset_first (bset));
  // The set is freed before the report is taken, so that the freed line reads 1 of 1.
  bitset_free (bset);

  std::string want = "Bitset statistics:\n\n"
                     "abitset:\n"
                     "1 bitset_allocs, 1 freed (100.00%).\n"
                     "2 bitset_sets, 2 cached (100.00%)\n"
                     "1 bitset_resets, 1 cached (100.00%)\n"
                     "1 bitset_tests, 1 cached (100.00%)\n"
                     "1 bitset_lists\n"
                     "abitset count log histogram\n"
                     "  0\t       0 (  0.0%)\n"
                     "  1\t       1 (100.0%)\n"
                     "2-3\t       0 (  0.0%)\n"
                     "abitset size log histogram\n"
                     "    0\t       0 (  0.0%)\n"
                     "    1\t       0 (  0.0%)\n"
                     "  2-3\t       0 (  0.0%)\n"
                     "  4-7\t       0 (  0.0%)\n"
                     " 8-15\t       0 (  0.0%)\n"
                     "16-31\t       0 (  0.0%)\n"
                     "32-63\t       1 (100.0%)\n"
                     "abitset density histogram\n"
                     + density_lines (0) + unused_section ("lbitset")
                     + unused_section ("ebitset") + unused_section ("vbitset");
  EXPECT_EQ (want, report ());
  EXPECT_EQ (want, stderr_of ([] { debug_bitset_stats (); }));

  // The line with the number of runs appears only when runs is not zero, as the report above
  // shows. Just the head is compared, because the sections after it are already checked.
  bitset_stats_info_data.runs = 2;
  std::string head = "Bitset statistics:\n\nAccumulated runs = 2\nabitset:\n";
  EXPECT_EQ (head, report ().substr (0, head.size ()));
}

// Bins by binary digits of the count (at most 9) and of the size (at most
// 15), and by twentieths of the set returned (at most 19).
TEST_F (bitset_stats, list_bins)
{
  // For example, 1024 members of 2048: 1024 has 11 binary digits, cut to bin 9; 2048 has 12; half
  // the set is 10 twentieths. With 40 of 40 the density would be 20 and is cut to 19. Size 100000
  // has 17 digits, cut to 15. The empty set checks that a size of zero lands in bin 0 everywhere.
  struct
  {
    bitset_bindex n_bits, members, num;
    unsigned count_bin, size_bin, density_bin;
  } const cases[] = {
    { 0, 0, 1024, 0, 0, 0 },
    { 2048, 1024, 1024, 9, 12, 10 },
    { 40, 40, 1024, 6, 6, 19 },
    { 100000, 3, 2, 2, 15, 0 },
  };
  for (auto const &c : cases)
    {
      // Each case expects exactly one entry in its bins, so the counts of the previous case have
      // to go first.
      memset (&bitset_stats_info_data, 0, sizeof bitset_stats_info_data);
      bitset bset = bitset_create (c.n_bits, BITSET_ATTR_FIXED);
      for (bitset_bindex i = 0; i < c.members; i++)
        bitset_set (bset, i);
      // The buffer holds exactly num entries, the limit passed to bitset_list. In the last case
      // that limit, not the three members, decides the count: 2 numbers come back.
      std::vector<bitset_bindex> buf (c.num);
      bitset_bindex next = 0;
      bitset_list (bset, buf.data (), c.num, &next);
      bitset_type_info_struct const &info = counts (BITSET_ARRAY);
      EXPECT_EQ (1u, info.lists);
      EXPECT_EQ (1u, info.list_counts[c.count_bin]) << c.n_bits;
      EXPECT_EQ (1u, info.list_sizes[c.size_bin]) << c.n_bits;
      EXPECT_EQ (1u, info.list_density[c.density_bin]) << c.n_bits;
      bitset_free (bset);
    }
}

// The generic count walks in batches of 1024 through the counted list.
TEST_F (bitset_stats, count_in_batches)
{
  bitset bset = bitset_create (2000, BITSET_ATTR_FIXED);
  bitset_ones (bset);
  EXPECT_EQ (2000u, bitset_count_ (bset));
  // The three calls return 1024, 976 and 0 numbers; the last, empty one ends the walk. 1024 and
  // 976 have 11 and 10 binary digits, both cut to bin 9, and the empty one goes to bin 0.
  EXPECT_EQ (3u, counts (BITSET_ARRAY).lists);
  EXPECT_EQ (2u, counts (BITSET_ARRAY).list_counts[9]);
  EXPECT_EQ (1u, counts (BITSET_ARRAY).list_counts[0]);
  // Operations inside the inner set count nothing.
  EXPECT_EQ (2000u, bitset_count (bset));
  EXPECT_EQ (3u, counts (BITSET_ARRAY).lists);
  bitset_free (bset);
}

// A bit outside the inner set's window is counted but not as cached.
TEST_F (bitset_stats, cache_hits_by_representation)
{
  // Setting 10 opens a window, 11 falls inside it, and 900 moves it away: one cached set of three.
  // The test of 900 then hits the window and the test of 500 misses: one cached test of two.
  bitset list = bitset_create (1000, BITSET_ATTR_SPARSE);
  bitset_set (list, 10);
  bitset_set (list, 11);
  bitset_set (list, 900);
  EXPECT_TRUE (bitset_test (list, 900));
  EXPECT_FALSE (bitset_test (list, 500));
  bitset_type_info_struct const &info = counts (BITSET_LIST);
  EXPECT_EQ (1u, info.allocs);
  EXPECT_EQ (3u, info.sets);
  EXPECT_EQ (1u, info.cache_sets);
  EXPECT_EQ (2u, info.tests);
  EXPECT_EQ (1u, info.cache_tests);
  bitset_free (list);
  EXPECT_EQ (1u, info.frees);

  bitset array = bitset_create (64, BITSET_ATTR_FIXED);
  // Bit 64 is one past the end of a fixed set of 64 bits. The death happens in a child process, so
  // the set is still intact here and has to be freed.
  EXPECT_DEATH (bitset_set (array, 64), "");
  bitset_free (array);
}

TEST_F (bitset_stats, operands_must_all_be_wrappers)
{
  bitset wrapped = bitset_create (64, BITSET_ATTR_FIXED);
  // The switch is turned off between the two creations, which is how the test gets one wrapper and
  // one plain set of equal size and inner type.
  bitset_stats_disable ();
  bitset plain = bitset_create (64, BITSET_ATTR_FIXED);
  EXPECT_EQ (BITSET_ARRAY, plain->b.vtable->type);
  EXPECT_DEATH (bitset_copy (plain, wrapped), "");
  EXPECT_DEATH (bitset_or (plain, wrapped, wrapped), "");
  EXPECT_DEATH (bitset_and_or (wrapped, wrapped, wrapped, plain), "");
  // The compatibility query answers false for the same mixture that makes the operations above
  // abort.
  EXPECT_FALSE (bitset_compatible_p (plain, wrapped));
  bitset_free (plain);
  bitset_free (wrapped);
}

// The four-operand fallback's temporary is never a wrapper.
TEST_F (bitset_stats, fallback_temporary_is_not_counted)
{
  bitset s[4];
  for (bitset &b : s)
    b = bitset_create (200, BITSET_ATTR_SPARSE);
  bitset_set (s[1], 3);
  bitset_set (s[2], 3);
  bitset_set (s[3], 150);
  // The snapshot comes after the bits are set and is compared right after the operation, so any
  // difference could only come from the operation itself.
  bitset_stats_info_struct before = bitset_stats_info_data;
  // (s[1] AND s[2]) OR s[3] is {3} OR {150}. The destination was empty, so a change is reported.
  EXPECT_TRUE (bitset_and_or_cmp (s[0], s[1], s[2], s[3]));
  EXPECT_EQ (0, memcmp (&before, &bitset_stats_info_data, sizeof before));
  EXPECT_EQ ((members_t{ 3, 150 }), members (s[0]));
  for (bitset b : s)
    bitset_free (b);
}

TEST_F (bitset_stats, matrices_of_wrappers)
{
  bitsetv m = bitsetv_create (3, 3, BITSET_ATTR_FIXED);
  // Every row is a set of its own, so three rows count as three allocations, and as three frees at
  // the end.
  EXPECT_EQ (3u, counts (BITSET_ARRAY).allocs);
  bitset_set (m[0], 1);
  bitset_set (m[1], 2);
  // Row 0 reaches 1 and row 1 reaches 2, so the closure adds 2 to row 0, and each row also gains
  // its own number.
  bitsetv_reflexive_transitive_closure (m);
  EXPECT_EQ ((members_t{ 0, 1, 2 }), members (m[0]));
  EXPECT_EQ ((members_t{ 1, 2 }), members (m[1]));
  bitsetv_free (m);
  EXPECT_EQ (3u, counts (BITSET_ARRAY).frees);
}

// Sets made before the statistics were switched on stay plain.
TEST_F (bitset_stats, switch_applies_to_later_sets)
{
  bitset_stats_disable ();
  bitset plain = bitset_create (10, BITSET_ATTR_FIXED);
  bitset_stats_enable ();
  bitset wrapped = bitset_create (10, BITSET_ATTR_FIXED);
  bitset_set (plain, 1);
  bitset_set (wrapped, 1);
  // Both sets received a bit and both were allocated, but only the wrapper's share is counted.
  EXPECT_EQ (1u, counts (BITSET_ARRAY).sets);
  EXPECT_EQ (1u, counts (BITSET_ARRAY).allocs);
  bitset_free (plain);
  bitset_free (wrapped);
}

class bitset_stats_file : public bitset_stats
{
protected:
  // Members are built in declaration order, so the directory must stay ahead of the two paths
  // derived from it.
  test_support::temp_dir tmp_ {"bitset_stats"};
  std::string dir = tmp_.path ();
  std::string path = tmp_ / "stats.dat";
};

TEST_F (bitset_stats_file, write_then_read)
{
  // Two different types are filled, one of them in the last density bin, to show that values from
  // separate parts of the record survive the trip.
  bitset_stats_info_data.types[BITSET_LIST].allocs = 7;
  bitset_stats_info_data.types[BITSET_VARRAY].list_density[19] = 3;
  bitset_stats_write (path.c_str ());
  struct stat st;
  ASSERT_EQ (0, stat (path.c_str (), &st));
  // The size does not depend on the counts: the test of the default name expects the same 884 with
  // nothing counted.
  EXPECT_EQ (884, st.st_size);

  // Clearing memory ensures that the values checked next can only have come from the file.
  memset (&bitset_stats_info_data, 0, sizeof bitset_stats_info_data);
  bitset_stats_read (path.c_str ());
  EXPECT_EQ (7u, bitset_stats_info_data.types[BITSET_LIST].allocs);
  EXPECT_EQ (3u, bitset_stats_info_data.types[BITSET_VARRAY].list_density[19]);
  EXPECT_EQ (1u, bitset_stats_info_data.runs);
  // Runs accumulate through the file: read, run, write, read.
  bitset_stats_write (path.c_str ());
  bitset_stats_read (path.c_str ());
  // Memory and file both held 1 before this read. The result is 2 and not 3, so the file's number
  // replaces the one in memory before the run is added.
  EXPECT_EQ (2u, bitset_stats_info_data.runs);
}

TEST_F (bitset_stats_file, failures)
{
  // A missing file still counts the run.
  std::string err
    = stderr_of ([&] { bitset_stats_read ((dir + "/none").c_str ()); });
  EXPECT_EQ ("", err);
  EXPECT_EQ (1u, bitset_stats_info_data.runs);

  // Five bytes are too few for a whole record, so the read complains.
  test_support::write_file (path, "short");
  err = stderr_of ([&] { bitset_stats_read (path.c_str ()); });
  EXPECT_EQ ("bad stats file size\n", err);

  // A failed open is reported with the system's reason, and the call returns instead of ending the
  // program.
  err = stderr_of (
    [&] { bitset_stats_write ((dir + "/no/such/dir").c_str ()); });
  EXPECT_EQ ("cannot open stats file for writing: No such file or directory\n",
             err);
}

TEST_F (bitset_stats_file, default_name)
{
  // The default name is relative, so the test moves into the temporary directory first to keep the
  // file out of the directory it was started from.
  tmp_.enter ();
  bitset_stats_write (nullptr);
  struct stat st;
  EXPECT_EQ (0, stat ("bitset.dat", &st));
  EXPECT_EQ (884, st.st_size);
  tmp_.leave ();
}

} // namespace
