// Warnings about precedence and associativity that conflict resolution
// never used.
#include "symtab.hh"

#include <gtest/gtest.h>

#include "gram.hh"
#include "test_support.hh"

namespace
{
namespace ts = test_support;

// Each directive opens a higher level than the one above it, and '*' and M share the third. The
// expected locations span the directive, not the token, so both are reported at 3.1-5.
char const grammar[] = "%left Z\n"
                       "%precedence NEG\n"
                       "%left '*' M\n"
                       "%nonassoc A\n"
                       "%%\n"
                       "e: Z NEG '*' M A;\n";

// TAG is spelled as in the grammar, quotes included for '*'. The lookup needs the symbols of a
// loaded grammar, so call it only after ts::load.
symbol_number
num (char const *tag)
{
  return symbol_get (tag, empty_location)->number;
}

struct usage_case
{
  char const *name;
  // Precedence wins (first over second) and associativity uses.
  std::vector<std::pair<char const *, char const *>> wins, assocs;
  // All of the expected standard error; empty when nothing may be reported.
  char const *warnings;
};

// A win counts for both sides: in the second case Z and A only lose, yet just their associativity
// is reported. In the third, repeating a win changes nothing, and one associativity use between
// '*' and M covers both.
usage_case const usage_cases[] = {
  {"nothing used", {}, {},
   "fixture.y:1.1-5: warning: useless precedence and associativity for Z"
   " [-Wprecedence]\n"
   "fixture.y:2.1-11: warning: useless precedence for NEG [-Wprecedence]\n"
   "fixture.y:3.1-5: warning: useless precedence and associativity for '*'"
   " [-Wprecedence]\n"
   "fixture.y:3.1-5: warning: useless precedence and associativity for M"
   " [-Wprecedence]\n"
   "fixture.y:4.1-9: warning: useless precedence and associativity for A"
   " [-Wprecedence]\n"},
  {"precedence without associativity", {{"'*'", "Z"}, {"NEG", "A"}}, {},
   "fixture.y:1.1-5: warning: useless associativity for Z, use %precedence"
   " [-Wprecedence]\n"
   "fixture.y:3.1-5: warning: useless associativity for '*', use"
   " %precedence [-Wprecedence]\n"
   "fixture.y:3.1-5: warning: useless precedence and associativity for M"
   " [-Wprecedence]\n"
   "fixture.y:4.1-9: warning: useless associativity for A, use %precedence"
   " [-Wprecedence]\n"},
  {"everything used",
   {{"'*'", "Z"}, {"'*'", "Z"}, {"NEG", "A"}, {"M", "NEG"}},
   {{"'*'", "M"}, {"Z", "Z"}, {"A", "A"}},
   ""},
};

class PrecedenceUsageTest : public GrammarTest,
                            public testing::WithParamInterface<usage_case>
{
};

TEST_P (PrecedenceUsageTest, Warnings)
{
  usage_case const &c = GetParam ();
  warnings_argmatch (const_cast<char *> ("precedence"));
  // Stop here on a failed load, as the lookups below need its symbols.
  ASSERT_EQ (ts::load (grammar), "");
  for (auto const &w : c.wins)
    register_precedence (num (w.first), num (w.second));
  for (auto const &a : c.assocs)
    register_assoc (num (a.first), num (a.second));
  std::string err = test_support::stderr_of ([&] {
    print_precedence_warnings ();
  });
  EXPECT_EQ (err, c.warnings);
}

INSTANTIATE_TEST_SUITE_P (
  PrecUsage, PrecedenceUsageTest, testing::ValuesIn (usage_cases),
  [] (testing::TestParamInfo<usage_case> const &info) {
    std::string res;
    // GoogleTest allows only letters, digits and underscores in these names, so "nothing used"
    // becomes nothing_used.
    for (char const *p = info.param.name; *p; ++p)
      res += isalnum ((unsigned char) *p) ? *p : '_';
    return res;
  });

TEST_F (GrammarTest, PrecedenceWarningsAreOffByDefault)
{
  ASSERT_EQ (ts::load (grammar), "");
  // With no use recorded, the same grammar gives five warnings above once the category is enabled.
  std::string err = test_support::stderr_of ([&] {
    print_precedence_warnings ();
  });
  EXPECT_EQ (err, "");
}
} // namespace
