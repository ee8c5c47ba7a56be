// Phase timers: a stack of nested timers, each charged only while on top,
// and stand-alone timers beside it; user, system and wall time, waited-for
// children included.  Everything is a no-op unless timevar_report is set.
#ifndef QUARN_TIMEVAR_HH
#define QUARN_TIMEVAR_HH

#include <cstdio>

enum timevar_id_t
{
  TV_TOTAL,
  TV_READER,
  TV_SCANNING,
  TV_PARSING,
  TV_REDUCE,
  TV_SETS,
  TV_LR0,
  TV_LALR,
  TV_IELR_PHASE1,
  TV_IELR_PHASE2,
  TV_IELR_PHASE3,
  TV_IELR_PHASE4,
  TV_CONFLICTS,
  TV_REPORT,
  TV_GRAPH,
  TV_XML,
  TV_ACTIONS,
  TV_PARSER,
  TV_M4,
  TV_FREE,
  TIMEVAR_LAST
};

// Times in seconds.
struct timevar_time_def
{
  float user;
  float sys;
  float wall;
};

struct timevar_def
{
  // Time accumulated so far.
  timevar_time_def elapsed;
  // When a stand-alone timer was started.
  timevar_time_def start_time;
  char const *name;
  // Started with timevar_start.
  unsigned standalone : 1;
  // Ever started or pushed.
  unsigned used : 1;
};

// TIMEVAR_LAST entries, by timer id.
extern timevar_def timevars[TIMEVAR_LAST];

// Nonzero when timing is on; set before init_timevar.
extern int timevar_report;

// Restores the timers of a fresh run: drops the timers left pushed and,
// when timing is on, clears every timer and names it.
void init_timevar ();

// Nested timers; popping a timer that is not on top, or pushing a
// stand-alone one, aborts.
void timevar_push (timevar_id_t tv);
void timevar_pop (timevar_id_t tv);

// Stand-alone timers; starting one twice, or stopping one never started,
// aborts.
void timevar_start (timevar_id_t tv);
void timevar_stop (timevar_id_t tv);

// TV's time so far, with the running stretch of the timer on top of
// the stack; a stand-alone timer's time counts once it is stopped.
void timevar_get (timevar_id_t tv, timevar_time_def *elapsed);

// The "Execution times (seconds)" report on FP (null: standard error).
void timevar_print (FILE *fp);

// User plus system time of the process and its waited-for children, in
// microseconds.
long get_run_time ();

// "time in STR: ..." with TOTAL microseconds and its share of the run.
void print_time (char const *str, long total);

#endif
