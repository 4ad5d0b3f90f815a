/*
 * Checks how SMARTS text becomes a pattern graph and how bad text is refused. Accepted texts are
 * compared through describe, which prints the expression trees and edges, so a change in operator
 * order or primitive numbering shows up as a text difference. Refused texts must return null and
 * leave an exact list of messages. Most tests reuse one parser for several texts, and so also
 * depend on parse clearing its state. The remaining tests cover number and nesting limits, the
 * stop position and recursive SMARTS.
 */
#include "conformer/formats/smarts_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conformer/formats/tests/smarts_test_support.h"

namespace conformer::formats {
namespace {

using testing::describe;

struct ReadCase {
  const char* label;
  std::string text;
  // Atoms as "primitive:value" trees in vertex order, then the edges "i-j:bond".
  std::string pattern;
};

// Operators print in front of their operands: "[N,O&H1]" gives ",(3:7,&(3:8,5:1))", an OR whose
// right side is the AND. A number that does not fit its primitive is left for the next one:
// "[#O19]" reads #O with value 0, then 19 as a mass, giving "&(23:0,1:19)". In "$(n)" the n is the
// number of atoms in the nested pattern, so "[$(CO)]" prints "$(2)". Edges are listed by vertex
// pair, which puts ring edge 0-2 before 1-2 although the text closes it last.
const ReadCase kReadCases[] = {
    {"omitted bond is any bond", "CC", "3:6 3:6 0-1:b0"},
    {"single bond", "C-C", "3:6 3:6 0-1:b1"},
    {"two-letter organic and aromatic", "Clc", "3:17 2:6 0-1:b0"},
    {"any, aromatic and aliphatic atoms", "*aA", "0:0 2:0 3:0 0-1:b0 1-2:b0"},
    {"side by side is and", "[CH2]", "&(3:6,5:2)"},
    {"explicit and", "[C&H2]", "&(3:6,5:2)"},
    {"not binds tightest", "[!C&N,O]", ",(&(!3:6,3:7),3:8)"},
    {"implicit and before not", "[C!N]", "&(3:6,!3:7)"},
    {"and above or", "[N,O&H1]", ",(3:7,&(3:8,5:1))"},
    {"or above low and", "[C,N;H1]", ";(,(3:6,3:7),5:1)"},
    {"and chains to the left", "[CD3X4]", "&(&(3:6,9:3),7:4)"},
    {"bracketed H is a count", "[H]", "5:1"},
    {"isotope is a mass primitive", "[2H]", "&(1:2,5:1)"},
    {"isotope, element and count", "[13CH3]", "&(&(1:13,3:6),5:3)"},
    {"chromium", "[Cr]", "3:24"},
    {"xenon", "[Xe]", "3:54"},
    {"a then aromatic s, not arsenic", "[as]", "&(2:0,2:16)"},
    {"group", "[#G16]", "24:16"},
    {"organic element", "[#O]", "23:0"},
    {"organic element of a group", "[#O15]", "23:15"},
    {"group out of range left to a mass", "[#O19]", "&(23:0,1:19)"},
    {"electronegative", "[#N]", "25:0"},
    {"heavy", "[#Q]", "21:0"},
    {"heavy non-carbon", "[#X]", "22:0"},
    {"atomic number", "[#6]", "4:6"},
    {"hybridisation", "[^2]", "16:2"},
    {"pi electrons default", "[i]", "20:-1"},
    {"pi electrons", "[i1]", "20:1"},
    {"pi electrons out of range left to a mass", "[i3]", "&(20:-1,1:3)"},
    {"heavy connectivity", "[Q2]", "19:2"},
    {"defaults", "[DhRrvXx]", "&(&(&(&(&(&(9:1,10:-1),11:-1),12:-1),13:1),7:1),8:-1)"},
    {"numbers", "[D3h2R0r5v4X4x2]", "&(&(&(&(&(&(9:3,10:2),11:0),12:5),13:4),7:4),8:2)"},
    {"charges", "[+,++,-2,+0,--]", ",(,(,(,(6:1,6:2),6:-2),6:0),6:-2)"},
    {"anticlockwise", "[C@]", "&(3:6,18:0)"},
    {"clockwise", "[C@@]", "&(3:6,17:0)"},
    {"chirality class", "[C@TH1]", "&(3:6,15:1@TH)"},
    {"chirality order", "[C@2]", "&(3:6,14:2)"},
    {"ring closes with any bond", "C1CC1", "3:6 3:6 3:6 0-1:b0 0-2:b0 1-2:b0"},
    {"ring bond at the opening", "C=1CC1", "3:6 3:6 3:6 0-1:b0 0-2:b2 1-2:b0"},
    {"ring bond at the closing", "C1CC=1", "3:6 3:6 3:6 0-1:b0 0-2:b2 1-2:b0"},
    {"%nn names the digit's ring", "C%01CC1", "3:6 3:6 3:6 0-1:b0 0-2:b0 1-2:b0"},
    {"two-digit ring", "C%12CC%12", "3:6 3:6 3:6 0-1:b0 0-2:b0 1-2:b0"},
    {"ring with dot adds no edge", "C.1CC1", "3:6 3:6 3:6 0-1:b0 1-2:b0"},
    {"branch", "CC(O)N", "3:6 3:6 3:8 3:7 0-1:b0 1-2:b0 1-3:b0"},
    {"branch bond", "C(=O)N", "3:6 3:8 3:7 0-1:b2 0-2:b0"},
    {"ring after a branch", "C(C)1CC1", "3:6 3:6 3:6 3:6 0-1:b0 0-2:b0 0-3:b0 2-3:b0"},
    {"disconnection", "C.C", "3:6 3:6 0-1:b10"},
    {"bond or", "C-,=C", "3:6 3:6 0-1:,(b1,b2)"},
    {"bond not", "C!@C", "3:6 3:6 0-1:!b9"},
    {"bond side by side", "C-@C", "3:6 3:6 0-1:&(b1,b9)"},
    {"bond low and", "C-;@C", "3:6 3:6 0-1:;(b1,b9)"},
    {"directional bonds", "C/C\\C/?C\\?C", "3:6 3:6 3:6 3:6 3:6 0-1:b5 1-2:b6 2-3:b7 3-4:b8"},
    {"recursive", "[$(CO)]", "$(2)"},
    {"recursive and more", "[NX3;H2,H1;!$(NC=O)]", ";(;(&(3:7,7:3),,(5:2,5:1)),!$(3))"},
};

TEST(SmartsParserTest, ReadsTable) {
  SmartsParser parser;
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.label);
    const auto pattern = parser.parse(c.text);
    // The list is tested first because front() on an empty vector is undefined.
    ASSERT_TRUE(pattern) << (parser.getMessages().empty() ? "" : parser.getMessages().front());
    EXPECT_EQ(describe(*pattern), c.pattern);
    EXPECT_EQ(pattern->getSmarts(), c.text);
    EXPECT_TRUE(parser.getMessages().empty());
  }
}

TEST(SmartsParserTest, NumbersAtomsAndBranchesInTextOrder) {
  SmartsParser parser;
  const auto pattern = parser.parse("C(C)(O)N1CC1");
  ASSERT_TRUE(pattern);
  ASSERT_EQ(parser.getAtoms().size(), 6u);
  for (std::size_t k = 0; k < parser.getAtoms().size(); ++k) {
    EXPECT_EQ(parser.getAtoms()[k]->getNumber(), static_cast<int>(k));
    EXPECT_EQ(parser.getAtoms()[k]->getGraph(), pattern);
  }
  // (C) and (O) are counted; the N that continues the main chain is not.
  EXPECT_EQ(parser.getAtoms()[0]->getBranchCount(), 2);
  // Ring 1 opened at N (atom 3) and closed at atom 5.
  const auto& n = parser.getAtoms()[3];
  ASSERT_EQ(n->getRingPartners().size(), 1u);
  EXPECT_EQ(n->getRingPartners()[0].lock(), parser.getAtoms()[5]);
  // Ring number 1 maps to slot 0 of the partner list. The partners are weak pointers, hence the
  // lock() calls, and each end of the ring names the other.
  EXPECT_EQ(n->getRingIndex().at(1), 0);
  EXPECT_EQ(parser.getAtoms()[5]->getRingPartners()[0].lock(), n);
}

// The messages are the complete list in the order reported. A syntax error quotes the text up to
// the last point where the grammar could have stopped: "CC(C" is quoted as "CC", since the
// unclosed branch does not count.
struct ErrorCase {
  const char* label;
  std::string text;
  std::vector<std::string> messages;
};

// A depth of 2 gives "C(C(C))". The depth must not be negative, because the cast would turn it
// into a huge length.
std::string nestedBranches(int depth) {
  std::string text;
  for (int k = 0; k < depth; ++k) text += "C(";
  return text + "C" + std::string(static_cast<std::size_t>(depth), ')');
}

// It has to stand before kErrorCases, which copies it: objects at namespace scope in one source
// file are initialised in order of definition.
const std::string kDeepBranches = nestedBranches(150);

// An error inside branches also reports every branch around it, innermost first. In "C2(C(C11)C)C"
// ring 1 fails on atom 2, then the branches at atoms 1 and 0 are reported, and last the open ring
// 2. Open rings come in order of ring number, not of opening: "C2CC1CC" names ring 1 at atom 2
// before ring 2 at atom 0. A bond symbol at both ends of a ring is refused even if the two agree,
// as in "C=1CC=1".
const ErrorCase kErrorCases[] = {
    {"empty text", "", {"Syntax error after "}},
    {"space", "C C", {"Syntax error after C"}},
    {"question mark after chirality", "[C@?]", {"Syntax error after "}},
    {"H and a second letter in brackets", "C[Hg]", {"Syntax error after C"}},
    {"unclosed bracket", "CC[C", {"Syntax error after CC"}},
    {"unclosed branch", "CC(C", {"Syntax error after CC"}},
    {"group out of range", "[#G19]", {"Syntax error after "}},
    {"hybridisation out of range", "[^7]", {"Syntax error after "}},
    {"Q needs a number", "[Q]", {"Syntax error after "}},
    {"top-level H", "H", {"Syntax error after "}},
    {"ring on one atom", "C11", {"Ring 1 opens and closes on the same atom."}},
    {"ring on a bonded atom",
     "CC1C1",
     {"Ring 1 closes on atom to which the ring opening atom is already connected to."}},
    {"two ring bonds",
     "C=1CC=1",
     {"Duplicate ring closure bond expression for ring 1 between atoms 0 and 2"}},
    {"open ring", "C1CC", {"Ring n:o 1, opened at atom n:o 0, is not closed."}},
    {"open rings in ring order",
     "C2CC1CC",
     {"Ring n:o 1, opened at atom n:o 2, is not closed.",
      "Ring n:o 2, opened at atom n:o 0, is not closed."}},
    {"ring error inside branches",
     "C2(C(C11)C)C",
     {"Ring 1 opens and closes on the same atom.", "Branch at atom n:o 1 not closed.",
      "Branch at atom n:o 0 not closed.", "Ring n:o 2, opened at atom n:o 0, is not closed."}},
    {"nested too deep",
     kDeepBranches,
     {"Branches and recursive SMARTS nested more than 100 deep after C"}},
};

TEST(SmartsParserTest, ReportsErrorsInOrder) {
  SmartsParser parser;
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(parser.parse(c.text));
    EXPECT_EQ(parser.getMessages(), c.messages);
    EXPECT_FALSE(parser.getPattern());
  }
}

TEST(SmartsParserTest, RefusesNumbersOutOfRangeAsSyntaxErrors) {
  const char* const texts[] = {"[C+99999999999]", "[99999999999C]", "[#99999999999]",
                               "[CD99999999999]", "[Q99999999999]", "[C@99999999999]"};
  SmartsParser parser;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parser.parse(text));
    ASSERT_EQ(parser.getMessages().size(), 1u);
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(parser.getMessages()[0].rfind("Syntax error after ", 0), 0u);
  }
  // The largest int still reads.
  const auto pattern = parser.parse("[2147483647C]");
  ASSERT_TRUE(pattern);
  EXPECT_EQ(describe(pattern->getVertices()[0].get()), "&(1:2147483647,3:6)");
}

TEST(SmartsParserTest, RefusesDeepNestingButReadsModerateNesting) {
  SmartsParser parser;
  // 100 levels are the most that is accepted; kDeepBranches with 150 is refused.
  EXPECT_TRUE(parser.parse(nestedBranches(100)));
  std::string recursive = "C";
  for (int k = 0; k < 99; ++k) recursive = "[$(" + recursive + ")]";
  EXPECT_TRUE(parser.parse(recursive));
  // Mixed nesting counts together; far beyond the limit the parser still returns.
  std::string deep;
  for (int k = 0; k < 20000; ++k) deep += k % 2 ? "[$(" : "C(";
  deep += "C";
  // Closing from the inside out with the same parity test gives each opener its own closer, so the
  // text is well formed and depth is the sole reason to refuse it.
  for (int k = 20000 - 1; k >= 0; --k) deep += k % 2 ? ")]" : ")";
  EXPECT_FALSE(parser.parse(deep));
  ASSERT_EQ(parser.getMessages().size(), 1u);
  EXPECT_EQ(parser.getMessages()[0].rfind("Branches and recursive SMARTS nested more than 100", 0),
            0u);
}

TEST(SmartsParserTest, KeepsNoTraceOfAnEarlierParse) {
  SmartsParser parser;
  // The first text leaves a branch and ring 1 open, the second ring 1 again. Had either survived,
  // "CC" would report an open ring or hold more than two atoms.
  EXPECT_FALSE(parser.parse("C1CC(C"));
  EXPECT_FALSE(parser.parse("C1CC"));
  const auto pattern = parser.parse("CC");
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(parser.getMessages().empty());
  EXPECT_EQ(parser.getAtoms().size(), 2u);
  EXPECT_EQ(describe(*pattern), "3:6 3:6 0-1:b0");
  EXPECT_TRUE(parser.tryParse("C1CC1"));
}

TEST(SmartsParserTest, ReportsWhereTheGrammarStopped) {
  SmartsParser parser;
  // 99 is longer than the texts below, so a stop that was not written would show.
  std::size_t stop = 99;
  EXPECT_FALSE(parseSmarts(parser, "CC(C", &stop));
  // The offset is the end of "CC", the same point that the syntax error message quotes.
  EXPECT_EQ(stop, 2u);
  EXPECT_TRUE(parseSmarts(parser, "CCO", &stop));
  EXPECT_EQ(stop, 3u);
  EXPECT_TRUE(parseSmarts("c1ccccc1"));
  EXPECT_FALSE(parseSmarts("c1ccccc"));
  EXPECT_FALSE(parseSmarts(nullptr));
}

TEST(SmartsParserTest, IgnoresErrorsInsideRecursiveSmarts) {
  SmartsParser parser;
  // "C1CC" by itself is refused for its open ring, yet inside $() it is accepted without a message
  // and its three atoms are kept.
  const auto pattern = parser.parse("[$(C1CC)]N");
  ASSERT_TRUE(pattern);
  EXPECT_TRUE(parser.getMessages().empty());
  const auto& nested = pattern->getVertices()[0]->getPattern();
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->getVertices().size(), 3u);
  EXPECT_TRUE(nested->getSmarts().empty());
  // The recursive node's left operand is the nested pattern's first atom itself, not a copy.
  EXPECT_EQ(pattern->getVertices()[0]->getLeft(), nested->getVertices()[0]);
}

}  // namespace
}  // namespace conformer::formats
