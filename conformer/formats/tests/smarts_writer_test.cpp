/*
 * Parses SMARTS texts, writes the patterns out and checks that the written text reads back to an
 * equal pattern. The comparison goes through describeUpToLayout, so the writer may visit the atoms
 * in another order than the input did. Further tests use patterns picked or built by hand to
 * settle ring numbers above nine, the choice of and operator, the starting atom and the empty
 * pattern.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/formats/tests/smarts_test_support.h"

namespace conformer::formats {
namespace {

using testing::describeUpToLayout;

std::string written(const SMARTSPattern& pattern) {
  std::ostringstream out;
  out << pattern;
  return out.str();
}

// Two digits need the percent sign: "10" alone would read as ring 1 followed by ring 0, "%10" as
// one ring number.
std::string ringNumber(int k) {
  return k > 9 ? "%" + std::to_string(k) : std::to_string(k);
}

// A wheel: a nitrogen bonded to eleven carbons that form a ring, which needs more than nine
// ring numbers open at once.
std::string wheel() {
  // The nitrogen opens rings 2 to 11 and is bonded to the first carbon by the chain. That carbon
  // opens ring 12, so eleven rings are open before the next carbon closes ring 2.
  std::string text = "N";
  for (int k = 2; k <= 11; ++k) text += ringNumber(k);
  text += "C%12";
  for (int k = 2; k <= 11; ++k) text += "C" + ringNumber(k);
  return text + "%12";
}

struct WriteCase {
  const char* label;
  std::string text;
  const char* expected;  // the written text, where it is fixed
};

const WriteCase kWriteCases[] = {
    {"chain of omitted bonds", "CCC", "CCC"},
    {"single bond", "C-C", "C-C"},
    {"three-membered ring", "C1CC1", "C1CC1"},
    {"aromatic ring", "c1ccccc1", "c1ccccc1"},
    {"ring bond at the opening", "C=1CC1", "C=1CC1"},
    {"branches", "CC(C)(O)N", "CC(C)(O)N"},
    {"components", "CC.OC", "CC.OC"},
    {"bracket atoms", "[CH2][N+]", "[CH2][N+]"},
    {"and of or", "[C;H1,H2]", "[C;H,H2]"},
    {"implicit hydrogens by default", "[Ch]", "[Ch]"},
    {"no implicit hydrogen", "[Ch0]", "[Ch0]"},
    {"one implicit hydrogen", "[Ch1]", "[Ch1]"},
    {"bond expressions", "C-,=C!@C-;@C", "C-,=C!@C-;@C"},
    {"recursive", "[$(C=O)]N", "[$(C=O)]N"},
    {"extensions", "[#G16][#O][#O7][#N][#Q][#X][^2][i][i1][Q2][#6]",
     "[#G16][#O][#O7][#N][#Q][#X][^2][i][i1][Q2][#6]"},
    {"ring numbers above nine", wheel(), nullptr},
    {"fused rings", "C1CC2CCC1CC2", nullptr},
    {"bicyclobutane", "C1C2CC12", nullptr},
    {"an and of a not inside an or", "[C&!N,O]", "[C!N,O]"},
    {"ring and branch at one atom", "C1(C)CCCC1=O", nullptr},
    {"operands that would merge", "[C&r5][D&2][+&+][N&a][@&Th]", nullptr},
    {"charges and defaults", "[-2][+3][X][x][D][v][R][r][H]", nullptr},
};

TEST(SmartsWriterTest, WritesWhatReadsBackToAnEqualPattern) {
  SmartsParser parser;
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.label);
    const auto pattern = parser.parse(c.text);
    ASSERT_TRUE(pattern) << parser.getMessages().front();
    const std::string text = written(*pattern);
    // Rows with a null expected text leave the layout to the writer and are held only to the round
    // trip below.
    if (c.expected) {
      EXPECT_EQ(text, c.expected);
    }
    const auto again = parser.parse(text);
    ASSERT_TRUE(again) << text << ": " << parser.getMessages().front();
    EXPECT_EQ(describeUpToLayout(*again), describeUpToLayout(*pattern)) << text;
  }
}

TEST(SmartsWriterTest, WritesTwoDigitRingNumbersWithPercent) {
  const auto pattern = parseSmarts(wheel().c_str());
  ASSERT_TRUE(pattern);
  const std::string text = written(*pattern);
  EXPECT_NE(text.find("%10"), std::string::npos) << text;
}

TEST(SmartsWriterTest, WritesAnAndOfAnOrWithTheLowAnd) {
  using A = AtomExpression;
  const auto either = A::createBinary(A::logicalor, A::createPrimitive(A::hcount, 1),
                                      A::createPrimitive(A::hcount, 2));
  // The node is a high_and, yet "&" would regroup the text: "C&H,H2" reads as (C and H) or H2. The
  // low and ";" keeps the or together.
  const auto both = A::createBinary(A::high_and, A::createPrimitive(A::aliphatic_atom, 6), either);
  std::ostringstream out;
  both->write(out);
  EXPECT_EQ(out.str(), "C;H,H2");
  auto pattern = SMARTSPattern::create();
  pattern->addVertex(both);
  EXPECT_EQ(written(*pattern), "[C;H,H2]");
}

TEST(SmartsWriterTest, StartsWhereAsked) {
  const auto pattern = parseSmarts("CCO");
  std::ostringstream out;
  // Vertex 2 is the oxygen, so the chain comes out reversed.
  pattern->write(out, pattern->getVertices()[2]);
  EXPECT_EQ(out.str(), "OCC");
  EXPECT_EQ(written(*SMARTSPattern::create()), "");
}

}  // namespace
}  // namespace conformer::formats
