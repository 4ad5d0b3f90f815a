/*
 * Clicks the orientation commands of the main window and checks what they do to the molecule, the
 * undo history and the view. Each test starts from the fixture's ten-atom molecule, picks atoms
 * where a command works on a selection, and compares store snapshots, coordinates or undo counts
 * after the click. The order of picks matters, because commands read the current atom and those
 * selected before it. Answers to message boxes are queued before the click that raises them.
 */
#include <gtest/gtest.h>

#include <string>

#include "mainwindow/form_main.h"
#include "mainwindow/tests/edit_form_fixture.h"
#include "model/molecule_store.h"
#include "model/store_snapshot.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace {

using mainwindow::TFormMain;

class OrientationMenuTest : public mainwindow::testing::EditFormFixture {};

TEST_F(OrientationMenuTest, TheCommandsAreThereAndUndoFollowsTheHistory) {
  TFormMain& form = start();
  for (const char* name :
       {"rotFree", "rotXaxis", "rotYaxis", "rotZaxis", "Move1", "Origin1", "Center", "Orientinit",
        "Resetinit", "reset3points", "SetOrigin", "invCoord", "enantiomer"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(form.item(name).Enabled());
  }
  EXPECT_FALSE(form.item("undoEdit").Enabled());
  EXPECT_FALSE(form.item("Redo").Enabled());
  // From here on this local hides the fixture's start(), so the window must be created above it.
  const model::StoreSnapshot start = model::TakeStoreSnapshot();
  form.item("invCoord").Click();
  const model::StoreSnapshot mirrored = model::TakeStoreSnapshot();
  EXPECT_TRUE(form.item("undoEdit").Enabled());
  form.item("undoEdit").Click();
  EXPECT_TRUE(model::TakeStoreSnapshot() == start);
  EXPECT_FALSE(form.item("undoEdit").Enabled());
  EXPECT_TRUE(form.item("Redo").Enabled());
  form.item("Redo").Click();
  EXPECT_TRUE(model::TakeStoreSnapshot() == mirrored);
  // Undoes once more so that the redo history holds an entry for the next edit to discard.
  form.item("undoEdit").Click();
  EXPECT_TRUE(model::TakeStoreSnapshot() == start);
  // A new edit after an undo empties the redo history.
  form.item("Resetinit").Click();
  EXPECT_FALSE(form.item("Redo").Enabled());
  EXPECT_EQ(model::Store().RedoCount, 0);
  EXPECT_EQ(form.editGroup.List1->Items().Count(), 10);
}

TEST_F(OrientationMenuTest, ViewCommandsPushNothing) {
  TFormMain& form = start();
  form.PanOffsetX = 30;
  // Shifts the view by the same 30 as the pan, so both must be reset; the offset returns to half
  // the picture's width.
  form.mainView.state.ViewOffsetX += 30;
  // Center is clicked twice to bring the toggle back to its first state, and rotFree comes last so
  // that it must take the check from rotXaxis.
  for (const char* name : {"Origin1", "Orientinit", "Center", "Center", "rotXaxis", "rotFree"}) {
    SCOPED_TRACE(name);
    form.item(name).Click();
    EXPECT_EQ(model::Store().UndoCount, 0);
  }
  EXPECT_EQ(form.PanOffsetX, 0);
  EXPECT_EQ(form.mainView.state.ViewOffsetX, form.viewGroup.Picture1->Width() / 2);
  EXPECT_TRUE(form.item("rotFree").Checked());
  EXPECT_FALSE(form.item("rotXaxis").Checked());
  // The Center item and the store's centring are one setting.
  form.item("Center").Click();
  EXPECT_FALSE(form.item("Center").Checked());
  EXPECT_FALSE(model::Store().CentreAtOrigin);
}

TEST_F(OrientationMenuTest, ThreePointsNeedThreeDifferentAtoms) {
  TFormMain& form = start();
  dialogs.answerMessage(ui::mrOk);
  pick(form, 2);
  pick(form, 3);
  pick(form, 2);  // no_z2 = 2 = no
  form.item("reset3points").Click();
  EXPECT_EQ(dialogs.messages().back(), "3points Error");
  EXPECT_EQ(model::Store().UndoCount, 0);
  pick(form, 5);                // 3, 2, 5
  form.item("Center").Click();  // keep atom 3 at the origin
  form.item("reset3points").Click();
  EXPECT_EQ(model::Store().UndoCount, 1);
  // The picks define the frame: atom 3 is the origin, atom 2 lies on the x axis and atom 5 in the
  // xy plane. One zero coordinate is checked for each.
  EXPECT_NEAR(model::Store().AtomX[3], 0, 1e-9);
  EXPECT_NEAR(model::Store().AtomY[2], 0, 1e-9);
  EXPECT_NEAR(model::Store().AtomZ[5], 0, 1e-9);
}

TEST_F(OrientationMenuTest, SetOriginAsksBeforeItLeavesTheCentreOfMass) {
  TFormMain& form = start();
  pick(form, 4);
  ASSERT_TRUE(form.item("Center").Checked());
  dialogs.answerMessage(ui::mrNo);
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  form.item("SetOrigin").Click();
  EXPECT_EQ(dialogs.messages().back(), "Uncheck Center of Mass?");
  EXPECT_TRUE(model::TakeStoreSnapshot() == before);
  dialogs.answerMessage(ui::mrYes);
  form.item("SetOrigin").Click();
  EXPECT_FALSE(form.item("Center").Checked());
  // Only the accepted move counts: the answer No before it pushed no undo step.
  EXPECT_EQ(model::Store().UndoCount, 1);
  EXPECT_NEAR(model::Store().AtomX[4], 0, 1e-12);
  EXPECT_NEAR(model::Store().AtomZ[4], 0, 1e-12);
}

TEST_F(OrientationMenuTest, EnantiomerSelectsTheCopyOfThePreviousAtom) {
  TFormMain& form = start();
  pick(form, 3);
  pick(form, 5);
  form.item("Move1").Click();
  ASSERT_TRUE(form.item("Move1").Checked());
  form.item("enantiomer").Click();
  EXPECT_EQ(model::Store().AtomCount, 20);
  EXPECT_EQ(model::Store().BondCount, 18);
  EXPECT_EQ(form.editGroup.List1->Items().Count(), 20);
  // The copies follow the ten originals, so the copy of the previous atom 3 is 3 + 10 = 13, while
  // atom 3 itself becomes the previous selection.
  EXPECT_EQ(form.editGroup.no->Text(), "13");
  EXPECT_EQ(form.editGroup.no_z->Text(), "3");
  EXPECT_FALSE(form.item("Move1").Checked());
  EXPECT_EQ(model::Store().UndoCount, 1);
}

TEST_F(OrientationMenuTest, ModesRefuseMoveAllAndTheMirrorCommands) {
  TFormMain& form = start();
  form.item("movGroup").SetChecked(true);
  // Taken after the mode is switched on, so only changes made by the refused commands would show.
  const model::StoreSnapshot before = model::TakeStoreSnapshot();
  for (const char* name : {"Move1", "invCoord", "enantiomer"}) {
    SCOPED_TRACE(name);
    form.item(name).Click();
    EXPECT_FALSE(form.item("Move1").Checked());
    EXPECT_TRUE(model::TakeStoreSnapshot() == before);
  }
}

}  // namespace
