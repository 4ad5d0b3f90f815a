/*
 * Runs the .gro and .trr imports without a window, by replacing the open-file hook with one that
 * records each request and returns the next scripted path. SetUp lays out an empty structure file
 * and, in the run folder beside it, a .gro of two atoms, so a test only has to say what gets
 * chosen. The tests then compare the returned paths or error texts, the folder, name and filter
 * each dialog was offered, and what reached the stores. Messages must stay empty, because the
 * imports return or throw their failures and show none.
 */
#include "engines/md/gromacs/forms/gromacs_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/tests/trr_builder.h"
#include "fileio/animation_source.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "registry/registry.h"

namespace gromacs {
namespace {

// The main window's open dialogs answered from a script, each call recorded.
class GromacsImportTest : public md::testing::CellTest {
 protected:
  struct Dialog {
    std::string folder, fileName, filter;
  };
  void SetUp() override {
    CellTest::SetUp();
    registry::installRegistry();
    // The hooks are shared by the whole process, so they are copied before one is replaced.
    m_savedHooks = model::hooks();
    m_savedCwd = std::filesystem::current_path();
    model::hooks().chooseOpenFile = [this](const std::string& folder, const std::string& name,
                                           const std::string& filter) {
      dialogs.push_back({folder, name, filter});
      // An exhausted script returns an empty path, which the imports take as a cancelled dialog.
      if (answers.empty()) return std::string();
      std::string answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
    structure = m_dir.write("mol.mol2", "");
    std::filesystem::create_directory(m_dir.file("mol_gmx_tmp"));
    // The .gro format has fixed columns, so the blanks count: each coordinate fills eight
    // characters. The last line is the box, which gives the store its cell.
    gro = m_dir.write("mol_gmx_tmp/gmx_tmp_mdrun.gro",
                      "run\n2\n    1MOL     O1    1   0.100   0.200   0.300\n"
                      "    1MOL     H2    2   0.200   0.200   0.300\n   2.0 2.0 2.0\n");
  }
  void TearDown() override {
    // The replaced hook captures this fixture, so it must be gone before the fixture is.
    model::hooks() = m_savedHooks;
    std::filesystem::current_path(m_savedCwd);
    CellTest::TearDown();
  }
  std::vector<Dialog> dialogs;
  std::vector<std::string> answers;
  std::string structure, gro;

  // Protected and not private, because a test compares the working directory with it.
  std::filesystem::path m_savedCwd;

 private:
  model::Hooks m_savedHooks;
};

TEST_F(GromacsImportTest, ImportGROOpensTheRunsStructureAndKeepsTheFile) {
  answers = {gro};
  EXPECT_EQ(ImportGRO(structure), gro);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].folder, m_dir.file("mol_gmx_tmp"));
  EXPECT_EQ(dialogs[0].fileName, "gmx_tmp_mdrun.gro");
  EXPECT_EQ(dialogs[0].filter, "GRO(*.gro)|*.gro");
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_TRUE(md::CellExists);
  // The import itself leaves the working directory alone.
  EXPECT_EQ(std::filesystem::current_path(), m_savedCwd);
  EXPECT_TRUE(messages.empty());
}

TEST_F(GromacsImportTest, ImportGROStopsOnCancel) {
  model::addAtom("C", 6, 0, 0, 0);
  EXPECT_EQ(ImportGRO(structure), "");  // cancelled
  // The first call above reached the dialog and was cancelled there. This one stops at the save
  // question, so the dialog count stays at 1 although a valid path is waiting in the script.
  importHooks().askSaveChanges = [] { return ImportHooks::Answer::Cancel; };
  model::Store().MoleculeChanged = 1;
  answers = {gro};
  EXPECT_EQ(ImportGRO(structure), "");
  EXPECT_EQ(dialogs.size(), 1u);
  // TearDown does not restore the import hooks, so the test empties the slot itself.
  importHooks().askSaveChanges = nullptr;
  EXPECT_TRUE(messages.empty());
}

// What stops the import comes back to the window with the text its box shows, and the import
// opens no box itself; the molecule stays as it was.
TEST_F(GromacsImportTest, ImportGROFailuresAreThrownWithTheirText) {
  // The first two cases fail on the chosen file. In the last two the molecule counts as changed
  // and the answer is Yes, so the save throws before any dialog opens and the chosen path goes
  // unused.
  const struct {
    const char* label;
    std::string structure, chosen, text;  // text: what the failure's text begins with
    bool saveFirst;
  } cases[] = {
      {"missing run structure", structure, m_dir.file("gone.gro"),
       m_dir.file("gone.gro") + " not found", false},
      {"run structure the reader refuses", structure, m_dir.write("broken.gro", "title\n5\n"),
       m_dir.file("broken.gro"), false},
      {"no writer for the structure's type", m_dir.file("mol.zzz"), gro, "Save Type Error", true},
      {"structure cannot be saved", m_dir.file("no/such/mol.mol2"), gro, "Failed to Save\n", true},
  };
  model::addAtom("C", 6, 0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    answers = {c.chosen};
    model::Store().MoleculeChanged = c.saveFirst ? 1 : 0;
    importHooks().askSaveChanges = [] { return ImportHooks::Answer::Yes; };
    try {
      (void)ImportGRO(c.structure);
      ADD_FAILURE() << "not reported";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
    // The single carbon is still there; an import that went through would have left the two atoms
    // of the .gro.
    EXPECT_EQ(model::Store().AtomCount, 1);
  }
  importHooks().askSaveChanges = nullptr;
  EXPECT_TRUE(messages.empty());
}

TEST_F(GromacsImportTest, ImportTRRReadsTheRunsTrajectory) {
  testing::TrrBuilder trr(true, 4);
  testing::TrrBuilder::Frame f;
  f.box = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  // Three coordinates for each of two atoms. The frame has to match the atom count of the .gro
  // opened just before, or the reader refuses it.
  f.x = {0.1, 0.2, 0.3, 0.2, 0.2, 0.3};
  trr.frame(2, f);
  const std::string path = m_dir.write("mol_gmx_tmp/gmx_tmp_mdrun.trr", trr.bytes);
  // ImportTRR asks for the structure first and the trajectory second, so the script follows that
  // order.
  answers = {gro, path};
  EXPECT_EQ(ImportTRR(structure).failure, "");
  ASSERT_EQ(dialogs.size(), 2u);
  // This folder keeps its trailing separator, as it is cut from the chosen .gro's path, while the
  // first dialog gets a folder name built without one.
  EXPECT_EQ(dialogs[1].folder, m_dir.file("mol_gmx_tmp") + "/");
  EXPECT_EQ(dialogs[1].fileName, "gmx_tmp_mdrun.trr");
  EXPECT_EQ(dialogs[1].filter, "trr(*.trr)|*.trr|all(*.*)|*.*");
  EXPECT_EQ(md::TrajFrameCount(), 1);
  EXPECT_EQ(fileio::animationSource().LabelFile, path);
  EXPECT_TRUE(messages.empty());

  // The structure is opened before the missing trajectory is noticed, so the result carries both
  // the .gro path and the failure.
  answers = {gro, m_dir.file("none.trr")};
  const TrrImport missing = ImportTRR(structure);
  EXPECT_EQ(missing.gro, gro);
  EXPECT_EQ(missing.failure, "Trajectory file \"" + m_dir.file("none.trr") + "\" not found.");
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace gromacs
