/*
 * Drives the cell builder as a user does, by clicks, list choices and typed counts, and checks the
 * bead list, the polymer list, the enabled buttons and the molecule that results. A build goes
 * from the polymers to temp.mol2 and back into the molecule store, so the registry and the bead
 * elements are in place before the form is used. Random numbers come from a fixed sequence, which
 * keeps the runs repeatable. A separate test covers the bead entries of the element table.
 */
#include "engines/md/dpd/forms/form_dpd_cell_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/tests/cell_fixture.h"
#include "engines/md/dpd/forms/dpd_cell_commit.h"
#include "fileio/forms/process_tables.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_molecules.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/list_controls.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace dpd {
namespace {

// The window's start gives the bead pseudo-elements their entries; a reader of a bead file then
// finds them by symbol, and an entry past the six named beads keeps its own symbol.
TEST(BeadElementTableTest, TheStartPutsTheBeadsIntoTheElementTable) {
  // The table belongs to the whole process, so it is copied here and put back at the end for the
  // tests that follow.
  const model::ElementTableEntries saved = model::ElementEntries;
  model::ElementEntries.symbol[207] = "Xq";
  applyBeadElements();
  // The first index is the colour channel, 1 to 3 for red, green and blue, so CGD at 204 is cyan.
  EXPECT_EQ(model::ElementRGB[1][204], 0);
  EXPECT_EQ(model::ElementRGB[2][204], 255);
  EXPECT_EQ(model::ElementRGB[3][204], 255);
  EXPECT_EQ(model::ElementRGB[1][230], 0);
  EXPECT_EQ(model::ElementRadius[230], 1.4);
  EXPECT_EQ(model::ElementSymbol[204], "CGD");
  EXPECT_EQ(model::ElementSymbol[207], "Xq");
  // The lookup ignores case: the lower-case name still finds CGB.
  EXPECT_EQ(model::ElementIndexOf("cgb"), 202);
  model::ElementEntries = saved;
}

class FormDPDCellBuilderTest : public md::testing::CellTest {
 protected:
  void SetUp() override {
    CellTest::SetUp();
    registry::installRegistry();
    // As the window's start does: the beads read back from the cell's file by their symbols.
    applyBeadElements();
    app = std::make_unique<ui::Application>();
    app->setDialogs(&dialogs);
    form = std::make_unique<TFormDPDCellBuilder>();
    form->SetCurrentFile(m_dir.file("start.mol2"));
    form->onCurrentFileChanged = [this](const std::string& path) { madeCurrent.push_back(path); };
    // Steps by 0.17 and drops to 0.1 once past 0.8: 0.17, 0.34, 0.51, 0.68, 0.85, 0.1. No value
    // can reach 0.97 + 0.01, so the numbers stay below 1 as the form requires.
    form->uniform = [this] { return next = next > 0.8 ? 0.1 : next + 0.17; };
    form->Setup();
  }
  void TearDown() override {
    // The form goes before the application it runs under, and both before the base fixture clears
    // up.
    form.reset();
    app.reset();
    CellTest::TearDown();
  }
  void click(const std::string& name) { form->find<ui::Control>(name).userClick(); }
  bool enabled(const std::string& name) { return form->find<ui::Control>(name).Enabled(); }
  // The letter is a row of the available beads, 0 for A, 1 for B, 2 for C.
  void addMonomer(int letter, const std::string& count) {
    form->ListBoxMonoAvail->userSelect(letter);
    form->EditNMono->userSetText(count);
    click("ButtonAddMono");
  }

  double next = 0;
  std::vector<std::string> madeCurrent;  // what the window was told to make its file
  ui::ScriptedDialogs dialogs;
  std::unique_ptr<ui::Application> app;
  std::unique_ptr<TFormDPDCellBuilder> form;
};

TEST_F(FormDPDCellBuilderTest, ComposesBranchedPolymers) {
  ui::testing::ExpectWellFormed(*form);
  click("ButtonBranchStart");
  EXPECT_TRUE(form->Monomers.empty()) << "no branch before a bead";
  EXPECT_FALSE(enabled("ButtonAddPoly"));
  addMonomer(0, "2");
  click("ButtonBranchStart");
  addMonomer(2, "1");
  click("ButtonBranchEnd");
  addMonomer(1, "1");
  EXPECT_EQ(
      form->ListBoxMonoUsed->Items().lines(),
      (std::vector<std::string>{"A x 2", "[Start Branch]", "C x 1", "[End Branch]", "B x 1"}));
  form->EditNPoly->userSetText("3");
  click("ButtonAddPoly");
  EXPECT_EQ(form->ListBoxPolyUsed->Items()[0], "AA[C]B        x 3");
  EXPECT_EQ(form->EditNPoly->Text(), "");
  EXPECT_EQ(form->Monomers.size(), 5u) << "kept for the next polymer";
  // AA[C]B has four beads, times three copies; the brackets are entries in Monomers but count as
  // no beads.
  EXPECT_EQ(form->CountBeads(), 12);
  EXPECT_FALSE(enabled("ButtonDelPoly")) << "nothing selected";
  click("ButtonReset");
  EXPECT_TRUE(form->Polymers.empty());
  EXPECT_EQ(form->EditDensity->Text(), "5.0");
  EXPECT_FALSE(enabled("ButtonBuild"));
}

TEST_F(FormDPDCellBuilderTest, BuildWritesTempMol2AndReadsItBack) {
  addMonomer(0, "1");
  addMonomer(1, "1");
  form->EditNPoly->userSetText("2");
  click("ButtonAddPoly");
  ASSERT_TRUE(enabled("ButtonBuild"));
  click("ButtonBuild");
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(madeCurrent, std::vector<std::string>{m_dir.file("temp.mol2")});
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(model::moleculeAtomCount(), 4);
  // Store arrays count from 1, so atoms 1 to 4 are CGA, CGB, CGA, CGB.
  EXPECT_EQ(s.AtomSymbol[3], "CGA");
  EXPECT_EQ(s.AtomElement[4], 202);
  EXPECT_EQ(s.BondCount, 2);
  EXPECT_TRUE(md::CellExists);
  // Four beads at the default density of 5 need a volume of 4 / 5 = 0.8, the cube of the edge.
  EXPECT_NEAR(md::CellA().x, std::cbrt(0.8), 1e-6);
  EXPECT_EQ(s.MoleculeChanged, 0);
}

TEST_F(FormDPDCellBuilderTest, UnbuildableBeadStringIsRefused) {
  addMonomer(0, "1");
  click("ButtonBranchStart");
  addMonomer(1, "1");
  // Removing the A leaves a branch start with no bead before it, which is still accepted as a
  // polymer and refused by the build.
  form->ListBoxMonoUsed->userSelect(0);
  click("ButtonDelMono");
  form->EditNPoly->userSetText("1");
  click("ButtonAddPoly");
  EXPECT_EQ(form->Polymers[0].Name, "[B");
  model::addAtom("C", 6, 0, 0, 0);
  click("ButtonBuild");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(model::Store().AtomSymbol[1], "C") << "the molecule stays";
  EXPECT_TRUE(madeCurrent.empty());
}

}  // namespace
}  // namespace dpd
