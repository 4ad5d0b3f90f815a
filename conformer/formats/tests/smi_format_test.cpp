/*
 * Reads and writes SMILES text with one molecule per line through the shared SmiFormat instance.
 * The helper readAll calls read for as long as the stream is good and notes a name or "-" for
 * null, so blank and unreadable lines keep their place in the result. Other tests cover warnings,
 * detection and a written line that is read back.
 */
#include "conformer/formats/smi_format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/smiles_parser.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// The names of what each read gives until the end of input ("-" for null).
std::vector<std::string> readAll(const std::string& text, std::vector<std::string>* warnings) {
  SmiFormat& smi = SmiFormat::instance();
  const WarningSink sink = [warnings](const std::string& w) {
    if (warnings) warnings->push_back(w);
  };
  std::istringstream in(text);
  std::vector<std::string> names;
  // Only the stream state ends the loop, not a null molecule. After a final line feed the stream
  // is still good, so one more read can meet the end and add a "-".
  while (in.good()) {
    auto m = smi.read(in, sink);
    names.push_back(m ? m->getName() : "-");
  }
  return names;
}

TEST(SmiFormatTest, ReadsOneMoleculePerLine) {
  struct Case {
    const char* label;
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"LF", "CCO\n\nc1ccccc1 benzene\n", {"CCO", "-", "benzene", "-"}},
      {"CR LF", "CCO\r\n\r\nc1ccccc1 benzene\r\n", {"CCO", "-", "benzene", "-"}},
      {"CR", "CCO\r\rc1ccccc1 benzene", {"CCO", "-", "benzene"}},
      {"inner blank", "CCO\tethyl alcohol \t\n", {"ethyl alcohol", "-"}},
      {"quoted name", "CCO \"ethyl alcohol\"\n", {"\"ethyl alcohol\"", "-"}},
      {"leading blanks", "  CCO ethanol\n", {"ethanol"}},
      {"quoted SMILES", "\"CCO\" ethanol\n", {"ethanol"}},
      {"blanks only", " \t \nC", {"-", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> names = readAll(c.text, nullptr);
    // When the lists differ in length, one trailing "-" is dropped from the longer one. A row thus
    // need not settle whether the end of input yields an extra null.
    if (names.size() > c.names.size() && names.back() == "-") names.pop_back();
    std::vector<std::string> expected = c.names;
    if (expected.size() > names.size() && expected.back() == "-") expected.pop_back();
    EXPECT_EQ(names, expected);
  }
}

TEST(SmiFormatTest, ReportsLinesThatDoNotRead) {
  std::vector<std::string> warnings;
  const auto names = readAll("CCO\nC1CC bad\n\nC(C\nO water\n", &warnings);
  EXPECT_EQ(names, (std::vector<std::string>{"CCO", "-", "-", "-", "water", "-"}));
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "line 2: Ring n:o 1, opened at atom n:o 0, is not closed.",
                          "line 4: Syntax error after C",
                      }));
}

TEST(SmiFormatTest, DetectsByTheFirstLineAndKeepsThePosition) {
  SmiFormat& smi = SmiFormat::instance();
  std::istringstream good("CCO ethanol\nCC\n");
  std::string line;
  std::getline(good, line);
  EXPECT_TRUE(smi.detect(good));
  // The first line takes 11 characters and its line feed, so 12 is the start of "CC": detection
  // has put the position back there.
  EXPECT_EQ(good.tellg(), std::streampos(12));
  EXPECT_TRUE(good.good());
  std::istringstream empty("\nCCO\n");
  // Only the first line decides: it is blank, so the readable second line does not help.
  EXPECT_FALSE(smi.detect(empty));
  EXPECT_EQ(empty.tellg(), std::streampos(0));
  std::istringstream one("CCO");
  EXPECT_TRUE(smi.detect(one));
  // Without a line feed, reading the line runs into the end of input. The stream must be good
  // again afterwards, or the caller could not read the molecule.
  EXPECT_TRUE(one.good());
}

TEST(SmiFormatTest, WritesSmilesTabNameLineFeed) {
  SmilesParser parser;
  auto m = parser.parseMolecule("C1=CC=CC=C1");
  ASSERT_TRUE(m);
  m->setName("benzene");
  std::ostringstream out;
  SmiFormat::instance().write(m.get(), out);
  EXPECT_EQ(out.str(), "c1ccccc1\tbenzene\n");
  m->setName("");
  std::ostringstream unnamed;
  SmiFormat::instance().write(m.get(), unnamed);
  // The tab stays even without a name. Read back, such a line takes its SMILES as the name.
  EXPECT_EQ(unnamed.str(), "c1ccccc1\t\n");
  std::istringstream back(unnamed.str());
  auto again = SmiFormat::instance().read(back);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->getName(), "c1ccccc1");

  std::ostringstream failed;
  failed.setstate(std::ios::failbit);
  SmiFormat::instance().write(m.get(), failed);
  // A null molecule adds nothing, so out still holds just the benzene line.
  SmiFormat::instance().write(nullptr, out);
  EXPECT_EQ(out.str(), "c1ccccc1\tbenzene\n");
  EXPECT_EQ(FileFormat::getFormat("smiles"), &SmiFormat::instance());
}

}  // namespace
}  // namespace conformer::formats
