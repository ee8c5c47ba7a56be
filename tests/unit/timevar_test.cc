// Phase timers: nothing without timing, charging of nested timers, misuse,
// and the exact layout of the report.
#include "timevar.hh"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "test_support.hh"

namespace
{
// Exercises the phase timers through their global table and the report text that timer_report
// captures. One test checks that nothing is recorded while timevar_report is 0. The others hold a
// Timing object, which turns timing on for its scope, then either write times into the table by
// hand to fix the layout, or burn processor time under real timers. Measured times are compared
// with wide bounds, since they vary from run to run.
std::string
timer_report ()
{
  return test_support::printed (timevar_print);
}

// Use about SECONDS of processor time.
void
burn (double seconds)
{
  clock_t end = clock () + static_cast<clock_t> (seconds * CLOCKS_PER_SEC);
  // Volatile keeps the compiler from dropping the loop, and unsigned lets the sum wrap without
  // undefined behaviour.
  volatile unsigned sink = 0;
  while (clock () < end)
    for (int i = 0; i < 10000; i++)
      sink = sink + i;
}

float
cpu (timevar_id_t tv)
{
  // User and system time are added because clock () counts both, so burn fixes only their sum.
  return timevars[tv].elapsed.user + timevars[tv].elapsed.sys;
}

struct Timing
{
  Timing ()
  {
    timevar_report = 1;
    init_timevar ();
  }
  ~Timing () { timevar_report = 0; }
};
}

TEST (timevar, off_does_nothing)
{
  timevar_report = 0;
  init_timevar ();
  timevar_start (TV_TOTAL);
  timevar_push (TV_READER);
  burn (0.02);
  timevar_pop (TV_READER);
  // Misuse goes unnoticed too: every operation returns at once.
  timevar_pop (TV_LR0);
  timevar_stop (TV_FREE);
  timevar_stop (TV_TOTAL);
  EXPECT_EQ ("", timer_report ());
  EXPECT_FALSE (timevars[TV_READER].used);
  EXPECT_EQ (0.0f, timevars[TV_READER].elapsed.user);
}

TEST (timevar, report_layout)
{
  Timing on;
  EXPECT_STREQ ("total time", timevars[TV_TOTAL].name);
  EXPECT_STREQ ("reducing the grammar", timevars[TV_REDUCE].name);
  EXPECT_STREQ ("freeing", timevars[TV_FREE].name);

  timevars[TV_TOTAL].used = 1;
  timevars[TV_TOTAL].elapsed = {2.0f, 0.0f, 4.0f};
  timevars[TV_READER].used = 1;
  // The fields are user, system and wall time. Each share is taken of the matching TV_TOTAL field:
  // 1.0 of 2.0 user gives 50%, while a zero system total gives 0%.
  timevars[TV_READER].elapsed = {1.0f, 0.25f, 2.0f};
  // Below 0.005 in all three measures: no row.
  timevars[TV_LR0].used = 1;
  timevars[TV_LR0].elapsed = {0.004f, 0.004f, 0.004f};
  // Never used: no row, whatever its times.
  timevars[TV_SETS].elapsed = {1.0f, 1.0f, 1.0f};
  timevars[TV_M4].used = 1;
  timevars[TV_M4].elapsed = {0.125f, 0.0f, 0.4f};
  EXPECT_EQ ("\n"
             "Execution times (seconds)\n"
             " reader                :   1.00 (50%) usr   0.25 ( 0%) sys"
             "   2.00 (50%) wall\n"
             " running m4            :   0.12 ( 6%) usr   0.00 ( 0%) sys"
             "   0.40 (10%) wall\n"
             " TOTAL                 :   2.00             0.00          "
             "   4.00\n",
             timer_report ());
}

TEST (timevar, nested_timers_charge_the_top_only)
{
  Timing on;
  timevar_start (TV_TOTAL);
  timevar_push (TV_READER);
  burn (0.06);
  timevar_push (TV_LR0);
  burn (0.06);
  timevar_time_def so_far;
  // Reads the timer while it is still running on top of the stack, so the stretch not yet ended by
  // a pop must be counted.
  timevar_get (TV_LR0, &so_far);
  EXPECT_GT (so_far.user + so_far.sys, 0.03f);
  timevar_pop (TV_LR0);
  timevar_pop (TV_READER);
  // The elements are reused by later pushes.
  for (int i = 0; i < 3; i++)
    {
      timevar_push (TV_FREE);
      timevar_pop (TV_FREE);
    }
  timevar_stop (TV_TOTAL);

  EXPECT_GT (cpu (TV_READER), 0.03f);
  // Were the nested timer's time charged here too, this would be near 0.12, above the bound.
  EXPECT_LT (cpu (TV_READER), 0.1f);
  EXPECT_GT (cpu (TV_LR0), 0.03f);
  EXPECT_LT (cpu (TV_LR0), 0.1f);
  EXPECT_GE (cpu (TV_TOTAL), cpu (TV_READER) + cpu (TV_LR0) - 0.02f);
  EXPECT_GE (timevars[TV_TOTAL].elapsed.wall, 0.1f);
  EXPECT_TRUE (timevars[TV_FREE].used);

  std::string text = timer_report ();
  EXPECT_NE (std::string::npos, text.find ("\n reader                :"));
  EXPECT_NE (std::string::npos, text.find ("\n LR(0)                 :"));
  // Used, but with next to no time, so it gets no row.
  EXPECT_EQ (std::string::npos, text.find ("freeing"));
}

TEST (timevar, misuse_aborts)
{
  Timing on;
  // Each death statement runs in a child process, so timers left running there do not reach the
  // next case.
  EXPECT_DEATH (timevar_pop (TV_READER), "");
  EXPECT_DEATH (
    {
      timevar_push (TV_READER);
      timevar_pop (TV_LR0);
    },
    "");
  EXPECT_DEATH (
    {
      timevar_start (TV_TOTAL);
      timevar_start (TV_TOTAL);
    },
    "");
  EXPECT_DEATH (
    {
      timevar_start (TV_TOTAL);
      timevar_push (TV_TOTAL);
    },
    "");
  EXPECT_DEATH (timevar_stop (TV_M4), "");
}
