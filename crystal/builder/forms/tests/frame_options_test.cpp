/*
 * Covers the later wizard steps: repeats and origin shift in the options frame, then format choice
 * and writing in the save frame. The option tests work the controls and read the crystal to see
 * that it follows. The save tests queue a file name and message answers before SaveClick, since
 * the dialogs are answered while it runs, and then check the disk, the last message and whether
 * the builder is still open.
 */
#include "crystal/builder/forms/frame_options.h"
#include "crystal/builder/forms/frame_save.h"

#include <gtest/gtest.h>

#include <string>

#include "crystal/builder/forms/tests/builder_fixture.h"
#include "ui/range_controls.h"

namespace crystal::builder::testing {
namespace {

class FrameOptionsTest : public BuilderFixture {
 protected:
  FrameOptionsTest() { open(); }
  TFrameOptions& options() { return *wizard().FrameOptions; }
  TFrameSave& save() { return *wizard().FrameSave; }
  // Counts from step 1 and goes forward, so it must be called on a freshly opened wizard: step 3
  // takes two clicks on Next.
  void goToStep(int step) {
    for (int i = 1; i < step; ++i) wizard().Next->userClick();
  }
};

TEST_F(FrameOptionsTest, StepsShowTheirFrames) {
  goToStep(3);
  EXPECT_TRUE(options().Visible());
  EXPECT_FALSE(lattice().Visible());
  wizard().Next->userClick();
  EXPECT_TRUE(save().Visible());
  EXPECT_FALSE(options().Visible());
}

TEST_F(FrameOptionsTest, RepeatsStayWithinOneToTwenty) {
  struct Case {
    const char* button;
    int start;
    int end;
  };
  const Case cases[] = {
      {"RepeatPA", 20, 20}, {"RepeatPA", 3, 4}, {"RepeatMB", 1, 1}, {"RepeatMC", 5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.start));
    // In "RepeatPA" the character at index 7 names the axis, and the one before it tells plus (P)
    // from minus (M). The axis letter also gives the name of the edit, "RepeatA".
    const char axis = c.button[7];
    ui::Edit& edit = options().find<ui::Edit>(std::string("Repeat") + axis);
    // The start goes in through the edit and the click has to step from it: 3 becomes 4, while 20
    // and 1 stay at the limits.
    edit.SetText(std::to_string(c.start));
    options().find<ui::Button>(c.button).userClick();
    EXPECT_EQ(edit.Text(), std::to_string(c.end));
    const int stored = axis == 'A' ? crystal().m_nA : axis == 'B' ? crystal().m_nB : crystal().m_nC;
    EXPECT_EQ(stored, c.end);
  }
}

TEST_F(FrameOptionsTest, SlidersArrowsAndTypedShiftsAgree) {
  // Slider positions are hundredths of the cell, so 37 is a shift of 0.37 and one arrow click
  // moves it by 0.01.
  options().SliderB->userSetPosition(37);
  EXPECT_EQ(options().EditShiftB->Text(), "0.370");
  EXPECT_DOUBLE_EQ(crystal().m_vShift.y, 0.37);
  options().UpDownB->userClickButton(ui::TUDBtnType::Prev);
  EXPECT_EQ(options().EditShiftB->Text(), "0.360");
  EXPECT_DOUBLE_EQ(crystal().m_vShift.y, 0.36);

  // 12.5 goes to the even neighbour, and the slider's change rounds the text.
  options().EditShiftC->userSetText("0.125");
  EXPECT_EQ(options().SliderC->Position(), 12);
  EXPECT_EQ(options().EditShiftC->Text(), "0.120");
  EXPECT_DOUBLE_EQ(crystal().m_vShift.z, 0.12);
  // With the slider already there the typed shift stays.
  options().EditShiftC->userSetText("0.125");
  EXPECT_DOUBLE_EQ(crystal().m_vShift.z, 0.125);
  // No number keeps the shift and leaves the text as typed.
  options().EditShiftC->userSetText("x");
  EXPECT_DOUBLE_EQ(crystal().m_vShift.z, 0.125);
  EXPECT_EQ(options().EditShiftC->Text(), "x");
}

TEST_F(FrameOptionsTest, FormatChoosesTheOptions) {
  EXPECT_EQ(save().SaveOption->Items()[0], "Save as P1 CIF");
  EXPECT_EQ(save().SaveOption->Items()[1], "Save with the space group (asymmetric unit)");
  EXPECT_TRUE(save().SaveOption->Enabled());
  save().Format->userSelect(1);
  EXPECT_TRUE(save().SaveOption->Enabled());
  EXPECT_EQ(save().SaveOption->Items().Count(), 2);
  // Changing the format puts the choice back on the first option.
  EXPECT_EQ(save().SaveOption->ItemIndex(), 0);
}

TEST_F(FrameOptionsTest, SavesByTheExtensionAndHandsTheFileOver) {
  ASSERT_TRUE(builder->ReadFile(data("nacl.cif")));
  // The name carries no extension; the file on disk must still end in .cif.
  const std::string base = work.file("nacl");
  dialogs.answerFile(base);
  // Answers the success message that follows the write.
  dialogs.answerMessage(ui::mrOk);
  save().SaveClick();
  EXPECT_TRUE(work.exists("nacl.cif"));
  EXPECT_EQ(dialogs.messages().back(), "The file was saved successfully.");
  EXPECT_NE(work.read("nacl.cif").find("P 1"), std::string::npos);
  // The builder handed the file to the main window and closed.
  EXPECT_FALSE(builder->Visible());
  EXPECT_TRUE(main->Visible());
  EXPECT_TRUE(builder->m_Model.m_strSavedPath.empty());
}

TEST_F(FrameOptionsTest, RefusesWhatItCannotWrite) {
  // An unknown extension: the writer's message, no success and no hand-over.
  dialogs.answerFile(work.file("si.txt"));
  dialogs.answerMessage(ui::mrOk);
  save().SaveClick();
  EXPECT_FALSE(work.exists("si.txt"));
  // Exactly one message means the writer's complaint was not followed by a report of success.
  EXPECT_EQ(dialogs.messages().size(), 1U);
  EXPECT_EQ(dialogs.messages().back().find("The file was saved"), std::string::npos);
  EXPECT_TRUE(builder->Visible());

  // An existing file and No: nothing written, no message.
  work.write("old.cif", "keep");
  dialogs.answerFile(work.file("old.cif"));
  dialogs.answerMessage(ui::mrNo);
  save().SaveClick();
  // The question is still the last message, so nothing was reported after the No.
  EXPECT_EQ(dialogs.messages().back(), "old.cif already exists. Overwrite?");
  EXPECT_EQ(work.read("old.cif"), "keep");
  EXPECT_TRUE(builder->Visible());

  // A folder that cannot take the file.
  dialogs.answerFile(work.file("missing/dir/x.cif"));
  dialogs.answerMessage(ui::mrOk);
  save().SaveClick();
  EXPECT_EQ(dialogs.messages().back(), "Failed to save cif file.");
  EXPECT_TRUE(builder->Visible());
  // A leftover answer would mean that one of the expected dialogs did not appear.
  EXPECT_EQ(dialogs.pending(), 0U);
}

TEST_F(FrameOptionsTest, AsksInJapaneseWhenAsked) {
  // The builder is already open here, so the language has to be looked up when the question is
  // asked.
  model::Language = "JP";
  work.write("old.cif", "keep");
  dialogs.answerFile(work.file("old.cif"));
  dialogs.answerMessage(ui::mrNo);
  save().SaveClick();
  EXPECT_EQ(dialogs.messages().back(), "old.cifは既に存在します。上書きしますか？");
}

}  // namespace
}  // namespace crystal::builder::testing
