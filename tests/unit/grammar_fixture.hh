// Test fixture: loads a small grammar text into the symbol table and the
// packed grammar through the functions that the grammar parser and the
// reader call, checks the invariants of the packed grammar and releases it.
//
// The text is a subset of the grammar-file syntax, without code in rules:
//   %token / %nterm    [<tag>] NAME [INTEGER] ["string"] ...
//   %type <tag>        symbols
//   %left / %right / %nonassoc / %precedence [<tag>] symbol [INTEGER] ...
//   %start             symbol
//   %destructor / %printer {code} symbols, <tag>, <*>, <>
//   %%
//   name: symbols [%prec symbol] [%empty] | ... ;
// Symbols are identifiers, 'c' character literals and "string" literals.
// Every location lies in the file "fixture.y" (which does not exist, so no
// caret lines are shown).
#ifndef QUARN_TESTS_GRAMMAR_FIXTURE_HH
#define QUARN_TESTS_GRAMMAR_FIXTURE_HH

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "complain.hh"
#include "gram.hh"
#include "symlist.hh"
#include "symtab.hh"
#include "system.hh"
#include "uniqstr.hh"

namespace grammar_fixture
{
// Builds a packed grammar from a text. lex cuts the text into tokens of these kinds; loader walks
// them once, making symbols and one linked list of rules, and after a read without errors puts
// rule 0 in front and copies the list into the global arrays rules and ritem. setup must come
// before read or load, and release after them; GrammarTest does both around each test. The globals
// hold a single grammar at a time.
enum token_kind
{
  T_EOF, T_ID, T_CHAR, T_STRING, T_INT, T_TAG, T_CODE, T_DIRECTIVE,
  T_PERCENT_PERCENT, T_COLON, T_PIPE, T_SEMI
};

struct token
{
  token_kind kind;
  std::string text;  // names with their quotes; tags without brackets
  int value;         // integers and character codes
  location loc;
};

// The end column is one past the last character: NUM at column 14 is given as 14 and 17.
inline location
fixture_location (int line, int col, int end_col)
{
  location res;
  boundary_set (&res.start, uniqstr_new ("fixture.y"), line, col);
  boundary_set (&res.end, res.start.file, line, end_col);
  return res;
}

inline location
span (location a, location b)
{
  return {a.start, b.end};
}

inline std::vector<token>
lex (std::string const &s)
{
  std::vector<token> res;
  int line = 1, col = 1;
  size_t i = 0;
  auto is_id = [] (char c, bool first) {
    return isalpha ((unsigned char) c) || c == '_' || c == '.'
           || (!first && (isdigit ((unsigned char) c) || c == '-'));
  };
  while (i < s.size ())
    {
      char c = s[i];
      if (c == '\n')
        {
          ++line, col = 1, ++i;
          continue;
        }
      if (isspace ((unsigned char) c))
        {
          ++col, ++i;
          continue;
        }
      size_t j = i + 1;
      token t {T_EOF, "", 0, {}};
      if (is_id (c, true))
        {
          while (j < s.size () && is_id (s[j], false))
            ++j;
          t.kind = T_ID;
        }
      else if (isdigit ((unsigned char) c))
        {
          while (j < s.size () && isdigit ((unsigned char) s[j]))
            ++j;
          t.kind = T_INT;
          t.value = std::stoi (s.substr (i, j - i));
        }
      else if (c == '\'' || c == '"' || c == '<' || c == '{')
        {
          char close = c == '<' ? '>' : c == '{' ? '}' : c;
          // The first closing character ends the token, so escapes and nested braces are not
          // understood, and the closer must be present. '+' gives a three-character text and the
          // value 43, which symbol_read uses as its user number.
          j = s.find (close, i + 1) + 1;
          t.kind = c == '\'' ? T_CHAR : c == '"' ? T_STRING
                   : c == '<' ? T_TAG : T_CODE;
          t.value = (unsigned char) s[i + 1];
        }
      else if (c == '%' && s[j] == '%')
        t.kind = T_PERCENT_PERCENT, ++j;
      else if (c == '%')
        {
          while (j < s.size () && (isalpha ((unsigned char) s[j]) || s[j] == '-'))
            ++j;
          t.kind = T_DIRECTIVE;
        }
      else
        t.kind = c == ':' ? T_COLON : c == '|' ? T_PIPE : T_SEMI;
      t.text = s.substr (i, j - i);
      if (t.kind == T_TAG)
        t.text = t.text.substr (1, t.text.size () - 2);
      t.loc = fixture_location (line, col, col + int (j - i));
      col += int (j - i);
      i = j;
      res.push_back (t);
    }
  res.push_back ({T_EOF, "", 0, fixture_location (line, col, col)});
  return res;
}

// The reader's part: the predefined symbols, the check, rule 0 and packing.
struct loader
{
  std::vector<token> toks;
  size_t pos = 0;
  int current_prec = 0;
  // The rules in order, each as a left-hand side node, the nodes of its right-hand side and a
  // closing node without a symbol. The loader owns the list until packgram frees it.
  symbol_list *grammar = nullptr;

  token const &peek (size_t ahead = 0) const
  {
    return toks[std::min (pos + ahead, toks.size () - 1)];
  }
  // Stays on the final T_EOF once there, so it may be called at the end of the text. The returned
  // reference stays valid because toks is not changed during the walk.
  token const &next () { return toks[pos < toks.size () - 1 ? pos++ : pos]; }
  bool at (token_kind k) const { return peek ().kind == k; }
  bool at_symbol () const
  {
    return (at (T_ID) && peek (1).kind != T_COLON) || at (T_CHAR)
           || at (T_STRING);
  }

  // A symbol as the grammar parser reduces it: literals become tokens
  // right away, characters with their code as user number.
  symbol *symbol_read (location *loc)
  {
    token const &t = next ();
    *loc = t.loc;
    symbol *res = symbol_get (t.text.c_str (), t.loc);
    if (t.kind != T_ID)
      symbol_class_set (res, token_sym, t.loc, false);
    if (t.kind == T_CHAR)
      symbol_user_token_number_set (res, t.value, t.loc);
    return res;
  }

  void symbol_defs (symbol_class cls)
  {
    uniqstr type = nullptr;
    while (at (T_TAG) || at_symbol ())
      {
        if (at (T_TAG))
          {
            type = uniqstr_new (next ().text.c_str ());
            continue;
          }
        location loc, str_loc;
        symbol *sym = symbol_read (&loc);
        token num = at (T_INT) ? next () : token {T_EOF, "", 0, {}};
        // A string right after a name or its number is that name's alias, not a separate symbol,
        // and the alias location spans both.
        symbol *str = at (T_STRING) ? symbol_read (&str_loc) : nullptr;
        symbol_class_set (sym, cls, loc, true);
        symbol_type_set (sym, type, loc);
        if (num.kind == T_INT)
          symbol_user_token_number_set (sym, num.value, num.loc);
        if (str)
          symbol_make_alias (sym, str, span (loc, str_loc));
      }
  }

  void precedence_decl (assoc a, location dir_loc)
  {
    uniqstr type = nullptr;
    location type_loc = dir_loc;
    if (at (T_TAG))
      {
        type_loc = peek ().loc;
        type = uniqstr_new (next ().text.c_str ());
      }
    std::vector<symbol *> syms;
    while (at_symbol ())
      {
        location loc;
        symbol *sym = symbol_read (&loc);
        if (at (T_INT))
          {
            token const &num = next ();
            symbol_user_token_number_set (sym, num.value, num.loc);
          }
        symbol_class_set (sym, token_sym, loc, false);
        syms.push_back (sym);
      }
    // Raised once per declaration, after its list is read, so its symbols share one level and
    // later declarations get higher ones. The first gets 1, which leaves 0 for symbols without
    // precedence.
    ++current_prec;
    for (symbol *sym : syms)
      {
        symbol_type_set (sym, type, type_loc);
        symbol_precedence_set (sym, current_prec, a, dir_loc);
      }
  }

  // The code comes first, then its targets. The list serves to apply the same code_props to each
  // target and is freed at the end.
  void code_decl (code_props_type kind)
  {
    token const &code = next ();
    symbol_list *list = nullptr;
    while (at (T_TAG) || at_symbol ())
      if (at (T_TAG))
        {
          token const &t = next ();
          list = symbol_list_append (
            list, symbol_list_type_new (uniqstr_new (t.text.c_str ()), t.loc));
        }
      else
        {
          location loc;
          symbol *sym = symbol_read (&loc);
          list = symbol_list_append (list, symbol_list_sym_new (sym, loc));
        }
    code_props props;
    code_props_symbol_action_init (&props, uniqstr_new (code.text.c_str ()),
                                   code.loc);
    for (symbol_list *l = list; l; l = l->next)
      symbol_list_code_props_set (l, kind, &props);
    symbol_list_free (list);
  }

  void declarations ()
  {
    // The order must match the values of assoc, since the index plus one is converted to it: %left
    // at index 1 becomes 2.
    static char const *const assocs[] = {"%right", "%left", "%nonassoc",
                                         "%precedence"};
    while (!at (T_EOF) && !at (T_PERCENT_PERCENT))
      {
        token const &t = next ();
        std::string d = t.text;
        if (d == "%token" || d == "%nterm")
          symbol_defs (d == "%token" ? token_sym : nterm_sym);
        else if (d == "%type")
          {
            token const &tag = next ();
            std::vector<symbol *> syms;
            location loc;
            while (at_symbol ())
              syms.push_back (symbol_read (&loc));
            for (symbol *sym : syms)
              symbol_type_set (sym, uniqstr_new (tag.text.c_str ()), tag.loc);
          }
        else if (d == "%start")
          {
            location loc;
            symbol *sym = symbol_read (&loc);
            // The first %start wins; a later one is read and ignored.
            if (!startsymbol)
              startsymbol = sym, startsymbol_location = loc;
          }
        else if (d == "%destructor" || d == "%printer")
          code_decl (d == "%destructor" ? destructor : printer);
        else if (t.kind == T_SEMI)
          continue;
        else
          {
            bool found = false;
            for (int a = 0; a < 4; ++a)
              if (d == assocs[a])
                {
                  precedence_decl (assoc (a + 1), t.loc);
                  found = true;
                }
            if (!found)
              ADD_FAILURE () << "fixture: unknown declaration " << d;
          }
      }
    next ();
  }

  // Counts items as the list grows. The left-hand side is counted in place of the rule number that
  // will end the rule: e: e '+' e has four symbols here and four items later, such as 7 4 7 -2.
  // The closing node is not counted.
  symbol_list *append (symbol *sym, location loc)
  {
    symbol_list *node = symbol_list_sym_new (sym, loc);
    grammar = symbol_list_append (grammar, node);
    if (sym)
      ++nritems;
    return node;
  }

  // One alternative of LHS, ended by "|" or ";" (which is not read).
  void alternative (symbol *lhs, location lhs_loc)
  {
    ++nrules;
    symbol_list *rule = append (lhs, lhs_loc);
    // The first rule for an unknown name makes it a nonterminal. This number counts among the
    // nonterminals alone and is not final until symbols_pack.
    if (lhs->class_ == unknown_sym)
      {
        lhs->class_ = nterm_sym;
        lhs->number = nvars++;
      }
    else if (lhs->class_ == token_sym)
      complain (&lhs_loc, complaint, "rule given for %s, which is a token",
                lhs->tag);
    // An empty alternative keeps this empty range at the start of the token that ends it.
    // Otherwise the first part read replaces it and later parts extend it.
    location rule_loc = fixture_location (peek ().loc.start.line,
                                          peek ().loc.start.column,
                                          peek ().loc.start.column);
    bool first = true;
    while (!at (T_PIPE) && !at (T_SEMI) && !at (T_EOF))
      {
        location loc = peek ().loc;
        if (peek ().text == "%prec")
          {
            next ();
            symbol *sym = symbol_read (&loc);
            symbol_class_set (sym, token_sym, loc, false);
            if (!rule->ruleprec)
              rule->ruleprec = sym;
          }
        else if (peek ().text == "%empty")
          next (), rule->percent_empty_loc = loc;
        else
          {
            symbol *sym = symbol_read (&loc);
            append (sym, loc);
            if (sym->status == undeclared || sym->status == used)
              sym->status = needed;
          }
        rule_loc = first ? loc : span (rule_loc, loc);
        first = false;
      }
    append (nullptr, rule_loc);
    rule->location = rule_loc;
  }

  void rules_section ()
  {
    // A second %% or the end of the text stops the loop, as neither is an identifier. Each bar
    // starts a new rule with its own left-hand side node, since the list has no notion of
    // alternatives.
    while (at (T_ID))
      {
        token const &lhs_tok = next ();
        symbol *lhs = symbol_get (lhs_tok.text.c_str (), lhs_tok.loc);
        next ();  // ":"
        alternative (lhs, lhs_tok.loc);
        while (at (T_PIPE))
          next (), alternative (lhs, lhs_tok.loc);
        next ();  // ";"
      }
  }

  // Rule 0, the final numbers, then `rules' and `ritem'.
  void check_and_convert ()
  {
    if (!endtoken)
      {
        // Gets 0 without drawing on ntokens, whose count already leaves room for it: setup numbers
        // error 1 and $undefined 2.
        endtoken = symbol_get ("$end", empty_location);
        endtoken->class_ = token_sym;
        endtoken->number = 0;
        endtoken->user_token_number = 0;
      }
    symbols_check_defined ();
    if (!startsymbol)
      for (symbol_list *l = grammar; l; l = l->next)
        if (l->content.sym && !symbol_is_dummy (l->content.sym))
          {
            startsymbol = l->content.sym;
            startsymbol_location = startsymbol->location;
            break;
          }
    // Rule 0 is $accept, the start symbol, $end and a closing node. It goes in front so that
    // packgram numbers it 0, and it adds three items: two symbols and the rule number.
    symbol_list *rule0 = symbol_list_sym_new (accept, empty_location);
    rule0->next = symbol_list_sym_new (startsymbol, empty_location);
    rule0->next->next = symbol_list_sym_new (endtoken, empty_location);
    rule0->next->next->next = symbol_list_sym_new (nullptr, empty_location);
    rule0->next->next->next->next = grammar;
    rule0->location = grammar->location;
    grammar = rule0;
    ++nrules;
    nritems += 3;
    EXPECT_EQ (nsyms, ntokens + nvars);
    // This must precede packgram, which copies symbol numbers into ritem, as the nonterminals get
    // their final numbers here. With six tokens, $accept goes from 0 to 6.
    symbols_pack ();
    packgram ();
  }

  void packgram ()
  {
    // One extra slot in front makes ritem[-1] valid, so the allocated block starts one item before
    // ritem.
    ritem = XNMALLOC<item_number> (nritems + 1) + 1;
    ritem[-1] = 0;
    rules = XNMALLOC<rule> (nrules);
    unsigned i = 0;
    rule_number r = 0;
    for (symbol_list *lhs = grammar; lhs; ++r)
      {
        rule &rl = rules[r];
        // The memory is not initialized, so all fields are given, in the order in which rule
        // declares them. rhs is taken before the items are written; for an empty rule it points
        // straight to the rule number.
        rl = {r, r, lhs->content.sym, &ritem[i], nullptr, lhs->dprec,
              lhs->merger, nullptr, lhs->location, true, false, nullptr,
              empty_location};
        symbol_list *p = lhs->next;
        for (; p->content.sym; p = p->next)
          {
            ritem[i++] = p->content.sym->number;
            // Each token overwrites the one before, so the last decides the default precedence; a
            // %prec replaces it below.
            if (p->content.sym->class_ == token_sym)
              rl.prec = p->content.sym;
          }
        if (lhs->ruleprec)
          rl.precsym = rl.prec = lhs->ruleprec;
        ritem[i++] = rule_number_as_item_number (r);
        lhs = p->next;
      }
    EXPECT_EQ (i, nritems);
    symbol_list_free (grammar);
    // read frees the list too; null keeps it from freeing this one twice.
    grammar = nullptr;
  }
};

// Fresh tables with the predefined symbols, as the reader makes them.
inline void
setup ()
{
  uniqstrs_new ();
  complain_init ();
  // The status is a global that outlives a test: an error left from an earlier one would make read
  // skip the packing.
  complaint_status = status_none;
  warnings_are_errors = false;
  symbols_new ();
  // The order of these calls sets the numbers: $accept is the first nonterminal, error is token 1
  // and $undefined token 2.
  accept = symbol_get ("$accept", empty_location);
  accept->class_ = nterm_sym;
  accept->number = nvars++;
  errtoken = symbol_get ("error", empty_location);
  errtoken->class_ = token_sym;
  errtoken->number = ntokens++;
  undeftoken = symbol_get ("$undefined", empty_location);
  undeftoken->class_ = token_sym;
  undeftoken->number = ntokens++;
}

// Read TEXT; unless an error was reported, pack it.
inline void
read (std::string const &text)
{
  loader l;
  l.toks = lex (text);
  l.declarations ();
  l.rules_section ();
  // After a complaint rules and ritem are not built, so a test of errors must not go on to
  // check_invariants. The list is then still there and is freed below.
  if (complaint_status < status_complaint && l.grammar)
    l.check_and_convert ();
  symbol_list_free (l.grammar);
}

// The same, returning the diagnostics.
inline std::string
load (std::string const &text)
{
  // The framework allows one capture of stderr at a time, so a caller must not be capturing
  // already.
  testing::internal::CaptureStderr ();
  read (text);
  return testing::internal::GetCapturedStderr ();
}

inline void
release ()
{
  grammar_free ();
  uniqstrs_free ();
}

// The invariants of a packed grammar that later phases rely on.
inline void
check_invariants ()
{
  // ASSERT guards the conditions that later reads depend on, such as an index being in range. It
  // leaves this function, not the calling test.
  ASSERT_EQ (nsyms, ntokens + nvars);
  ASSERT_EQ (endtoken->number, 0);
  for (symbol_number i = 0; i < nsyms; ++i)
    {
      symbol const *s = symbols[i];
      EXPECT_EQ (s->number, i) << s->tag;
      EXPECT_EQ (s->class_, i < ntokens ? token_sym : nterm_sym) << s->tag;
      if (s->alias)
        {
          EXPECT_EQ (s->alias->number, i) << s->tag;
        }
      if (i < ntokens)
        {
          ASSERT_GE (s->user_token_number, 0) << s->tag;
          ASSERT_LE (s->user_token_number, max_user_token_number);
          EXPECT_EQ (token_translations[s->user_token_number], i) << s->tag;
        }
    }
  EXPECT_EQ (ritem[-1], 0);
  unsigned items = 0;
  for (rule_number r = 0; r < nrules; ++r)
    {
      rule const &rl = rules[r];
      EXPECT_EQ (rl.number, r);
      EXPECT_GE (rl.lhs->number, ntokens);
      ASSERT_GE (rl.rhs, ritem);
      int len = rule_rhs_length (&rl);
      ASSERT_LT (unsigned (rl.rhs - ritem) + len, nritems);
      for (int k = 0; k < len; ++k)
        EXPECT_LT (rl.rhs[k], nsyms);
      EXPECT_EQ (rl.rhs[len], rule_number_as_item_number (r));
      // The total shows that the rules account for all of ritem: right-hand sides of 2, 3, 1, 0
      // and 1 symbols give 3 + 4 + 2 + 1 + 2 = 12 items.
      items += len + 1;
    }
  EXPECT_EQ (items, nritems);
}

// "tag=user_number" for each token and "tag" for each nonterminal, in
// symbol-number order, with " | " between the two groups.
inline std::string
symbols_summary ()
{
  std::string res;
  for (symbol_number i = 0; i < nsyms; ++i)
    {
      if (i)
        res += i == ntokens ? " | " : " ";
      res += symbols[i]->tag;
      if (i < ntokens)
        res += "=" + std::to_string (symbols[i]->user_token_number);
    }
  return res;
}
} // namespace grammar_fixture

// A test fixture with fresh tables for each test.
class GrammarTest : public testing::Test
{
protected:
  // An override must call this before using any table and call the base TearDown last, since the
  // tables live between the two.
  void SetUp () override { grammar_fixture::setup (); }
  void TearDown () override { grammar_fixture::release (); }
};

#endif
