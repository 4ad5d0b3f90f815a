/*
 * Drives the dialog that creates a cell around the molecule or enlarges the existing one, and
 * checks its edit fields against the model's cell. Showing the form loads the fields from the
 * global cell, Create and Expand change only the fields, and Apply checks them and writes the
 * cell. A cell must therefore be set before Show() or FormShow(). SetUp and TearDown both clear
 * the cell flag and reset the store, as these are shared by the whole process.
 */
#include "mdtools/forms/form_create_expand_box.h"

#include <gtest/gtest.h>

#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/view_frame.h"
#include "ui/dialogs.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace mdtools {
namespace {

class CreateExpandBoxTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    model::MDCellSet = false;
    // The two atoms span 0 to 1.2 in x, 0 to 0.5 in y and -0.4 to 0 in z; the box expected from
    // Create follows from these ranges.
    model::addAtom("C", 6, 0, 0, 0);
    model::addAtom("O", 8, 1.2, 0.5, -0.4);
    // The core's messages reach the user as the program shows them.
    m_messages = model::messageHandlers().add([](const std::string& t) { ui::ShowMessage(t); });
    app->CreateForm<ui::Form>("FormMain", "Quorvalen");
    form = &app->CreateForm<TFormCreateExpandBox>();
    form->RedrawMainView = [this] { ++redraws; };
  }
  void TearDown() override {
    // The handler list is global, so this test's entry is taken out or later tests would show each
    // message through it as well.
    model::messageHandlers().remove(m_messages);
    model::MDCellSet = false;
    model::ResetStore();
  }
  // Writes the model's cell directly, with its origin at zero and one cell vector per row. An open
  // form does not show it until FormShow() runs.
  void setCell(const std::array<model::TVector3, 3>& vectors) {
    model::MDCellSet = true;
    model::MDCellOrigin = {0, 0, 0};
    model::MDCellVectors = vectors;
  }
  // Joins the nine fields as three low ends, three high ends and the XY, XZ and YZ tilts, with a
  // blank after each, the last included.
  std::string texts() const {
    std::string all;
    for (ui::Edit* e : {form->EditXlo, form->EditYlo, form->EditZlo, form->EditXhi, form->EditYhi,
                        form->EditZhi, form->EditXY, form->EditXZ, form->EditYZ})
      all += e->Text() + " ";
    return all;
  }
  TFormCreateExpandBox* form = nullptr;
  int redraws = 0;
  int m_messages = 0;
};

TEST_F(CreateExpandBoxTest, CreateBoxesTheMoleculeAndApplyMakesAPeriodicCell) {
  ui::testing::ExpectWellFormed(*form);
  form->Show();
  EXPECT_EQ(texts(), "N/A N/A N/A N/A N/A N/A N/A N/A N/A ");
  EXPECT_TRUE(form->ButtonCreate->Enabled());
  EXPECT_FALSE(form->ButtonExpand->Enabled());
  EXPECT_FALSE(form->ButtonApply->Enabled());
  ASSERT_TRUE(form->ButtonCreate->userClick());
  // Create leaves a margin of 5 on each side: x runs from 0 - 5 to 1.2 + 5 = 6.2, and z from -0.4
  // - 5 = -5.4 to 5. The tilts are zero.
  EXPECT_EQ(texts(), "-5.0000 -5.0000 -5.4000 6.2000 5.5000 5.0000 0.0000 0.0000 0.0000 ");
  EXPECT_FALSE(model::MDCellSet);  // not before Apply
  ASSERT_TRUE(form->ButtonApply->userClick());
  EXPECT_TRUE(model::MDCellSet);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(model::Store().MoleculeChanged, 1);
  EXPECT_EQ(model::MDCellPeriodic, (std::array<std::string, 3>{"p", "p", "p"}));
  // The edge is high end minus low end: 6.2 + 5 = 11.2 in x and 5 + 5.4 = 10.4 in z.
  EXPECT_NEAR(model::MDCellVectors[0][0], 11.2, 1e-9);
  EXPECT_NEAR(model::MDCellVectors[2][2], 10.4, 1e-9);
}

TEST_F(CreateExpandBoxTest, InsertGrowsTheOnlyAxisWithoutTilt) {
  // The second vector leans 2 along x, which shows as XY = 2 and rules out X and Y as directions
  // to expand; only Z is left.
  setCell({{{10, 0, 0}, {2, 12, 0}, {0, 0, 14}}});
  form->Show();
  EXPECT_FALSE(form->ButtonCreate->Enabled());
  EXPECT_FALSE(form->RadioButtonExpandX->Enabled());
  EXPECT_FALSE(form->RadioButtonExpandY->Enabled());
  EXPECT_TRUE(form->RadioButtonExpandZ->Checked());
  EXPECT_EQ(texts(), "0.0000 0.0000 0.0000 10.0000 12.0000 14.0000 2.0000 0.0000 0.0000 ");
  ASSERT_TRUE(form->ButtonExpand->userClick());
  // The insertion of 10 is split between both ends when it is centered: 0 - 5 = -5 and 14 + 5 =
  // 19.
  EXPECT_EQ(form->EditZlo->Text(), "-5.0000");
  EXPECT_EQ(form->EditZhi->Text(), "19.0000");
  EXPECT_TRUE(form->EditZhi->Enabled());
  EXPECT_FALSE(form->EditXhi->Enabled());
  // Without "Shift to center" only the high end moves; Apply keeps the tilt.
  form->ButtonResetClick();
  form->CheckBoxShift->SetChecked(false);
  ASSERT_TRUE(form->ButtonExpand->userClick());
  EXPECT_EQ(form->EditZlo->Text(), "0.0000");
  EXPECT_EQ(form->EditZhi->Text(), "24.0000");
  ASSERT_TRUE(form->ButtonApply->userClick());
  EXPECT_EQ(model::MDCellVectors[1], (model::TVector3{2, 12, 0}));
  EXPECT_EQ(model::MDCellVectors[2], (model::TVector3{0, 0, 24}));
}

TEST_F(CreateExpandBoxTest, BadNumbersAndBoxesAreRefusedAndChangeNothing) {
  form->Show();
  dialogs.answerMessage(ui::mrOk);
  form->EditCreate->SetText("five");
  ASSERT_TRUE(form->ButtonCreate->userClick());
  // A trailing point still counts as a number; this click fills the fields that the cases below
  // spoil one at a time.
  form->EditCreate->SetText("5.");
  ASSERT_TRUE(form->ButtonCreate->userClick());
  const struct {
    ui::Edit* edit;
    const char* text;
    const char* message;
  } cases[] = {{form->EditYlo, "y", "Invalid Ylo"},
               {form->EditZhi, "", "Invalid Zhi"},
               {form->EditXhi, "-5.0000", "Invalid Xhi"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string kept = c.edit->Text();
    c.edit->SetText(c.text);
    dialogs.answerMessage(ui::mrOk);
    ASSERT_TRUE(form->ButtonApply->userClick());
    EXPECT_EQ(dialogs.asked().back().message.text, c.message);
    EXPECT_FALSE(model::MDCellSet);
    // The good value goes back so that the next case is refused for its own field alone.
    c.edit->SetText(kept);
  }
  EXPECT_EQ(dialogs.asked().front().message.text, "ERROR: invalid value for Distance.");
  // A cell that is no axis-aligned box with tilts shows N/A; Manual Entry cannot apply it.
  setCell({{{10, 1, 0}, {0, 12, 0}, {0, 0, 14}}});
  const auto vectors = model::MDCellVectors;
  // Called directly so that the form, shown before this cell was set, reads it now.
  form->FormShow();
  EXPECT_EQ(texts(), "N/A N/A N/A N/A N/A N/A N/A N/A N/A ");
  EXPECT_FALSE(form->ButtonCreate->Enabled());
  ASSERT_TRUE(form->CheckBoxManual->userClick());
  EXPECT_TRUE(form->ButtonApply->Enabled());
  for (ui::Edit* e : {form->EditXlo, form->EditYlo, form->EditZlo}) e->SetText("0");
  for (ui::Edit* e : {form->EditXhi, form->EditYhi, form->EditZhi}) e->SetText("10");
  // The six ends are numbers now, but the three tilt fields still hold N/A, and that is enough for
  // Apply to refuse and leave the vectors as they were.
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(form->ButtonApply->userClick());
  EXPECT_NE(dialogs.asked().back().message.text.find("N/A"), std::string::npos);
  EXPECT_EQ(model::MDCellVectors, vectors);
}

}  // namespace
}  // namespace mdtools
