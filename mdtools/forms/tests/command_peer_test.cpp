// The command dialog's pdb2gmx job run by the real GROMACS of this machine.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "fileio/central_io.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "mdtools/forms/form_issue_cygwin_command.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/store_molecules.h"
#include "registry/registry.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

class CommandPeerTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/gmx")) GTEST_SKIP() << "GROMACS is not installed";
    registry::installRegistry();
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    m_savedNel = model::nel;
    model::ElementEntries.count = 113;
    for (const auto& [i, symbol] :
         {std::pair{1, "H"}, {6, "C"}, {7, "N"}, {8, "O"}, {11, "Na"}, {17, "Cl"}})
      model::ElementEntries.symbol[i] = symbol;
    app->CreateForm<ui::Form>(std::string("FormMain"));
    window = &app->CreateForm<TFormIssueCygwinCommand>();
    fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/dipeptide.pdb", work.file("molecule.pdb"));
    window->windowFile.path = work.file("molecule.pdb");
    ASSERT_TRUE(fileio::readFile(window->windowFile.path));
  }
  void TearDown() override { model::ElementEntries.count = m_savedNel; }
  TFormIssueCygwinCommand* window = nullptr;
  int m_savedNel = 0;
};

TEST_F(CommandPeerTest, Pdb2gmxProtonatesAPeptideAndKeepsTheEarlierRun) {
  ASSERT_EQ(model::Store().AtomCount, 11);
  window->Prepare(TIssueCygwinCommandType::IssueCygwinCommandTypePdb2gmx);
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(window->ButtonExecuteClick()) << ::testing::PrintToString(dialogs.messages());
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount, 23);
  int hydrogens = 0;
  for (int i = 1; i <= s.AtomCount; ++i) hydrogens += s.AtomElement[i] == 1;
  EXPECT_EQ(hydrogens, 12);
  EXPECT_FALSE(model::MDCellSet);
  EXPECT_EQ(s.MoleculeChanged, 1);
  EXPECT_EQ(window->windowFile.path, work.file("molecule.pdb"));
  EXPECT_TRUE(work.exists("molecule_protonate_tmp/temp.gro"));

  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(window->ButtonExecuteClick()) << ::testing::PrintToString(dialogs.messages());
  EXPECT_TRUE(work.exists("molecule_protonate_tmp1/temp.gro"));
  EXPECT_TRUE(work.exists("molecule_protonate_tmp/temp.gro"));
  EXPECT_EQ(s.AtomCount, 23);

  // A run that writes no structure says where its log is.
  window->MemoCommands->Lines().Clear();
  window->MemoCommands->Lines().Add("echo nothing >log");
  dialogs.answerMessage(ui::mrOk);
  EXPECT_FALSE(window->ButtonExecuteClick());
  EXPECT_NE(dialogs.messages().back().find("molecule_protonate_tmp/log"), std::string::npos)
      << dialogs.messages().back();
  EXPECT_EQ(s.AtomCount, 23);
}

// A peptide solvated by gmx solvate, opened as the .gro it is: grompp and genion of the
// template replace waters by ions, and the main window shows the result in the same cell.
TEST_F(CommandPeerTest, GenionReplacesWatersOfASolvatedPeptideByIons) {
  // The shipped element table: bonds, and so the molecules of the topology, come from its
  // covalent radii.
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  fs::copy_file(std::string(QV_TEST_DATA_DIR) + "/dipeptide_water.gro", work.file("solvated.gro"));
  window->windowFile.path = work.file("solvated.gro");
  ASSERT_TRUE(fileio::readFile(window->windowFile.path));
  const model::MoleculeStore& s = model::Store();
  const auto count = [&s](const std::string& residue) {
    int n = 0;
    for (int i = 1; i <= s.AtomCount; ++i) n += s.AtomFlagText[2][i] == residue;
    return n;
  };
  ASSERT_EQ(s.AtomCount, 23 + 3 * 210);
  ASSERT_EQ(model::CountMolecules(), 1 + 210);
  ASSERT_TRUE(model::MDCellSet);
  const md::TVector3 box = md::CellA();

  int redrawn = 0;
  window->RedrawMainView = [&redrawn] { ++redrawn; };
  window->Prepare(TIssueCygwinCommandType::IssueCygwinCommandTypeGenion);
  EXPECT_TRUE(window->ButtonExecuteClick()) << ::testing::PrintToString(dialogs.messages());
  EXPECT_TRUE(dialogs.messages().empty()) << ::testing::PrintToString(dialogs.messages());
  const int na = count("NA"), cl = count("CL");
  // 0.15 mol/l in 8 nm³ of a neutral solute: one pair.
  EXPECT_GE(na, 1);
  EXPECT_EQ(na, cl);
  EXPECT_EQ(count("SOL"), 3 * (210 - na - cl));
  EXPECT_EQ(s.AtomCount, 23 + 3 * (210 - na - cl) + na + cl);
  // The peptide, each water and each ion a molecule of its own, ready for the next topology.
  EXPECT_EQ(model::CountMolecules(), 1 + (210 - na - cl) + na + cl);
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_DOUBLE_EQ(md::CellA().x, box.x);
  EXPECT_EQ(s.MoleculeChanged, 1);
  EXPECT_EQ(window->windowFile.path, work.file("solvated.gro"));
  EXPECT_EQ(redrawn, 1);
  const std::string log = work.read("solvated_genion_tmp/temp.log");
  EXPECT_NE(log.find("Replacing solvent molecule"), std::string::npos) << log;
}

}  // namespace
}  // namespace mdtools
