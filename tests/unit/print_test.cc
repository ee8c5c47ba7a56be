// The text report on whole grammars, byte for byte: every section in
// order, for several combinations of report words.
#include "print.hh"

#include <string>

#include "test_support.hh"

namespace
{
using namespace test_support;

// An empty rule, and default reductions only in the accepting state.
constexpr char accepting[] = R"(%define lr.default-reduction accepting
%%
s: %empty | 'a' s ;
)";

// One token and one nonterminal in enough rules to wrap their lines.
std::string
wrap_grammar ()
{
  // Rule 1 is just 'a', and rules 2 to 26 are 'a' 'b' e up to 'a' 'z' e. So 'a' occurs in all 26
  // rules and e on the right of 25 of them and of rule 0, which gives lists long enough to wrap,
  // while 'b' to 'z' occur once each.
  std::string res = "%%\ne: 'a'";
  // The explicit std::string makes the additions join text; a bare literal plus a char would be
  // pointer arithmetic.
  for (char c = 'b'; c <= 'z'; ++c)
    res += std::string (" | 'a' '") + c + "' e";
  return res + " ;\n";
}

// Takes no grammar: it reports on the global state that analyse leaves behind, so analyse must run
// first in the same test.
std::string
text_report ()
{
  return written_report (&spec_verbose_file, "g.output", print_results);
}

// Rule 4 takes the precedence of NEG, so state 5 reduces on '+', '*' and '<'. NEG still lists no
// rule among the terminals, since only occurrences on right-hand sides count. In state 14, '*' and
// '<' bind tighter than '+' and are shifted, which leaves $end, '+' and ')' as the look-aheads of
// rule 1. In state 16 the second '<' needs its explicit error line, because $default would
// otherwise reduce by rule 3. Terminals are ordered by token code, not by symbol number.
constexpr char calc_all[] = R"EOF(Grammar

    0 $accept: exp $end

    1 exp: exp '+' exp
    2    | exp '*' exp
    3    | exp '<' exp
    4    | '-' exp
    5    | '(' exp ')'
    6    | '(' error ')'
    7    | "number"


Terminals, with rules where they appear

$end (0) 0
'(' (40) 5 6
')' (41) 5 6
'*' (42) 2
'+' (43) 1
'-' (45) 4
'<' (60) 3
error (256) 6
"number" (258) 7
NEG (259)


Nonterminals, with rules where they appear

$accept (11)
    on left: 0
exp (12)
    on left: 1 2 3 4 5 6 7, on right: 0 1 2 3 4 5


State 0

    0 $accept: . exp $end
    1 exp: . exp '+' exp
    2    | . exp '*' exp
    3    | . exp '<' exp
    4    | . '-' exp
    5    | . '(' exp ')'
    6    | . '(' error ')'
    7    | . "number"

    "number"  shift, and go to state 1
    '-'       shift, and go to state 2
    '('       shift, and go to state 3

    exp  go to state 4


State 1

    7 exp: "number" .

    $default  reduce using rule 7 (exp)


State 2

    1 exp: . exp '+' exp
    2    | . exp '*' exp
    3    | . exp '<' exp
    4    | . '-' exp
    4    | '-' . exp
    5    | . '(' exp ')'
    6    | . '(' error ')'
    7    | . "number"

    "number"  shift, and go to state 1
    '-'       shift, and go to state 2
    '('       shift, and go to state 3

    exp  go to state 5


State 3

    1 exp: . exp '+' exp
    2    | . exp '*' exp
    3    | . exp '<' exp
    4    | . '-' exp
    5    | . '(' exp ')'
    5    | '(' . exp ')'
    6    | . '(' error ')'
    6    | '(' . error ')'
    7    | . "number"

    error     shift, and go to state 6
    "number"  shift, and go to state 1
    '-'       shift, and go to state 2
    '('       shift, and go to state 3

    exp  go to state 7


State 4

    0 $accept: exp . $end
    1 exp: exp . '+' exp
    2    | exp . '*' exp
    3    | exp . '<' exp

    $end  shift, and go to state 8
    '+'   shift, and go to state 9
    '*'   shift, and go to state 10
    '<'   shift, and go to state 11


State 5

    1 exp: exp . '+' exp
    2    | exp . '*' exp
    3    | exp . '<' exp
    4    | '-' exp .  [$end, '+', '*', '<', ')']

    $default  reduce using rule 4 (exp)

    Conflict between rule 4 and token '+' resolved as reduce ('+' < NEG).
    Conflict between rule 4 and token '*' resolved as reduce ('*' < NEG).
    Conflict between rule 4 and token '<' resolved as reduce ('<' < NEG).


State 6

    6 exp: '(' error . ')'

    ')'  shift, and go to state 12


State 7

    1 exp: exp . '+' exp
    2    | exp . '*' exp
    3    | exp . '<' exp
    5    | '(' exp . ')'

    '+'  shift, and go to state 9
    '*'  shift, and go to state 10
    '<'  shift, and go to state 11
    ')'  shift, and go to state 13


State 8

    0 $accept: exp $end .

    $default  accept


State 9

    1 exp: . exp '+' exp
    1    | exp '+' . exp
    2    | . exp '*' exp
    3    | . exp '<' exp
    4    | . '-' exp
    5    | . '(' exp ')'
    6    | . '(' error ')'
    7    | . "number"

    "number"  shift, and go to state 1
    '-'       shift, and go to state 2
    '('       shift, and go to state 3

    exp  go to state 14


State 10

    1 exp: . exp '+' exp
    2    | . exp '*' exp
    2    | exp '*' . exp
    3    | . exp '<' exp
    4    | . '-' exp
    5    | . '(' exp ')'
    6    | . '(' error ')'
    7    | . "number"

    "number"  shift, and go to state 1
    '-'       shift, and go to state 2
    '('       shift, and go to state 3

    exp  go to state 15


State 11

    1 exp: . exp '+' exp
    2    | . exp '*' exp
    3    | . exp '<' exp
    3    | exp '<' . exp
    4    | . '-' exp
    5    | . '(' exp ')'
    6    | . '(' error ')'
    7    | . "number"

    "number"  shift, and go to state 1
    '-'       shift, and go to state 2
    '('       shift, and go to state 3

    exp  go to state 16


State 12

    6 exp: '(' error ')' .

    $default  reduce using rule 6 (exp)


State 13

    5 exp: '(' exp ')' .

    $default  reduce using rule 5 (exp)


State 14

    1 exp: exp . '+' exp
    1    | exp '+' exp .  [$end, '+', ')']
    2    | exp . '*' exp
    3    | exp . '<' exp

    '*'  shift, and go to state 10
    '<'  shift, and go to state 11

    $default  reduce using rule 1 (exp)

    Conflict between rule 1 and token '+' resolved as reduce (%left '+').
    Conflict between rule 1 and token '*' resolved as shift ('+' < '*').
    Conflict between rule 1 and token '<' resolved as shift ('+' < '<').


State 15

    1 exp: exp . '+' exp
    2    | exp . '*' exp
    2    | exp '*' exp .  [$end, '+', '*', ')']
    3    | exp . '<' exp

    '<'  shift, and go to state 11

    $default  reduce using rule 2 (exp)

    Conflict between rule 2 and token '+' resolved as reduce ('+' < '*').
    Conflict between rule 2 and token '*' resolved as reduce (%left '*').
    Conflict between rule 2 and token '<' resolved as shift ('*' < '<').


State 16

    1 exp: exp . '+' exp
    2    | exp . '*' exp
    3    | exp . '<' exp
    3    | exp '<' exp .  [$end, '+', '*', ')']

    '<'  error (nonassociative)

    $default  reduce using rule 3 (exp)

    Conflict between rule 3 and token '+' resolved as reduce ('+' < '<').
    Conflict between rule 3 and token '*' resolved as reduce ('*' < '<').
    Conflict between rule 3 and token '<' resolved as an error (%nonassoc '<').
)EOF";

// Rules 7 and 8 are numbered after the useful ones and then left out of the grammar and the
// cross-reference, so ID lists only 5 and 6. In state 1 both reductions compete on $end and ELSE,
// which makes two conflicts; the earlier rule 5 wins, and the losing rule 6 is bracketed and
// listed as useless in the parser. In state 6 the shift of ELSE wins over rule 1, whose reduction
// stays visible in brackets. No precedence is involved, so there are no lines about resolved
// conflicts.
constexpr char dangling_lookaheads[] = R"EOF(Nonterminals useless in grammar

   dead
   dead2


Terminals unused in grammar

   UNUSED


Rules useless in grammar

    7 dead: ID dead2

    8 dead2: ID


Rules useless in parser due to conflicts

    6 b: ID


State 1 conflicts: 2 reduce/reduce
State 6 conflicts: 1 shift/reduce


Grammar

    0 $accept: stmt $end

    1 stmt: IF stmt
    2     | IF stmt ELSE stmt
    3     | a
    4     | b

    5 a: ID

    6 b: ID


Terminals, with rules where they appear

$end (0) 0
error (256)
ID (258) 5 6
ELSE (259) 2
IF (260) 1 2
UNUSED (261)


Nonterminals, with rules where they appear

$accept (7)
    on left: 0
stmt (8)
    on left: 1 2 3 4, on right: 0 1 2
a (9)
    on left: 5, on right: 3
b (10)
    on left: 6, on right: 4


State 0

    0 $accept: . stmt $end

    ID  shift, and go to state 1
    IF  shift, and go to state 2

    stmt  go to state 3
    a     go to state 4
    b     go to state 5


State 1

    5 a: ID .  [$end, ELSE]
    6 b: ID .  [$end, ELSE]

    $end      reduce using rule 5 (a)
    $end      [reduce using rule 6 (b)]
    ELSE      reduce using rule 5 (a)
    ELSE      [reduce using rule 6 (b)]
    $default  reduce using rule 5 (a)


State 2

    1 stmt: IF . stmt
    2     | IF . stmt ELSE stmt

    ID  shift, and go to state 1
    IF  shift, and go to state 2

    stmt  go to state 6
    a     go to state 4
    b     go to state 5


State 3

    0 $accept: stmt . $end

    $end  shift, and go to state 7


State 4

    3 stmt: a .

    $default  reduce using rule 3 (stmt)


State 5

    4 stmt: b .

    $default  reduce using rule 4 (stmt)


State 6

    1 stmt: IF stmt .  [$end, ELSE]
    2     | IF stmt . ELSE stmt

    ELSE  shift, and go to state 8

    ELSE      [reduce using rule 1 (stmt)]
    $default  reduce using rule 1 (stmt)


State 7

    0 $accept: stmt $end .

    $default  accept


State 8

    2 stmt: IF stmt ELSE . stmt

    ID  shift, and go to state 1
    IF  shift, and go to state 2

    stmt  go to state 9
    a     go to state 4
    b     go to state 5


State 9

    2 stmt: IF stmt ELSE stmt .

    $default  reduce using rule 2 (stmt)
)EOF";

// States 0, 1 and 3 name $end for their reductions instead of $default, even state 3, where rule 2
// is the only possible action. Only state 4, which accepts, keeps $default. The empty rule is
// complete with its dot at the start, so its item carries look-aheads although it comes from the
// closure.
constexpr char accepting_all[] = R"EOF(Grammar

    0 $accept: s $end

    1 s: %empty
    2  | 'a' s


Terminals, with rules where they appear

$end (0) 0
'a' (97) 2
error (256)


Nonterminals, with rules where they appear

$accept (4)
    on left: 0
s (5)
    on left: 1 2, on right: 0 2


State 0

    0 $accept: . s $end
    1 s: . %empty  [$end]
    2  | . 'a' s

    'a'  shift, and go to state 1

    $end  reduce using rule 1 (s)

    s  go to state 2


State 1

    1 s: . %empty  [$end]
    2  | . 'a' s
    2  | 'a' . s

    'a'  shift, and go to state 1

    $end  reduce using rule 1 (s)

    s  go to state 3


State 2

    0 $accept: s . $end

    $end  shift, and go to state 4


State 3

    2 s: 'a' s .  [$end]

    $end  reduce using rule 2 (s)


State 4

    0 $accept: s $end .

    $default  accept
)EOF";

// TEST_P needs a fixture with the parameter interface. It is kept apart from ReportTest so that
// tests without a case, such as CrossReferenceWraps, can still use that one with TEST_F.
class TextReportTest : public ReportTest,
                       public testing::WithParamInterface<report_case>
{
};

TEST_P (TextReportTest, WholeReport)
{
  report_case const &c = GetParam ();
  // The words in c.report decide which parts are printed, so the expected text fits only this pair
  // of grammar and words.
  analyse (c.grammar, c.report);
  EXPECT_EQ (text_report (), c.expected);
}

// With every report word: closures, look-ahead tokens and solved
// conflicts; with states and look-aheads only: kernels with their tokens,
// the useless sections and the conflicts; an empty rule and no default
// reductions but the accepting one.
INSTANTIATE_TEST_SUITE_P (
  Grammars, TextReportTest,
  testing::Values (
    report_case {"calc_all", calc, report_all, calc_all},
    report_case {"dangling_lookaheads", dangling,
                 report_states | report_lookahead_tokens,
                 dangling_lookaheads},
    report_case {"accepting_all", accepting, report_all, accepting_all}),
  report_case_name);

// Lines of the cross-reference break before they pass column 65, and the
// rule lists of a nonterminal start on their own line.
TEST_F (ReportTest, CrossReferenceWraps)
{
  analyse (wrap_grammar (), report_states);
  std::string text = text_report ();
  size_t start = text.find ("Terminals, with rules");
  // Without this stop, substr would throw std::out_of_range for a start of npos.
  ASSERT_NE (start, std::string::npos);
  // Two blank lines, so three newlines in a row, precede State 0. The match begins at the second
  // of them, and the piece therefore keeps the newline that ends its last line, as the expected
  // text does.
  size_t end = text.find ("\n\nState 0", start);
  // With end at npos the length would be huge, and substr would return the whole rest of the
  // report.
  ASSERT_NE (end, std::string::npos);
  // The width is tested before each number is added. The line of 'a' is 65 wide after 22, so 23
  // still fits on it and brings it to 68; 24 then starts a new line, indented by four. The list of
  // e on the left is 63 wide after 20, takes 21 to reach 66, and breaks there. The part on the
  // right continues on the line where the left one ended, and the width counts on from there.
  EXPECT_EQ (text.substr (start, end - start),
             R"EOF(Terminals, with rules where they appear

$end (0) 0
'a' (97) 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23
    24 25 26
'b' (98) 2
'c' (99) 3
'd' (100) 4
'e' (101) 5
'f' (102) 6
'g' (103) 7
'h' (104) 8
'i' (105) 9
'j' (106) 10
'k' (107) 11
'l' (108) 12
'm' (109) 13
'n' (110) 14
'o' (111) 15
'p' (112) 16
'q' (113) 17
'r' (114) 18
's' (115) 19
't' (116) 20
'u' (117) 21
'v' (118) 22
'w' (119) 23
'x' (120) 24
'y' (121) 25
'z' (122) 26
error (256)


Nonterminals, with rules where they appear

$accept (29)
    on left: 0
e (30)
    on left: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21
    22 23 24 25 26, on right: 0 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
    17 18 19 20 21 22 23 24 25 26
)EOF");
}
} // namespace
