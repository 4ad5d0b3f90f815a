/*
 * Tests reading, detecting and writing XYZ records through the shared FormatXYZ instance. Reading
 * goes through readXyzAll, which drains a text and keeps both molecules and messages, so a test
 * can see what a bad record yields and where reading resumes. The water record serves as the known
 * good one, placed before or after the part under test. Bonds are absent from the text, so the
 * expected bond counts also exercise their perception from the coordinates.
 */
#include "conformer/formats/xyz_format.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// Reads every record, collecting the molecules (null included) and the messages.
struct XyzReading {
  std::vector<std::unique_ptr<Molecule>> molecules;
  std::vector<std::string> messages;
};
// Calls read() until the stream fails. An empty text still gets one call, so molecules[0] exists,
// and the call that finds no further record adds a null. The guard ends the loop after 20 calls
// should a read consume nothing.
XyzReading readXyzAll(const std::string& text) {
  XyzReading result;
  FormatXYZ& format = FormatXYZ::instance();
  const WarningSink sink = [&result](const std::string& m) { result.messages.push_back(m); };
  std::istringstream in(text);
  for (int guard = 0; guard < 20 && in; ++guard) result.molecules.push_back(format.read(in, sink));
  return result;
}

// The blanks round the title must be trimmed. O-H is about 0.96 and H-H about 1.51, so two bonds
// are expected.
const char* const kWater =
    "3\n"
    " water \n"
    "O 0.0 0.0 0.1173\n"
    "H 0.0 0.7572 -0.4692\n"
    "H 0.0 -0.7572 -0.4692\n";

TEST(XyzFormatTest, ReadsRecordsWithChargesDataBlocksAndPerceivedBonds) {
  // The ions lie 10 apart, too far to bond. A fifth token is a formal charge when whole (1, -1)
  // and a partial charge otherwise (0.25). The $charge block has to equal the perceived total, 1 -
  // 1 - 4 - 2 = -6, for the record to be accepted.
  const XyzReading r = readXyzAll(std::string(kWater) +
                                  "4\n"
                                  "ions\n"
                                  "Na 0 0 0 1\n"
                                  "Cl\t10 0 0 -1\n"
                                  "C 20 0 0 0.25\n"
                                  "O 30 0 0 9 9 9\n"
                                  "\n"
                                  "$charge\n"
                                  "-6\n"
                                  "$notes\n"
                                  "first line\n"
                                  "  second\n"
                                  "$empty\n"
                                  "$end\n" +
                                  kWater);
  // Three records and the closing null; the last water starts right after $end.
  ASSERT_EQ(r.molecules.size(), 4u);
  ASSERT_TRUE(r.molecules[0] && r.molecules[1] && r.molecules[2]);
  EXPECT_TRUE(r.messages.empty());
  const Molecule& water = *r.molecules[0];
  EXPECT_EQ(water.getName(), "water");
  EXPECT_EQ(water.getNumberOfBonds(), 2u);
  EXPECT_DOUBLE_EQ(water.getAtom(1)->getPosition().y, 0.7572);
  const Molecule& ions = *r.molecules[1];
  EXPECT_EQ(ions.getAtom(0)->getFormalCharge(), 1);
  EXPECT_EQ(ions.getAtom(1)->getFormalCharge(), -1);
  EXPECT_DOUBLE_EQ(ions.getAtom(2)->getPartialCharge(), 0.25);
  EXPECT_DOUBLE_EQ(ions.getAtom(3)->getPartialCharge(), 0.0);  // 7 tokens: the last three skipped
  EXPECT_EQ(ions.getFormalCharge(), -6);                       // C -4 and O -2 as bondless ions
  const auto& data = ions.getDataItems();
  // Data lines are kept as written, leading blanks included.
  EXPECT_EQ(data.at("notes"), (std::vector<std::string>{"first line", "  second"}));
  EXPECT_TRUE(data.at("empty").empty());
  EXPECT_EQ(data.at("charge"), std::vector<std::string>{"-6"});
  EXPECT_EQ(r.molecules[2]->getName(), "water");
  EXPECT_EQ(r.molecules[3], nullptr);
}

TEST(XyzFormatTest, ReportsBadRecordsAndResumesAtTheNextCount) {
  struct Case {
    const char* label;
    std::string record;
    std::string message;
  };
  const Case cases[] = {
      {"negative count", "-1\nx\n",
       "ERROR while parsing XYZ record on line 1:\n Malformed number of atoms '-1'"},
      {"real count", "2.5\nx\n",
       "ERROR while parsing XYZ record on line 1:\n Malformed number of atoms '2.5'"},
      {"six tokens on the third atom line", "3\nm\nH 0 0 0\nH 1 0 0\nH 2 0 0 0 0\n",
       "ERROR while parsing XYZ record on line 5:\nm: Invalid number of tokens on line 'H 2 0 0 0 "
       "0'"},
      {"unknown element", "1\nm\nQq 0 0 0\n",
       "ERROR while parsing XYZ record on line 3:\nm: Invalid element symbol 'Qq'"},
      {"bad coordinate", "1\nm\nC 0 y 0\n",
       "ERROR while parsing XYZ record on line 3:\nm: Could not parse coordinates"},
      {"not-a-number coordinate", "1\nm\nC 0 nan 0\n",
       "ERROR while parsing XYZ record on line 3:\nm: Could not parse coordinates"},
      {"infinite coordinate", "1\nm\nC -inf 0 0\n",
       "ERROR while parsing XYZ record on line 3:\nm: Could not parse coordinates"},
      {"bad charge", "1\nm\nC 0 0 0 q\n",
       "ERROR while parsing XYZ record on line 3:\nm: Could not parse charge from 'q'"},
      {"charge beyond any integer", "1\nm\nC 0 0 0 9e25\n",
       "ERROR while parsing XYZ record on line 3:\nm: Could not parse charge from '9e25'"},
      {"not-a-number charge", "1\nm\nC 0 0 0 nan\n",
       "ERROR while parsing XYZ record on line 3:\nm: Could not parse charge from 'nan'"},
      {"a count where an atom should be", "2\nm\n3\n",
       "ERROR while parsing XYZ record on line 3:\nm: Invalid number of tokens on line '3'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const XyzReading r = readXyzAll(c.record + "junk line\n" + kWater);
    ASSERT_FALSE(r.messages.empty());
    // Only the first message is pinned: the search for the next count may stop at a leftover such
    // as the "3" of the last case and report again.
    EXPECT_EQ(r.messages[0], c.message);
    ASSERT_GE(r.molecules.size(), 2u);
    EXPECT_EQ(r.molecules[0], nullptr);
    // The record after the faulty one is read whole, wherever the search stopped.
    bool waterRead = false;
    for (const auto& m : r.molecules) waterRead = waterRead || (m && m->getName() == "water");
    EXPECT_TRUE(waterRead);
  }
}

TEST(XyzFormatTest, ShortInputGivesNullOrTheMissingLinesError) {
  EXPECT_EQ(readXyzAll("").molecules[0], nullptr);
  EXPECT_TRUE(readXyzAll("").messages.empty());
  // A count with nothing after it ends quietly; once a title and an atom line have been read,
  // missing lines are an error.
  EXPECT_TRUE(readXyzAll("3\n").messages.empty());
  const XyzReading r = readXyzAll("3\nshort\nC 0 0 0\n");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0],
            "ERROR while parsing XYZ record on line 3:\nshort: Not enough atom lines for 'short'");
  EXPECT_EQ(r.molecules[0], nullptr);
}

TEST(XyzFormatTest, RejectsATotalChargeThePerceptionDoesNotGive) {
  // Water is perceived as neutral, so -1 contradicts it. The comparison concerns the whole record,
  // and its message carries no line number.
  const XyzReading r = readXyzAll(std::string(kWater) + "\n$charge\n-1\n$end\n");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0],
            "ERROR while parsing XYZ file:\nwater: Perceived charge 0 does not equal the total "
            "charge value -1 in the file.");
  EXPECT_EQ(r.molecules[0], nullptr);
}

TEST(XyzFormatTest, DataBlocksWithoutEndSwallowLaterRecordsWithAWarning) {
  // The blank line opens the data part, and no $end closes it before the second water, whose lines
  // are passed over until $notes.
  const XyzReading r = readXyzAll(std::string(kWater) + "\n" + kWater + "$notes\nkept\n");
  ASSERT_TRUE(r.molecules[0]);
  EXPECT_EQ(r.molecules[0]->getDataItems().at("notes"), std::vector<std::string>{"kept"});
  EXPECT_EQ(r.molecules.size(), 2u);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_NE(r.messages[0].find("line 7 starts a new record"), std::string::npos) << r.messages[0];
}

TEST(XyzFormatTest, DetectsByTheFirstRecordAndLeavesThePosition) {
  struct Case {
    const char* label;
    const char* text;
    bool accepted;
  };
  // Text that merely stops early is accepted, as in "3" alone; only a line that contradicts the
  // format is refused, such as a count that is no whole number or an atom line of six tokens.
  const Case cases[] = {{"empty input", "", true},
                        {"good record", kWater, true},
                        {"no atoms", "0\ntitle\n", true},
                        {"count only", "3\n", true},
                        {"negative count", "-1\nx\nC 0 0 0\n", false},
                        {"real count", "2.5\nx\nC 0 0 0\n", false},
                        {"six tokens", "1\nx\nC 0 0 0 0 0\n", false},
                        {"unknown element", "1\nx\nQq 0 0 0\n", false},
                        {"a molfile", "ethanol\n  program\n\n  3  2  0  0\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream whole(c.text);
    EXPECT_EQ(FormatXYZ::instance().detect(whole), c.accepted);
    // Whoever asks may go on to read the same stream. Short inputs run into its end, so the flags
    // must be cleared as well as the position restored; tellg() gives -1 on a failed stream.
    EXPECT_EQ(whole.tellg(), 0);
    EXPECT_TRUE(whole.good());
  }
}

TEST(XyzFormatTest, WritesThePlainRecordAndReadsItBack) {
  Molecule m;
  m.setName("ammonium");
  const double positions[5][3] = {
      {0, 0, 0}, {0.6, 0.6, 0.6}, {-0.6, -0.6, 0.6}, {-0.6, 0.6, -0.6}, {0.6, -0.6, -0.6}};
  for (int i = 0; i < 5; ++i)
    m.addAtom(i == 0 ? 7 : 1)->setPosition({positions[i][0], positions[i][1], positions[i][2]});
  // Comes out as the fifth token of the nitrogen line.
  m.getAtom(0)->setFormalCharge(1);
  // Neither this partial charge nor the data item below appears in the expected text.
  m.getAtom(1)->setPartialCharge(0.4);
  m.getData("ignored").push_back("x");
  std::ostringstream out;
  FormatXYZ::instance().write(&m, out);
  EXPECT_EQ(out.str(),
            "5\nammonium\nN 0 0 0 1\nH 0.6 0.6 0.6\nH -0.6 -0.6 0.6\nH -0.6 0.6 -0.6\n"
            "H 0.6 -0.6 -0.6\n");
  // Numbers follow the formatting of the caller's stream: -0.6 becomes -0.600 here.
  std::ostringstream fixed;
  fixed.setf(std::ios_base::fixed);
  fixed.precision(3);
  FormatXYZ::instance().write(&m, fixed);
  EXPECT_NE(fixed.str().find("H -0.600 0.600 -0.600\n"), std::string::npos);
  const XyzReading r = readXyzAll(out.str());
  ASSERT_TRUE(r.molecules[0]);
  // The N-H distance is 0.6 times the root of 3, about 1.04, close enough for all four bonds to be
  // perceived.
  EXPECT_EQ(r.molecules[0]->getNumberOfBonds(), 4u);
  EXPECT_EQ(r.molecules[0]->getFormalCharge(), 1);
  std::ostringstream failed;
  // This call only has to return; the null molecule after it must also leave the earlier text
  // unchanged.
  failed.setstate(std::ios_base::failbit);
  FormatXYZ::instance().write(&m, failed);
  const std::string written = out.str();
  FormatXYZ::instance().write(nullptr, out);
  EXPECT_EQ(out.str(), written);
}

}  // namespace
}  // namespace conformer::formats
