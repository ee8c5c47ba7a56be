// The muscle table: escaping, the definition format and its order, growth
// with separators and terminators, pair and name lists, locations and
// decoding.
#include "muscle-tab.hh"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "test_support.hh"
#include "uniqstr.hh"
#include "xmalloc.hh"

// Checks the table of named texts that is written out as m4 definitions: how values are escaped,
// grown, listed, located and decoded. The fixture gives each test new string and muscle tables,
// and loops whose cases need an empty table rebuild it themselves. Values go in through
// muscle_insert or the grow routines and come back through value_of or the full m4_output text,
// while grown calls the escaping routines on an obstack of its own. OrderModel predicts the order
// of the definitions, so that the stream can be compared byte for byte. Malformed input must fail
// an assertion, so those calls are death tests.
#define obstack_chunk_alloc xmalloc
// obstack_init is a macro that passes on these two names, so both must be defined before grown
// expands it.
#define obstack_chunk_free free

namespace
{
class MuscleTab : public testing::Test
{
protected:
  void
  SetUp () override
  {
    uniqstrs_new ();
    muscle_init ();
  }

  void
  TearDown () override
  {
    // The tables are released in the reverse order of their creation.
    muscle_free ();
    uniqstrs_free ();
  }
};

// Everything muscles_m4_output writes.
std::string
m4_output ()
{
  return test_support::printed (muscles_m4_output);
}

// VALUE is pasted in unescaped, because the table writes stored text as it stands; a caller that
// expects escapes must include them.
std::string
definition (std::string const &key, std::string const &value)
{
  return "m4_define([q4_" + key + "],\n[[" + value + "]])\n\n\n";
}

// What the obstack routine F grows from S.
template <typename F>
std::string
grown (F f, char const *s)
{
  struct obstack obs;
  obstack_init (&obs);
  f (&obs, s);
  // The growing object has no terminating NUL, so its length comes from the obstack. The copy must
  // be made before obstack_free releases the memory.
  std::string res (static_cast<char *> (obstack_base (&obs)),
                   obstack_object_size (&obs));
  obstack_free (&obs, nullptr);
  return res;
}

// Null becomes a visible word, since building a std::string from a null pointer is undefined.
std::string
value_of (char const *key)
{
  char const *v = muscle_find_const (key);
  return v ? v : "<absent>";
}

// A reference model of the table's traversal order: buckets by the string
// hash, the first arrival in the head and later ones right after it, and
// the transfer order of a growth.
class OrderModel
{
public:
  std::vector<std::string>
  order () const
  {
    std::vector<std::string> res;
    for (auto const &b : buckets_)
      res.insert (res.end (), b.begin (), b.end ());
    return res;
  }

  void
  insert (std::string const &key)
  {
    // A known key returns before the growth check, so setting it again neither moves it nor
    // enlarges the table.
    for (auto const &k : buckets_[bucket (key, buckets_.size ())])
      if (k == key)
        return;
    // The load counts occupied buckets, not keys, and growth starts above 80 percent. With 331
    // buckets the limit is 1324: 264 in use give 1320 and stay, 265 give 1325 and grow before the
    // new key is placed.
    if (used_ * 5 > buckets_.size () * 4)
      grow ();
    place (buckets_, used_, key);
  }

private:
  // grow steps through these sizes with level_ and has no entry after 1877, so a test may cause at
  // most five growths.
  static constexpr size_t sizes_[] = { 331, 467, 661, 937, 1327, 1877 };
  size_t level_ = 0;
  size_t used_ = 0;
  std::vector<std::vector<std::string>> buckets_
    = std::vector<std::vector<std::string>> (sizes_[0]);

  // Reducing at each step keeps h below N. For "ab" and 331, h is 97, then 97 * 31 + 98 = 3105,
  // which leaves 126. The unsigned char keeps bytes above 127 from turning negative.
  static size_t
  bucket (std::string const &key, size_t n)
  {
    size_t h = 0;
    for (unsigned char c : key)
      h = (h * 31 + c) % n;
    return h;
  }

  // Works on the buckets passed in, so that grow can fill a new set before the swap. It does not
  // look for duplicates; insert has already done so.
  static void
  place (std::vector<std::vector<std::string>> &bs, size_t &used,
         std::string const &key)
  {
    auto &b = bs[bucket (key, bs.size ())];
    if (b.empty ())
      ++used;
    // The first key keeps the head and later ones go in at index 1: A, B, C arrive as A, then A B,
    // then A C B.
    b.insert (b.empty () ? b.end () : b.begin () + 1, key);
  }

  void
  grow ()
  {
    std::vector<std::vector<std::string>> next (sizes_[++level_]);
    size_t used = 0;
    for (auto const &b : buckets_)
      if (!b.empty ())
        {
          // The head moves last, which can cost it its place. If A C B all land in one new bucket,
          // they arrive as C, B, A and end up as C A B.
          for (size_t i = 1; i < b.size (); ++i)
            place (next, used, b[i]);
          place (next, used, b[0]);
        }
    buckets_.swap (next);
    // Keys spread differently over the new size, so the occupied buckets are counted afresh.
    used_ = used;
  }
};
// Before C++17 a static constexpr array that is indexed at run time also needs this definition
// outside the class.
constexpr size_t OrderModel::sizes_[];
}

TEST_F (MuscleTab, escaping_and_quoting)
{
  // A dollar becomes $][, an at sign is doubled, and the brackets become @{ and @}, so that no raw
  // bracket of the text can upset the m4 quoting.
  EXPECT_EQ ("a$][b@@c@{d@}e", grown (obstack_escape, "a$b@c[d]e"));
  EXPECT_EQ ("plain text", grown (obstack_escape, "plain text"));
  EXPECT_EQ ("$][$][@{@{", grown (obstack_escape, "$$[["));
  // Empty and null text both give a single pair of brackets; other text gets two pairs.
  EXPECT_EQ ("[]", grown (obstack_quote, ""));
  EXPECT_EQ ("[]", grown (obstack_quote, nullptr));
  EXPECT_EQ ("[[x@}$][]]", grown (obstack_quote, "x]$"));
  // The byte count bounds the text, NUL bytes included.
  std::string nul = grown (
    [] (struct obstack *o, char const *s) { obstack_escape_n (o, s, 3); },
    "a\0[b");
  // The expected string needs its explicit length, as the NUL would cut it short. Three input
  // bytes give four, and the b lies beyond the count.
  EXPECT_EQ (std::string ("a\0@{", 4), nul);
}

TEST_F (MuscleTab, definitions_in_traversal_order_across_growth)
{
  // Enough keys to grow the table from 331 to 661 buckets.
  OrderModel model;
  // muscle_init has already stored this key, so the model has to place it before the test's own
  // keys.
  model.insert ("version");
  std::vector<std::string> keys, values;
  for (int i = 0; i < 1000; ++i)
    {
      keys.push_back ("k" + std::to_string (i));
      values.push_back ("[v$" + std::to_string (i) + "@]");
    }
  // Inserting waits until both vectors are full: a push_back that reallocates would invalidate the
  // c_str pointers already given to the table.
  for (size_t i = 0; i < keys.size (); ++i)
    {
      muscle_insert (keys[i].c_str (), values[i].c_str ());
      model.insert (keys[i]);
    }
  // Re-setting a muscle, grown or not, keeps its place.
  muscle_grow ("k7", "more", ",", "");
  muscle_insert ("k7", "again");
  values[7] = "again";
  muscle_insert ("k500", "reset");
  values[500] = "reset";

  std::string expect;
  // The number after the k is the index into values; version has no such number and is handled
  // apart.
  for (std::string const &k : model.order ())
    expect += definition (k, k == "version"
                                 ? std::string (QUARN_VERSION)
                                 : values[std::stoul (k.substr (1))]);
  EXPECT_EQ (expect, m4_output ());
}

TEST_F (MuscleTab, version_and_empty_value_format)
{
  EXPECT_EQ (QUARN_VERSION, value_of ("version"));
  // Setting a known key replaces its value, and an empty value still gets a definition, with [[]]
  // as its body.
  muscle_insert ("version", "");
  EXPECT_EQ (definition ("version", ""), m4_output ());
}

TEST_F (MuscleTab, grow_separators_and_terminators)
{
  struct grow_step
  {
    char const *value, *separator, *terminator;
  };
  struct
  {
    // The separator goes in only when there is earlier text. The terminator depends on the new
    // piece: none is added if the piece already ends in it or is shorter. So "ab" and then "b"
    // with "xyz" give "abb", although the whole is three characters long.
    std::vector<grow_step> steps;
    char const *expect;
  } const cases[] = {
    {{{"a", ",", ""}}, "a"},
    {{{"a", ",", ""}, {"b", ",", ""}, {"c", ", ", ""}}, "a,b, c"},
    {{{"x", "", ";"}}, "x;"},
    {{{"x;", "", ";"}}, "x;"},
    {{{"", "", "\n"}, {"", "-", "\n"}}, "-"},
    {{{"a", "", "abc"}}, "a"},
    {{{"abc", "", "abc"}, {"zabc", "|", "abc"}}, "abc|zabc"},
    {{{"ab", "", "xyz"}, {"b", "", "xyz"}}, "abb"},
  };
  for (auto const &c : cases)
    {
      // Without a new table, g would go on growing from the previous case's value.
      muscle_free ();
      muscle_init ();
      for (auto const &s : c.steps)
        muscle_grow ("g", s.value, s.separator, s.terminator);
      EXPECT_EQ (c.expect, value_of ("g")) << c.expect;
      // The table owns what it grew.
      EXPECT_EQ (muscle_find_const ("g"), muscle_find ("g"));
    }
}

TEST_F (MuscleTab, grow_from_a_callers_value_and_from_itself)
{
  std::string mine = "start";
  muscle_insert ("m", mine.c_str ());
  muscle_grow ("m", "more", " ", "");
  // Overwriting the caller's string after the growth shows that the grown value is a copy.
  mine = "xxxxx";
  EXPECT_EQ ("start more", value_of ("m"));
  // A muscle grown with its own value, many times over: the growth buffer
  // must not be read after it moves.
  for (int i = 0; i < 6; ++i)
    muscle_grow ("m", muscle_find_const ("m"), "+", "");
  std::string expect = "start more";
  // Each round joins the text to itself with a plus, taking 10 characters to 21, 43, 87, 175, 351
  // and 703, enough to make a growth buffer move.
  for (int i = 0; i < 6; ++i)
    expect = expect + "+" + expect;
  EXPECT_EQ (expect, value_of ("m"));
}

TEST_F (MuscleTab, find_of_a_callers_value_is_an_internal_error)
{
  EXPECT_EQ (nullptr, muscle_find ("nothing"));
  EXPECT_EQ (nullptr, muscle_find_const ("nothing"));
  muscle_insert ("caller", "text");
  // muscle_find accepts only values that the table grew itself; one set by muscle_insert fails its
  // assertion. The death test runs the call in a child process.
  EXPECT_DEATH (muscle_find ("caller"), "assertion failed");
}

TEST_F (MuscleTab, code_blocks_with_line_synchronisation)
{
  uniqstr f = uniqstr_new ("a.y");
  location l12 = {{f, 12, 3}, {f, 12, 9}};
  location l20 = {{f, 20, 1}, {f, 21, 2}};
  // The leading ] and trailing [ close and reopen the quotes around the value, so that the macro
  // call stands outside them.
  std::string const sync12 = "]q4_syncline(12, [[\"a.y\"]])[";
  std::string const sync20 = "]q4_syncline(20, [[\"a.y\"]])[";
  struct
  {
    // Each block gets a syncline with its own start line, and a newline after it unless it is
    // empty or already ends in one. An empty block thus adds just the newline that follows the
    // syncline.
    std::vector<char const *> blocks;
    std::string expect;
  } const cases[] = {
    {{"int x;"}, sync12 + "\nint x;\n"},
    {{"int x;\n"}, sync12 + "\nint x;\n"},
    {{""}, sync12 + "\n"},
    {{"", "y"}, sync12 + "\n" + sync20 + "\ny\n"},
    {{"a", "b\n"}, sync12 + "\na\n" + sync20 + "\nb\n"},
  };
  for (auto const &c : cases)
    {
      muscle_free ();
      muscle_init ();
      for (size_t i = 0; i < c.blocks.size (); ++i)
        muscle_code_grow ("code", c.blocks[i], i ? l20 : l12);
      EXPECT_EQ (c.expect, value_of ("code"));
    }
}

TEST_F (MuscleTab, pair_lists)
{
  struct
  {
    // An empty half of a pair is written as [] and any other as [[text]]. Pairs after the first
    // follow a comma and a newline.
    std::vector<std::pair<char const *, char const *>> pairs;
    char const *expect;
  } const cases[] = {
    {{{"", "x"}}, "[[], [[x]]]"},
    {{{"", ""}}, "[[], []]"},
    {{{"int *p", "p"}, {"a[2]", "$a"}},
     "[[[int *p]], [[p]]],\n[[[a@{2@}]], [[$][a]]]"},
  };
  for (auto const &c : cases)
    {
      muscle_free ();
      muscle_init ();
      for (auto const &p : c.pairs)
        muscle_pair_list_grow ("params", p.first, p.second);
      EXPECT_EQ (c.expect, value_of ("params"));
    }
}

TEST_F (MuscleTab, user_name_lists_escape_the_names)
{
  uniqstr f = uniqstr_new ("a.y");
  muscle_user_name_list_grow ("names", "api.pure", {{f, 3, 9}, {f, 3, 17}});
  EXPECT_EQ ("[[[[api.pure]], [[a.y:3.9]], [[a.y:3.17]]]]", value_of ("names"));
  // The name holds closing brackets and a macro call; escaped, it can neither end the quoting nor
  // have its arguments expanded.
  muscle_user_name_list_grow ("names", "x]])m4_foo([$@",
                              {{f, 4, 1}, {f, 4, 2}});
  EXPECT_EQ ("[[[[api.pure]], [[a.y:3.9]], [[a.y:3.17]]]],"
             "[[[[x@}@})m4_foo(@{$][@@]], [[a.y:4.1]], [[a.y:4.2]]]]",
             value_of ("names"));
}

TEST_F (MuscleTab, locations_round_trip_through_their_text)
{
  struct
  {
    char const *file;
    // Stored positions keep the exclusive end column, 17 here, where the printed range would show
    // 16. Absent parts stay -1, and a file name may itself contain a colon and digits.
    int l1, c1, l2, c2;
    char const *text;
  } const cases[] = {
    {"a.y", 3, 9, 3, 17, "[[a.y:3.9]], [[a.y:3.17]]"},
    {"d$i@r[x]/g:1.y", 1, 2, 30, 4,
     "[[d$][i@@r@{x@}/g:1.y:1.2]], [[d$][i@@r@{x@}/g:1.y:30.4]]"},
    {"<default value>", -1, -1, -1, -1,
     "[[<default value>:-1.-1]], [[<default value>:-1.-1]]"},
    {"<command line>", 4, -1, 4, -1,
     "[[<command line>:4.-1]], [[<command line>:4.-1]]"},
  };
  for (auto const &c : cases)
    {
      uniqstr f = uniqstr_new (c.file);
      // The empty value clears the previous case's text, and the growth adds no separator, so the
      // result is the location alone.
      muscle_insert ("loc", "");
      muscle_location_grow ("loc", {{f, c.l1, c.c1}, {f, c.l2, c.c2}});
      EXPECT_EQ (c.text, value_of ("loc"));
      location l = location_decode (muscle_find_const ("loc"));
      EXPECT_EQ (f, l.start.file) << c.file;
      EXPECT_EQ (f, l.end.file) << c.file;
      EXPECT_EQ (c.l1, l.start.line);
      EXPECT_EQ (c.c1, l.start.column);
      EXPECT_EQ (c.l2, l.end.line);
      EXPECT_EQ (c.c2, l.end.column);
    }
}

TEST_F (MuscleTab, synclines_quote_the_file_name_twice)
{
  struct
  {
    // The name is first quoted as a C string and then escaped for m4: a quote gains a backslash in
    // the first step, a dollar or bracket changes in the second.
    char const *file;
    char const *expect;
  } const cases[] = {
    {"a.y", "]q4_syncline(12, [[\"a.y\"]])["},
    {"d$i@r[x].y", "]q4_syncline(12, [[\"d$][i@@r@{x@}.y\"]])["},
    {"q\"b\\.y", "]q4_syncline(12, [[\"q\\\"b\\\\.y\"]])["},
  };
  for (auto const &c : cases)
    {
      uniqstr f = uniqstr_new (c.file);
      muscle_insert ("sync", "");
      muscle_syncline_grow ("sync", {{f, 12, 1}, {f, 13, 1}});
      EXPECT_EQ (c.expect, value_of ("sync"));
    }
}

TEST_F (MuscleTab, malformed_locations_are_internal_errors)
{
  // In turn: no opening brackets, a semicolon for the comma, no closing brackets, a raw bracket in
  // the file name, and text after the end.
  for (char const *text :
       {"a.y:1.1]], [[a.y:1.2]]", "[[a.y:1.1]]; [[a.y:1.2]]",
        "[[a.y:1.1]], [[a.y:1.2", "[[a[y:1.1]], [[a.y:1.2]]",
        "[[a.y:1.1]], [[a.y:1.2]]x"})
    EXPECT_DEATH (location_decode (text), "assertion failed") << text;
}

TEST_F (MuscleTab, string_decode)
{
  struct
  {
    // Decoding reverses obstack_escape from left to right: "@@@{@}" is read as @@, @{ and @},
    // giving "@[]".
    char const *stored;
    char const *decoded;
  } const cases[] = {
    {"", ""},
    {"plain", "plain"},
    {"a$][b", "a$b"},
    {"$][$][", "$$"},
    {"@@@{@}", "@[]"},
    {"x@}$][@{", "x]$["},
  };
  for (auto const &c : cases)
    {
      muscle_insert ("s", c.stored);
      // The result is a separate allocation that the caller must free; an absent muscle gives null
      // instead.
      char *d = string_decode ("s");
      EXPECT_STREQ (c.decoded, d);
      free (d);
    }
  EXPECT_EQ (nullptr, string_decode ("absent"));
  // A dollar must be followed by ][ and an at sign by a known second character, and a bracket may
  // not stand alone. The last text ends right after its at sign.
  for (char const *bad : {"a$b", "a@x", "a[b", "a]b", "a@"})
    {
      muscle_insert ("bad", bad);
      EXPECT_DEATH (free (string_decode ("bad")), "assertion failed") << bad;
    }
}

TEST_F (MuscleTab, kinds_and_their_texts)
{
  // Turning each kind into its text and back must give the same kind; a word that names no kind
  // fails an assertion.
  for (muscle_kind k : {muscle_code, muscle_keyword, muscle_string})
    EXPECT_EQ (k, muscle_kind_new (muscle_kind_string (k)));
  EXPECT_STREQ ("code", muscle_kind_string (muscle_code));
  EXPECT_STREQ ("keyword", muscle_kind_string (muscle_keyword));
  EXPECT_STREQ ("string", muscle_kind_string (muscle_string));
  EXPECT_DEATH (muscle_kind_new ("word"), "assertion failed");
}
