/*
 * Checks what is read from MOPAC listings, archives and input files: charges and dipoles, heats of
 * formation, vibrations, spin state, and the keyword and parameter text of another input. The
 * readers return plain records, which are compared directly; the import functions are then run to
 * see the same values arrive in the molecule store and the global texts. Samples come from the
 * test data folder, while small odd or damaged listings are written into the fixture's temporary
 * folder. Errors have to name the file and line, and a failed import has to leave the store as it
 * was.
 */
#include "engines/qm/mopac/mopac_output.h"

#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/mopac/forms/mopac_listing_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/hooks.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"

namespace qm::mopac {
namespace {

// Binary mode hands the sample on byte for byte, so a copy made from it differs only where a test
// changes it.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the hook that tells the window which file was read by one that stores the path.
// TearDown clears it because the lambda captures `this` and must not outlive the fixture.
class MopacOutputTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    hooks().moleculeReadFrom = [this](const std::string& path) { m_readFrom = path; };
  }
  void TearDown() override {
    hooks().moleculeReadFrom = nullptr;
    FileioTest::TearDown();
  }
  std::string m_readFrom;  // the file the window would make current
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = m_dir.path().string() + "/" + name;
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(MopacOutputTest, ReadsChargesAndDipoles) {
  const std::string path = std::string(QV_TEST_DATA_DIR) + "/water_esp_v22.out";
  // The symbols are those of the molecule the caller holds; the reader compares the listing's ESP
  // table with them. The arrays it returns count atoms from 0, unlike the store's, which count
  // from 1.
  const MopacCharges c = readMopacCharges(path, {"O", "H", "H"});
  ASSERT_TRUE(c.mullikenRead);
  EXPECT_DOUBLE_EQ(c.mulliken[0], -0.609411);
  EXPECT_DOUBLE_EQ(c.mulliken[2], 0.304765);
  ASSERT_TRUE(c.espRead);
  EXPECT_DOUBLE_EQ(c.esp[0], -0.5970);
  EXPECT_DOUBLE_EQ(c.esp[1], 0.2979);
  // The point-charge dipole comes after the SUM line and replaces it.
  ASSERT_TRUE(c.dipoleRead);
  EXPECT_DOUBLE_EQ(c.dipole[0], 1.0246);
  EXPECT_DOUBLE_EQ(c.dipole[3], 1.6801);

  // Other atoms: the ESP table ends the reading, what came before stays.
  const MopacCharges other = readMopacCharges(path, {"C", "H", "H"});
  // The Mulliken table is taken even though the first symbol differs; only the ESP table is
  // refused. The dipole is then 1.295 instead of 1.0246, because reading stops before the
  // point-charge line that would replace it.
  EXPECT_TRUE(other.mullikenRead);
  EXPECT_FALSE(other.espRead);
  EXPECT_DOUBLE_EQ(other.dipole[0], 1.295);

  // A dummy atom takes no line of the Mulliken table.
  const MopacCharges dummy = readMopacCharges(path, {"O", "XX", "H", "H"});
  // The dummy keeps its place in the result with a charge of 0, so the indices still match the
  // caller's atoms: the first hydrogen's 0.304646 moves from index 1 to index 2.
  ASSERT_EQ(dummy.mulliken.size(), 4u);
  EXPECT_DOUBLE_EQ(dummy.mulliken[1], 0);
  EXPECT_DOUBLE_EQ(dummy.mulliken[2], 0.304646);
}

TEST_F(MopacOutputTest, ArchiveTakesTheChargesOfTheListingBesideIt) {
  // The archive and the listing share a folder and the base name "w", which is how the listing is
  // found.
  const std::string arc =
      write("w.arc", readAll(std::string(QV_TEST_DATA_DIR) + "/water_esp_v22.arc"));
  (void)write("w.out", readAll(std::string(QV_TEST_DATA_DIR) + "/water_esp_v22.out"));
  fileio::storeReadResult(mopacArchiveResult(arc));
  const model::MoleculeStore& s = model::Store();
  // The dipole arrow stands as two more atoms at the end.
  ASSERT_EQ(s.AtomCount, 5);
  EXPECT_EQ(s.AtomSymbol[3], "H");
  // The charge counts cover the three real atoms only, not the two that make up the arrow.
  EXPECT_EQ(s.MullikenCount, 3);
  EXPECT_DOUBLE_EQ(s.MullikenCharge[1], -0.609411);
  EXPECT_EQ(s.EspCount, 3);
  EXPECT_EQ(s.DipoleSet, 1);
  EXPECT_EQ(s.DipoleArrowShown, 1);
  EXPECT_DOUBLE_EQ(s.DipoleTotal, 1.6801);
  // The arrow's label shows the magnitude just read.
  EXPECT_DOUBLE_EQ(s.DipoleRefTotal, 1.6801);
}

// The heats of each kind of listing, as each prints them.
TEST_F(MopacOutputTest, ReadsTheHeatsOfFormationOfEachKindOfRun) {
  // An empty file name picks one of the two listings written below: `single` when one final heat
  // is expected, `two` otherwise. The archive gives a heat but adds nothing to `finals` or `path`.
  const struct {
    const char* label;
    std::string file;
    double heat;               // kcal/mol
    std::size_t finals, path;  // how many final heats and path points
    double lastPoint;
  } cases[] = {
      {"an IRC path", "hcn_irc_v22.out", 115.928899, 0, 5, 40.90365},
      // No heat before the path: its first point's.
      {"a DRC path, the time first", "water_drc_v22.out", -57.79124, 0, 9, -57.79165},
      {"an archive", "water_esp_v22.arc", -54.20421, 0, 0, 0},
      {"a single point", "", -57.79124, 1, 0, 0},
      {"two jobs", "", -84.51541, 2, 0, 0},
  };
  // Three lines speak of a heat of formation, but only the first counts. The second names the
  // method before its "=", and the third has the number before the phrase, so `finals` must hold
  // one entry.
  const std::string single = write(
      "single.out",
      "          FINAL HEAT OF FORMATION =        -57.79124 KCAL/MOL =    -241.79856 KJ/MOL\n"
      "             SIH  HEAT OF FORMATION (MNDO)= 90.215\n"
      "                              SUM =       -57.79124 KCAL/MOL = FINAL HEAT OF FORMATION\n");
  // With two jobs in one listing both heats are kept in `finals`, and `heat` is the last of them,
  // -84.51541.
  const std::string two = write(
      "two.out",
      "          FINAL HEAT OF FORMATION =         16.84931 KCAL/MOL =      70.49749 KJ/MOL\n"
      "          FINAL HEAT OF FORMATION =        -84.51541 KCAL/MOL =    -353.61248 KJ/MOL\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = c.file.empty() ? (c.finals == 1 ? single : two)
                                            : std::string(QV_TEST_DATA_DIR) + "/" + c.file;
    const MopacHeats h = readMopacHeats(path);
    ASSERT_TRUE(h.heatRead);
    EXPECT_DOUBLE_EQ(h.heat, c.heat);
    EXPECT_EQ(h.finals.size(), c.finals);
    ASSERT_EQ(h.path.size(), c.path);
    // Calling back() on an empty path would be undefined, so the last point is checked only for
    // the runs that have one.
    if (c.path > 0) {
      EXPECT_DOUBLE_EQ(h.path.back(), c.lastPoint);
    }
  }
  // A heat that is no number names the file and line.
  const std::string bad =
      write("bad.out", "\n          FINAL HEAT OF FORMATION =   ******* KCAL/MOL\n");
  try {
    (void)readMopacHeats(bad);
    ADD_FAILURE() << "no error";
  } catch (const model::ParseError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.out:2"), std::string::npos) << e.what();
  }
}

TEST_F(MopacOutputTest, ChargeErrorsNameFileAndLine) {
  const struct {
    const char* label;
    const char* text;
    int line;
  } cases[] = {
      {"charge no number", "  ATOM NO.   TYPE   CHARGE\n 1 O -0.6x\n 2 H 0.3\n", 2},
      {"table cut short", "  ATOM NO.   TYPE   CHARGE\n 1 O -0.6\n", 2},
      {"dipole cut short", " DIPOLE  X   Y   Z   TOTAL\n a\n b\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write("bad.out", c.text);
    try {
      (void)readMopacCharges(path, {"O", "H"});
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(e.path(), path);
      EXPECT_EQ(e.line(), c.line) << e.what();
    }
  }
}

TEST_F(MopacOutputTest, ReadsForceListingsOfBothLayouts) {
  // Three atoms that do not lie in a line have 3 x 3 - 6 = 3 vibrations, so both layouts must give
  // three modes, also where the listing prints the trivial ones as well.
  const struct {
    const char* label;
    const char* file;
    const char* firstSymbol;
    double x1;
    int modes;
    double freq[3], ir[3];
    double vecX2;  // atom 2, mode 1
  } cases[] = {
      {"MOPAC 22",
       "water_force_v22.out",
       "O",
       -0.0401,
       3,
       {1395.1, 2535.5, 2654.8},
       {0.7044, 1.2464, 0.4126},
       0.1492},
      {"MOPAC 7 with its trivial modes",
       "water_force_mopac7.out",
       "O",
       -0.0375,
       3,
       {1960.54165, 4049.40977, 4085.00336},
       {0.0945, 0.2768, 0.0804},
       0.01326},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const MopacForce f = readMopacForce(std::string(QV_TEST_DATA_DIR) + "/" + c.file);
    ASSERT_EQ(f.atoms.size(), 3u);
    EXPECT_EQ(f.atoms[0].symbol, c.firstSymbol);
    EXPECT_EQ(f.atoms[1].symbol, "H");
    EXPECT_DOUBLE_EQ(f.atoms[0].x, c.x1);
    // The mode count has to hold before the loop below indexes by it. Modes are numbered from 1 in
    // `freq` and `ir`, while `atoms` starts at 0; `vecX` takes the atom and then the mode, both
    // from 1.
    ASSERT_EQ(f.vibCount, c.modes);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(f.freq[static_cast<std::size_t>(k + 1)], c.freq[k]);
      EXPECT_DOUBLE_EQ(f.ir[static_cast<std::size_t>(k + 1)], c.ir[k]);
    }
    EXPECT_DOUBLE_EQ(f.vecX[2][1], c.vecX2);
  }
}

// Older listings: "ROOT NO." blocks broken by page feeds, the intensity on the third line of
// each mode, a translation vector in the orientation.
constexpr const char* kOldForce = R"(
          ORIENTATION OF MOLECULE IN FORCE CALCULATION

    NO.       ATOM         X         Y         Z

     1         6        0.0000    0.0000    0.0000
     2         8        1.2000    0.0000    0.0000
     3        Tv        5.0000    0.0000    0.0000

           NORMAL COORDINATE ANALYSIS

    ROOT NO.    1           2           3           4

           800.00000  3000.00000     5.00000     2.00000

         1   0.10000     0.20000     0.30000     0.40000
         2   0.11000     0.21000     0.31000     0.41000
1
         3   0.12000     0.22000     0.32000     0.42000
         4   0.13000     0.23000     0.33000     0.43000
         5   0.14000     0.24000     0.34000     0.44000
         6   0.15000     0.25000     0.35000     0.45000

           MASS-WEIGHTED COORDINATE ANALYSIS

          DESCRIPTION OF VIBRATIONS


 VIBRATION   1
 FREQ.      800.00
 RED. MASS   1.0
 INTENS.    12.5

 VIBRATION   2
 FREQ.     3000.00
 RED. MASS   1.0
 INTENS.    40.0

)";

TEST_F(MopacOutputTest, OldLayoutWithPageFeedsAndTrivialModes) {
  const MopacForce f = readMopacForce(write("old.out", kOldForce));
  // The Tv row is a translation vector and is left out, so two of the three rows remain. The
  // symbols are worked out from atomic numbers here: 6 gives "C".
  ASSERT_EQ(f.atoms.size(), 2u);
  EXPECT_EQ(f.atoms[0].symbol, "C");
  // The list rising to 3000 and falling to 5 ends before the 5.
  ASSERT_EQ(f.vibCount, 2);
  EXPECT_DOUBLE_EQ(f.freq[2], 3000);
  EXPECT_DOUBLE_EQ(f.ir[1], 12.5);
  EXPECT_DOUBLE_EQ(f.ir[2], 40.0);
  // The page feed is passed over: atom 1's z row is the third row.
  EXPECT_DOUBLE_EQ(f.vecZ[1][1], 0.12);
  // Rows run x, y, z for each atom in turn, so atom 2's z is row 3 + 3 = 6, and mode 2 is its
  // second column, 0.25000.
  EXPECT_DOUBLE_EQ(f.vecZ[2][2], 0.25);
}

TEST_F(MopacOutputTest, FrequencyImportFillsTheStore) {
  EXPECT_EQ(ImportMopacFrequencies(std::string(QV_TEST_DATA_DIR) + "/water_force_v22.out"), 3);
  // A reference to the live store, not a copy, so the checks after the failed imports below see
  // whatever those imports left behind.
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.AtomSymbol[1], "O");
  EXPECT_DOUBLE_EQ(s.VibFreq[2], 2535.5);
  EXPECT_DOUBLE_EQ(s.VibIR[2], 1.2464);
  EXPECT_EQ(s.VibIRCount, 3);
  EXPECT_DOUBLE_EQ(s.VibVecY[3][1], 0.2559);
  EXPECT_EQ(m_readFrom, std::string(QV_TEST_DATA_DIR) + "/water_force_v22.out");

  // No orientation: refused, and nothing changes.
  try {
    (void)ImportMopacFrequencies(std::string(QV_TEST_DATA_DIR) + "/water_esp_v22.out");
    ADD_FAILURE() << "frequencies from a listing without any";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "IR data not found.");
  }
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_EQ(s.VibCount, 3);
  // Bad numbers throw before the store is touched.
  const std::string bad = readAll(std::string(QV_TEST_DATA_DIR) + "/water_force_v22.out");
  std::string broken = bad;
  // The replacement is as long as the number it spoils, so the columns of the line stay where they
  // were and only the digits are wrong.
  broken.replace(broken.find("1395.1"), 6, "13x5.1");
  EXPECT_THROW(ImportMopacFrequencies(write("broken.out", broken)), model::ParseError);
  EXPECT_DOUBLE_EQ(s.VibFreq[1], 1395.1);
}

// The listing's keyword box tells the charge and the multiplicity the molecule was run in.
TEST_F(MopacOutputTest, FrequencyImportTakesTheChargeAndMultiplicityOfTheListing) {
  // Values that differ from the listing's, so the 0 and 1 expected below can only come from the
  // import.
  model::Store().MolCharge = -1;
  model::MolMultiplicity = 3;
  ASSERT_EQ(ImportMopacFrequencies(std::string(QV_TEST_DATA_DIR) + "/water_force_v22.out"), 3);
  EXPECT_EQ(model::Store().MolCharge, 0);
  EXPECT_EQ(model::MolMultiplicity, 1);
  // The cut listing with the lines of mopac 22's keyword box for CHARGE=1 DOUBLET in front.
  const std::string cation =
      " *  DOUBLET    - SPIN STATE DEFINED AS A DOUBLET\n"
      " *                 CHARGE ON SYSTEM =  1\n" +
      readAll(std::string(QV_TEST_DATA_DIR) + "/water_force_v22.out");
  ASSERT_EQ(ImportMopacFrequencies(write("cation.out", cation)), 3);
  EXPECT_EQ(model::Store().MolCharge, 1);
  EXPECT_EQ(model::MolMultiplicity, 2);
  // Read without an import, this listing gives multiplicity 0, which is no real multiplicity; a
  // caller has to deal with it before using the value.
  const MopacSpinState state =
      readMopacSpinState(std::string(QV_TEST_DATA_DIR) + "/water_esp_v22.out");
  EXPECT_EQ(state.charge, 0);
  EXPECT_EQ(state.multiplicity, 0);
}

TEST_F(MopacOutputTest, ParametersOfAnotherInput) {
  // Comment lines stand before the keywords and between the titles, and the "0" line closes the
  // geometry. Two empty lines follow in the part after it, to show where the tail ends.
  const std::string path = write("p.dat",
                                 "* first\n"
                                 "PM6 1SCF\n"
                                 "title one\n"
                                 "* between\n"
                                 "  title two  \n"
                                 "\n"
                                 " C 0 1 0 1 0 1\n"
                                 " O 1.2 1 0 1 0 1\n"
                                 "0\n"
                                 "PARAM 1\n"
                                 "PARAM 2\n"
                                 "\n"
                                 "second paragraph\n"
                                 "\n"
                                 "third\n");
  const MopacParameters p = readMopacParameters(path);
  // The comment lines keep their places among the others, and the second title loses the blanks
  // around it. The lines are joined by CR LF with none after the last, whereas each line of the
  // tail ends in one.
  EXPECT_EQ(p.head, "* first\r\nPM6 1SCF\r\ntitle one\r\n* between\r\ntitle two");
  EXPECT_EQ(p.title, "title two");
  // The first empty line is kept, the second ends the block.
  EXPECT_EQ(p.tail, "PARAM 1\r\nPARAM 2\r\n\r\nsecond paragraph\r\n");
  // The import returns the head to its caller, and puts the title into the store and the tail into
  // the global TailText. None of the geometry shows up in the head or the tail.
  EXPECT_EQ(ImportMopacParameters(path), p.head);
  EXPECT_EQ(model::Store().MolTitle, "title two");
  EXPECT_EQ(TailText, p.tail);
}

}  // namespace
}  // namespace qm::mopac
