// XML line output, escaping into the three buffers, and the data directory.
#include "print-xml.hh"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_support.hh"

using test_support::printed;

// Every result is compared before the next call, because xml_escape reuses one buffer. The
// apostrophe passes unchanged, and text that already holds an entity is escaped again: "&amp;"
// becomes "&amp;amp;".
TEST (PrintXml, escaping)
{
  struct
  {
    char const *text, *escaped;
  } const cases[] = {
    {"a<b & \"c\" 'd'", "a&lt;b &amp; &quot;c&quot; 'd'"},
    {"", ""},
    {"plain", "plain"},
    {"<<>>", "&lt;&lt;&gt;&gt;"},
    {"\"\"\"", "&quot;&quot;&quot;"},
    {"&amp;", "&amp;amp;"},
  };
  for (auto const &c : cases)
    EXPECT_STREQ (c.escaped, xml_escape (c.text));
}

TEST (PrintXml, buffers_are_independent)
{
  std::string const big (1000, '"');
  char const *b1 = xml_escape_n (1, "one");
  char const *b2 = xml_escape_n (2, "<two>");
  // The 1000 quotes grow to 6000 characters, and buffer 0 is filled last, so a growth that
  // disturbed buffers 1 and 2 would show below.
  char const *b0 = xml_escape_n (0, big.c_str ());
  EXPECT_STREQ ("one", b1);
  EXPECT_STREQ ("&lt;two&gt;", b2);
  std::string expect;
  for (size_t i = 0; i < big.size (); ++i)
    expect += "&quot;";
  EXPECT_EQ (expect, b0);
  // Buffer 0 again replaces its earlier text.
  EXPECT_STREQ ("x&amp;y", xml_escape ("x&y"));
  // Reads through the old pointer, so the shorter text must have gone into the same storage.
  EXPECT_STREQ ("x&amp;y", b0);
  EXPECT_STREQ ("one", b1);
}

TEST (PrintXml, indented_lines)
{
  // Each level is two spaces, so level 3 gives six; a level below zero indents nothing.
  EXPECT_EQ ("      <a/>\n", printed ([] (FILE *o) { xml_puts (o, 3, "<a/>"); }));
  EXPECT_EQ ("<a/>\n", printed ([] (FILE *o) { xml_puts (o, 0, "<a/>"); }));
  EXPECT_EQ ("x\n", printed ([] (FILE *o) { xml_puts (o, -2, "x"); }));
  // The "%s" passed as an argument must come out as written, not be taken as a format again.
  EXPECT_EQ ("  <rule number=\"7\">%s</rule>\n", printed ([] (FILE *o) {
              xml_printf (o, 1, "<rule number=\"%d\">%s</rule>", 7, "%s");
            }));
  EXPECT_EQ ("    ", printed ([] (FILE *o) { xml_indent (o, 2); }));
  EXPECT_EQ ("", printed ([] (FILE *o) { xml_indent (o, 0); }));
}

TEST (PrintXml, data_directory)
{
  char const *saved = getenv ("QUARN_PKGDATADIR");
  // Copied because the calls below may invalidate what getenv returned.
  std::string keep = saved ? saved : "";
  unsetenv ("QUARN_PKGDATADIR");
  EXPECT_STREQ ("/usr/local/share/quarn", pkgdatadir ());
  setenv ("QUARN_PKGDATADIR", "", 1);
  // A variable that is set but empty still wins over the built-in directory.
  EXPECT_STREQ ("", pkgdatadir ());
  setenv ("QUARN_PKGDATADIR", "/tmp/d[a]t$a", 1);
  EXPECT_STREQ ("/tmp/d[a]t$a", pkgdatadir ());
  if (saved)
    setenv ("QUARN_PKGDATADIR", keep.c_str (), 1);
  else
    unsetenv ("QUARN_PKGDATADIR");
}
