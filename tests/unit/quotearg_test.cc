// Quoting styles, flags, the locale quotation marks and the result slots.
#include "quotearg.hh"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

#include "test_support.hh"

namespace
{
// Goes by pointer and length both ways, so null bytes in the argument and in the result take part
// in the comparison. The allocated result is copied, then freed here.
std::string
quoted (quoting_style style, std::string const &arg, int flags = 0,
        char ch = 0)
{
  quoting_options o = quoting_options_from_style (style);
  set_quoting_flags (&o, flags);
  // A zero CH means no extra character, so a row cannot ask for the null byte to be quoted through
  // this field.
  if (ch)
    set_char_quoting (&o, ch, 1);
  size_t size;
  char *res = quotearg_alloc_mem (arg.data (), arg.size (), &size, &o);
  std::string s (res, size);
  free (res);
  return s;
}

// The texts are std::string, not char pointers, so that the comparison goes on past an embedded
// null byte.
struct Case
{
  quoting_style style;
  std::string arg;
  std::string expect;
  int flags;
  char extra;
};

void
check_cases (Case const *cases, size_t n)
{
  for (size_t i = 0; i < n; i++)
    EXPECT_EQ (cases[i].expect, quoted (cases[i].style, cases[i].arg,
                                        cases[i].flags, cases[i].extra))
      << "case " << i << ": " << cases[i].arg;
}

// The literal is split because "\01" would be read as one octal escape, and the length is given
// because the constructor would otherwise stop at the null byte.
std::string const nul_one ("a\0" "1", 3);
std::string const nul_x ("a\0x", 3);
}

TEST (quotearg, styles_in_c_locale)
{
  // Some rows differ by a neighbour alone. A null byte is written \000 before the digit 1, which a
  // shorter escape would absorb, but \0 before x. In the c_maybe style a lone backslash passes as
  // is; once a newline forces the quotes, it is doubled as well. For the shell, it's becomes
  // 'it'\''s': close the quotes, escape the apostrophe, reopen them. A "#" needs quotes at the
  // start of a word, not after x.
  Case const cases[] = {
    // Double quote, backslash, newline and the byte 200.
    {c_quoting_style, "\"\\\n\310", "\"\\\"\\\\\\n\\310\"", 0, 0},
    {c_quoting_style, "\a\b\f\r\t\v", "\"\\a\\b\\f\\r\\t\\v\"", 0, 0},
    {c_quoting_style, "\001\177'", "\"\\001\\177'\"", 0, 0},
    {c_quoting_style, nul_one, "\"a\\0001\"", 0, 0},
    {c_quoting_style, nul_x, "\"a\\0x\"", 0, 0},
    // Written with "?\?" so that no trigraph reaches the compiler.
    {c_quoting_style, "a?\?=b", "\"a?\"\"?=b\"", QA_SPLIT_TRIGRAPHS, 0},
    {c_quoting_style, "?\?x?\?(", "\"?\?x?\"\"?(\"", QA_SPLIT_TRIGRAPHS, 0},
    {c_quoting_style, "a?\?=b", "\"a?\?=b\"", 0, 0},
    {c_quoting_style, "", "\"\"", 0, 0},
    {c_maybe_quoting_style, "a b.c", "a b.c", 0, 0},
    {c_maybe_quoting_style, "a\\b", "a\\b", 0, 0},
    {c_maybe_quoting_style, "a\"b", "\"a\\\"b\"", 0, 0},
    {c_maybe_quoting_style, "a\\\nb", "\"a\\\\\\nb\"", 0, 0},
    {c_maybe_quoting_style, "a:b", "\"a:b\"", 0, ':'},
    {escape_quoting_style, "my file\tname", "my file\\tname", 0, 0},
    {escape_quoting_style, "a:b\\", "a\\:b\\\\", 0, ':'},
    {escape_quoting_style, "\"'", "\"'", 0, 0},
    {literal_quoting_style, "a:b\n\\\310", "a:b\n\\\310", 0, ':'},
    {literal_quoting_style, nul_x, nul_x, 0, 0},
    {literal_quoting_style, nul_x, "ax", QA_ELIDE_NULL_BYTES, 0},
    {locale_quoting_style, "abc", "'abc'", 0, 0},
    {locale_quoting_style, "it's", "'it\\'s'", 0, 0},
    {locale_quoting_style, "a\"b\310", "'a\"b\\310'", 0, 0},
    {clocale_quoting_style, "a\"b", "\"a\\\"b\"", 0, 0},
    {shell_always_quoting_style, "abc", "'abc'", 0, 0},
    {shell_always_quoting_style, "it's\\", "'it'\\''s\\'", 0, 0},
    {shell_always_quoting_style, "a\nb", "'a\nb'", 0, 0},
    {shell_quoting_style, "a-b/c.d:e_f%+,]", "a-b/c.d:e_f%+,]", 0, 0},
    {shell_quoting_style, "", "''", 0, 0},
    {shell_quoting_style, "a b", "'a b'", 0, 0},
    {shell_quoting_style, "it's", "'it'\\''s'", 0, 0},
    {shell_quoting_style, "#x", "'#x'", 0, 0},
    {shell_quoting_style, "x#~", "x#~", 0, 0},
    {shell_quoting_style, "{", "'{'", 0, 0},
    {shell_quoting_style, "{}", "{}", 0, 0},
    {shell_quoting_style, "a*", "'a*'", 0, 0},
    {shell_quoting_style, "a:b", "'a:b'", 0, ':'},
  };
  check_cases (cases, sizeof cases / sizeof *cases);
}

TEST (quotearg, styles_in_utf8_locale)
{
  test_support::scoped_locale utf8 ("C.UTF-8");
  // The expected marks and multibyte rows hold in this locale alone, so the test stops if it could
  // not be set.
  ASSERT_TRUE (utf8.ok);
  // A hexadecimal escape takes all the hex digits that follow, hence the split literals before b
  // and abc; x is no hex digit and needs no split. Bytes that do not form a printable character
  // are escaped one by one in octal, so U+0085 gives \302\205.
  Case const cases[] = {
    // A two-byte letter passes; an invalid and an incomplete sequence do
    // not.
    {c_quoting_style, "\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\"", 0, 0},
    {c_quoting_style, "a\xff" "b", "\"a\\377b\"", 0, 0},
    {c_quoting_style, "a\xc3", "\"a\\303\"", 0, 0},
    {c_quoting_style, "\xc3\xa9\x01", "\"\xc3\xa9\\001\"", 0, 0},
    // U+0085, a control character in two bytes.
    {c_quoting_style, "\xc2\x85", "\"\\302\\205\"", 0, 0},
    {c_maybe_quoting_style, "\xc3\xa9", "\xc3\xa9", 0, 0},
    {locale_quoting_style, "abc", "\xe2\x80\x98" "abc" "\xe2\x80\x99", 0, 0},
    {clocale_quoting_style, "x", "\xe2\x80\x98x\xe2\x80\x99", 0, 0},
    // The right quotation mark inside the argument is escaped.
    {locale_quoting_style, "a\xe2\x80\x99", "\xe2\x80\x98" "a\\\xe2\x80\x99"
     "\xe2\x80\x99", 0, 0},
    {literal_quoting_style, "\xff\xc3", "\xff\xc3", 0, 0},
  };
  check_cases (cases, sizeof cases / sizeof *cases);
}

TEST (quotearg, quote_marks_follow_the_options)
{
  // A copy of the global record, which set_custom_quoting changes below. The assertion that can
  // leave this test early stands before that change, so the restoring line is not skipped with
  // altered marks in place.
  quoting_options saved = quote_quoting_options;
  EXPECT_STREQ ("'name'", quote ("name"));
  {
    test_support::scoped_locale utf8 ("C.UTF-8");
    ASSERT_TRUE (utf8.ok);
    EXPECT_STREQ ("\xe2\x80\x98name\xe2\x80\x99", quote ("name"));
    // The start-up choice for LC_CTYPE=C: apostrophes in any locale.
    set_custom_quoting (&quote_quoting_options, "'", "'");
    EXPECT_STREQ ("'it\\'s'", quote ("it's"));
    // Custom marks change the delimiters alone; the newline is still escaped.
    EXPECT_STREQ ("'a\\nb'", quote_n (1, "a\nb"));
  }
  quote_quoting_options = saved;
  EXPECT_STREQ ("[x]", quotearg_custom ("[", "]", "x"));
  // A closing mark inside the argument gets one backslash in front of the whole mark, not one for
  // each of its characters.
  EXPECT_STREQ ("<<a\\>>b>>", quotearg_n_custom (2, "<<", ">>", "a>>b"));
  EXPECT_STREQ ("<a\\0b>", quotearg_custom_mem ("<", ">", "a\0b", 3));
}

TEST (quotearg, slot_family)
{
  // These calls share one slot, so each result is compared before the next call overwrites it.
  EXPECT_STREQ ("a:b", quotearg_colon ("a:b"));
  EXPECT_STREQ ("a:", quotearg_colon_mem ("a:bc", 2));
  EXPECT_STREQ ("a\n", quotearg ("a\n"));
  // Seeing "ab" shows that the null byte is dropped here; had it been kept, the C string would end
  // after "a".
  EXPECT_STREQ ("ab", quotearg_mem ("a\0b", 3));
  // The literal style ignores a request to quote a single character, as the 'a:b' rows above also
  // show.
  EXPECT_STREQ ("ab", quotearg_char ("ab", 'a'));
  EXPECT_STREQ ("\"a\\n\"", quotearg_style (c_quoting_style, "a\n"));
  EXPECT_STREQ ("\"a\\0b\"", quotearg_style_mem (c_quoting_style, "a\0b", 3));
  EXPECT_STREQ ("'x'", quote_mem ("xy", 1));

  // Results in different slots stay valid side by side.
  char const *s0 = quote ("zero");
  char const *s1 = quote_n (1, "one");
  char const *s3 = quotearg_n_style (3, escape_quoting_style, "three\t");
  char const *s4 = quotearg_n_style_mem (4, c_quoting_style, "four", 2);
  char const *s6 = quotearg_n_mem (6, "six", 3);
  EXPECT_STREQ ("'zero'", s0);
  EXPECT_STREQ ("'one'", s1);
  EXPECT_STREQ ("three\\t", s3);
  EXPECT_STREQ ("\"fo\"", s4);
  EXPECT_STREQ ("six", s6);
  EXPECT_STREQ ("", quotearg_n (5, ""));
  // Comes after the last use of the pointers above, since freeing the slots ends the life of
  // allocated results.
  quotearg_free ();
}

TEST (quotearg, slot_growth_and_free)
{
  // Keeps the address that slot 0 has before it grows. Two char pointers are compared by address
  // below, while a std::string against a pointer compares the text.
  char *builtin = quotearg ("short");
  std::string longer (300, 'x');
  char *heap = quotearg (longer.c_str ());
  EXPECT_NE (builtin, heap);
  EXPECT_EQ (longer, heap);
  // The grown slot is reused for shorter results.
  EXPECT_EQ (heap, quotearg ("short"));
  quotearg_free ();
  // Freeing puts slot 0 back on its first storage, so the address matches again; from here on the
  // pointer in heap must not be used.
  EXPECT_EQ (builtin, quotearg ("again"));
  EXPECT_STREQ ("again", builtin);
  quotearg_free ();
}

TEST (quotearg, buffer_measures_and_cuts)
{
  quoting_options o = quoting_options_from_style (c_quoting_style);
  // With no buffer the call just measures: six letters and two quotes make 8, without the
  // terminator. SIZE_MAX asks for the length to be found from the terminator.
  EXPECT_EQ (8u, quotearg_buffer (nullptr, 0, "abcdef", SIZE_MAX, &o));
  char buf[16];
  memset (buf, '#', sizeof buf);
  // Four bytes are written and no terminator, so the fifth keeps its "#". The return value is the
  // full length needed, which is how a caller notices the cut.
  EXPECT_EQ (8u, quotearg_buffer (buf, 4, "abcdef", SIZE_MAX, &o));
  EXPECT_EQ ("\"abc#", std::string (buf, 5));
  // Nine bytes hold the eight characters and the terminator.
  EXPECT_EQ (8u, quotearg_buffer (buf, 9, "abcdef", SIZE_MAX, &o));
  EXPECT_STREQ ("\"abcdef\"", buf);
  // A null options record means the literal style.
  EXPECT_EQ (3u, quotearg_buffer (buf, sizeof buf, "a\nb", 3, nullptr));
  EXPECT_STREQ ("a\nb", buf);

  // This variant returns no size, so the null byte is dropped; quotearg_alloc_mem, which reports
  // one, keeps it in the literal style.
  char *a = quotearg_alloc ("a\0b", 3, nullptr);
  EXPECT_STREQ ("ab", a);
  free (a);
}

TEST (quotearg, options_records)
{
  // A null record clones the defaults. The clone belongs to the caller, who frees it.
  quoting_options *o = clone_quoting_options (nullptr);
  EXPECT_EQ (literal_quoting_style, get_quoting_style (o));
  set_quoting_style (o, c_quoting_style);
  EXPECT_EQ (c_quoting_style, get_quoting_style (o));
  EXPECT_EQ (literal_quoting_style, get_quoting_style (nullptr));
  // The setters return the previous value, so each expectation here names what the call before it
  // stored.
  EXPECT_EQ (0, set_quoting_flags (o, QA_ELIDE_OUTER_QUOTES));
  EXPECT_EQ (QA_ELIDE_OUTER_QUOTES, set_quoting_flags (o, 0));
  EXPECT_EQ (0, set_char_quoting (o, 'x', 1));
  EXPECT_EQ (1, set_char_quoting (o, 'x', 1));
  EXPECT_EQ (1, set_char_quoting (o, 'x', 0));
  EXPECT_EQ (0, set_char_quoting (o, 'x', 0));
  quoting_options *copy = clone_quoting_options (o);
  EXPECT_EQ (c_quoting_style, copy->style);
  free (copy);
  free (o);

  // The custom style cannot be made without its marks, both marks must be given, slots start at 0
  // and the style must be a known one; a breach ends the process.
  EXPECT_DEATH (quoting_options_from_style (custom_quoting_style), "");
  EXPECT_DEATH (set_custom_quoting (nullptr, nullptr, "'"), "");
  EXPECT_DEATH (quotearg_n (-1, "x"), "");
  EXPECT_DEATH (quotearg_style (static_cast<quoting_style> (42), "x"), "");
}

TEST (quotearg, errno_is_kept)
{
  // In the C style the 1000 newlines become 2002 characters, far more than the 300 that moved slot
  // 0 to new storage above, so slot 7 has to allocate while errno holds EIO.
  std::string longer (1000, '\n');
  errno = EIO;
  quote ("x");
  quotearg_n_style (7, c_quoting_style, longer.c_str ());
  free (quotearg_alloc ("x", 1, nullptr));
  free (clone_quoting_options (nullptr));
  char buf[4];
  quotearg_buffer (buf, sizeof buf, "abc", 3, nullptr);
  EXPECT_EQ (EIO, errno);
  quotearg_free ();
}
