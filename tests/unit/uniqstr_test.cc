// Interned strings: identity of equal texts, ordering, formatting and the
// interning check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progname.hh"
#include "uniqstr.hh"

namespace
{
// Checks the table of interned strings, which the fixture creates before each test and frees after
// it, so no uniqstr may outlive its test. As a uniqstr is a plain character pointer, EXPECT_EQ on
// two of them compares addresses, while EXPECT_STREQ compares text.
class Uniqstr : public testing::Test
{
protected:
  void SetUp () override { uniqstrs_new (); }
  void TearDown () override { uniqstrs_free (); }
};
}

TEST_F (Uniqstr, equal_texts_are_one_object)
{
  char buf[] = "f.y";
  uniqstr a = uniqstr_new (buf);
  EXPECT_NE (buf, a) << "the caller's buffer is never stored";
  buf[0] = 'g';
  EXPECT_STREQ ("f.y", a);
  EXPECT_EQ (a, uniqstr_new ("f.y"));
  EXPECT_NE (a, uniqstr_new ("./f.y"));
  EXPECT_EQ (uniqstr_new (""), uniqstr_new (""));
  // Enough texts to make the table grow keep their identity.
  std::vector<uniqstr> many;
  for (int i = 0; i < 2000; ++i)
    many.push_back (uniqstr_new (("s" + std::to_string (i)).c_str ()));
  for (int i = 0; i < 2000; ++i)
    EXPECT_EQ (many[i], uniqstr_new (("s" + std::to_string (i)).c_str ()));
  EXPECT_EQ (a, uniqstr_new ("f.y"));
}

TEST_F (Uniqstr, cmp)
{
  uniqstr a = uniqstr_new ("a");
  uniqstr b = uniqstr_new ("b");
  EXPECT_EQ (0, uniqstr_cmp (a, a));
  EXPECT_EQ (0, uniqstr_cmp (nullptr, nullptr));
  // Null sorts before a string with an exact -1 or 1; for two different strings only the sign is
  // checked.
  EXPECT_EQ (-1, uniqstr_cmp (nullptr, a));
  EXPECT_EQ (1, uniqstr_cmp (a, nullptr));
  EXPECT_GT (0, uniqstr_cmp (a, b));
  EXPECT_LT (0, uniqstr_cmp (b, a));
}

TEST_F (Uniqstr, vsprintf)
{
  EXPECT_EQ (uniqstr_new ("x-12-y"), uniqstr_vsprintf ("%s-%d-%c", "x", 12, 'y'));
  std::string big (10000, 'z');
  uniqstr s = uniqstr_vsprintf ("<%s>", big.c_str ());
  // The std::string operand makes this a comparison of text; the next check is of identity, for a
  // result of 10002 characters.
  EXPECT_EQ ("<" + big + ">", s);
  EXPECT_EQ (s, uniqstr_new (("<" + big + ">").c_str ()));
}

TEST_F (Uniqstr, assert_interned)
{
  set_program_name ("quarn");
  uniqstr a = uniqstr_new ("abc");
  uniqstr_assert (a);
  // Same text as the interned string but at another address, so the check must reject it.
  char copy[] = "abc";
  EXPECT_DEATH (uniqstr_assert (copy), "^quarn: not a uniqstr: abc\n$");
  EXPECT_DEATH (uniqstr_assert ("never"), "^quarn: not a uniqstr: never\n$");
}
