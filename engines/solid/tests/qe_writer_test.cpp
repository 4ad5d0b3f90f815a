#include <gtest/gtest.h>

#include <cctype>

#include "engines/solid/qe_keywords.h"
#include "engines/solid/tests/si_models.h"
#include "engines/solid/tests/solid_fixture.h"
#include "fileio/central_io.h"
#include "model/number_text.h"

namespace solid {
namespace {

using testing::setCell;
using testing::SolidTest;

class QEWriterTest : public SolidTest {
 protected:
  std::string write(TQEParams params) {
    fakePseudoFolder({"Si.pz-vbc.UPF", "O.pz-vbc.UPF", "Fe.pz-nd-rrkjus.UPF"});
    QEKeywords& k = qeKeywords();
    k.Saved = params;
    k.WriteKeywordsToMainWindow();
    const std::string file = (m_dir / "si.pwin").string();
    k.MakeInputFilePW(file, (m_dir / "si_qe_data").string());
    return readFile(file);
  }
};

TEST_F(QEWriterTest, PrimitiveSiliconInCrystalMode) {
  testing::storePrimitiveSilicon();
  const std::string text = write(TQEParams());
  EXPECT_NE(text.find("  ibrav = 2,\n  celldm(1) = 10.2612130681367, \n  nat = 2,\n  ntyp = 1,\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ATOMIC_SPECIES\nSi 28.085 Si.pz-vbc.UPF\n\nATOMIC_POSITIONS {crystal}\n"
                      "Si   0.000000000   0.000000000   0.000000000\n"
                      "Si   0.750000000   0.750000000   0.750000000\n\nK_POINTS {gamma}\n\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("CELL_PARAMETERS"), std::string::npos);
}

TEST_F(QEWriterTest, ConventionalSiliconReducesToThePrimitiveCell) {
  testing::storeConventionalSilicon();
  const std::string text = write(TQEParams());
  EXPECT_NE(text.find("  ibrav = 2,\n  celldm(1) = 10.2612130681367, \n  nat = 2,"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("CELL_PARAMETERS"), std::string::npos);
}

TEST_F(QEWriterTest, WithoutDetectionWritesBohrAndTheCell) {
  testing::storePrimitiveSilicon();
  TQEParams p;
  p.DetectIbrav = false;
  const std::string text = write(p);
  EXPECT_NE(text.find("  ibrav = 0,\n  nat = 2,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ATOMIC_POSITIONS {bohr}\nSi   0.000000000   0.000000000   0.000000000\n"
                      "Si   2.565303267   2.565303267   2.565303267\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("K_POINTS {gamma}\n\n\n\nCELL_PARAMETERS {bohr}\n"
                      " -5.130606534   0.000000000   5.130606534\n"),
            std::string::npos)
      << text;
}

TEST_F(QEWriterTest, PositionsCarryTheSpeciesLabel) {
  // Labels are compared exactly by pw.x: "FE" in ATOMIC_POSITIONS is no species "Fe".
  setCell({2.87, 0, 0}, {0, 2.87, 0}, {0, 0, 2.87});
  model::addAtom("Fe", 26, 0, 0, 0);
  const std::string text = write(TQEParams());
  EXPECT_NE(text.find("ibrav = 1,"), std::string::npos) << text;
  EXPECT_NE(text.find("\nFe   0.000000000"), std::string::npos) << text;
  EXPECT_NE(text.find("\nFe 55.845 Fe.pz-nd-rrkjus.UPF\n"), std::string::npos) << text;
}

TEST_F(QEWriterTest, RefusesStaleSpeciesTables) {
  testing::storePrimitiveSilicon();
  (void)write(TQEParams());
  model::Store().AtomSymbol[2] = "O";
  model::Store().AtomElement[2] = 8;
  const std::string file = (m_dir / "sio.pwin").string();
  try {
    qeKeywords().MakeInputFilePW(file, (m_dir / "x").string());
    FAIL() << "written with the tables of another model";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ERROR: Set attributes.");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(QEWriterTest, RefusesQuotesInFolderNames) {
  testing::storePrimitiveSilicon();
  write(TQEParams());
  for (const std::string& workdir : {std::string("/tmp/a'b"), std::string("/tmp/a\"b")}) {
    SCOPED_TRACE(workdir);
    EXPECT_THROW(qeKeywords().MakeInputFilePW((m_dir / "q.pwin").string(), workdir),
                 std::runtime_error);
  }
  m_memos.text1 = "&control\r\n  prefix = 'x'y',\r\n/\r\n";
  EXPECT_THROW(qeKeywords().MakeInputFilePW((m_dir / "q.pwin").string(), "/tmp/w"),
               std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "q.pwin"));
}

TEST_F(QEWriterTest, CarParrinelloRestartsInAnExistingFolder) {
  testing::storePrimitiveSilicon();
  TQEParams p;
  p.Task = "MD";
  std::filesystem::create_directories(m_dir / "si_qe_data");
  const std::string text = write(p);
  EXPECT_NE(text.find("  restart_mode = 'restart',"), std::string::npos) << text;
  EXPECT_NE(text.find("  outdir = '" + (m_dir / "si_qe_data").string() + "',"), std::string::npos);
}

TEST_F(QEWriterTest, RemoteRunNamesOnlyTheFolder) {
  testing::storePrimitiveSilicon();
  qeKeywords().bSaveForRemote = true;
  const std::string text = write(TQEParams());
  EXPECT_NE(text.find("  outdir = 'si_qe_data',\n  pseudo_dir = '.',"), std::string::npos) << text;
}

TEST_F(QEWriterTest, EditedIbravWritesNoCell) {
  testing::storePrimitiveSilicon();
  TQEParams p;
  p.DetectIbrav = false;
  write(p);
  std::string header = m_memos.text1;
  header.replace(header.find("ibrav = 0"), 9, "ibrav = 2");
  m_memos.text1 = header;
  qeKeywords().MakeInputFilePW((m_dir / "e.pwin").string(), (m_dir / "w").string());
  EXPECT_EQ(readFile(m_dir / "e.pwin").find("CELL_PARAMETERS"), std::string::npos);
}

TEST_F(QEWriterTest, PostProcessingInputs) {
  ASSERT_TRUE(
      QEKeywords::MakeInputFileBands((m_dir / "bands.in").string(), "/w", "/w/bands.dat", "xj"));
  EXPECT_EQ(readFile(m_dir / "bands.in"),
            "&bands\n  prefix = 'xj',\n  outdir = '/w',\n  filband= '/w/bands.dat',\n/\n");
  ASSERT_TRUE(QEKeywords::MakeInputFileDos((m_dir / "dos.in").string(), "/w", "/w/dos.dat", "xj"));
  EXPECT_EQ(readFile(m_dir / "dos.in"),
            "&dos\n  prefix = 'xj',\n  outdir = '/w',\n  fildos='/w/dos.dat',\n/\n");
  EXPECT_FALSE(
      QEKeywords::MakeInputFileDos((m_dir / "none" / "x" / "dos.in").string(), "/w", "d", "xj"));
  EXPECT_NE(m_messages.back().find("ERROR: failed to save "), std::string::npos);
}

}  // namespace
}  // namespace solid

namespace solid {
namespace {

class QESaveTest : public testing::SolidTest {};

TEST_F(QESaveTest, CentralWriterAndReaderRoundTrip) {
  testing::storePrimitiveSilicon();
  fakePseudoFolder({"Si.pz-vbc.UPF"});
  // A decimal-comma desktop must not reach the file.
  model::setUserDecimalSeparator(',');
  const std::string file = (m_dir / "si.pwin").string();
  ASSERT_TRUE(fileio::saveFile(file)) << (m_messages.empty() ? "" : m_messages.back());
  model::setUserDecimalSeparator('.');
  const std::string text = readFile(file);
  EXPECT_NE(text.find("celldm(1) = 10.2612130681367, "), std::string::npos) << text;
  EXPECT_NE(text.find("  outdir = '" + (m_dir / "si_qe_data").string() + "',"), std::string::npos);
  for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', at + 1)) {
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(text[at + 1]))) << text.substr(at - 5, 10);
  }

  model::ResetStore();
  model::AllocAtomArrays();
  m_memos.text1.clear();
  ASSERT_TRUE(fileio::readFile(file)) << (m_messages.empty() ? "" : m_messages.back());
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_NE(m_memos.text1.find("&system\r\n  ibrav = 2,\r\n"), std::string::npos);
  EXPECT_EQ(QESpecies, (std::vector<std::string>{"Si"}));
}

TEST_F(QESaveTest, OutputFolderAndProgramOfTheRun) {
  QEKeywords& k = qeKeywords();
  EXPECT_EQ(k.GetOutDirName("/c/si_qe_data"), "/c/si_qe_data");
  k.SavedCtrl.TypeOutDir = "Continue";
  QEContinueOutDir.clear();
  EXPECT_EQ(k.GetOutDirName("/c/si_qe_data"), "/c/si_qe_data");
  QEContinueOutDir = "/c/old";
  EXPECT_EQ(k.GetOutDirName("/c/si_qe_data"), "/c/old");
  QEContinueOutDir.clear();
  k.SavedCtrl.TypeOutDir = "Select...";
  k.SavedCtrl.OutDir = "/picked";
  EXPECT_EQ(k.GetOutDirName("/c/si_qe_data"), "/picked");
  model::QEProgramPath = "/opt/qe/bin/pw.x";
  EXPECT_EQ(k.GetExecName(), "/opt/qe/bin/pw.x");
  k.Saved.Task = "MD";
  EXPECT_EQ(k.GetExecName(), "/opt/qe/bin/cp.x");
}

TEST_F(QESaveTest, NoCellNoInput) {
  model::addAtom("Si", 14, 0, 0, 0);
  model::MDCellSet = false;
  EXPECT_THROW(qeKeywords().MakeInputFilePW((m_dir / "x.pwin").string(), "/w"), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "x.pwin"));
}

}  // namespace
}  // namespace solid
