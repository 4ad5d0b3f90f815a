/*
 * Checks how file formats are registered, looked up by name or extension, detected from content
 * and printed. The built-in formats are single shared objects, so the tests compare addresses to
 * tell which one was found. The registry is also held against the suite's format list, in both
 * directions. Where a badly behaved detector is needed, a probe format local to the test is passed
 * to detection in an explicit list and never enters the registry.
 */
#include "conformer/formats/file_format.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conformer/formats/g98_format.h"
#include "conformer/formats/kbf_format.h"
#include "conformer/formats/mdl_format.h"
#include "conformer/formats/mol2_format.h"
#include "conformer/formats/pdb_format.h"
#include "conformer/formats/smi_format.h"
#include "conformer/formats/xyz_format.h"
#include "conformer/model/molecule.h"
#include "molfile/format_list.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// The order matters beyond this test: a format's registryIndex is its place in the registry, and
// getFormatAt takes the same number.
TEST(FileFormatTest, RegistryHoldsTheTableInOrder) {
  const auto& registry = FileFormat::getRegistry();
  // The table's order, of the formats this build has.
  const std::vector<FileFormat*> order = {&MDLFormat::instance(),  &MDLFormatV3::instance(),
                                          &Mol2Format::instance(), &SmiFormat::instance(),
                                          &FormatG98::instance(),  &FormatPDB::instance(),
                                          &KBFormat::instance(),   &FormatXYZ::instance()};
  ASSERT_EQ(registry.size(), order.size());
  for (unsigned k = 0; k < registry.size(); ++k) {
    EXPECT_EQ(registry[k], order[k]);
    EXPECT_EQ(registry[k]->registryIndex, k);
    EXPECT_EQ(FileFormat::getFormatAt(k), registry[k]);
  }
  // The size is the first index past the end, so this is the nearest value that must throw.
  EXPECT_THROW(FileFormat::getFormatAt(static_cast<unsigned>(registry.size())), std::out_of_range);
  const FileFormat& v3 = MDLFormatV3::instance();
  // Both MDL formats claim the same extensions, so an extension alone cannot select the V3000 one;
  // its name "sdf:v3" does.
  EXPECT_EQ(v3.extensions, MDLFormat::instance().extensions);
  EXPECT_TRUE(v3.canRead && v3.canWrite && v3.capability3 && !v3.capability4 && v3.capability5 &&
              v3.capability6);
  EXPECT_EQ(v3.longDescription, "Accelrys (formerly Symyx/MDL) mol/sdf format. Writes V3000.");
}

// vorlune builds one format object for each row of the suite's format list that it reads or
// writes, and each object says of its format what the row says.
TEST(FileFormatTest, EveryFormatTakesItsFactsFromTheSuitesList) {
  std::set<std::string> names;
  for (const FileFormat* format : FileFormat::getRegistry()) names.insert(format->name);
  std::set<std::string> listed;
  for (const molfile::FormatFacts& facts : molfile::formatList()) {
    // A row that the generator neither reads nor writes must have no format object, so it is left
    // out of the names compared at the end.
    if (!facts.generator.any()) continue;
    SCOPED_TRACE(std::string(facts.id));
    const std::string name(facts.generatorNames.name);
    listed.insert(name);
    const FileFormat* format = FileFormat::getFormat(name);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->name, name);
    const std::vector<std::string> taken =
        molfile::extensionsFor(facts, molfile::Program::generator);
    // Compared as sets, so the order of the extensions in the row does not matter.
    EXPECT_EQ(format->extensions, std::set<std::string>(taken.begin(), taken.end()));
    EXPECT_EQ(format->canRead, facts.generator.read);
    EXPECT_EQ(format->canWrite, facts.generator.write);
    const auto& flags = molfile::holdsOf(facts).generatorFlags;
    EXPECT_EQ((std::array<bool, 4>{format->capability3, format->capability4, format->capability5,
                                   format->capability6}),
              flags);
    EXPECT_EQ(format->description, facts.generatorNames.description);
    EXPECT_EQ(format->longDescription, facts.generatorNames.longDescription);
  }
  // The loop finds rows without a format object; this comparison also finds a format object
  // without a row.
  EXPECT_EQ(listed, names);
}

TEST(FileFormatTest, LooksUpNamesBeforeExtensions) {
  FileFormat* sdf = &MDLFormat::instance();
  FileFormat* v3 = &MDLFormatV3::instance();
  FileFormat* smi = &SmiFormat::instance();
  // Lookup is case-sensitive, so "SDF" finds nothing, and one leading dot is accepted but not two.
  // "mol" belongs to both MDL formats and must give the V2000 one, which stands first in the
  // registry.
  struct Case {
    const char* text;
    FileFormat* expected;
  } cases[] = {
      {"mol", sdf},    {".mol", sdf},  {"sdf", sdf},     {"mdl", sdf},
      {".sdf", sdf},   {"sdf:v3", v3}, {"SDF", nullptr}, {"..sdf", nullptr},
      {".", nullptr},  {"", nullptr},  {"v3", nullptr},  {"mol2", &Mol2Format::instance()},
      {"smiles", smi}, {".smi", smi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FileFormat::getFormat(c.text), c.expected);
  }
}

// A format whose detector is given by a test.
class ProbeFormat : public FileFormat {
 public:
  // The name and description are members of the base class, so they are set in the body and not in
  // the initialiser list.
  ProbeFormat(std::string formatName, int linesToRead, bool accept)
      : m_lines(linesToRead), m_accept(accept) {
    name = std::move(formatName);
    description = name + " probe";
  }
  // Notes the state of the stream on arrival, then reads m_lines lines and leaves the stream where
  // it ends up, as a careless detector would. Asking for more lines than there are also sets its
  // end and fail flags.
  bool detect(std::istream& in) override {
    seenPosition = in.tellg();
    seenGood = in.good();
    std::string line;
    for (int k = 0; k < m_lines; ++k) std::getline(in, line);
    return m_accept;
  }
  std::unique_ptr<Molecule> read(std::istream&, const WarningSink& = {}) override {
    return nullptr;
  }
  void write(Molecule*, std::ostream&, const WarningSink& = {}) override {}

  // Stays at -1 until detect is called.
  std::streampos seenPosition = -1;
  bool seenGood = false;

 private:
  int m_lines;
  bool m_accept;
};

TEST(FileFormatTest, RepairsDetectorsThatMoveTheStream) {
  struct Case {
    const char* label;
    int lines;
    bool firstAccepts;
  } cases[] = {{"reads two lines and accepts", 2, true},
               {"reads two lines and declines", 2, false},
               {"reads past the end", 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The second probe reads no lines, so the single warning expected below can come from the
    // first one alone.
    ProbeFormat first("first", c.lines, c.firstAccepts), second("second", 0, true);
    std::istringstream in("skip\none\ntwo\nthree\n");
    std::string line;
    // Detection has to start in mid-stream: "skip" and its line end take 5 characters, so 5 is the
    // position to restore, not 0. Two more lines would leave the stream at 13, and ten lines would
    // leave it failed, where the flags must be cleared before a seek can work.
    std::getline(in, line);
    std::vector<std::string> warnings;
    FileFormat* found = FileFormat::detectFormat(
        in, {&first, &second}, [&](const std::string& text) { warnings.push_back(text); });
    EXPECT_EQ(warnings, std::vector<std::string>{"FileFormat: first probe detection routine "
                                                 "alters the stream cursor position."});
    EXPECT_EQ(found, c.firstAccepts ? static_cast<FileFormat*>(&first) : &second);
    // The repair must happen between the detectors and not just at the end, or the second one
    // would start at the wrong place or on a failed stream.
    if (!c.firstAccepts) {
      EXPECT_EQ(second.seenPosition, std::streampos(5));
      EXPECT_TRUE(second.seenGood);
    }
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.tellg(), std::streampos(5));
  }
}

TEST(FileFormatTest, DetectsMdlContentAsTheV2000Format) {
  std::istringstream in("\n\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n");
  int warnings = 0;
  // The two MDL formats share their extensions, so the content has to decide. The count of 0 also
  // shows that no built-in detector tried on the way moved the stream.
  EXPECT_EQ(FileFormat::detectFormat(in, [&](const std::string&) { ++warnings; }),
            &MDLFormat::instance());
  EXPECT_EQ(warnings, 0);
  std::istringstream text("hello\nworld\n");
  EXPECT_EQ(FileFormat::detectFormat(text), nullptr);
  // Content that no format claims must leave the stream at its start as well.
  EXPECT_EQ(text.tellg(), std::streampos(0));
}

// Shorter names are filled up to 8 columns: "sdf" gets 5 spaces, "sdf:v3" gets 2 and a name of 7
// letters gets 1. A name of 9 letters is not cut and is still followed by one space.
TEST(FileFormatTest, TextFormPadsTheNameToEightColumns) {
  struct Case {
    const FileFormat* format;
    const char* expected;
  };
  ProbeFormat seven("abcdefg", 0, false), nine("abcdefghi", 0, false);
  const Case cases[] = {
      {&MDLFormat::instance(), "sdf     Accelrys mol/sdf format"},
      {&MDLFormatV3::instance(), "sdf:v3  Accelrys mol/sdf format (V3000)"},
      {&seven, "abcdefg abcdefg probe"},
      {&nine, "abcdefghi abcdefghi probe"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    out << *c.format;
    EXPECT_EQ(out.str(), c.expected);
  }
  std::ostringstream failed;
  // Output to a stream that has already failed must write nothing and add no further error flag,
  // so the state is compared as a whole.
  failed.setstate(std::ios::failbit);
  failed << MDLFormat::instance();
  EXPECT_EQ(failed.str(), "");
  EXPECT_EQ(failed.rdstate(), std::ios::failbit);
}

}  // namespace
}  // namespace conformer::formats
