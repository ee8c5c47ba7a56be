// Option-word matching: abbreviations, synonyms, ambiguity, and the exact
// texts of the bad-word reports.
#include "argmatch.hh"

#include <gtest/gtest.h>

#include <string>

#include "progname.hh"
#include "test_support.hh"

namespace
{
// Null-terminated word list, aligned by index with report_types. Words with equal values are
// synonyms, so indices 5 to 7, which share the value 5, stand for one option.
char const *const report_args[] = {
  "none", "state", "states", "itemset", "itemsets", "lookahead",
  "lookaheads", "look-ahead", "solved", "all", nullptr,
};
int const report_types[] = {0, 1, 1, 3, 3, 5, 5, 5, 9, ~0};

// These entries carry their description in the same string, so a typed word can match only as a
// prefix and never exactly.
char const *const trace_args[] = {
  "none       - no traces",
  "scan       - grammar scanner traces",
  "sets       - grammar sets: firsts, nullable etc.",
  "skeleton   - skeleton postprocessing",
  nullptr,
};
// All values differ, so no two trace entries are synonyms and any shared prefix is ambiguous.
int const trace_types[] = {0, 1, 8, 512};

// Must be set to zero before each checked call, since count_exit only adds to it.
int exit_calls;

// Stands in for a real exit function but returns, so the caller runs on and its return value can
// be checked.
void
count_exit ()
{
  exit_calls++;
}

// Reports start with the program name, so a test that compares such a text creates one of these
// first.
struct Program
{
  Program () { set_program_name ("quarn"); }
};
}

TEST (argmatch, matching)
{
  struct
  {
    char const *arg;
    // Position in report_args, or -1 for no match and -2 for an ambiguous word.
    ptrdiff_t index;
  } const cases[] = {
    {"state", 1},       // exact, although "states" begins with it
    {"states", 2},
    {"stat", 1},        // abbreviates two synonyms
    {"look", 5},        // three synonyms
    {"look-", 7},
    {"s", -2},          // "state" and "solved" differ
    {"i", 3},
    {"al", 9},
    {"x", -1},
    {"statesx", -1},
    {"", -2},
  };
  // The empty word begins every entry, and the values 0 and 1 of the first two already differ,
  // hence -2.
  for (auto const &c : cases)
    EXPECT_EQ (c.index, argmatch (c.arg, report_args, report_types,
                                  sizeof *report_types))
      << c.arg;

  // Without values every two candidates are ambiguous.
  EXPECT_EQ (-2, argmatch ("stat", report_args, nullptr, 0));
  // An exact match wins even without values, although "states" also begins with the word.
  EXPECT_EQ (1, argmatch ("state", report_args, nullptr, 0));

  // A typed trace word is a prefix of its entry.
  EXPECT_EQ (1, argmatch ("scan", trace_args, trace_types,
                          sizeof *trace_types));
  // The letter begins "scan", "sets" and "skeleton", whose values 1, 8 and 512 differ.
  EXPECT_EQ (-2, argmatch ("s", trace_args, trace_types,
                           sizeof *trace_types));
  EXPECT_EQ (3, argmatch ("sk", trace_args, trace_types,
                          sizeof *trace_types));

  // An empty word: the first entry when all values agree.
  char const *const one_value[] = {"yes", "y", nullptr};
  int const same[] = {1, 1};
  EXPECT_EQ (0, argmatch ("", one_value, same, sizeof *same));
}

TEST (argmatch, to_argument)
{
  int v = 5;
  // Three words have the value 5; the first of them, at index 5, is returned.
  EXPECT_STREQ ("lookahead", argmatch_to_argument (&v, report_args,
                                                   report_types,
                                                   sizeof *report_types));
  // 7 is a valid index but not one of the values, so the lookup by value gives null.
  v = 7;
  EXPECT_EQ (nullptr, argmatch_to_argument (&v, report_args, report_types,
                                            sizeof *report_types));
}

TEST (argmatch, reports)
{
  Program p;
  struct
  {
    char const *arg;
    char const *heading;
  } const cases[] = {
    {"x", "quarn: invalid argument 'x' for '--report'\n"},
    {"s", "quarn: ambiguous argument 's' for '--report'\n"},
  };
  for (auto const &c : cases)
    {
      exit_calls = 0;
      ptrdiff_t r = 0;
      std::string err = test_support::stderr_of ([&] {
        r = __xargmatch_internal ("--report", c.arg, report_args,
                                  report_types, sizeof *report_types,
                                  count_exit);
      });
      // Reached only because count_exit returns; -1 is the result for an ambiguous word too, not
      // -2.
      EXPECT_EQ (-1, r);
      EXPECT_EQ (1, exit_calls);
      // Both headings are followed by the same list, in which synonyms share a line and a change
      // of value starts a new one.
      EXPECT_EQ (std::string (c.heading)
                 + "Valid arguments are:\n"
                   "  - 'none'\n"
                   "  - 'state', 'states'\n"
                   "  - 'itemset', 'itemsets'\n"
                   "  - 'lookahead', 'lookaheads', 'look-ahead'\n"
                   "  - 'solved'\n"
                   "  - 'all'\n",
                 err);
    }

  // Success calls no exit function and prints nothing.
  exit_calls = 0;
  EXPECT_EQ ("", test_support::stderr_of ([&] {
              EXPECT_EQ (2, __xargmatch_internal ("--report", "states",
                                                  report_args, report_types,
                                                  sizeof *report_types,
                                                  count_exit));
            }));
  EXPECT_EQ (0, exit_calls);
}

TEST (argmatch, valid_list_of_trace_entries)
{
  std::string err = test_support::stderr_of ([&] {
    argmatch_valid (trace_args, trace_types, sizeof *trace_types);
  });
  // Each entry is quoted whole, description included, and gets its own line because no values
  // repeat.
  EXPECT_EQ ("Valid arguments are:\n"
             "  - 'none       - no traces'\n"
             "  - 'scan       - grammar scanner traces'\n"
             "  - 'sets       - grammar sets: firsts, nullable etc.'\n"
             "  - 'skeleton   - skeleton postprocessing'\n",
             err);
}

TEST (argmatch, die_exits_with_failure)
{
  Program p;
  // The call runs in a child process because argmatch_die ends it. The pattern covers just the
  // start of the output, up to the list heading.
  EXPECT_EXIT (__xargmatch_internal ("--trace", "bogus", trace_args,
                                     trace_types, sizeof *trace_types,
                                     argmatch_die),
               testing::ExitedWithCode (1),
               "^quarn: invalid argument 'bogus' for '--trace'\n"
               "Valid arguments are:\n");
}

TEST (argmatch, quoting_of_the_word)
{
  Program p;
  std::string err = test_support::stderr_of ([&] {
    // The last argument is the failed match result: -1 selects "invalid". The quote and the
    // newline come out escaped, so the report stays on one line.
    argmatch_invalid ("--warning", "it's\n", -1);
  });
  EXPECT_EQ ("quarn: invalid argument 'it\\'s\\n' for '--warning'\n",
             err);
}
