/*
 * Feeds whole Gaussian logs to the shared FormatG98 instance and compares the molecule, its data
 * items and the messages with what the log holds. The malformed logs are made from a fixture by
 * replacing or cutting literal text, so a fixture and the strings searched for in it have to
 * change together. readG98Text reads twice from one stream, which lets a test see both the
 * molecule and that nothing follows it.
 */
#include "conformer/formats/g98_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

using Lines = std::vector<std::string>;

// Binary mode hands the reader the line ends exactly as stored. A missing file is reported with
// EXPECT, since ASSERT needs a function returning void; the test then goes on with an empty text.
std::string fixture(const char* name) {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct G98Reading {
  std::unique_ptr<Molecule> molecule;
  std::unique_ptr<Molecule> second;
  std::vector<std::string> messages;
};
// Both reads share one sink, so a test expecting one message also says that the second read added
// none. The sink refers to the local r and must not be kept beyond this call.
G98Reading readG98Text(const std::string& text) {
  G98Reading r;
  FormatG98& format = FormatG98::instance();
  const WarningSink sink = [&r](const std::string& m) { r.messages.push_back(m); };
  std::istringstream in(text);
  r.molecule = format.read(in, sink);
  r.second = format.read(in, sink);
  return r;
}

// The fixture with one text replaced by another (all occurrences).
std::string edited(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, and one that does not occur leaves
  // the log unchanged without notice.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(G98FormatTest, ReadsTheLastGeometryAndTheDataItems) {
  const G98Reading r = readG98Text(fixture("water_ghost.log"));
  ASSERT_TRUE(r.molecule);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.second, nullptr);
  const Molecule& m = *r.molecule;
  EXPECT_EQ(m.getName(), "water with a ghost atom");
  ASSERT_EQ(m.getNumberOfAtoms(), 4u);
  EXPECT_DOUBLE_EQ(m.getAtom(0)->getPosition().z, 0.1173);  // the standard orientation
  EXPECT_EQ(m.getAtom(0)->getName(), "O1");
  // Element 0 stands for the ghost centre, which counts as an atom but has no share in the two
  // bonds below.
  EXPECT_EQ(m.getAtom(3)->getElement(), 0);
  EXPECT_EQ(m.getNumberOfBonds(), 2u);
  const auto& d = m.getDataItems();
  EXPECT_EQ(d.at("GaussianVersion"), Lines{" Gaussian 03, Revision E.01,"});
  EXPECT_EQ(d.at("GaussianRouteSection"), (Lines{" #P B3LYP/6-31G(d) Opt NMR Pop=(NPA,MK)",
                                                 " # IOp(6/33=2) Prop=(Read,FitCharge)"}));
  EXPECT_EQ(d.at("Multiplicity"), Lines{"1"});
  EXPECT_EQ(d.at("E(RB+HF-LYP)"), Lines{"-76.4089654321"});
  EXPECT_EQ(d.at("Basis"), (Lines{"6-31G(d) (6D, 7F)", "6-31G(d) (6D, 7F)"}));
  // The fourth value is the length of the vector given by the first three: components 0, 0 and
  // -2.09 give 2.09.
  EXPECT_EQ(d.at("DipoleMoment"), (Lines{"0.0000", "0.0000", "-2.0900", "2.0900"}));
  // One value for the single ghost among the four atoms.
  EXPECT_EQ(d.at("NICS"), Lines{"2.25"});
  // Data items are text and keep the digits of their listing: six decimals here, five in the NPA
  // charges below.
  EXPECT_EQ(d.at("PartialCharge_Mulliken"),
            (Lines{"-0.800000", "0.400000", "0.400000", "0.000000"}));
  EXPECT_EQ(d.at("PartialCharge_ESP"), (Lines{"-0.750000", "0.375000", "0.375000", "0.000000"}));
  EXPECT_EQ(d.at("PartialCharge_NPA"), (Lines{"-0.90000", "0.45000", "0.45000", "0.00000"}));
  // Two sections list the same centres; each list is kept, and the potentials that follow
  // the second one are read for its centres only.
  EXPECT_EQ(d.at("ESPFit_Centers"),
            (Lines{"1.000000", "2.000000", "3.000000", "1.000000", "2.000000", "3.000000"}));
  EXPECT_EQ(d.at("ReadIn_Centers"),
            (Lines{"0.500000", "0.500000", "0.500000", "0.500000", "0.500000", "0.500000"}));
  EXPECT_EQ(d.at("ElectrostaticPotential_At_Atoms"),
            (Lines{"-22.300000", "-1.100000", "-1.100000", "-0.050000"}));
  EXPECT_EQ(d.at("ElectrostaticPotential_At_ESPFit_Centers"), Lines{"-0.010000"});
  EXPECT_EQ(d.at("ElectrostaticPotential_At_ReadIn_Centers"), Lines{"-0.020000"});
}

TEST(G98FormatTest, VersionRouteAndTitleVariants) {
  const std::string log = fixture("water.log");
  // Another program revision is still read as a log; it just leaves no version item.
  const G98Reading g09 = readG98Text(edited(log, "Gaussian 03, Revision", "Gaussian 09, Revision"));
  ASSERT_TRUE(g09.molecule);
  EXPECT_FALSE(g09.molecule->hasData("GaussianVersion"));
  // A continuation that does not start with " #" ends the route, and no title is taken.
  const G98Reading continued = readG98Text(edited(log, " # IOp(6/33=2)", " IOp(6/33=2)"));
  ASSERT_TRUE(continued.molecule);
  EXPECT_EQ(continued.molecule->getData("GaussianRouteSection").size(), 1u);
  EXPECT_EQ(continued.molecule->getName(), "");
}

TEST(G98FormatTest, ReportsCutOffAndMalformedLogs) {
  const std::string log = fixture("water_ghost.log");
  // The title has been read before each of these faults occurs, so the message can name the
  // molecule.
  const std::string prefix =
      "\nException while parsing Gaussian98/03 log file:\nwater with a ghost atom: ";
  struct Case {
    const char* label;
    std::string text;
    std::string message;
  };
  // The cut case depends on its line being found: a failed find would make substr return the whole
  // log. "inf" is refused with the same text as "0.46x200", although some number parsers accept
  // it. The last case reads to the end and fails only when the perceived charge, 0, is compared
  // with the edited -1, hence its different heading.
  const Case cases[] = {
      {"cut off inside a charge listing", log.substr(0, log.find("     3  H    0.400000")),
       prefix + "Unexpected end of file."},
      {"no coordinate table",
       edited(log, " Number     Number      Type", " Nombre     Number      Type"),
       prefix + "No coordinate listing found."},
      {"short Mulliken line", edited(log, "     2  H    0.400000", "     2  H"),
       prefix + "Malformed line in Mulliken atomic charge listing."},
      {"ghost without its shielding", edited(log, "4  Bq   Isotropic =", "4  Bq   Iso ="),
       prefix + "Malformed line in GIAO Magnetic shielding tensor listing."},
      {"non-numeric coordinate", edited(log, "0.757200   -0.469200", "0.757200   -0.46x200"),
       prefix + "bad lexical cast: source type value could not be interpreted as target"},
      {"infinite coordinate", edited(log, "0.757200   -0.469200", "0.757200   inf"),
       prefix + "bad lexical cast: source type value could not be interpreted as target"},
      {"charge that perception does not give",
       edited(log, "Charge =  0 Multiplicity", "Charge = -1 Multiplicity"),
       "ERROR while parsing Gaussian98/03 log file:\nwater with a ghost atom: Perceived charge 0 "
       "!= -1, read from the log file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const G98Reading r = readG98Text(c.text);
    EXPECT_EQ(r.molecule, nullptr);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], c.message);
  }
}

TEST(G98FormatTest, DetectsByTheFirstLineOnly) {
  const std::string log = fixture("water.log");
  // The leading newline moves an otherwise good log down one line, which is enough to refuse it.
  // The third text is spelled as std::string because the elements of the list must share one pair
  // type.
  for (const auto& [text, accepted] : {std::pair{log, true}, std::pair{"\n" + log, false},
                                       std::pair{std::string("3\nx\n"), false}}) {
    std::istringstream in(text);
    EXPECT_EQ(FormatG98::instance().detect(in), accepted);
    // Detection has to put the stream back to its start, so that a reader chosen by it sees the
    // whole text.
    EXPECT_EQ(in.tellg(), 0);
  }
  std::ostringstream out;
  Molecule m;
  // Writing is expected to leave the stream untouched: the format produces no output.
  FormatG98::instance().write(&m, out);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace conformer::formats
