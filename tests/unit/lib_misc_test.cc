// Small support modules: character tests, screen width, exit check,
// errno access, file names and descriptors kept off 0, 1 and 2.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "c-ctype.hh"
#include "c-strcasecmp.hh"
#include "mbswidth.hh"

namespace
{
struct Locale
{
  bool ok;
  explicit Locale (char const *name) : ok (setlocale (LC_ALL, name)) {}
  ~Locale () { setlocale (LC_ALL, "C"); }
};
}

TEST (c_ctype, classes_match_ascii_definitions)
{
  // Each test against the set of bytes it accepts, over -1 to 255.
  struct
  {
    char const *name;
    bool (*test) (int);
    char const *accepts;
  } const cases[] = {
    {"alnum", c_isalnum,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
    {"alpha", c_isalpha,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
    {"blank", c_isblank, " \t"},
    {"digit", c_isdigit, "0123456789"},
    {"lower", c_islower, "abcdefghijklmnopqrstuvwxyz"},
    {"upper", c_isupper, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"space", c_isspace, " \t\n\v\f\r"},
    {"xdigit", c_isxdigit, "0123456789ABCDEFabcdef"},
    {"punct", c_ispunct, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
  };
  for (auto const &c : cases)
    for (int b = -1; b < 256; b++)
      EXPECT_EQ (b > 0 && strchr (c.accepts, b) != nullptr, c.test (b))
        << c.name << " " << b;

  for (int b = -1; b < 256; b++)
    {
      EXPECT_EQ (0 <= b && b <= 127, c_isascii (b)) << b;
      EXPECT_EQ ((0 <= b && b <= 31) || b == 127, c_iscntrl (b)) << b;
      EXPECT_EQ (32 <= b && b <= 126, c_isprint (b)) << b;
      EXPECT_EQ (33 <= b && b <= 126, c_isgraph (b)) << b;
    }
  EXPECT_EQ ('a', c_tolower ('A'));
  EXPECT_EQ ('z', c_tolower ('z'));
  EXPECT_EQ ('@', c_tolower ('@'));
  EXPECT_EQ (0xC9, c_tolower (0xC9));
  EXPECT_EQ ('Q', c_toupper ('q'));
  EXPECT_EQ ('[', c_toupper ('['));
  EXPECT_EQ (-1, c_toupper (-1));
}

TEST (c_strcasecmp, ascii_only)
{
  struct
  {
    char const *a, *b;
    int sign;
  } const cases[] = {
    {"UTF-8", "utf-8", 0}, {"", "", 0}, {"abc", "ABD", -1},
    {"abc", "ab", 1}, {"ab", "abc", -1}, {"Z", "a", 1},
    // Bytes above 127 are compared as unsigned and never case-folded.
    {"\xc9", "\xe9", -1}, {"\xe9", "a", 1},
  };
  for (auto const &c : cases)
    {
      int r = c_strcasecmp (c.a, c.b);
      EXPECT_EQ (c.sign, (r > 0) - (r < 0)) << c.a << " " << c.b;
    }
  char const *same = "x";
  EXPECT_EQ (0, c_strcasecmp (same, same));
}

TEST (mbswidth, unibyte_locale)
{
  struct
  {
    std::string text;
    int flags;
    int width;
  } const cases[] = {
    {"abc", 0, 3},
    {"a\tb", 0, 2},
    {"a\xe9", 0, 2},    // unprintable but no control character
    {std::string ("a\0b", 3), 0, 2},
    {"a\tb", MBSW_REJECT_UNPRINTABLE, -1},
    {"", 0, 0},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.width, mbsnwidth (c.text.data (), c.text.size (), c.flags))
      << c.text;
  EXPECT_EQ (4, zel_mbswidth ("$@`x", 0));
}

TEST (mbswidth, utf8_locale)
{
  Locale utf8 ("C.UTF-8");
  ASSERT_TRUE (utf8.ok);
  struct
  {
    std::string text;
    int flags;
    int width;
  } const cases[] = {
    {"caf\xc3\xa9", 0, 4},                 // a two-byte letter: 1 column
    {"\xe6\x97\xa5", 0, 2},                // a wide character
    {"a\tb\x01", 0, 2},                    // control characters: 0
    {"$@`", 0, 3},
    {"a\xff" "b", 0, 3},                   // an invalid byte: 1
    {"a\xe6\x97", 0, 2},                   // incomplete at the end: 1
    {std::string ("a\0b", 3), 0, 2},
    {"a\xff", MBSW_REJECT_INVALID, -1},
    {"a\xe6\x97", MBSW_REJECT_INVALID, -1},
    {"a\t", MBSW_REJECT_UNPRINTABLE, -1},
    {"a\xff", MBSW_REJECT_UNPRINTABLE, 2},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.width, mbsnwidth (c.text.data (), c.text.size (), c.flags))
      << c.text;
}
