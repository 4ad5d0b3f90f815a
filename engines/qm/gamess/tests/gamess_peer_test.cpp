// Our GAMESS listings and inputs read by the peers: cclib and Open Babel read the listing
// fixtures with our geometry (cclib also with our orbital energies, frequencies and IR
// intensities), and Open Babel reads the Cartesian inputs we write with the same atoms.
#include <gtest/gtest.h>

#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "engines/qm/gamess/gamess_listing.h"
#include "engines/qm/gamess/gamess_resp.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/number_text.h"
#include "platform/run_captured.h"

namespace qm::gamess {
namespace {

using model::testing::TempDir;

std::string data(const char* name) {
  return std::string(QV_TEST_DATA_DIR) + "/" + name;
}

// Splits on white space and reads each word as a number. A blank line gives an empty row rather
// than none, so it still counts in labelled().
std::vector<double> numbersOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> values;
  for (std::string word; in >> word;) values.push_back(model::StrToFloatDot(word));
  return values;
}

// The lines after each label line of a program's output, as numbers.
std::vector<std::vector<double>> labelled(const std::string& out) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) rows.push_back(numbersOf(line));
  return rows;
}

struct ObAtom {
  int element = 0;
  double x = 0, y = 0, z = 0;
};

// Open Babel's reading of a file, through its XYZ writer (element symbols to numbers).
std::vector<ObAtom> openBabelAtoms(const std::string& format, const std::string& path) {
  // Asks for an SD file, whose atom lines hold x, y, z and then the symbol, the order in which the
  // stream below reads them.
  const platform::CapturedRun ob =
      platform::runCaptured("/usr/bin/obabel", {"-i" + format, path, "-osdf"});
  EXPECT_EQ(ob.exitCode, 0) << ob.err;
  std::istringstream in(ob.out);
  std::string line;
  // The title, program and comment lines of the molfile header stand before the counts line.
  for (int i = 0; i < 3; ++i) std::getline(in, line);
  std::getline(in, line);
  // The counts line is fixed-width, with the atom count in its first three columns. It can touch
  // the bond count: 100 atoms and 101 bonds read 100101, one number to a word-wise read.
  const int count = std::stoi(line.substr(0, 3));
  std::vector<ObAtom> atoms;
  // Stopping at the count keeps the bond lines from being read as atoms. Output that ends early
  // gives fewer atoms, which the callers' size checks catch.
  for (int i = 0; i < count && std::getline(in, line); ++i) {
    std::istringstream f(line);
    ObAtom a;
    std::string symbol;
    f >> a.x >> a.y >> a.z >> symbol;
    a.element = fileio::elementOfSymbol(symbol);
    atoms.push_back(a);
  }
  return atoms;
}

class GamessPeerTest : public fileio::testing::FileioTest {
 protected:
  TempDir m_dir;
};

TEST_F(GamessPeerTest, CclibReadsTheListingAsWeDo) {
  const GamessListing ours = readGamessListing(data("water_opt_freq.out"));
  // Prints three coordinate rows for the last geometry, then one row each for orbital energies,
  // frequencies, intensities and Mulliken charges: the seven rows, in the order the row numbers
  // below rely on.
  const char* script =
      "import sys, logging, cclib\n"
      "d = cclib.io.ccread(sys.argv[1], loglevel=logging.ERROR)\n"
      "for row in d.atomcoords[-1]: print(*row)\n"
      "print(*d.moenergies[0])\n"
      "print(*d.vibfreqs)\n"
      "print(*d.vibirs)\n"
      "print(*d.atomcharges['mulliken'])\n";
  const platform::CapturedRun py =
      platform::runCaptured("/usr/bin/python3", {"-c", script, data("water_opt_freq.out")});
  ASSERT_EQ(py.exitCode, 0) << py.err;
  const auto rows = labelled(py.out);
  ASSERT_EQ(rows.size(), 7u) << py.out;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(rows[i][0], ours.atoms[i].x, 1e-6);
    EXPECT_NEAR(rows[i][1], ours.atoms[i].y, 1e-6);
    EXPECT_NEAR(rows[i][2], ours.atoms[i].z, 1e-6);
  }
  // cclib gives orbital energies in electronvolts, ours are in hartrees. Our orbital list counts
  // from 1, so entry 0 of the row meets moEnergy[1].
  constexpr double kHartreeInEv = 27.21138;
  ASSERT_EQ(rows[3].size(), 7u);
  for (std::size_t k = 0; k < 7; ++k)
    EXPECT_NEAR(rows[3][k] / kHartreeInEv, ours.moEnergy[k + 1], 1e-4);
  // cclib leaves out the six rotations and translations.
  ASSERT_EQ(rows[4].size(), 3u);
  // Our lists count from 1 and keep the six leading modes: of water's nine, numbers 7 to 9 are the
  // vibrations, so k = 0 meets freq[7].
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(rows[4][k], ours.freq[k + 7], 1e-6);
    EXPECT_NEAR(rows[5][k], ours.ir[k + 7], ours.ir[k + 7] * 1e-3);
  }
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(rows[6][k], ours.mulliken[k], 1e-9);
}

TEST_F(GamessPeerTest, OpenBabelReadsTheListingGeometry) {
  const GamessListing ours = readGamessListing(data("oh_uhf_tddft_nmr.out"));
  const std::vector<ObAtom> ob = openBabelAtoms("gamout", data("oh_uhf_tddft_nmr.out"));
  ASSERT_EQ(ob.size(), ours.atoms.size());
  for (std::size_t i = 0; i < ob.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ob[i].element, ours.atoms[i].element);
    EXPECT_NEAR(ob[i].z, ours.atoms[i].z, 1e-4);
  }
}

TEST_F(GamessPeerTest, OpenBabelReadsTheCartesianInputsWeWrite) {
  storeWater();
  // Three different coordinates, one of them negative, so a swapped axis or a lost sign shows.
  model::addAtom("C", 6, 1.5, -0.25, 0.75);
  const struct {
    const char* label;
    const char* keywords;
  } cases[] = {
      {"from a Z-matrix head", " $CONTRL RUNTYP=ENERGY COORD=ZMTMPC $END\r\n $DATA\r\nw\r\nC1"},
      {"without $DATA", " $CONTRL RUNTYP=ENERGY $END"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // WriteGamessInput works from this global text and the molecule store; with either head the
    // atoms must come out as Cartesian coordinates.
    KeywordText = c.keywords;
    const std::string inp = m_dir.file("w.inp");
    WriteGamessInput(inp);
    const std::vector<ObAtom> ob = openBabelAtoms("gamin", inp);
    const fileio::MoleculeData m = fileio::moleculeFromStore();
    ASSERT_EQ(ob.size(), m.atoms.size()) << TempDir::read(inp);
    for (std::size_t i = 0; i < ob.size(); ++i) {
      EXPECT_EQ(ob[i].element, m.atoms[i].element);
      EXPECT_NEAR(ob[i].x, m.atoms[i].x, 1e-4);
      EXPECT_NEAR(ob[i].y, m.atoms[i].y, 1e-4);
      EXPECT_NEAR(ob[i].z, m.atoms[i].z, 1e-4);
    }
  }
  // The text is process-wide and would reach the tests run after this one.
  KeywordText.clear();
}

TEST_F(GamessPeerTest, OpenBabelReadsTheRespMol2WithItsCharges) {
  const std::string mol2 = m_dir.file("w.mol2");
  ASSERT_EQ(RewriteRespMol2(data("water_antechamber.mol2"), mol2), "");
  const platform::CapturedRun ob =
      platform::runCaptured("/usr/bin/obabel", {"-imol2", mol2, "-omol2"});
  ASSERT_EQ(ob.exitCode, 0) << ob.err;
  std::istringstream in(ob.out);
  std::vector<double> charges;
  // True only between the ATOM heading and the next section heading, so bond lines are not
  // searched for charges.
  bool atoms = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("@<TRIPOS>", 0) == 0) {
      atoms = line == "@<TRIPOS>ATOM";
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // An atom line runs id, name, x, y, z, type, substructure id, substructure name, charge, so
    // the charge is the ninth word.
    if (atoms && w.size() >= 9) charges.push_back(model::StrToFloatDot(w[8]));
  }
  // Compared exactly: charges Open Babel had worked out itself would not give these values.
  EXPECT_EQ(charges, (std::vector<double>{-0.834, 0.417, 0.417})) << ob.out;
}

}  // namespace
}  // namespace qm::gamess
