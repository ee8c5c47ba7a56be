// User-code translation: escaping, value and location references, named
// references and their diagnostics, on rules built as the rule builder
// builds them.
#include "scan-code.hh"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "complain.hh"
#include "getargs.hh"
#include "muscle-tab.hh"
#include "named-ref.hh"
#include "reader.hh"
#include "symlist.hh"
#include "symtab.hh"
#include "system.hh"
#include "test_support.hh"
#include "uniqstr.hh"

namespace
{
// Where each byte of a text written on the lines of "g.y" lies (columns are
// byte offsets; the texts hold no tabs before their last diagnostic).
struct text_positions
{
  uniqstr file;
  char const *text;

  boundary at (size_t offset) const
  {
    boundary b = {file, 1, 1};
    for (size_t i = 0; i < offset; ++i)
      if (text[i] == '\n')
        {
          ++b.line;
          b.column = 1;
        }
      else
        ++b.column;
    return b;
  }

  location span (size_t begin, size_t end) const
  {
    return {at (begin), at (end)};
  }
};

/* Builds the rule list of one rule written as in a grammar file,
   "lhs[name]: sym sym[name] { action }[name] sym { action }", as the rule
   builder does: an action followed by a symbol or an action becomes the
   action of a new rule for a dummy nonterminal, inserted before the rule.
   Keeps the action texts alive.  */
class rule_builder
{
public:
  explicit rule_builder (char const *text)
    : pos_{uniqstr_new ("g.y"), text}, text_ (text)
  {
    lhs_ = symbol_list_sym_new (read_symbol (), last_);
    lhs_->named_ref = read_name ();
    skip_blanks ();
    aver (text_[i_] == ':');
    ++i_;
    skip_blanks ();
    size_t rhs_begin = i_;
    size_t rhs_end = i_;
    for (; text_[i_]; skip_blanks ())
      {
        if (text_[i_] == '{')
          action ();
        else
          symbol_append (read_symbol ());
        rhs_end = i_;
      }
    if (pending_.code)
      lhs_->action_props = rule_action (pending_, lhs_, pending_name_);
    symbol_list *end = symbol_list_sym_new (nullptr, last_);
    symbol_list_append (lhs_, end);
    lhs_->location = pos_.span (rhs_begin, rhs_end);
    list_ = midrules_ ? midrules_ : lhs_;
    if (midrules_)
      midrules_end_->next = lhs_;
  }

  ~rule_builder () { symbol_list_free (list_); }

  symbol_list *list () const { return list_; }
  symbol_list *rule () const { return lhs_; }

  // Translate every action in list order; the translations.
  std::vector<std::string> translate () const
  {
    std::vector<std::string> res;
    for (symbol_list *l = list_; l; l = l->next)
      if (l->action_props.kind != CODE_PROPS_NONE)
        {
          code_props_translate_code (&l->action_props);
          res.push_back (l->action_props.code);
        }
    return res;
  }

private:
  struct pending_action
  {
    char const *code;
    location loc;
  };

  void skip_blanks ()
  {
    while (text_[i_] == ' ' || text_[i_] == '\n')
      ++i_;
  }

  symbol *read_symbol ()
  {
    size_t b = i_;
    while (text_[i_] && !strchr (" \n[{:", text_[i_]))
      ++i_;
    last_ = pos_.span (b, i_);
    return symbol_get (uniqstr_new (std::string (text_ + b, i_ - b).c_str ()),
                       last_);
  }

  // A bracketed name after the symbol or action just read, if any.
  named_ref *read_name ()
  {
    size_t b = i_;
    skip_blanks ();
    if (text_[i_] != '[')
      {
        i_ = b;
        return nullptr;
      }
    b = i_;
    char const *close = strchr (text_ + b, ']');
    i_ = close - text_ + 1;
    std::string id (text_ + b + 1, close);
    return named_ref_new (uniqstr_new (id.c_str ()), pos_.span (b, i_));
  }

  code_props rule_action (pending_action const &a, symbol_list *rule,
                          named_ref *name)
  {
    code_props res;
    code_props_rule_action_init (&res, a.code, a.loc, rule, name, false);
    return res;
  }

  void action ()
  {
    size_t b = i_;
    int depth = 0;
    do
      depth += (text_[i_] == '{') - (text_[i_] == '}');
    while (++i_, depth);
    if (pending_.code)
      midrule ();
    codes_.emplace_back (text_ + b, i_ - b);
    pending_ = {codes_.back ().c_str (), pos_.span (b, i_)};
    pending_name_ = read_name ();
  }

  void symbol_append (symbol *sym)
  {
    if (pending_.code)
      midrule ();
    rhs_append (sym, last_, read_name ());
  }

  symbol_list *rhs_append (symbol *sym, location loc, named_ref *name)
  {
    symbol_list *node = symbol_list_sym_new (sym, loc);
    node->named_ref = name;
    symbol_list_append (lhs_, node);
    ++rhs_length_;
    return node;
  }

  // The pending action becomes a mid-rule action.
  void midrule ()
  {
    symbol *dummy = dummy_symbol_get (pending_.loc);
    symbol_list *m = symbol_list_sym_new (dummy, pending_.loc);
    m->action_props = rule_action (pending_, m, nullptr);
    symbol_list *end = symbol_list_sym_new (nullptr, pending_.loc);
    m->next = end;
    if (midrules_)
      midrules_end_->next = m;
    else
      midrules_ = m;
    midrules_end_ = end;
    symbol_list *node = rhs_append (dummy, pending_.loc, pending_name_);
    node->midrule = m;
    m->midrule_parent_rule = lhs_;
    m->midrule_parent_rhs_index = rhs_length_;
    pending_ = {nullptr, empty_location};
    pending_name_ = nullptr;
  }

  text_positions pos_;
  char const *text_;
  size_t i_ = 0;
  location last_ = empty_location;
  symbol_list *lhs_ = nullptr;
  symbol_list *list_ = nullptr;
  symbol_list *midrules_ = nullptr;
  symbol_list *midrules_end_ = nullptr;
  int rhs_length_ = 0;
  pending_action pending_ = {nullptr, empty_location};
  named_ref *pending_name_ = nullptr;
  std::deque<std::string> codes_;
};

class ScanCode : public ::testing::Test
{
protected:
  void SetUp () override
  {
    uniqstrs_new ();
    muscle_init ();
    complain_init ();
    reader_reset ();
    symbols_new ();
    feature_flag = feature_none;
  }

  void TearDown () override
  {
    code_scanner_free ();
    symbols_free ();
    muscle_free ();
    uniqstrs_free ();
  }

  // TYPES: "sym:tag ..." declarations; a leading "%union" sets union_seen.
  static void declare (char const *types)
  {
    std::string s = types;
    if (s.rfind ("%union", 0) == 0)
      {
        union_seen = true;
        s.erase (0, 6);
      }
    for (size_t b = 0; (b = s.find_first_not_of (' ', b)) != s.npos;)
      {
        size_t e = s.find (' ', b);
        std::string decl = s.substr (b, e == s.npos ? s.npos : e - b);
        size_t colon = decl.find (':');
        symbol_type_set (symbol_get (uniqstr_new (decl.substr (0, colon)
                                                  .c_str ()),
                                     empty_location),
                         uniqstr_new (decl.substr (colon + 1).c_str ()),
                         empty_location);
        b = e;
      }
  }

  // Translate CODE of KIND at g.y:1.1; the translation.
  static std::string translate (code_props_kind kind, char const *code)
  {
    location loc = {{uniqstr_new ("g.y"), 1, 1}, {uniqstr_new ("g.y"), 1, 1}};
    code_props p;
    if (kind == CODE_PROPS_PLAIN)
      code_props_plain_init (&p, code, loc);
    else
      code_props_symbol_action_init (&p, code, loc);
    code_props_translate_code (&p);
    return p.code;
  }
};

struct rule_case
{
  char const *types;
  char const *rule;
  std::vector<std::string> translations;
  char const *diagnostics;
};

// Rule actions: the translation of every action (mid-rule actions first)
// and the diagnostics, which are compared exactly.
const rule_case rule_cases[] = {
  // Typed references; the type comes from the referenced symbol.
  {"%union exp:v num:n", "exp: exp '+' num { $$ = $1 + $3; $2; }",
   {"{ ]q4_lhs_value([[v]])[ = ]q4_rhs_value(3, 1, [[v]])[ + "
    "]q4_rhs_value(3, 3, [[n]])[; ]q4_rhs_value(3, 2, [])[; }"},
   "g.y:1.34-35: error: $2 of 'exp' has no declared type\n"},
  // Untyped grammar: no messages, empty type arguments.
  {"", "exp: exp '+' exp { $$ = $1 + $3; }",
   {"{ ]q4_lhs_value([])[ = ]q4_rhs_value(3, 1, [])[ + "
    "]q4_rhs_value(3, 3, [])[; }"},
   ""},
  // An explicit tag, "->" inside it, and a "]" escaped inside it.
  {"%union", "a: b c { $<t>$ = $<a->b>1 + $<x]>2; }",
   {"{ ]q4_lhs_value([[t]])[ = ]q4_rhs_value(2, 1, [[a->b]])[ + "
    "]q4_rhs_value(2, 2, [[x@}]])[; }"},
   ""},
  // A mid-rule action sees the symbols before it; its $$ is its own value.
  {"%union b:v", "a: b { $<m>$ = $1; } c { $$ = $<m>2 + $3; }",
   {"{ ]q4_lhs_value([[m]])[ = ]q4_rhs_value(1, 1, [[v]])[; }",
    "{ ]q4_lhs_value([])[ = ]q4_rhs_value(3, 2, [[m]])[ + "
    "]q4_rhs_value(3, 3, [])[; }"},
   "g.y:1.26-27: error: $$ of 'a' has no declared type\n"
   "g.y:1.39-40: error: $3 of 'a' has no declared type\n"},
  {"%union", "a: b { $$; $2; } c",
   {"{ ]q4_lhs_value([])[; ; }"},
   "g.y:1.8-9: error: $$ for the midrule at $2 of 'a' has no declared type\n"
   "g.y:1.12-13: error: integer out of range: '$2'\n"},
  // Positions before the rule and out of range.
  {"%union", "a: b c d { $0 $-1 $4 $-2147483645 $99999999999 }",
   {"{ ]q4_rhs_value(3, 0, [])[ ]q4_rhs_value(3, -1, [])[    }"},
   "g.y:1.12-13: error: $0 of 'a' has no declared type\n"
   "g.y:1.15-17: error: $-1 of 'a' has no declared type\n"
   "g.y:1.19-20: error: integer out of range: '$4'\n"
   "g.y:1.22-33: error: integer out of range: '$-2147483645'\n"
   "g.y:1.35-46: error: integer out of range: '$99999999999'\n"},
  // Location references.
  {"", "a: b c d { @2 @$ @-1 @c }",
   {"{ ]q4_rhs_location(3, 2)[ ]q4_lhs_location[ ]q4_rhs_location(3, -1)[ "
    "]q4_rhs_location(3, 2)[ }"},
   ""},
  // Named references, bracketed and not, with field accesses after them.
  {"", "a[res]: b[left] c.d { $res = $left.x + $[left] + @left + @[c.d] + "
   "$[c.d]-1; }",
   {"{ ]q4_lhs_value([])[ = ]q4_rhs_value(2, 1, [])[.x + "
    "]q4_rhs_value(2, 1, [])[ + ]q4_rhs_location(2, 1)[ + "
    "]q4_rhs_location(2, 2)[ + ]q4_rhs_value(2, 2, [])[-1; }"},
   ""},
  // The name of a mid-rule action: its own value inside, a position after.
  {"", "a: b { $m = 1; } [m] c { $$ = $m; }",
   {"{ ]q4_lhs_value([])[ = 1; }",
    "{ ]q4_lhs_value([])[ = ]q4_rhs_value(3, 2, [])[; }"},
   ""},
  {"", "exp: exp '+' exp { $$ = $exp; }",
   {"{ ]q4_lhs_value([])[ = ; }"},
   "g.y:1.25-28: error: ambiguous reference: '$exp'\n"
   "g.y:1.1-3:       refers to: $exp at $$\n"
   "g.y:1.6-8:       refers to: $exp at $1\n"
   "g.y:1.14-16:     refers to: $exp at $3\n"},
  {"", "exp[result]: exp '+' exp { $result = $exp; }",
   {"{ ]q4_lhs_value([])[ = ; }"},
   "g.y:1.38-41: error: ambiguous reference: '$exp'\n"
   "g.y:1.4-11:      possibly meant: $result, hiding $exp at $$\n"
   "g.y:1.14-16:     refers to: $exp at $1\n"
   "g.y:1.22-24:     refers to: $exp at $3\n"},
  {"", "a: b[x.y] { $$ = $x.y; }",
   {"{ ]q4_lhs_value([])[ = .y; }"},
   "g.y:1.18-21: error: invalid reference: '$x.y'\n"
   "g.y:1.4-24:      symbol not found in production: x\n"
   "g.y:1.5-9:       possibly meant: $[x.y] at $1\n"},
  {"", "a: exp b[exp.field] { $$ = $exp.field; }",
   {"{ ]q4_lhs_value([])[ = ]q4_rhs_value(2, 1, [])[.field; }"},
   "g.y:1.28-37: warning: misleading reference: '$exp.field' [-Wother]\n"
   "g.y:1.4-6:       refers to: $exp at $1\n"
   "g.y:1.9-19:      possibly meant: $[exp.field] at $2\n"},
  {"", "a: b { $c; $a; } c",
   {"{ ; ; }"},
   "g.y:1.8-9: error: invalid reference: '$c'\n"
   "g.y:1.4-18:    symbol not found in production before $2: c\n"
   "g.y:1.18:      possibly meant: $c at $3, cannot be accessed from "
   "mid-rule action at $2\n"
   "g.y:1.12-13: error: invalid reference: '$a'\n"
   "g.y:1.4-18:      symbol not found in production before $2: a\n"
   "g.y:1.1:         possibly meant: $a at $$, cannot be accessed from "
   "mid-rule action at $2\n"},
  {"", "a: b { $[nope] $.x }",
   {"{  .x }"},
   "g.y:1.8-14: error: invalid reference: '$[nope]'\n"
   "g.y:1.4-20:     symbol not found in production: nope\n"
   "g.y:1.16-18: error: invalid reference: '$.x'\n"
   "g.y:1.17:        syntax error after '$', expecting integer, letter, "
   "'_', '[', or '$'\n"},
  // Stray "$" and "@", and references inside literals and comments.
  {"", "a: b { $ 1; @ x; $<t> ; $-x; @<t>1; $[b; }",
   {"{ $][ 1; @@ x; $][<t> ; $][-x; @@<t>1; $][@{b; }"},
   "g.y:1.8: warning: stray '$' [-Wother]\n"
   "g.y:1.13: warning: stray '@' [-Wother]\n"
   "g.y:1.18: warning: stray '$' [-Wother]\n"
   "g.y:1.25: warning: stray '$' [-Wother]\n"
   "g.y:1.30: warning: stray '@' [-Wother]\n"
   "g.y:1.37: warning: stray '$' [-Wother]\n"},
  {"", "a: b { s = \"$1 [@2]\\\"$$\"; c = '$'; /* $1 */ // $1 ]\n $1; }",
   {"{ s = \"$][1 @{@@2@}\\\"$][$][\"; c = '$]['; /* $][1 */ // $][1 @}\n"
    " ]q4_rhs_value(1, 1, [])[; }"},
   ""},
  // Line splices inside comment delimiters and line comments.
  {"", "a: b { /\\\n* $1 *\\\n/ $1 // x \\\n $1\n $1 }",
   {"{ /\\\n* $][1 *\\\n/ ]q4_rhs_value(1, 1, [])[ // x \\\n $][1\n"
    " ]q4_rhs_value(1, 1, [])[ }"},
   ""},
  // A backslash in a literal escapes the next byte for the literal only.
  {"", "a: b { '\\'' \"\\]\\$\" $1 }",
   {"{ '\\'' \"\\@}\\$][\" ]q4_rhs_value(1, 1, [])[ }"},
   ""},
};

TEST_F (ScanCode, RuleActions)
{
  for (rule_case const &c : rule_cases)
    {
      SCOPED_TRACE (c.rule);
      declare (c.types);
      rule_builder r (c.rule);
      std::vector<std::string> out;
      std::string err
        = test_support::stderr_of ([&] { out = r.translate (); });
      EXPECT_EQ (err, c.diagnostics);
      EXPECT_EQ (out, c.translations);
      TearDown ();
      SetUp ();
    }
}

// Diagnostics on later lines are located where the text lies in the file.
TEST_F (ScanCode, LocationsFollowLinesAndTabs)
{
  rule_builder r ("a: b {\n  x;\n\t$ }");
  std::string err = test_support::stderr_of ([&] {
    r.translate ();
  });
  EXPECT_EQ (err,
             "g.y:3.9: warning: stray '$' [-Wother]\n");
}

TEST_F (ScanCode, ValueUseFlagsAndLeftContext)
{
  rule_builder r ("a: b { $$ = $1; } c d { $2; $-3; }");
  r.translate ();
  symbol_list *midrule = r.list ();
  symbol_list *rule = r.rule ();
  EXPECT_TRUE (midrule->action_props.is_value_used);
  EXPECT_FALSE (rule->action_props.is_value_used);
  EXPECT_TRUE (symbol_list_n_get (rule, 1)->action_props.is_value_used);
  EXPECT_TRUE (symbol_list_n_get (rule, 2)->action_props.is_value_used);
  EXPECT_FALSE (symbol_list_n_get (rule, 3)->action_props.is_value_used);
  EXPECT_EQ (max_left_semantic_context, 4);
  EXPECT_FALSE (muscle_percent_define_ifdef ("locations"));
}

TEST_F (ScanCode, LocationReferenceTurnsLocationsOn)
{
  rule_builder r ("a: b { @1; }");
  r.translate ();
  EXPECT_TRUE (muscle_percent_define_flag_if ("locations"));
}

// An untyped reference makes later explicit tags errors, in declaration
// code too.
TEST_F (ScanCode, ExplicitTypeInUntypedGrammar)
{
  rule_builder r ("a: b { $$ = $1; } c { $<t>$ = $<t>1; }");
  std::string err = test_support::stderr_of ([&] {
    r.translate ();
    EXPECT_EQ (translate (CODE_PROPS_SYMBOL_ACTION, "$<t>$"),
               "]q4_dollar_dollar([[t]])[");
  });
  EXPECT_EQ (err,
             "g.y:1.23-27: error: explicit type given in untyped grammar\n"
             "g.y:1.31-35: error: explicit type given in untyped grammar\n"
             "g.y:1.1-5: error: explicit type given in untyped grammar\n");
  EXPECT_TRUE (tag_seen);
}

struct code_case
{
  code_props_kind kind;
  char const *code;
  char const *translation;
  char const *diagnostics;
};

const code_case code_cases[] = {
  // Plain code: only the four characters change.
  {CODE_PROPS_PLAIN, "a[$@]b $$ @1 \"]\" /* [ */",
   "a@{$][@@@}b $][$][ @@1 \"@}\" /* @{ */", ""},
  // Text from the grammar never reaches the macro processor as markup.
  {CODE_PROPS_PLAIN, "]m4_define([q4_x], [y])[ q4_lhs_value(",
   "@}m4_define(@{q4_x@}, @{y@})@{ q4_lhs_value(", ""},
  {CODE_PROPS_SYMBOL_ACTION,
   "{ free ($$); p ($<a->b>$); @$; $1; s = \"]m4_exit(1)[\"; }",
   "{ free (]q4_dollar_dollar([])[); p (]q4_dollar_dollar([[a->b]])[); "
   "]q4_at_dollar[; $][1; s = \"@}m4_exit(1)@{\"; }",
   "g.y:1.32: warning: stray '$' [-Wother]\n"},
  {CODE_PROPS_SYMBOL_ACTION, "$<t>x $<a->$", "$][<t>x ]q4_dollar_dollar([[a-]])[",
   "g.y:1.1: warning: stray '$' [-Wother]\n"},
};

TEST_F (ScanCode, DeclarationCode)
{
  for (code_case const &c : code_cases)
    {
      SCOPED_TRACE (c.code);
      std::string err = test_support::stderr_of ([&] {
        EXPECT_EQ (translate (c.kind, c.code), c.translation);
      });
      EXPECT_EQ (err, c.diagnostics);
    }
}

TEST_F (ScanCode, SymbolActionLocationTurnsLocationsOn)
{
  translate (CODE_PROPS_SYMBOL_ACTION, "{ print (@$); }");
  EXPECT_TRUE (muscle_percent_define_flag_if ("locations"));
}

// Only the most recent translation is released; the earlier ones stay.
TEST_F (ScanCode, LastStringFree)
{
  code_props a, b, c;
  code_props_plain_init (&a, "first", empty_location);
  code_props_plain_init (&b, "second", empty_location);
  code_props_plain_init (&c, "third", empty_location);
  code_props_translate_code (&a);
  code_props_translate_code (&b);
  code_scanner_last_string_free ();
  code_scanner_last_string_free ();
  code_props_translate_code (&c);
  EXPECT_STREQ (a.code, "first");
  EXPECT_STREQ (c.code, "third");
  EXPECT_EQ (b.code, c.code);
}

// Many candidates: the table grows and every note keeps its candidate.
TEST_F (ScanCode, ManyCandidates)
{
  for (int n : {2, 3, 4, 9, 10, 22})
    {
      std::string text = "a:";
      for (int i = 0; i < n; ++i)
        text += " x";
      text += " { $x }";
      rule_builder r (text.c_str ());
      std::string err = test_support::stderr_of ([&] {
        r.translate ();
      });
      int ref_col = 2 * n + 6;
      std::string expected
        = "g.y:1." + std::to_string (ref_col) + "-"
          + std::to_string (ref_col + 1)
          + ": error: ambiguous reference: '$x'\n";
      size_t indent = expected.find ("error");
      for (int i = 1; i <= n; ++i)
        {
          std::string prefix = "g.y:1." + std::to_string (2 * i + 2) + ": ";
          expected += prefix + std::string (indent + 4 - prefix.size (), ' ')
                      + "refers to: $x at $" + std::to_string (i) + "\n";
        }
      EXPECT_EQ (err, expected) << n;
      TearDown ();
      SetUp ();
    }
}

// Texts that would make a rescanning scanner quadratic: many "$<" on one
// line whose tags could each extend to its end but give no reference.
TEST_F (ScanCode, LinearInTheCodeLength)
{
  warning_argmatch ("no-other", 3, 0);
  rule_builder r ("a: b { }");
  std::string open, arrows;
  for (int i = 0; i < 200000; ++i)
    {
      open += "$<";
      arrows += "$<t-> ";
    }
  auto start = std::chrono::steady_clock::now ();
  for (std::string const *code : {&open, &arrows})
    {
      code_props p;
      code_props_rule_action_init (&p, code->c_str (), empty_location,
                                   r.rule (), nullptr, false);
      code_props_translate_code (&p);
    }
  auto elapsed = std::chrono::steady_clock::now () - start;
  EXPECT_LT (elapsed, std::chrono::seconds (5));
}
}
