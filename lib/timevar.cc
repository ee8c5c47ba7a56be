// Phase timers over the process-times clock and their report.
#include "timevar.hh"

#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <sys/times.h>
#include <unistd.h>

#include "xmalloc.hh"

timevar_def timevars[TIMEVAR_LAST];
int timevar_report = 0;

namespace
{
constexpr char const *timevar_names[] = {
  "total time",
  "reader",
  "scanner",
  "parser",
  "reducing the grammar",
  "computing the sets",
  "LR(0)",
  "LALR(1)",
  "IELR(1) Phase 1",
  "IELR(1) Phase 2",
  "IELR(1) Phase 3",
  "IELR(1) Phase 4",
  "conflicts",
  "outputing report",
  "outputing graph",
  "outputing xml",
  "parser action tables",
  "outputing parser",
  "running m4",
  "freeing",
};
static_assert (sizeof timevar_names / sizeof *timevar_names == TIMEVAR_LAST,
               "one name per timer");

struct timevar_stack_def
{
  timevar_def *timevar;
  timevar_stack_def *next;
};

// The top of the timer stack, and popped elements kept for reuse (never
// released).
timevar_stack_def *stack;
timevar_stack_def *unused_stack_instances;

// When the timer on top of the stack began its current stretch.
timevar_time_def start_time;

float ticks_to_msec;

// The clock ticks at init_timevar.  Wall times are taken from there: the
// raw tick count (time since boot) is too large for a float to keep
// hundredths of a second.
clock_t base_ticks;

// The clock now; zero when timing is off.
void
get_time (timevar_time_def *now)
{
  now->user = now->sys = now->wall = 0;
  if (!timevar_report)
    return;
  tms t;
  clock_t ticks = times (&t);
  now->wall = (ticks - base_ticks) * ticks_to_msec;
  now->user = (t.tms_utime + t.tms_cutime) * ticks_to_msec;
  now->sys = (t.tms_stime + t.tms_cstime) * ticks_to_msec;
}

// Add STOP minus START to TIMER.
void
timevar_accumulate (timevar_time_def *timer, timevar_time_def const *start,
                    timevar_time_def const *stop)
{
  timer->user += stop->user - start->user;
  timer->sys += stop->sys - start->sys;
  timer->wall += stop->wall - start->wall;
}

// Charge the timer on top of the stack up to now, and start a new stretch.
void
charge_top ()
{
  timevar_time_def now;
  get_time (&now);
  if (stack)
    timevar_accumulate (&stack->timevar->elapsed, &start_time, &now);
  start_time = now;
}

// The timer TIMEVAR, marked used, for a push or a start: a timer that runs
// standalone takes neither.
timevar_def *
timer_to_use (timevar_id_t timevar)
{
  timevar_def *tv = &timevars[timevar];
  tv->used = 1;
  if (tv->standalone)
    abort ();
  return tv;
}

float
share (float part, float whole)
{
  return whole == 0 ? 0 : part / whole * 100;
}

void
print_row (FILE *fp, timevar_def const *tv, timevar_def const *total)
{
  fprintf (fp, " %-22s:", tv->name);
  fprintf (fp, "%7.2f (%2.0f%%) usr", tv->elapsed.user,
           share (tv->elapsed.user, total->elapsed.user));
  fprintf (fp, "%7.2f (%2.0f%%) sys", tv->elapsed.sys,
           share (tv->elapsed.sys, total->elapsed.sys));
  fprintf (fp, "%7.2f (%2.0f%%) wall", tv->elapsed.wall,
           share (tv->elapsed.wall, total->elapsed.wall));
  putc ('\n', fp);
}
}

void
init_timevar ()
{
  // Timers that an unfinished run left pushed go back to the reuse list.
  while (stack)
    {
      timevar_stack_def *next = stack->next;
      stack->next = unused_stack_instances;
      unused_stack_instances = stack;
      stack = next;
    }
  if (!timevar_report)
    return;
  memset (timevars, 0, sizeof timevars);
  for (int i = 0; i < TIMEVAR_LAST; i++)
    timevars[i].name = timevar_names[i];
  ticks_to_msec = 1.0f / sysconf (_SC_CLK_TCK);
  tms t;
  base_ticks = times (&t);
}

void
timevar_push (timevar_id_t timevar)
{
  if (!timevar_report)
    return;
  timevar_def *tv = timer_to_use (timevar);
  charge_top ();
  timevar_stack_def *context = unused_stack_instances;
  if (context)
    unused_stack_instances = context->next;
  else
    context = XNMALLOC<timevar_stack_def> (1);
  context->timevar = tv;
  context->next = stack;
  stack = context;
}

void
timevar_pop (timevar_id_t timevar)
{
  if (!timevar_report)
    return;
  if (!stack || stack->timevar != &timevars[timevar])
    abort ();
  charge_top ();
  timevar_stack_def *popped = stack;
  stack = stack->next;
  popped->next = unused_stack_instances;
  unused_stack_instances = popped;
}

void
timevar_start (timevar_id_t timevar)
{
  if (!timevar_report)
    return;
  timevar_def *tv = timer_to_use (timevar);
  tv->standalone = 1;
  get_time (&tv->start_time);
}

void
timevar_stop (timevar_id_t timevar)
{
  if (!timevar_report)
    return;
  timevar_def *tv = &timevars[timevar];
  if (!tv->standalone)
    abort ();
  timevar_time_def now;
  get_time (&now);
  timevar_accumulate (&tv->elapsed, &tv->start_time, &now);
}

void
timevar_get (timevar_id_t timevar, timevar_time_def *elapsed)
{
  timevar_def const *tv = &timevars[timevar];
  *elapsed = tv->elapsed;
  if (timevar_report && stack && stack->timevar == tv)
    {
      timevar_time_def now;
      get_time (&now);
      timevar_accumulate (elapsed, &start_time, &now);
    }
}

void
timevar_print (FILE *fp)
{
  if (!timevar_report)
    return;
  if (!fp)
    fp = stderr;
  if (stack)
    charge_top ();
  timevar_def const *total = &timevars[TV_TOTAL];
  fputs (gettext ("\nExecution times (seconds)\n"), fp);
  float const tiny = 5e-3f;
  for (int id = 1; id < TIMEVAR_LAST; id++)
    {
      timevar_def const *tv = &timevars[id];
      if (!tv->used)
        continue;
      if (tv->elapsed.user < tiny && tv->elapsed.sys < tiny
          && tv->elapsed.wall < tiny)
        continue;
      print_row (fp, tv, total);
    }
  fputs (gettext (" TOTAL                 :"), fp);
  fprintf (fp, "%7.2f          ", total->elapsed.user);
  fprintf (fp, "%7.2f          ", total->elapsed.sys);
  fprintf (fp, "%7.2f\n", total->elapsed.wall);
}

long
get_run_time ()
{
  tms t;
  times (&t);
  long ticks = t.tms_utime + t.tms_stime + t.tms_cutime + t.tms_cstime;
  return ticks * 1000000 / sysconf (_SC_CLK_TCK);
}

void
print_time (char const *str, long total)
{
  long all_time = get_run_time ();
  fprintf (stderr, "time in %s: %ld.%06ld (%ld%%)\n", str, total / 1000000,
           total % 1000000,
           all_time == 0 ? 0
                         : static_cast<long> (100.0 * total / all_time + .5));
}
