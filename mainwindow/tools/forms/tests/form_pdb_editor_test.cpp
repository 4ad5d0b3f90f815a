/*
 * Drives the residue editor over four atoms in two residues, with lambdas standing for the main
 * window. The host calls must be set before List, which is called ahead of Show; the test then
 * changes the listed residue, switches to the whole range and deletes.
 */
#include "mainwindow/tools/forms/form_pdb_editor.h"

#include <gtest/gtest.h>

#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace {

using mainwindow::tools::TFormPDBEditor;

class FormPdbEditorTest : public ui::testing::FormFixture {};

TEST_F(FormPdbEditorTest, ListsTheResidueOfTheSelectionAndDeletesTheListedAtoms) {
  // The stack path is global to the process, so it is kept here and put back at the end; meanwhile
  // undo data belongs to the work folder.
  const std::string stack = model::StackPath;
  model::StackPath = work.path().string();
  model::Store().UndoFolder = model::StackPath;
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::Store().PdbMode = true;
  for (int i = 1; i <= 4; ++i) {
    model::addAtom("C", 6, i * 1.5, 0, 0);
    model::Store().AtomFlagText[1][i] = i <= 2 ? "12A" : "13";
    model::Store().AtomFlagText[2][i] = "GLY A";
    model::Store().AtomFlagText[3][i] = "CA";
  }
  auto& form = app->CreateForm<TFormPDBEditor>();
  bool editChecked = false;
  int redraws = 0, deletions = 0;
  form.host.rangeFirst = [] { return std::string("1"); };
  form.host.rangeLast = [] { return std::string("4"); };
  form.host.selectedResidue = [] { return std::string("12A"); };
  form.host.setEditChecked = [&](bool on) { editChecked = on; };
  form.host.RedrawMainView = [&] { ++redraws; };
  form.host.afterDelete = [&] { ++deletions; };
  ASSERT_TRUE(form.List());
  form.Show();
  EXPECT_TRUE(editChecked);
  // The bar runs on residue numbers: 13 is the highest, and "12A" puts it at 12.
  EXPECT_EQ(form.ScrollBar1->Max(), 13);
  EXPECT_EQ(form.ScrollBar1->Position(), 12);

  EXPECT_TRUE(form.residNO->userSetText("13"));
  EXPECT_EQ(form.Memo1->Lines().Count(), 2);
  EXPECT_TRUE(form.selAB_2->userClick());
  EXPECT_FALSE(form.residNO->Enabled());
  EXPECT_EQ(form.Memo1->Lines().Count(), 4);
  EXPECT_TRUE(form.find<ui::Button>("Del").userClick());
  // All four atoms were listed, yet one stays in the store.
  EXPECT_EQ(model::Store().AtomCount, 1);
  EXPECT_EQ(deletions, 1);
  EXPECT_GT(redraws, 0);
  EXPECT_TRUE(form.find<ui::Button>("Quit").userClick());
  EXPECT_FALSE(editChecked);
  model::StackPath = stack;
  model::Store().UndoFolder = model::StackPath;
}

}  // namespace
