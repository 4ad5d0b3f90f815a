/*
 * Checks the import of MOPAC graphics files (.mgf): the clearing of d exponents in old files, the
 * run through the grid tools, and what is left in the molecule store, the keyword text and the
 * folder. The import writes its plot files beside the file it is given, so each sample is first
 * copied into a temporary folder. A hook takes the place of the plot window and records the
 * caption and status it is called with. Files that cannot be imported must throw, and the message
 * is compared or searched.
 */
#include "engines/qm/mopac/mopac_mgf.h"

#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/mopac/forms/mopac_graphics_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/hooks.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/tests/fileio_fixture.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/process_globals.h"

namespace qm::mopac {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs as they stand on disk; a text read on Windows would turn them
// into LF, and the line ends could not be compared.
std::string readMgfFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Changes the first occurrence only. `from` has to be in the text: otherwise find gives npos and
// replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// AppPath and the hooks outlive a test, so SetUp saves both before changing them and TearDown puts
// them back.
class MopacMgfTest : public fileio::testing::FileioTest {
 protected:
  void SetUp() override {
    FileioTest::SetUp();
    m_savedApp = model::AppPath;
    model::AppPath = std::string(QV_PROGRAM_DIR) + "/";
    m_savedHooks = hooks();
    hooks().showMOPlot = [this](const std::string& caption, int status) {
      m_shown = caption + " " + std::to_string(status);
    };
  }
  void TearDown() override {
    // The hook set in SetUp captures `this`; left in place, a later call would write to the
    // m_shown of a destroyed fixture.
    hooks() = m_savedHooks;
    model::AppPath = m_savedApp;
    FileioTest::TearDown();
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = m_dir.path().string() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string m_savedApp, m_shown;
  Hooks m_savedHooks;
};

// Two atoms, oxygen and hydrogen, each with a line of three exponents further down. Oxygen's third
// one, 1.4000000, is the d exponent the tests look at; hydrogen's is already zero.
constexpr const char* kOldLayout =
    "    2 MOPAC-Graphical data Version 7.0\n"
    "  16    0.0000000   0.0000000   0.0000000  -0.5000\n"
    "   1    1.3000000   0.0000000   0.0000000   0.5000\n"
    "  2.1000000  1.8000000  1.4000000\n"
    "  1.2686410  0.0000000  0.0000000\n"
    " 0.1D+00\n";

TEST_F(MopacMgfTest, ClearsDExponentsOfOldFilesOnly) {
  const std::string target = m_dir.path().string() + "/out.mgf";
  ASSERT_TRUE(ClearMgfDExponents(write("old.mgf", kOldLayout), target));
  // The cleared exponent is written as ".0000000" with one more blank before it, so the columns
  // keep their width. The LF line ends of the input come out as CR LF.
  EXPECT_EQ(readMgfFile(target),
            "    2 MOPAC-Graphical data Version 7.0\r\n"
            "  16    0.0000000   0.0000000   0.0000000  -0.5000\r\n"
            "   1    1.3000000   0.0000000   0.0000000   0.5000\r\n"
            "  2.1000000  1.8000000   .0000000\r\n"
            "  1.2686410  0.0000000  0.0000000\r\n"
            " 0.1D+00\r\n");
  // Without this the file written above would still be there, and the checks below that no target
  // is written would fail.
  fs::remove(target);
  const struct {
    const char* label;
    std::string text;
  } unchanged[] = {
      {"newer version", replaced(kOldLayout, "Version 7.0", "Version 22.0.6")},
      {"no d exponent", replaced(kOldLayout, "1.4000000", "0.0000000")},
  };
  for (const auto& c : unchanged) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(ClearMgfDExponents(write("in.mgf", c.text), target));
    EXPECT_FALSE(fs::exists(target));
  }
  EXPECT_FALSE(ClearMgfDExponents(std::string(QV_TEST_DATA_DIR) + "/water_v22.mgf", target));
  // The first 140 characters end with the second atom's line, just before its line break, so the
  // exponent lines are gone altogether.
  EXPECT_THROW(
      (void)ClearMgfDExponents(write("cut.mgf", std::string(kOldLayout).substr(0, 140)), target),
      model::ParseError);
}

TEST_F(MopacMgfTest, ImportsOrbitalsThroughTheGridTools) {
  // A charge1 of 0 means that the charge is not checked. OH has seven valence electrons, four
  // alpha and three beta in the doublet, hence homob 3; the closed shell leaves homob and betaflag
  // at 0.
  const struct {
    const char* label;
    const char* file;
    int atoms, orbitals, homob, betaflag;
    double charge1;
    const char* keywords;
  } cases[] = {
      {"closed shell", "water_v22.mgf", 3, 6, 0, 0, -0.6094, "PM6 FORCE GRAPHF ESP"},
      {"unrestricted", "oh_uhf_v22.mgf", 2, 5, 3, 1, 0, "PM6 1SCF GRAPHF UHF DOUBLET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder = m_dir.path() / c.label;
    fs::create_directories(folder);
    const fs::path file = folder / c.file;
    fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/" + c.file, file);
    // A stale file of an earlier unrestricted import must not make this one look so.
    std::ofstream(folder / "for008beta") << "stale\n";
    // The caption of the previous case would otherwise satisfy the check below even if this import
    // showed nothing.
    m_shown.clear();
    ASSERT_EQ(impMopacMOC(file.string()), 1);
    const model::MoleculeStore& s = model::Store();
    EXPECT_EQ(s.AtomCount, c.atoms);
    EXPECT_EQ(s.AtomSymbol[1], "O");
    EXPECT_EQ(s.neigen2, c.orbitals);
    EXPECT_EQ(s.homob, c.homob);
    EXPECT_EQ(s.betaflag, c.betaflag);
    EXPECT_EQ(fs::exists(folder / "for008alpha"), c.betaflag == 1);
    if (c.charge1 != 0) {
      EXPECT_DOUBLE_EQ(s.MullikenCharge[1], c.charge1);
    }
    EXPECT_EQ(KeywordText.substr(0, KeywordText.find("\r\n")), c.keywords);
    EXPECT_LT(s.MoEnergy[1], 0);
    EXPECT_EQ(m_shown, "Mopac MO Plot 1");
    for (const char* name : {"for008", "for009", "for010", "input_tmp.mgf", "for013"})
      EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_FALSE(fs::exists(folder / "quorva_new.mgf"));
  }
}

// File > Open of a graphics file imports it as the menu does, and its folder, where the grid
// tools left the plot files, becomes the current one, whatever folder was current before:
// the MO plot window reads them there.
TEST_F(MopacMgfTest, OpeningAGraphicsFileMakesItsFolderCurrent) {
  const fs::path folder = m_dir.path() / "orbitals";
  fs::create_directories(folder);
  fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/water_v22.mgf", folder / "water_v22.mgf");
  // Starting one level above the file makes the relative path resolve and leaves a folder change
  // for the import to make.
  fs::current_path(m_dir.path());
  ASSERT_TRUE(fileio::readFile("orbitals/water_v22.mgf")) << lastMessage();
  EXPECT_EQ(model::Store().AtomCount, 3);
  EXPECT_EQ(m_shown, "Mopac MO Plot 1");
  EXPECT_TRUE(fs::equivalent(fs::current_path(), folder));
  for (const char* name : {"mo_preplot1.txt", "for008", "for010"}) {
    EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_FALSE(fs::exists(m_dir.path() / name)) << name;
  }
}

TEST_F(MopacMgfTest, OrbitalsAroundTheFrontierKeepTheirOwnNumbers) {
  // MOPAC 22 writes only the 16 orbitals around the frontier of caffeine (29 to 44 of 66).
  const fs::path folder = m_dir.path() / "frontier";
  fs::create_directories(folder);
  const fs::path file = folder / "caffeine_v22.mgf";
  fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/caffeine_v22.mgf", file);
  ASSERT_EQ(impMopacMOC(file.string()), 1);
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 24);
  EXPECT_EQ(s.neigen1, 29);
  EXPECT_EQ(s.neigen2, 44);
  // The store holds orbital energies in hartree; 27.211386 converts them to eV. The index is
  // MOPAC's own orbital number, so 37 is the HOMO although it is only the ninth orbital in the
  // file.
  EXPECT_NEAR(s.MoEnergy[37] * 27.211386, -9.0656, 1e-3);
  EXPECT_NEAR(s.MoEnergy[44] * 27.211386, 1.9614, 1e-3);
  const Preplot p = readPreplot(folder.string());
  EXPECT_EQ(p.homo, 37);
  EXPECT_EQ(p.lumo, 38);
  // Caffeine's 74 valence electrons fill 37 orbitals in pairs, which agrees with the HOMO number
  // above.
  EXPECT_EQ(p.alphaSum, 74);
  EXPECT_EQ(p.lastOrbital - p.firstOrbital + 1, 16);
}

TEST_F(MopacMgfTest, MissingAndRetiredFilesAreRefused) {
  model::Store().AtomCount = 0;
  const struct {
    std::string file, message;
  } cases[] = {{m_dir.path().string() + "/none.mgf", m_dir.path().string() + "/none.mgf not found"},
               {write("old.gpt", "x\n"), "gpt file is no longer supported.\r\nUse mgf file."}};
  for (const auto& c : cases) {
    try {
      (void)impMopacMOC(c.file);
      ADD_FAILURE() << c.file << " imported";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Both refusals must come before the plot window is asked for.
  EXPECT_TRUE(m_shown.empty());
}

// A file the converters cannot carry through is refused naming the file the user chose, never
// the scratch files the grid tools read and write in its folder.
TEST_F(MopacMgfTest, AFileTheConvertersRefuseIsNamedAsChosen) {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/water_v22.mgf", std::ios::binary);
  std::string whole{std::istreambuf_iterator<char>(in), {}};
  // The atoms and the first lines of the orbitals only.
  std::size_t cut = 0;
  // Each round moves `cut` just past the next line break, so after eight rounds it is the length
  // of the first eight lines.
  for (int line = 0; line < 8; ++line) cut = whole.find('\n', cut) + 1;
  const std::string file = write("cut.mgf", whole.substr(0, cut));
  try {
    (void)impMopacMOC(file);
    ADD_FAILURE() << "imported";
  } catch (const std::runtime_error& e) {
    const std::string said = e.what();
    EXPECT_NE(said.find(file), std::string::npos) << said;
    for (const char* scratch : {"input_tmp", "mo_preplot1", "quorva_", "for013"})
      EXPECT_EQ(said.find(scratch), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace qm::mopac
