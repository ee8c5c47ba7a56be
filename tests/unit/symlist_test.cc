// Symbol lists, named references and associativity names.
#include "symlist.hh"

#include <gtest/gtest.h>

#include "assoc.hh"
#include "test_support.hh"

namespace
{
namespace ts = test_support;

// Two rules "a: b c" and "d: %empty" as the rule builder lays them out.
class RuleListTest : public GrammarTest
{
protected:
  symbol_list *list = nullptr;
  // Direct handles on the nodes in list order. Nodes 3 and 5 have a null symbol and end the two
  // rules; nodes 0 and 4 are the left-hand sides.
  symbol_list *nodes[6];

  void SetUp () override
  {
    GrammarTest::SetUp ();
    char const *const tags[] = {"a", "b", "c", nullptr, "d", nullptr};
    for (int i = 0; i < 6; ++i)
      {
        symbol *sym = tags[i] ? symbol_get (tags[i], empty_location) : nullptr;
        nodes[i] = symbol_list_sym_new (sym, ts::fixture_location (1, i + 1, i + 2));
        // Append returns the head, which changes only at the first call, when the list is empty.
        list = symbol_list_append (list, nodes[i]);
      }
    // Only c, which is $2 of the first rule, gets a type.
    symbol_type_set (nodes[2]->content.sym, uniqstr_new ("t"),
                     empty_location);
  }
  void TearDown () override
  {
    symbol_list_free (list);
    GrammarTest::TearDown ();
  }
};

TEST_F (RuleListTest, LengthAndNth)
{
  EXPECT_EQ (list, nodes[0]);
  // The length counts nodes up to the one with a null symbol: b and c here, and nothing when
  // starting at the end node itself.
  EXPECT_EQ (symbol_list_length (nodes[1]), 2);
  EXPECT_EQ (symbol_list_length (nodes[5]), 0);
  EXPECT_EQ (symbol_list_length (nullptr), 0);
  struct
  {
    symbol_list *start;
    // Position within the rule, where 0 is the starting node. The end node at 3 gives null, and 4
    // must not run on into d, the next rule.
    int n;
    symbol_list *expected;
  } const cases[] = {
    {nodes[0], -1, nullptr}, {nodes[0], 0, nodes[0]},
    {nodes[0], 2, nodes[2]}, {nodes[0], 3, nullptr},
    {nodes[0], 4, nullptr},  {nodes[4], 1, nullptr},
  };
  for (auto const &c : cases)
    EXPECT_EQ (symbol_list_n_get (c.start, c.n), c.expected) << c.n;
  EXPECT_TRUE (symbol_list_null (nodes[3]));
  EXPECT_TRUE (symbol_list_null (nullptr));
  EXPECT_FALSE (symbol_list_null (nodes[2]));
}

TEST_F (RuleListTest, TypeOfNth)
{
  std::string err = test_support::stderr_of ([&] {
    // The end column is exclusive, so 3 to 5 is printed as 3-4.
    location loc = ts::fixture_location (7, 3, 5);
    EXPECT_STREQ (symbol_list_n_type_name_get (nodes[0], loc, 2), "t");
    // An untyped symbol gives null silently, while $3, past the end of the rule, gives null and
    // the error checked below.
    EXPECT_EQ (symbol_list_n_type_name_get (nodes[0], loc, 1), nullptr);
    EXPECT_EQ (symbol_list_n_type_name_get (nodes[0], loc, 3), nullptr);
  });
  EXPECT_EQ (err,
             "fixture.y:7.3-4: error: invalid $ value: $3\n");
}

TEST_F (RuleListTest, TracePrinter)
{
  // Changes the output for b alone, from "unused" to "used".
  nodes[1]->action_props.is_value_used = true;
  symbol_list *types = nullptr;
  std::string text = ts::printed ([&] (FILE *f) {
    // Printing stops at the end node after c, so the second rule does not appear.
    symbol_list_syms_print (list, f);
    fputc ('|', f);
    types = symbol_list_type_new (uniqstr_new ("u"), empty_location);
    symbol_list_syms_print (types, f);
  });
  EXPECT_STREQ (text.c_str (),
                "symbol: a unused, symbol: b used, symbol: c type_name"
                " { t } unused|type: u unused");
  symbol_list_free (types);
}

TEST_F (GrammarTest, ListCodeProps)
{
  // One code for the whole list: the second node of A is the redeclaration.
  EXPECT_EQ (ts::load ("%token A\n%destructor {x} A A\n%%\na: A;"),
             "fixture.y:2.13-15: error: %destructor redeclaration for A\n"
             "fixture.y:2.13-15:     previous declaration\n");
  symbol *A = symbol_get ("A", empty_location);
  // The rejected redeclaration leaves the first code in place.
  EXPECT_STREQ (A->props[destructor].code, "{x}");
  EXPECT_EQ (A->status, declared);
}

TEST_F (GrammarTest, ListCodePropsOnTypes)
{
  EXPECT_EQ (ts::load ("%printer {p} X <t>\n%destructor {d} <t>\n%%\na: 'x';"),
             "fixture.y:1.14: warning: symbol X is used, but is not defined"
             " as a token and has no rules [-Wother]\n"
             "fixture.y:1.16-18: warning: type <t> is used, but is not"
             " associated to any symbol [-Wother]\n");
  symbol *X = symbol_get ("X", empty_location);
  // Being named in a %printer does not declare X, hence the warning and the status "used".
  EXPECT_EQ (X->status, used);
  // This finds the entry made while reading, where both directives stored their code, one in each
  // property slot.
  semantic_type *t = semantic_type_get ("t", nullptr);
  EXPECT_STREQ (t->props[printer].code, "{p}");
  EXPECT_STREQ (t->props[destructor].code, "{d}");
}

TEST_F (GrammarTest, ListBuilding)
{
  symbol_list *b = symbol_list_sym_new (symbol_get ("b", empty_location),
                                        empty_location);
  symbol_list *a = symbol_list_sym_new (symbol_get ("a", empty_location),
                                        empty_location);
  // Appending to a null list gives the node itself, and prepending makes the new node the head, so
  // the order is a, b.
  symbol_list *l = symbol_list_prepend (symbol_list_append (nullptr, b), a);
  EXPECT_EQ (l, a);
  EXPECT_EQ (a->next, b);
  EXPECT_EQ (b->next, nullptr);
  // A new node starts with these fields cleared, so callers set just what a rule uses.
  EXPECT_EQ (a->dprec, 0);
  EXPECT_EQ (a->midrule_parent_rhs_index, 0);
  EXPECT_EQ (a->action_props.kind, CODE_PROPS_NONE);
  location loc = ts::fixture_location (2, 4, 9);
  b->named_ref = named_ref_new (uniqstr_new ("name"), loc);
  named_ref *copy = named_ref_copy (b->named_ref);
  EXPECT_STREQ (copy->id, "name");
  EXPECT_EQ (copy->loc.start.column, 4);
  // The copy has to be released separately; the original stays attached to b. Null must be
  // accepted too.
  named_ref_free (copy);
  named_ref_free (nullptr);
  symbol_list_free (l);
}

// Appending keeps the order, also across released and rebuilt lists.
TEST_F (GrammarTest, AppendMany)
{
  symbol *syms[3] = {symbol_get ("x", empty_location),
                     symbol_get ("y", empty_location),
                     symbol_get ("z", empty_location)};
  // Each round starts at another symbol: round 1 runs y, z, x and so on, so nodes left from an
  // earlier round would show as a wrong order.
  for (int round = 0; round < 3; ++round)
    {
      symbol_list *l = nullptr;
      for (int i = 0; i < 300; ++i)
        l = symbol_list_append (
          l, symbol_list_sym_new (syms[(i + round) % 3], empty_location));
      // Appending to a second list comes between two appends to l. The end node must still go to
      // the tail of l and not behind the node of the other list.
      symbol_list *other = symbol_list_append (
        nullptr, symbol_list_sym_new (syms[0], empty_location));
      l = symbol_list_append (l, symbol_list_sym_new (nullptr, empty_location));
      // The end node is not counted, so 300 symbols give 300.
      EXPECT_EQ (symbol_list_length (l), 300);
      int i = 0;
      // The null symbol of the end node stops the walk.
      for (symbol_list *n = l; n->content.sym; n = n->next, ++i)
        ASSERT_EQ (n->content.sym, syms[(i + round) % 3]) << i;
      symbol_list_free (l);
      symbol_list_free (other);
    }
}

TEST (AssocTest, Names)
{
  EXPECT_STREQ (assoc_to_string (undef_assoc), "undefined associativity");
  EXPECT_STREQ (assoc_to_string (right_assoc), "%right");
  EXPECT_STREQ (assoc_to_string (left_assoc), "%left");
  EXPECT_STREQ (assoc_to_string (non_assoc), "%nonassoc");
  EXPECT_STREQ (assoc_to_string (precedence_assoc), "%precedence");
  // The value 5 is none of the associativities above. The empty pattern matches any output, so
  // just the death is checked.
  EXPECT_DEATH (assoc_to_string (assoc (5)), "");
}
} // namespace
