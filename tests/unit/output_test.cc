// The output step: the table writers, tname, the per-symbol and composite
// definitions, the option muscles, the definition stream, and the run of a
// stand-in macro processor.
#include "output.hh"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "complain.hh"
#include "files.hh"
#include "getargs.hh"
#include "gram.hh"
#include "muscle-tab.hh"
#include "progname.hh"
#include "symtab.hh"
#include "system.hh"
#include "test_support.hh"
#include "uniqstr.hh"

#define obstack_chunk_alloc xmalloc
#define obstack_chunk_free free

namespace
{
namespace ts = test_support;

using test_support::muscle_value;

// The text of the file NAME, "<absent>" when there is none.
std::string
file_contents (char const *name)
{
  return ts::file_text (name).value_or ("<absent>");
}

// The table writers alone: only the muscle table and format_obstack.
class TableWriterTest : public testing::Test
{
protected:
  void SetUp () override
  {
    muscle_init ();
    obstack_init (&format_obstack);
  }
  void TearDown () override
  {
    obstack_free (&format_obstack, nullptr);
    muscle_free ();
  }
};

// Each test runs in a temporary directory of its own on a grammar read by
// the reader and taken through the analysis as a run does, with the
// option globals of a fresh run.
class OutputTest : public GrammarTest
{
protected:
  void SetUp () override
  {
    GrammarTest::SetUp ();
    obstack_init (&format_obstack);
  }

  void TearDown () override
  {
    obstack_free (&format_obstack, nullptr);
    GrammarTest::TearDown ();
    unsetenv ("QUARN_PKGDATADIR");
    unsetenv ("M4");
    unsetenv ("QUARN_USE_PUSH_FOR_PULL");
  }

  // Write TEXT as g.y, read it and run the analysis up to the release of
  // the look-ahead sets, as a run does before the output step; the
  // diagnostics.
  static std::string load (std::string const &text)
  {
    return ts::stderr_of ([&] {
      ts::read_grammar (text, "g.y");
      ts::run_phases (ts::phase_output_ready);
    });
  }
};

// The number texts of a table as the writers lay them out.
std::string
layout (std::vector<long> const &numbers)
{
  std::string res;
  for (size_t i = 0; i < numbers.size (); ++i)
    {
      if (i)
        res += i % 10 ? "," : ",\n  ";
      char buf[32];
      snprintf (buf, sizeof buf, "%6ld", numbers[i]);
      res += buf;
    }
  return res;
}

// The translate table of a grammar without user-numbered tokens: every
// number maps to $undefined (2), but 0 to $end, 256 to error, 257 to
// $undefined and 258 on to the tokens in TOKENS.
std::string
translate_text (std::vector<long> const &tokens)
{
  std::vector<long> res (257 + tokens.size () + 1, 2);
  res[0] = 0;
  res[256] = 1;
  for (size_t i = 0; i < tokens.size (); ++i)
    res[258 + i] = tokens[i];
  return layout (res);
}

TEST_F (TableWriterTest, Layout)
{
  struct
  {
    int first;
    std::vector<int> data;
    int begin, end;
    char const *text;
    char const *min, *max;
  } const cases[] = {
    {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, 11,
     "     0,     1,     2,     3,     4,     5,     6,     7,     8,     9,\n"
     "      10,    11",
     "0", "11"},
    // Ten numbers fit on one line.
    {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 9,
     "     0,     1,     2,     3,     4,     5,     6,     7,     8,     9",
     "0", "9"},
    {0, {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2,
         1},
     0, 20,
     "     0,    20,    19,    18,    17,    16,    15,    14,    13,    12,\n"
     "      11,    10,     9,     8,     7,     6,     5,     4,     3,     2,\n"
     "       1",
     "0", "20"},
    // FIRST alone, and still in the bounds.
    {7, {1, 2}, 1, 1, "     7", "7", "7"},
    // Negative numbers keep the width; a wider one widens its field only.
    {3, {-1, 1234567, -32768}, 0, 3, "     3,    -1,1234567,-32768", "-32768",
     "1234567"},
    {-5, {9, 8, 7, 6}, 1, 3, "    -5,     8,     7", "-5", "8"},
  };
  for (auto const &c : cases)
    {
      muscle_insert_int_table ("t", c.data.data (), c.first, c.begin, c.end);
      EXPECT_EQ (c.text, muscle_value ("t"));
      EXPECT_EQ (c.min, muscle_value ("t_min")) << c.text;
      EXPECT_EQ (c.max, muscle_value ("t_max")) << c.text;
    }
}

TEST_F (TableWriterTest, UnsignedTablesCompareUnsigned)
{
  unsigned const data[] = {4000000000u, 6};
  muscle_insert_unsigned_int_table ("u", data, 5, 0, 2);
  EXPECT_EQ ("     5,4000000000,     6", muscle_value ("u"));
  EXPECT_EQ ("5", muscle_value ("u_min"));
  EXPECT_EQ ("4000000000", muscle_value ("u_max"));
}

// The counts and every table of a small grammar.
TEST_F (OutputTest, GrammarAndAutomatonMuscles)
{
  ASSERT_EQ ("", load ("%token NUM\n%left '+'\n%%\ne: e '+' e | NUM;\n"));
  prepare_symbols ();
  prepare_rules ();
  prepare_states ();
  prepare_actions ();
  std::vector<long> translate (259, 2);
  translate[0] = 0;
  translate[43] = 4;
  translate[256] = 1;
  translate[258] = 3;
  struct
  {
    char const *key, *value;
  } const cases[] = {
    {"tokens_number", "5"},
    {"nterms_number", "2"},
    {"symbols_number", "7"},
    {"undef_token_number", "2"},
    {"user_token_number_max", "258"},
    {"translate_min", "0"},
    {"translate_max", "4"},
    {"tname", "\"$][end\", \"error\", \"$][undefined\", \"NUM\", \"'+'\", "
              "\"$][accept\", \"e\", ]q4_null["},
    {"toknum", "     0,   256,   257,   258,    43"},
    {"toknum_min", "0"},
    {"toknum_max", "258"},
    {"rline", "     0,     4,     4,     4"},
    {"r1", "     0,     5,     6,     6"},
    {"r1_max", "6"},
    {"r2", "     0,     2,     3,     1"},
    {"r2_min", "0"},
    {"r2_max", "3"},
    {"dprec", "     0,     0,     0,     0"},
    {"merger", "     0,     0,     0,     0"},
    {"immediate", "     0,     0,     0,     0"},
    {"rules_number", "3"},
    {"max_left_semantic_context", "0"},
    // States 0, NUM, e, $end, '+' and e '+' e.
    {"stos", "     0,     3,     6,     0,     4,     6"},
    {"stos_min", "0"},
    {"last", "4"},
    {"final_state_number", "3"},
    {"states_number", "6"},
    {"defact", "     0,     3,     0,     1,     0,     2"},
    {"defgoto", "    -1,     2"},
    {"defgoto_min", "-1"},
    {"pact", "    -2,    -3,     0,    -3,    -2,    -3"},
    {"pact_min", "-3"},
    {"pact_max", "0"},
    {"pact_ninf", "-3"},
    {"pgoto", "    -3,    -1"},
    {"table", "     3,     1,     0,     5,     4"},
    {"table_ninf", "-1"},
    {"check", "     0,     3,    -1,     4,     4"},
    {"check_min", "-1"},
    // A deterministic parser: no conflict lists.
    {"conflict_list_heads", "     0,     0,     0,     0,     0"},
    {"conflict_list_heads_max", "0"},
    {"conflicting_rules", "     0"},
    {"conflicting_rules_min", "0"},
    {"conflicting_rules_max", "0"},
  };
  EXPECT_EQ (layout (translate), muscle_value ("translate"));
  for (auto const &c : cases)
    EXPECT_EQ (c.value, muscle_value (c.key)) << c.key;
}

TEST_F (OutputTest, Tname)
{
  std::string a38 (38, 'A'), e69 (69, 'E');
  struct
  {
    std::string grammar, tname;
  } const cases[] = {
    // C quoting with split trigraphs, then escaping.
    {"%token S \"a[1]$@\" T \"?\?=\" U \"q\\\"q\"\n%%\ns: S T U '\\'';\n",
     "\"$][end\", \"error\", \"$][undefined\", \"\\\"a@{1@}$][@@\\\"\", "
     "\"\\\"?\"\"?=\\\"\", \"\\\"q\\\\\\\"q\\\"\",\n  \"'\\\\''\", "
     "\"$][accept\", \"s\", ]q4_null["},
    // A name that ends at column 75 stays on the line; one more column
    // breaks it (the width counts the text before escaping).
    {"%token " + a38 + " B\n%%\ns: " + a38 + " B;\n",
     "\"$][end\", \"error\", \"$][undefined\", \"" + a38
       + "\",\n  \"B\", \"$][accept\", \"s\", ]q4_null["},
    {"%token " + a38 + "A B\n%%\ns: " + a38 + "A B;\n",
     "\"$][end\", \"error\", \"$][undefined\",\n  \"" + a38
       + "A\", \"B\", \"$][accept\", \"s\", ]q4_null["},
    // The very first name breaks with a single space.
    {"%token " + e69 + "E 0\n%%\ns: " + e69 + "E;\n",
     "\n \"" + e69 + "E\",\n  \"error\", \"$][undefined\", \"$][accept\", "
       + "\"s\", ]q4_null["},
    {"%token " + e69 + " 0\n%%\ns: " + e69 + ";\n",
     "\"" + e69 + "\",\n  \"error\", \"$][undefined\", \"$][accept\", \"s\", "
       + "]q4_null["},
  };
  for (auto const &c : cases)
    {
      EXPECT_EQ ("", load (c.grammar));
      prepare_symbols ();
      EXPECT_EQ (c.tname, muscle_value ("tname")) << c.grammar;
      TearDown ();
      SetUp ();
    }
}

// A grammar with typed and untyped %merge functions, types, a predicate,
// a rule without action and an action in a file whose name needs both
// quotings.
char const composite_grammar[]
  = "%glr-parser\n"
    "%token <ival> NUM \"number\"\n"
    "%type <val> e\n"
    "%left '+'\n"
    "%printer { print (); } <*>\n"
    "%destructor { release (); } NUM\n"
    "%%\n"
    "e: e '+' e %merge <mrg> { $$ = f (); }\n"
    " | NUM %merge <mrg> { $$ = $1; }\n"
    " | u { $$ = 0; }\n"
    " ;\n"
    "u: 'x' %merge <pm> | %?{ pred } 'y' %merge <pm>;\n"
    "#line 30 \"w$[x]@.y\"\n"
    "u: '(' e ')' { i (); };\n";

TEST_F (OutputTest, CompositeDefinitions)
{
  ASSERT_EQ ("", load (composite_grammar));
  EXPECT_EQ ("m4_define([q4_mergers], \n"
             "[[  case 1: yy0->val = mrg (*yy0, *yy1); break;\n"
             "  case 2: *yy0 = pm (*yy0, *yy1); break;\n"
             "]])\n\n",
             ts::printed (merger_output));
  EXPECT_EQ ("m4_define([q4_symbol_numbers],\n"
             "[[0], [1], [2], [3], [4], [5], [6], [7], [8], [9], [10], [11], "
             "[12]])\n\n",
             ts::printed (symbol_numbers_output));
  // Untyped, then <ival> (NUM), then <val> (e).
  EXPECT_EQ ("m4_define([q4_type_names],\n"
             "[[0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 12],\n"
             "[3],\n"
             "[10]])\n\n",
             ts::printed (type_names_output));
  // Rules 3 (u: 'x') and 5 (u: $@1 'y') have no action; rule 4 is the
  // predicate's.
  EXPECT_EQ ("m4_define([q4_actions], \n"
             "[q4_case(2, [q4_syncline(8, [[\"g.y\"]])\n"
             "[    { ]q4_lhs_value([[val]])[ = f (); }]])\n\n"
             "q4_case(3, [q4_syncline(9, [[\"g.y\"]])\n"
             "[    { ]q4_lhs_value([[val]])[ = ]q4_rhs_value(1, 1, [[ival]])"
             "[; }]])\n\n"
             "q4_case(4, [q4_syncline(10, [[\"g.y\"]])\n"
             "[    { ]q4_lhs_value([[val]])[ = 0; }]])\n\n"
             "q4_predicate_case(6, [q4_syncline(12, [[\"g.y\"]])\n"
             "[     pred ]])\n\n"
             "q4_case(8, [q4_syncline(30, [[\"w$][@{x@}@@.y\"]])\n"
             "[    { i (); }]])\n\n"
             "])\n\n",
             ts::printed (user_actions_output));
  prepare_rules ();
  EXPECT_EQ ("     0,     0,     1,     1,     0,     2,     0,     2,     0",
             muscle_value ("merger"));
  EXPECT_EQ ("     0,     0,     0,     0,     0,     0,     1,     0,     0",
             muscle_value ("immediate"));
  EXPECT_EQ ("     0,     8,     8,     9,    10,    12,    12,    12,    30",
             muscle_value ("rline"));
}

TEST_F (OutputTest, EmptyCompositeDefinitions)
{
  ASSERT_EQ ("", load ("%%\ns: %empty;\n"));
  EXPECT_EQ ("m4_define([q4_mergers], \n[[]])\n\n",
             ts::printed (merger_output));
  EXPECT_EQ ("m4_define([q4_type_names],\n[[0, 1, 2, 3, 4]])\n\n",
             ts::printed (type_names_output));
  EXPECT_EQ ("m4_define([q4_actions], \n[])\n\n",
             ts::printed (user_actions_output));
}

TEST_F (OutputTest, SymbolDefinitions)
{
  ASSERT_EQ ("", load (composite_grammar));
  prepare_symbol_definitions ();
  struct
  {
    int symbol;
    char const *word, *value;
  } const cases[] = {
    // $end: no identifier, no type, no code: ten muscles.
    {0, "has_id", "0"},
    {0, "id", ""},
    {0, "tag", "$][end"},
    {0, "user_number", "0"},
    {0, "is_token", "1"},
    {0, "number", "0"},
    {0, "has_type", "0"},
    {0, "type", ""},
    {0, "has_destructor", "0"},
    {0, "destructor_file", "<none>"},
    {0, "has_printer", "0"},
    {0, "printer", "<none>"},
    {1, "id", "error"},
    {1, "is_token", "0"},
    {2, "is_token", "0"},
    // The string literal takes its identifier's name; both codes.
    {3, "has_id", "1"},
    {3, "id", "NUM"},
    {3, "tag", "\"number\""},
    {3, "user_number", "258"},
    {3, "is_token", "1"},
    {3, "number", "3"},
    {3, "has_type", "1"},
    {3, "type", "ival"},
    {3, "has_destructor", "1"},
    {3, "destructor_file", "g.y"},
    {3, "destructor_line", "6"},
    {3, "destructor", "{ release (); }"},
    {3, "has_printer", "1"},
    {3, "printer_file", "g.y"},
    {3, "printer_line", "5"},
    {3, "printer", "{ print (); }"},
    {4, "has_id", "0"},
    {4, "user_number", "43"},
    // A nonterminal with the <*> printer.
    {10, "is_token", "0"},
    {10, "user_number", "-1"},
    {10, "type", "val"},
    {10, "has_printer", "1"},
    {10, "printer", "{ print (); }"},
    {10, "has_destructor", "0"},
    {12, "tag", "$][@@1"},
    {12, "has_printer", "0"},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.value, muscle_value ("symbol(" + std::to_string (c.symbol)
                                      + ", " + c.word + ")"))
      << c.symbol << " " << c.word;
}

TEST_F (OutputTest, OptionMuscles)
{
  static char outfile[] = "o[1]$@.c";
  spec_outfile = outfile;
  no_lines_flag = true;
  ASSERT_EQ ("", load ("%define api.prefix {p}\n%name-prefix \"n[\"\n"
                       "%skeleton \"my/sk\\\\el.m4\"\n%%\ns: %empty;\n"));
  prepare ();
  struct
  {
    char const *key, *value;
  } const cases[] = {
    {"defines_flag", "0"},
    {"glr_flag", "0"},
    {"nondeterministic_flag", "0"},
    {"synclines_flag", "0"},
    {"tag_seen_flag", "0"},
    {"token_table_flag", "0"},
    {"use_push_for_pull_flag", "0"},
    {"yacc_flag", "0"},
    {"prefix", "n@{"},
    {"file_name_all_but_ext", "o@{1@}$][@@"},
    {"dir_prefix", ""},
    {"parser_file_name", "o@{1@}$][@@.c"},
    {"spec_defines_file", ""},
    {"spec_outfile", "o@{1@}$][@@.c"},
    {"spec_name_prefix", "n@{"},
    {"spec_verbose_file", ""},
    // The name as given, C-quoted.
    {"skeleton", "\"my/sk\\\\el.m4\""},
    {"pkgdatadir", QUARN_PKGDATADIR_DEFAULT},
  };
  for (auto const &c : cases)
    EXPECT_EQ (c.value, muscle_value (c.key)) << c.key;
  EXPECT_STREQ ("my/sk\\el.m4", skeleton);
  spec_outfile = nullptr;
}

TEST_F (OutputTest, DefaultSkeletonAndNoPrefix)
{
  ASSERT_EQ ("", load ("%%\ns: %empty;\n"));
  setenv ("QUARN_PKGDATADIR", "/d[a]t$a", 1);
  prepare ();
  EXPECT_EQ ("<none>", muscle_value ("prefix"));
  EXPECT_EQ ("", muscle_value ("spec_name_prefix"));
  EXPECT_EQ ("<none>", muscle_value ("skeleton"));
  EXPECT_STREQ ("c-skel.m4", skeleton);
  EXPECT_EQ ("1", muscle_value ("synclines_flag"));
  EXPECT_EQ ("/d[a]t$a", muscle_value ("pkgdatadir"));
}

TEST_F (OutputTest, UsePushForPull)
{
  ASSERT_EQ ("", load ("%%\ns: %empty;\n"));
  struct
  {
    char const *env, *flag;
  } const cases[] = {
    {nullptr, "0"}, {"", "0"},   {"0", "0"},   {"00", "0"},    {"no", "0"},
    {"1", "1"},     {" 7", "1"}, {"-1", "1"},  {"2abc", "1"},
  };
  for (auto const &c : cases)
    {
      if (c.env)
        setenv ("QUARN_USE_PUSH_FOR_PULL", c.env, 1);
      else
        unsetenv ("QUARN_USE_PUSH_FOR_PULL");
      prepare ();
      EXPECT_EQ (c.flag, muscle_value ("use_push_for_pull_flag"))
        << (c.env ? c.env : "unset");
    }
}

// The whole stream of a tiny grammar, on a muscle table that holds only
// what the output step stores.
TEST_F (OutputTest, DefinitionStream)
{
  ASSERT_EQ ("", load ("%%\ns: %empty;\n"));
  muscle_free ();
  muscle_init ();
  setenv ("QUARN_PKGDATADIR", "/d[a]ta", 1);
  output_prepare ();
  std::string expected = "m4_init()\n"
                         "m4_define([q4_mergers], \n[[]])\n\n"
                         "m4_define([q4_symbol_numbers],\n"
                         "[[0], [1], [2], [3], [4]])\n\n"
                         "m4_define([q4_type_names],\n[[0, 1, 2, 3, 4]])\n\n"
                         "m4_define([q4_actions], \n[])\n\n";
  // In the muscle table's traversal order.
  struct
  {
    char const *key, *value;
  } const muscles[] = {
      {"translate", "@translate"},
      {"symbol(3, is_token)", "0"},
      {"use_push_for_pull_flag", "0"},
      {"symbol(4, has_type)", "0"},
      {"pact_ninf", "-1"},
      {"conflict_list_heads", "     0"},
      {"symbol(0, tag)", "$][end"},
      {"symbol(1, tag)", "error"},
      {"symbol(4, user_number)", "-1"},
      {"symbol(2, tag)", "$][undefined"},
      {"symbol(3, tag)", "$][accept"},
      {"symbol(4, tag)", "s"},
      {"toknum_max", "257"},
      {"last", "0"},
      {"stos_min", "0"},
      {"tag_seen_flag", "0"},
      {"token_table_flag", "0"},
      {"parser_file_name", "g.tab.c"},
      {"immediate", "     0,     0,     0"},
      {"table_min", "2"},
      {"table", "     2"},
      {"conflicting_rules_max", "0"},
      {"merger", "     0,     0,     0"},
      {"glr_flag", "0"},
      {"symbol(2, is_token)", "0"},
      {"check_max", "0"},
      {"symbol(3, has_type)", "0"},
      {"spec_graph_file", ""},
      {"symbol(3, user_number)", "-1"},
      {"rline_min", "0"},
      {"toknum", "     0,   256,   257"},
      {"defgoto_max", "1"},
      {"symbol(4, has_destructor)", "0"},
      {"symbol(4, id)", "s"},
      {"version", QUARN_VERSION},
      {"immediate_max", "0"},
      {"translate_min", "0"},
      {"symbol(1, is_token)", "0"},
      {"symbol(2, has_type)", "0"},
      {"pkgdatadir", "/d[a]ta"},
      {"symbol(2, user_number)", "257"},
      {"pgoto_min", "-1"},
      {"pgoto", "    -1,    -1"},
      {"pact_max", "0"},
      {"yacc_flag", "0"},
      {"spec_verbose_file", ""},
      {"symbol(3, has_destructor)", "0"},
      {"symbol(3, id)", ""},
      {"symbol(0, is_token)", "1"},
      {"symbol(1, has_type)", "0"},
      {"conflict_list_heads_min", "0"},
      {"tname", "\"$][end\", \"error\", \"$][undefined\", \"$][accept\", \"s\", ]q4_null["},
      {"symbol(1, user_number)", "256"},
      {"defact", "     2,     0,     1"},
      {"tokens_number", "3"},
      {"stos_max", "4"},
      {"symbol(2, has_destructor)", "0"},
      {"merger_min", "0"},
      {"symbol(2, id)", ""},
      {"table_max", "2"},
      {"spec_name_prefix", ""},
      {"table_ninf", "-1"},
      {"symbol(0, has_type)", "0"},
      {"symbol(4, has_printer)", "0"},
      {"check", "     0"},
      {"nterms_number", "2"},
      {"rline_max", "2"},
      {"symbol(0, user_number)", "0"},
      {"dprec", "     0,     0,     0"},
      {"symbol(0, type)", ""},
      {"rline", "     0,     2,     2"},
      {"spec_outfile", ""},
      {"symbol(1, has_destructor)", "0"},
      {"translate_max", "2"},
      {"symbol(1, id)", "error"},
      {"user_token_number_max", "257"},
      {"r1_min", "0"},
      {"max_left_semantic_context", "0"},
      {"symbol(3, has_printer)", "0"},
      {"pgoto_max", "-1"},
      {"rules_number", "2"},
      {"symbol(1, type)", ""},
      {"file_name_all_but_ext", "g.tab"},
      {"symbol(0, has_destructor)", "0"},
      {"symbol(0, id)", ""},
      {"r2_min", "0"},
      {"pact", "    -1,     0,    -1"},
      {"dprec_min", "0"},
      {"defact_min", "0"},
      {"defines_flag", "0"},
      {"synclines_flag", "1"},
      {"nondeterministic_flag", "0"},
      {"conflict_list_heads_max", "0"},
      {"dir_prefix", ""},
      {"symbol(2, has_printer)", "0"},
      {"symbol(2, type)", ""},
      {"symbol(0, has_id)", "0"},
      {"symbol(1, has_id)", "1"},
      {"symbol(2, has_id)", "0"},
      {"symbol(3, has_id)", "0"},
      {"symbol(4, has_id)", "1"},
      {"merger_max", "0"},
      {"undef_token_number", "2"},
      {"symbol(1, has_printer)", "0"},
      {"symbols_number", "5"},
      {"symbol(3, type)", ""},
      {"spec_file_prefix", ""},
      {"r1_max", "4"},
      {"toknum_min", "0"},
      {"symbol(0, has_printer)", "0"},
      {"spec_defines_file", ""},
      {"symbol(4, type)", ""},
      {"conflicting_rules_min", "0"},
      {"r1", "     0,     3,     4"},
      {"r2", "     0,     2,     0"},
      {"check_min", "0"},
      {"states_number", "3"},
      {"r2_max", "2"},
      {"symbol(0, number)", "0"},
      {"dprec_max", "0"},
      {"symbol(1, number)", "1"},
      {"defgoto", "    -1,     1"},
      {"defact_max", "2"},
      {"symbol(2, number)", "2"},
      {"stos", "     0,     4,     0"},
      {"symbol(3, number)", "3"},
      {"symbol(4, number)", "4"},
      {"final_state_number", "2"},
      {"defgoto_min", "-1"},
      {"immediate_min", "0"},
      {"symbol(4, is_token)", "0"},
      {"pact_min", "-1"},
      {"conflicting_rules", "     0"},
  };
  for (auto const &m : muscles)
    expected += std::string ("m4_define([q4_") + m.key + "],\n[["
                + (STREQ (m.value, "@translate") ? translate_text ({})
                                                 : m.value)
                + "]])\n\n\n";
  EXPECT_EQ (expected, ts::printed (muscles_output));
}

// What a run leaves behind does not reach the next one in the process:
// after the releases and resets of one run, the definition stream of a
// grammar is the same whatever was read before it, here a grammar that
// sets every reader flag, names outputs, changes the tables' mode and
// fails its %expect.
TEST_F (OutputTest, SecondRunInOneProcessWritesTheSameStream)
{
  auto stream = [this] (char const *text) {
    std::string err = load (text);
    output_prepare ();
    std::string res = err + ts::printed (muscles_output);
    TearDown ();
    SetUp ();
    return res;
  };
  std::string first = stream (ts::calc);
  EXPECT_NE (stream (R"(%glr-parser
%token-table
%defines
%no-lines
%output "b.c"
%file-prefix "pre"
%name-prefix "zz"
%define lr.type canonical-lr
%union { int i; }
%token <i> NUM
%type <i> e
%left '+'
%no-default-prec
%expect 3
%%
e: e '+' e { $$ = $1 + $3; } | NUM %merge <pick> ;
)"),
             first);
  EXPECT_EQ (stream (ts::calc), first);
}

// Runs with a stand-in for the macro processor: a script that records
// its command line and its standard input, prints a skeleton's output
// and exits with $FAKE_M4_STATUS.
class RunTest : public OutputTest
{
protected:
  void SetUp () override
  {
    OutputTest::SetUp ();
    // Every file that m4 reads must exist before it starts.
    for (char const *name : {"data/m4lode/m4lode.m4", "data/quarn.m4",
                             "data/c-skel.m4", "data/foo.m4", "foo.m4",
                             "dir/foo.m4"})
      ts::write_file (name, "");
    ts::write_file ("fake-m4", "#!/bin/sh\n"
                           "printf '%s\\n' \"$0\" \"$@\" > args.txt\n"
                           "cat > stdin.txt\n"
                           "printf '@output(out.c@)hello @oline@\\n'\n"
                           "exit ${FAKE_M4_STATUS:-0}\n");
    ASSERT_EQ (0, chmod ("fake-m4", 0755));
    setenv ("M4", "./fake-m4", 1);
    setenv ("QUARN_PKGDATADIR", "data", 1);
  }

  void TearDown () override
  {
    unsetenv ("FAKE_M4_STATUS");
    OutputTest::TearDown ();
  }

  // The whole output step, which makes and releases format_obstack.
  static void run_output ()
  {
    obstack_free (&format_obstack, nullptr);
    output ();
    obstack_init (&format_obstack);
  }
};

TEST_F (RunTest, CommandLineAndDefinitions)
{
  struct
  {
    int trace;
    char const *args;
    bool traced;
  } const cases[] = {
    {trace_none,
     "./fake-m4\n--zel\n-I\ndata\ndata/m4lode/m4lode.m4\n-\ndata/quarn.m4\n"
     "data/c-skel.m4\n",
     false},
    {trace_tools | trace_m4 | trace_muscles,
     "./fake-m4\n--zel\n-I\ndata\n-dV\ndata/m4lode/m4lode.m4\n-\n"
     "data/quarn.m4\ndata/c-skel.m4\n",
     true},
  };
  for (auto const &c : cases)
    {
      ASSERT_EQ ("", load ("%%\ns: %empty;\n"));
      trace_flag = c.trace;
      std::string err = test_support::stderr_of ([&] {
        run_output ();
      });
      trace_flag = trace_none;
      EXPECT_EQ (c.args, file_contents ("args.txt"));
      // The trace copy is the stream that the macro processor read.
      std::string stream = file_contents ("stdin.txt");
      EXPECT_EQ (c.traced ? "running: ./fake-m4 data/m4lode/m4lode.m4 - "
                            "data/quarn.m4 data/c-skel.m4\n"
                              + stream
                          : "",
                 err);
      EXPECT_EQ (0u, stream.find ("m4_init()\nm4_define([q4_mergers], \n"));
      EXPECT_NE (std::string::npos,
                 stream.find ("m4_define([q4_pkgdatadir],\n[[data]])\n\n\n"));
      EXPECT_EQ ("hello 2\n", file_contents ("out.c"));
      EXPECT_EQ (status_none, complaint_status);
      TearDown ();
      SetUp ();
    }
}

TEST_F (RunTest, SkeletonPath)
{
  struct
  {
    char const *datadir, *skeleton, *args;
  } const cases[] = {
    {"data", "foo.m4",
     "--zel\n-I\ndata\ndata/m4lode/m4lode.m4\n-\ndata/quarn.m4\ndata/foo.m4\n"},
    {"data/", "c-skel.m4",
     "--zel\n-I\ndata/\ndata/m4lode/m4lode.m4\n-\ndata/quarn.m4\n"
     "data/c-skel.m4\n"},
    // A name with a slash is taken as it is.
    {"data", "./foo.m4",
     "--zel\n-I\ndata\ndata/m4lode/m4lode.m4\n-\ndata/quarn.m4\n./foo.m4\n"},
    {"data", "dir/foo.m4",
     "--zel\n-I\ndata\ndata/m4lode/m4lode.m4\n-\ndata/quarn.m4\n"
     "dir/foo.m4\n"},
  };
  for (auto const &c : cases)
    {
      ASSERT_EQ ("", load ("%%\ns: %empty;\n"));
      setenv ("QUARN_PKGDATADIR", c.datadir, 1);
      skeleton = c.skeleton;
      output_skeleton ();
      EXPECT_EQ (std::string ("./fake-m4\n") + c.args,
                 file_contents ("args.txt"));
      TearDown ();
      SetUp ();
    }
}

// A failing macro processor, or an error before the output step, leaves
// no generated file behind, not even one of an earlier run.
TEST_F (RunTest, FailedRunsRemoveTheOutputs)
{
  struct
  {
    err_status before;
    char const *m4_status, *err;
  } const cases[] = {
    {status_none, "1", "g.y: error: m4 subprocess failed\n"},
    {status_none, "2", "g.y: error: m4 subprocess failed\n"},
    {status_warning_as_error, "0", ""},
  };
  for (auto const &c : cases)
    {
      ASSERT_EQ ("", load ("%%\ns: %empty;\n"));
      ts::write_file ("out.c", "old\n");
      setenv ("FAKE_M4_STATUS", c.m4_status, 1);
      complaint_status = c.before;
      std::string err = test_support::stderr_of ([&] {
        run_output ();
      });
      EXPECT_EQ (c.err, err);
      EXPECT_EQ ("<absent>", file_contents ("out.c")) << c.m4_status;
      EXPECT_NE (status_none, complaint_status);
      TearDown ();
      SetUp ();
    }
}

TEST_F (RunTest, UnreadableMacroLibraryStartsNoChild)
{
  ASSERT_EQ ("", load ("%%\ns: %empty;\n"));
  set_program_name ("quarn");
  setenv ("QUARN_PKGDATADIR", "nowhere", 1);
  skeleton = "c-skel.m4";
  EXPECT_EXIT (output_skeleton (), testing::ExitedWithCode (1),
               "^quarn: nowhere/m4lode/m4lode\\.m4: cannot open: No such "
               "file or directory\n$");
  EXPECT_EQ ("<absent>", file_contents ("args.txt"));
}
}
