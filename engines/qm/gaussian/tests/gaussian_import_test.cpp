/*
 * Runs the Gaussian output import on copies of small logs and checks what reaches the molecule
 * store, the keyword text, the plot files and the window hooks. A test writes a log into the
 * temporary folder, calls impLogMOC, ImportGaussianFrequencies or readFile on it, and then looks
 * at the global store. The caption given to impLogMOC selects the full read or the archive import
 * and is passed on to the plot window. Failure tests plant a known molecule first, so a refused
 * import can be told from one that stored part of its data. The hooks are global, so the fixture
 * installs and clears them around a test.
 */
#include "engines/qm/gaussian/forms/gaussian_output_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/hooks.h"
#include "fileio/central_io.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/tests/stale_molecule.h"
#include "model/tests/thrown_by.h"

namespace qm::gaussian {
namespace {

using model::testing::TempDir;

class GaussianImportTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    // Caption and status are joined into one string, so a single comparison checks both, and the
    // vector's length shows how often the window was asked for.
    hooks().showMOPlot = [this](const std::string& caption, int status) {
      m_shown.push_back(caption + " " + std::to_string(status));
    };
    hooks().moleculeReadFrom = [this](const std::string& path) { m_readFrom = path; };
  }
  void TearDown() override {
    // The installed lambdas capture this fixture, so they must be gone before it is destroyed; a
    // later call through the global hooks would otherwise use a dead object.
    hooks() = Hooks{};
    FileioTest::TearDown();
  }
  std::vector<std::string> m_shown;
  std::string m_readFrom;  // the file the window would make current
  // An empty text means the unedited water log. The copy goes into the temporary folder because
  // the import writes its plot files beside the log. The name is fixed, so a second call in one
  // test overwrites the first copy.
  std::string copyFixture(const std::string& text = "") {
    return m_dir.write(
        "water_opt.log",
        text.empty() ? TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log") : text);
  }
};

TEST_F(GaussianImportTest, FullReadFillsTheStoreAndWritesPlotFilesBesideTheOutput) {
  const std::string log = copyFixture();
  const int status = impLogMOC("Gaussian MO Plot", log);
  EXPECT_EQ(status, kOrbitalsRead);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 3);
  EXPECT_GT(s.BondCount, 0);
  EXPECT_EQ(s.MoHomo, 5);
  EXPECT_EQ(s.MullikenCount, 3);
  EXPECT_DOUBLE_EQ(s.MullikenCharge[1], -0.366217);
  EXPECT_EQ(s.DipoleSet, 1);
  EXPECT_EQ(KeywordText.rfind("%nprocshared=2\r\n", 0), 0u);
  EXPECT_EQ(m_readFrom, log);
  // MoHomo is 5, so the pair is that orbital and the next one up.
  EXPECT_EQ(TempDir::read(m_dir.file("mo_preplot1.txt")), "5,6\r\n");
  const std::string for008 = TempDir::read(m_dir.file("for008"));
  EXPECT_EQ(for008.rfind("STO-3G\r\nAUTO0\r\n", 0), 0u);
  // 7 x 7 coefficients: six lines of eight and one of one.
  const std::string coefficients = for008.substr(for008.find("99\r\n") + 4);
  // A field is ten characters wide and lines end in CR LF: 8 * 10 + 2 = 82 for a full line and 10
  // + 2 = 12 for the last, 504 in all. The + 4 above steps over the "99" line and its line end.
  EXPECT_EQ(coefficients.size(), 6 * 82 + 12u);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for009")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for010")));
  EXPECT_EQ(m_shown, std::vector<std::string>{"Gaussian MO Plot 1"});
  // Without the window the caller is told; the read stays.
  hooks().showMOPlot = nullptr;
  // Zeroed so that the 5 found after the throw can come from nowhere but the second read, which
  // proves the store is filled before the window is asked for.
  model::Store().MoHomo = 0;
  m_messages.clear();
  EXPECT_EQ(model::testing::thrownBy([&] { (void)impLogMOC("Gaussian MO Plot", log); }),
            "The MO plot window is not available in this version");
  EXPECT_EQ(model::Store().MoHomo, 5);
  // The failure travels as an exception alone; a message as well would report it to the user
  // twice.
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(GaussianImportTest, FrequencyImportFillsTheVibrationsAndShowsTheirWindow) {
  int shown = 0, closed = 0;
  hooks().ShowFormIR = [&] { ++shown; };
  hooks().closeFormIR = [&] { ++closed; };
  const std::string log =
      m_dir.write("h2co.log", TempDir::read(std::string(QV_TEST_DATA_DIR) + "/h2co_freq.log"));
  // The return value is the number of modes: a non-linear molecule of 4 atoms has 3 * 4 - 6 = 6.
  EXPECT_EQ(ImportGaussianFrequencies(log), 6);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 4);
  EXPECT_DOUBLE_EQ(s.VibFreq[6], 3233.4431);
  EXPECT_DOUBLE_EQ(s.VibRaman[1], 0.9513);
  EXPECT_DOUBLE_EQ(s.VibVecY[3][2], 0.60);
  EXPECT_EQ(s.VibRamanCount, 6);
  EXPECT_EQ(m_readFrom, log);
  EXPECT_EQ(shown, 1);
  // A log without frequencies closes the window.
  EXPECT_EQ(ImportGaussianFrequencies(copyFixture()), 0);
  // A count of 0 takes the closing hook instead of the showing one, so no window stays open on the
  // vibrations of the previous log.
  EXPECT_EQ(closed, 1);
}

TEST_F(GaussianImportTest, OpenedAsAFileTheOutputIsReadByContent) {
  const std::string log =
      m_dir.write("water.out", TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log"));
  // The .out name differs from the .log used elsewhere, and no caption is given. On failure the
  // first recorded message is printed, guarded because the list may be empty.
  ASSERT_TRUE(fileio::readFile(log)) << (m_messages.empty() ? "" : m_messages[0]);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(model::Store().MoHomo, 5);
  EXPECT_EQ(KeywordText.rfind("%nprocshared=2", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for008")));
  EXPECT_EQ(m_shown, std::vector<std::string>{"Gaussian MO Plot 1"});
}

TEST_F(GaussianImportTest, ArchiveImportTakesTheEntrysCoordinates) {
  impLogMOC("Gaussian Archive", copyFixture());
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.ZmatTextValueCount, 3);
  // The same log sets DipoleSet to 1 in the full read, so 0 here shows that the archive import
  // leaves the listing's dipole out.
  EXPECT_EQ(s.DipoleSet, 0);
  EXPECT_DOUBLE_EQ(s.AtomY[2], 0.758);
  EXPECT_DOUBLE_EQ(s.AtomZ[3], -0.508);
  // Without an entry the user is told.
  std::string text = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  // With one argument erase drops everything from the entry's start to the end of the log, not
  // just the entry.
  text.erase(text.find(" 1\\1\\GINC"));
  m_messages.clear();
  m_shown.clear();
  EXPECT_EQ(
      model::testing::thrownBy([&] { (void)impLogMOC("Gaussian Archive", copyFixture(text)); }),
      "no Archives");
  // The orbitals of the last orientation are on show all the same.
  EXPECT_EQ(m_shown, std::vector<std::string>{"Gaussian Archive 1"});
  EXPECT_TRUE(m_messages.empty());
}

// The water fixture with its archive entry holding `atoms` ("El,x,y,z" fields, as an entry
// writes them, wrapped into the entry's columns).
std::string waterWithArchive(const std::string& atoms) {
  std::string text = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  const std::size_t from = text.find(" 1\\1\\GINC");
  // The entry ends in two backslashes and an @, three characters, so + 3 puts the end just past
  // them and the replacement covers the terminator too.
  const std::size_t to = text.find("\\\\@", from) + 3;
  const std::string entry =
      "1\\1\\GINC-NODE1\\FOpt\\RHF\\STO-3G\\H2O1\\USER\\17-Dec-2026\\0\\\\# "
      "hf/sto-3g opt\\\\water\\\\0,1\\" +
      atoms + "\\\\Version=EM64L-G09RevD.01\\\\@";
  std::string wrapped;
  // An entry line is one blank followed by up to 70 characters, so a field may be split across two
  // lines and the reader has to join them again.
  for (std::size_t at = 0; at < entry.size(); at += 70)
    wrapped += " " + entry.substr(at, 70) + "\n";
  // The last line end is dropped because the text kept after the old entry follows directly.
  wrapped.pop_back();
  return text.replace(from, to - from, wrapped);
}

// The archive import stores the entry's own atoms as the molecule, whatever the listing's last
// orientation held, over a bigger molecule with every field set; the listing's charges stay
// only where the entry holds the orientation's atoms. A listing names no title: the one shown
// stays, as when the output is opened.
TEST_F(GaussianImportTest, ArchiveEntryIsStoredAsAWholeMolecule) {
  // The rows vary whether the entry's atoms agree with the listing's three (O, H, H). A fragment
  // label in parentheses does not make an atom different, so the charges stay. A changed count or
  // element drops them. The row with fewer atoms also carries an integer between symbol and
  // coordinates, which must not be taken for x. Ghost and dummy atoms form no bonds, hence 0 in
  // the last row.
  const struct {
    const char* name;
    std::string atoms;
    std::vector<int> elements;
    int bonds;
    bool chargesKept;
  } cases[] = {
      {"the orientation's atoms",
       "O,0.,0.,0.127\\H,0.,0.758,-0.508\\H,0.,-0.758,-0.508",
       {8, 1, 1},
       2,
       true},
      {"fragments of a counterpoise job",
       "O(Fragment=1),0.,0.,0.127\\H(Fragment=2),0.,0.758,-0.508\\H(Fragment=2),0.,-0.758,-0.508",
       {8, 1, 1},
       2,
       true},
      {"fewer atoms (an entry of another job)", "O,0,0.,0.,0.\\H,0,0.,0.,0.96", {8, 1}, 1, false},
      {"other elements",
       "N,0.,0.,0.127\\H,0.,0.758,-0.508\\H,0.,-0.758,-0.508",
       {7, 1, 1},
       2,
       false},
      {"a ghost and a dummy",
       "O,0.,0.,0.127\\Bq,0.,0.758,-0.508\\X,0.,-0.758,-0.508",
       {8, model::ElementIndexOf("Bq"), 111},
       0,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Planted anew for every row, so a field the import forgets to overwrite shows up in
    // staleFields below.
    model::testing::showStaleMolecule(6);
    m_shown.clear();
    EXPECT_EQ(impLogMOC("Gaussian Archive", copyFixture(waterWithArchive(c.atoms))), kOrbitalsRead);
    const model::MoleculeStore& s = model::Store();
    ASSERT_EQ(s.AtomCount, static_cast<int>(c.elements.size()));
    for (int i = 1; i <= s.AtomCount; ++i) {
      EXPECT_EQ(s.AtomElement[i], c.elements[static_cast<std::size_t>(i - 1)]) << i;
      // The symbol table is indexed just for elements below nel, which keeps a special number such
      // as the dummy's 111 from being looked up in it.
      if (s.AtomElement[i] < model::nel) {
        EXPECT_EQ(s.AtomSymbol[i], model::ElementSymbol[s.AtomElement[i]]) << i;
      }
    }
    EXPECT_EQ(s.BondCount, c.bonds);
    EXPECT_EQ(s.MullikenCount, c.chargesKept ? 3 : 0);
    EXPECT_EQ(s.ZmatTextValueCount, s.AtomCount);
    EXPECT_EQ(model::testing::staleFields(), std::vector<std::string>{});
    EXPECT_EQ(s.MolTitle, "stale title");
    EXPECT_EQ(m_shown, std::vector<std::string>{"Gaussian Archive 1"});
  }
}

// An entry the molecule cannot be built from is refused at its line, with the molecule shown
// before as it was.
TEST_F(GaussianImportTest, ArchiveEntryThatCannotBeMatchedIsRefused) {
  // Both rows fail while atoms are matched. In the second the leading X makes four entries against
  // three orientation atoms, so the fourth is out of range.
  const struct {
    const char* name;
    std::string atoms;
    const char* message;
  } cases[] = {
      {"a symbol of no element", "O,0.,0.,0.127\\Qq,0.,0.758,-0.508",
       "expected an element symbol in archive atom 2, found \"Qq\""},
      {"more atoms than the orientation",
       "X,0.,0.,1.\\O,0.,0.,0.127\\H,0.,0.758,-0.508\\H,0.,-0.758,-0.508",
       "expected an archive atom number within 1 .. 3, found 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model::ResetStore();
    storeWater();
    // No x coordinate in the archive rows is 0.25, so finding it afterwards proves that the
    // planted molecule survived.
    model::Store().AtomX[1] = 0.25;
    const std::string log = copyFixture(waterWithArchive(c.atoms));
    const std::string thrown =
        model::testing::thrownBy([&] { (void)impLogMOC("Gaussian Archive", log); });
    EXPECT_NE(thrown.find(log + ":"), std::string::npos) << thrown;
    EXPECT_NE(thrown.find(c.message), std::string::npos) << thrown;
    EXPECT_EQ(model::Store().AtomCount, 3);
    EXPECT_DOUBLE_EQ(model::Store().AtomX[1], 0.25);
    // The log itself gives 5, so 0 shows that the orbitals were held back together with the atoms.
    EXPECT_EQ(model::Store().MoHomo, 0);
  }
}

TEST_F(GaussianImportTest, BadOutputLeavesTheStoreAsItWas) {
  storeWater();
  model::Store().AtomX[1] = 0.25;
  std::string text = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  const std::string coefficient = "0.99421";
  // The broken number sits in the coefficient block, which the reader reaches after the geometry.
  // Atoms that were already parsed must therefore not have been stored, nor any plot file written.
  text.replace(text.find(coefficient), coefficient.size(), "0.9x421");
  const std::string log = copyFixture(text);
  EXPECT_THROW(impLogMOC("Gaussian MO Plot", log), model::ParseError);
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_DOUBLE_EQ(model::Store().AtomX[1], 0.25);
  EXPECT_EQ(model::Store().MoHomo, 0);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("for008")));
  EXPECT_THROW(impLogMOC("Unknown MO Plot", log), std::invalid_argument);
}

TEST_F(GaussianImportTest, OutputWithoutCoordinatesKeepsTheMolecule) {
  storeWater();
  std::string text = TempDir::read(std::string(QV_TEST_DATA_DIR) + "/water_opt.log");
  for (std::size_t at; (at = text.find(" orientation:")) != std::string::npos;)
    text.replace(at, 13, " placement: ");
  // The archive entry also lists coordinates, so it goes as well. The loop above ends because its
  // replacement does not contain the searched text.
  text.erase(text.find(" 1\\1\\GINC"));
  const std::string log = copyFixture(text);
  m_messages.clear();
  EXPECT_EQ(model::testing::thrownBy([&] { (void)impLogMOC("Gaussian MO Plot", log); }),
            log + "\r\nCoordinate not found");
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(model::Store().AtomCount, 3);
  // The orbitals were read, so their plot file is written before the missing coordinates are
  // reported. A failed parse, by contrast, leaves no for008.
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("for008")));
  // No molecule, nothing to plot it on.
  EXPECT_TRUE(m_shown.empty());
}

}  // namespace
}  // namespace qm::gaussian
