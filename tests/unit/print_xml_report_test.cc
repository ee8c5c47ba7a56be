// The XML report on whole grammars, byte for byte: the root with the
// program's identity, the grammar with every symbol's usefulness, and the
// automaton with item sets, actions and resolved conflicts.
#include "print-xml.hh"

#include <string>

#include "test_support.hh"

namespace
{
using namespace test_support;

// Like the text report, this has no grammar argument and works on the global state left by
// analyse, which must therefore have run first in the same test. The result is the complete
// document, from the XML declaration to the closing root tag.
std::string
xml_report ()
{
  return written_report (&spec_xml_file, "g.xml", print_xml);
}

// The part of TEXT from the line that starts with FROM up to the one that
// starts with TO.
std::string
between (std::string const &text, char const *from, char const *to)
{
  // The search is for plain text and is not tied to the start of a line. Callers put the
  // indentation into FROM and TO, and the first match counts, so FROM should be specific enough to
  // be found first where it is meant.
  size_t start = text.find (from);
  // Searching from start skips any earlier TO. If FROM was not found, start is npos; a search from
  // there finds nothing either and does no harm, so one check after both searches is enough.
  size_t end = text.find (to, start);
  // Returning a message instead of calling substr avoids the std::out_of_range that a start of
  // npos would throw. The message cannot equal the expected XML, so the caller's EXPECT_EQ fails
  // and shows which two markers were looked for, though not which one was absent.
  if (start == std::string::npos || end == std::string::npos)
    return "missing " + std::string (from) + " or " + to;
  // The piece includes FROM and stops just before TO. As TO contains its own indentation, the
  // piece ends with the newline of the line before; without those spaces in TO, they would be left
  // over at the end of the piece and the comparison would fail.
  return text.substr (start, end - start);
}

// Useless nonterminals and rules, an unused token, a rule useless in the
// parser, reduce/reduce and shift/reduce conflicts left as they are.
TEST_F (ReportTest, XmlWholeReport)
{
  // Even with report_none the XML has full closures and look-aheads: state 0 lists rules 0 to 6,
  // where the text report with states and look-aheads shows only its kernel. Both XML tests pass
  // true as the third argument, while the text tests leave it out.
  analyse (dangling, report_none, true);
  // QUARN_VERSION is joined in as an adjacent string literal, so it must expand to one, and a new
  // version needs no change here. Unlike the text report, the XML keeps rules 7 and 8 in the list
  // and marks them by usefulness. Rule 6 is useless in the parser, yet its left-hand side b still
  // counts as useful. Reductions that lose a conflict stay with enabled set to false, as rule 6
  // does in state 1 and rule 1 on ELSE in state 6. Empty lists are still written, as self-closing
  // elements, and the final reduction has accept in place of a rule number.
  EXPECT_EQ (xml_report (), R"EOF(<?xml version="1.0"?>

<quarn-xml-report version=")EOF" QUARN_VERSION R"EOF(" bug-report="bug-quarn@zel.example.org" url="https://zel.example.org/quarn/">

  <filename>g.y</filename>

  <grammar>
    <rules>
      <rule number="0" usefulness="useful">
        <lhs>$accept</lhs>
        <rhs>
          <symbol>stmt</symbol>
          <symbol>$end</symbol>
        </rhs>
      </rule>
      <rule number="1" usefulness="useful">
        <lhs>stmt</lhs>
        <rhs>
          <symbol>IF</symbol>
          <symbol>stmt</symbol>
        </rhs>
      </rule>
      <rule number="2" usefulness="useful">
        <lhs>stmt</lhs>
        <rhs>
          <symbol>IF</symbol>
          <symbol>stmt</symbol>
          <symbol>ELSE</symbol>
          <symbol>stmt</symbol>
        </rhs>
      </rule>
      <rule number="3" usefulness="useful">
        <lhs>stmt</lhs>
        <rhs>
          <symbol>a</symbol>
        </rhs>
      </rule>
      <rule number="4" usefulness="useful">
        <lhs>stmt</lhs>
        <rhs>
          <symbol>b</symbol>
        </rhs>
      </rule>
      <rule number="5" usefulness="useful">
        <lhs>a</lhs>
        <rhs>
          <symbol>ID</symbol>
        </rhs>
      </rule>
      <rule number="6" usefulness="useless-in-parser">
        <lhs>b</lhs>
        <rhs>
          <symbol>ID</symbol>
        </rhs>
      </rule>
      <rule number="7" usefulness="useless-in-grammar">
        <lhs>dead</lhs>
        <rhs>
          <symbol>ID</symbol>
          <symbol>dead2</symbol>
        </rhs>
      </rule>
      <rule number="8" usefulness="useless-in-grammar">
        <lhs>dead2</lhs>
        <rhs>
          <symbol>ID</symbol>
        </rhs>
      </rule>
    </rules>
    <terminals>
      <terminal symbol-number="0" token-number="0" name="$end" usefulness="useful"/>
      <terminal symbol-number="1" token-number="256" name="error" usefulness="useful"/>
      <terminal symbol-number="3" token-number="258" name="ID" usefulness="useful"/>
      <terminal symbol-number="4" token-number="259" name="ELSE" usefulness="useful"/>
      <terminal symbol-number="5" token-number="260" name="IF" usefulness="useful"/>
      <terminal symbol-number="6" token-number="261" name="UNUSED" usefulness="unused-in-grammar"/>
    </terminals>
    <nonterminals>
      <nonterminal symbol-number="7" name="$accept" usefulness="useful"/>
      <nonterminal symbol-number="8" name="stmt" usefulness="useful"/>
      <nonterminal symbol-number="9" name="a" usefulness="useful"/>
      <nonterminal symbol-number="10" name="b" usefulness="useful"/>
      <nonterminal symbol-number="11" name="dead" usefulness="useless-in-grammar"/>
      <nonterminal symbol-number="12" name="dead2" usefulness="useless-in-grammar"/>
    </nonterminals>
  </grammar>

  <automaton>

    <state number="0">
      <itemset>
        <item rule-number="0" point="0"/>
        <item rule-number="1" point="0"/>
        <item rule-number="2" point="0"/>
        <item rule-number="3" point="0"/>
        <item rule-number="4" point="0"/>
        <item rule-number="5" point="0"/>
        <item rule-number="6" point="0"/>
      </itemset>
      <actions>
        <transitions>
          <transition type="shift" symbol="ID" state="1"/>
          <transition type="shift" symbol="IF" state="2"/>
          <transition type="goto" symbol="stmt" state="3"/>
          <transition type="goto" symbol="a" state="4"/>
          <transition type="goto" symbol="b" state="5"/>
        </transitions>
        <errors/>
        <reductions/>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="1">
      <itemset>
        <item rule-number="5" point="1">
          <lookaheads>
            <symbol>$end</symbol>
            <symbol>ELSE</symbol>
          </lookaheads>
        </item>
        <item rule-number="6" point="1">
          <lookaheads>
            <symbol>$end</symbol>
            <symbol>ELSE</symbol>
          </lookaheads>
        </item>
      </itemset>
      <actions>
        <transitions/>
        <errors/>
        <reductions>
          <reduction symbol="$end" rule="5" enabled="true"/>
          <reduction symbol="$end" rule="6" enabled="false"/>
          <reduction symbol="ELSE" rule="5" enabled="true"/>
          <reduction symbol="ELSE" rule="6" enabled="false"/>
          <reduction symbol="$default" rule="5" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="2">
      <itemset>
        <item rule-number="1" point="0"/>
        <item rule-number="1" point="1"/>
        <item rule-number="2" point="0"/>
        <item rule-number="2" point="1"/>
        <item rule-number="3" point="0"/>
        <item rule-number="4" point="0"/>
        <item rule-number="5" point="0"/>
        <item rule-number="6" point="0"/>
      </itemset>
      <actions>
        <transitions>
          <transition type="shift" symbol="ID" state="1"/>
          <transition type="shift" symbol="IF" state="2"/>
          <transition type="goto" symbol="stmt" state="6"/>
          <transition type="goto" symbol="a" state="4"/>
          <transition type="goto" symbol="b" state="5"/>
        </transitions>
        <errors/>
        <reductions/>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="3">
      <itemset>
        <item rule-number="0" point="1"/>
      </itemset>
      <actions>
        <transitions>
          <transition type="shift" symbol="$end" state="7"/>
        </transitions>
        <errors/>
        <reductions/>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="4">
      <itemset>
        <item rule-number="3" point="1"/>
      </itemset>
      <actions>
        <transitions/>
        <errors/>
        <reductions>
          <reduction symbol="$default" rule="3" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="5">
      <itemset>
        <item rule-number="4" point="1"/>
      </itemset>
      <actions>
        <transitions/>
        <errors/>
        <reductions>
          <reduction symbol="$default" rule="4" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="6">
      <itemset>
        <item rule-number="1" point="2">
          <lookaheads>
            <symbol>$end</symbol>
            <symbol>ELSE</symbol>
          </lookaheads>
        </item>
        <item rule-number="2" point="2"/>
      </itemset>
      <actions>
        <transitions>
          <transition type="shift" symbol="ELSE" state="8"/>
        </transitions>
        <errors/>
        <reductions>
          <reduction symbol="ELSE" rule="1" enabled="false"/>
          <reduction symbol="$default" rule="1" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="7">
      <itemset>
        <item rule-number="0" point="2"/>
      </itemset>
      <actions>
        <transitions/>
        <errors/>
        <reductions>
          <reduction symbol="$default" rule="accept" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="8">
      <itemset>
        <item rule-number="1" point="0"/>
        <item rule-number="2" point="0"/>
        <item rule-number="2" point="3"/>
        <item rule-number="3" point="0"/>
        <item rule-number="4" point="0"/>
        <item rule-number="5" point="0"/>
        <item rule-number="6" point="0"/>
      </itemset>
      <actions>
        <transitions>
          <transition type="shift" symbol="ID" state="1"/>
          <transition type="shift" symbol="IF" state="2"/>
          <transition type="goto" symbol="stmt" state="9"/>
          <transition type="goto" symbol="a" state="4"/>
          <transition type="goto" symbol="b" state="5"/>
        </transitions>
        <errors/>
        <reductions/>
      </actions>
      <solved-conflicts/>
    </state>

    <state number="9">
      <itemset>
        <item rule-number="2" point="4"/>
      </itemset>
      <actions>
        <transitions/>
        <errors/>
        <reductions>
          <reduction symbol="$default" rule="2" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts/>
    </state>
  </automaton>
</quarn-xml-report>
)EOF");
}

// Precedence and associativity of tokens, escaped names, shifts disabled
// by resolution, a %nonassoc error, and the accounts of the resolutions.
TEST_F (ReportTest, XmlPrecedenceAndResolutions)
{
  // This grammar settles its conflicts by precedence, which the dangling one never does, so it
  // fills the errors and solved-conflicts elements that stay empty in the test above. Only the two
  // parts that show this are compared; the rest of the document is left unchecked here.
  analyse (calc, report_none, true);
  // The report is written once and both pieces are cut from the same string. The checks are
  // EXPECT_EQ, so a difference in the terminals does not hide one in the states.
  std::string xml = xml_report ();
  // The order follows token-number, so '(' with code 40 comes before '+' although its symbol
  // number, 9, is higher than 4. The levels rise from 1 for '+' to 4 for NEG, and a token without
  // precedence, such as '-', has neither prec nor assoc. Inside the double-quoted attributes the
  // less-than sign and the double quote must be escaped, as in the names of '<' and "number",
  // while single quotes can stay as they are.
  EXPECT_EQ (between (xml, "    <terminals>", "    <nonterminals>"),
             R"EOF(    <terminals>
      <terminal symbol-number="0" token-number="0" name="$end" usefulness="useful"/>
      <terminal symbol-number="9" token-number="40" name="'('" usefulness="useful"/>
      <terminal symbol-number="10" token-number="41" name="')'" usefulness="useful"/>
      <terminal symbol-number="5" token-number="42" name="'*'" usefulness="useful" prec="2" assoc="left"/>
      <terminal symbol-number="4" token-number="43" name="'+'" usefulness="useful" prec="1" assoc="left"/>
      <terminal symbol-number="8" token-number="45" name="'-'" usefulness="useful"/>
      <terminal symbol-number="6" token-number="60" name="'&lt;'" usefulness="useful" prec="3" assoc="nonassoc"/>
      <terminal symbol-number="1" token-number="256" name="error" usefulness="useful"/>
      <terminal symbol-number="3" token-number="258" name="&quot;number&quot;" usefulness="useful"/>
      <terminal symbol-number="7" token-number="259" name="NEG" usefulness="useful" prec="4" assoc="precedence"/>
    </terminals>
)EOF");
  // Ending at the close of the automaton takes in the last three states, 14 to 16, where rules 1,
  // 2 and 3 are complete and each meets '+', '*' and '<'. A token of a higher level is shifted,
  // one of a lower level makes the rule reduce, and at equal level associativity decides. So rule
  // 2 at level 2 reduces on '+' (1), reduces on '*' by %left, and shifts '<' (3). In state 16
  // %nonassoc removes '<' from both the transitions and the look-aheads of rule 3 and puts it
  // under errors. Element text is escaped like the attributes.
  EXPECT_EQ (between (xml, "    <state number=\"14\">", "  </automaton>"),
             R"EOF(    <state number="14">
      <itemset>
        <item rule-number="1" point="1"/>
        <item rule-number="1" point="3">
          <lookaheads>
            <symbol>$end</symbol>
            <symbol>'+'</symbol>
            <symbol>')'</symbol>
          </lookaheads>
        </item>
        <item rule-number="2" point="1"/>
        <item rule-number="3" point="1"/>
      </itemset>
      <actions>
        <transitions>
          <transition type="shift" symbol="'*'" state="10"/>
          <transition type="shift" symbol="'&lt;'" state="11"/>
        </transitions>
        <errors/>
        <reductions>
          <reduction symbol="$default" rule="1" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts>
        <resolution rule="1" symbol="'+'" type="reduce">%left '+'</resolution>
        <resolution rule="1" symbol="'*'" type="shift">'+' &lt; '*'</resolution>
        <resolution rule="1" symbol="'&lt;'" type="shift">'+' &lt; '&lt;'</resolution>
      </solved-conflicts>
    </state>

    <state number="15">
      <itemset>
        <item rule-number="1" point="1"/>
        <item rule-number="2" point="1"/>
        <item rule-number="2" point="3">
          <lookaheads>
            <symbol>$end</symbol>
            <symbol>'+'</symbol>
            <symbol>'*'</symbol>
            <symbol>')'</symbol>
          </lookaheads>
        </item>
        <item rule-number="3" point="1"/>
      </itemset>
      <actions>
        <transitions>
          <transition type="shift" symbol="'&lt;'" state="11"/>
        </transitions>
        <errors/>
        <reductions>
          <reduction symbol="$default" rule="2" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts>
        <resolution rule="2" symbol="'+'" type="reduce">'+' &lt; '*'</resolution>
        <resolution rule="2" symbol="'*'" type="reduce">%left '*'</resolution>
        <resolution rule="2" symbol="'&lt;'" type="shift">'*' &lt; '&lt;'</resolution>
      </solved-conflicts>
    </state>

    <state number="16">
      <itemset>
        <item rule-number="1" point="1"/>
        <item rule-number="2" point="1"/>
        <item rule-number="3" point="1"/>
        <item rule-number="3" point="3">
          <lookaheads>
            <symbol>$end</symbol>
            <symbol>'+'</symbol>
            <symbol>'*'</symbol>
            <symbol>')'</symbol>
          </lookaheads>
        </item>
      </itemset>
      <actions>
        <transitions/>
        <errors>
          <error symbol="'&lt;'">nonassociative</error>
        </errors>
        <reductions>
          <reduction symbol="$default" rule="3" enabled="true"/>
        </reductions>
      </actions>
      <solved-conflicts>
        <resolution rule="3" symbol="'+'" type="reduce">'+' &lt; '&lt;'</resolution>
        <resolution rule="3" symbol="'*'" type="reduce">'*' &lt; '&lt;'</resolution>
        <resolution rule="3" symbol="'&lt;'" type="error">%nonassoc '&lt;'</resolution>
      </solved-conflicts>
    </state>
)EOF");
}
} // namespace
