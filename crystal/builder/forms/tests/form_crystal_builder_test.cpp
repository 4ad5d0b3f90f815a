/*
 * Drives the builder window through its menus, dropped files and close button, and checks the
 * mode, crystal, captions and memo that result. Dialog answers are queued before the action that
 * asks for them and are used up in order, so a test that ends with none pending has seen all its
 * questions asked. Each test calls open() itself, because some must first set the language or
 * write an element table that is read while the builder opens.
 */
#include "crystal/builder/forms/form_crystal_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "crystal/builder/forms/tests/builder_fixture.h"
#include "crystal/views/forms/frame_three_view.h"
#include "crystal/views/forms/frame_view.h"

namespace crystal::builder::testing {
namespace {

using ui::mrNo;
using ui::mrOk;
using ui::mrYes;

class FormCrystalBuilderTest : public BuilderFixture {
 protected:
  // Top-level captions in menu order, without the hidden items, so one comparison checks both the
  // order and what the current mode hides.
  std::vector<std::string> visibleMenus() {
    std::vector<std::string> captions;
    const ui::MenuItem& menuRoot = builder->MainMenu1->Items();
    for (int i = 0; i < menuRoot.Count(); ++i)
      if (menuRoot.Items(i).Visible()) captions.push_back(menuRoot.Items(i).Caption());
    return captions;
  }
  // Copies the memo into a vector so that a test can compare the whole text at once or pick a line
  // by index.
  std::vector<std::string> memo() {
    std::vector<std::string> lines;
    const ui::Strings& l = wizard().Memo->Lines();
    for (int i = 0; i < l.Count(); ++i) lines.push_back(l[i]);
    return lines;
  }
};

TEST_F(FormCrystalBuilderTest, OpensOnTheDefaultCrystal) {
  open();
  ui::testing::ExpectWellFormed(*builder);
  EXPECT_FALSE(main->Visible());
  EXPECT_TRUE(builder->Visible());
  EXPECT_EQ(builder->Caption(), "Crystal Builder");
  EXPECT_EQ(visibleMenus(),
            (std::vector<std::string>{"&File", "&Edit", "&View", "&Tool", "Return To Quorvalen"}));
  // The default cell is a cube of edge 5 with right angles, so its translation vectors lie along
  // the axes. The atom count is taken from the model: this checks that the memo agrees with it,
  // not the number itself.
  const std::vector<std::string> expected = {
      "Lattice Constants",
      "5.000 5.000 5.000 90.000 90.000 90.000",
      "",
      "Translation Vector",
      "5.000 0.000 0.000",
      "0.000 5.000 0.000",
      "0.000 0.000 5.000",
      "",
      "Number of Atoms (displayed)",
      std::to_string(builder->m_Model.GetVisibleAtomCount()),
  };
  EXPECT_EQ(memo(), expected);
  EXPECT_EQ(wizard().LabelStep->Caption(), "Step 1/4 : Lattice");
  // Building the default crystal while opening must not count as a change, or closing an untouched
  // builder would ask about discarding it.
  EXPECT_FALSE(builder->m_Model.m_bModified);
  EXPECT_EQ(builder->m_AtomParam.m_count, 113);
}

TEST_F(FormCrystalBuilderTest, ShowsTheDebugMenuWhenAsked) {
  open();
  EXPECT_FALSE(item("MenuDebug").Visible());
  builder->DebugMode(true);
  // The flag was set on a window already open, so the window is shown afresh before the menu is
  // checked.
  builder->Hide();
  builder->Show();
  EXPECT_TRUE(item("MenuDebug").Visible());
}

TEST_F(FormCrystalBuilderTest, SpeaksJapaneseWhenAsked) {
  // Set before open(), because the captions are chosen while the builder is being opened. The
  // fixture clears it afterwards.
  model::Language = "JP";
  open();
  EXPECT_EQ(item("MenuFile").Caption(), "ファイル");
  EXPECT_EQ(item("MenuTool").Caption(), "ツール");
  // Every new crystal puts the English return caption back.
  EXPECT_EQ(item("MenuClose").Caption(), "Return To Quorvalen");
}

TEST_F(FormCrystalBuilderTest, StepsStayWithinTheMode) {
  open();
  struct Case {
    const char* label;
    TSolidMode mode;
    int max;
    const char* last;
  };
  // Each mode has its own number of steps and its own caption for the last one; vacuum has one
  // step and no step count in its caption.
  const Case cases[] = {
      {"crystal", SOLID_MODE_CRYSTAL, 4, "Step 4/4 : Save"},
      {"cleave", SOLID_MODE_CLEAVE, 2, "Step 2/2 : Transform Unit Cell"},
      {"vacuum", SOLID_MODE_VACUUM, 1, "Insert vacuum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The previous case ended on its last step, so this also shows that changing the mode goes
    // back to step 1.
    builder->ChangeModeOnly(c.mode);
    TFrameCrystalWizard& w = wizard();
    EXPECT_EQ(w.m_iStep, 1);
    EXPECT_FALSE(w.Back->Enabled());
    EXPECT_EQ(w.Next->Enabled(), c.max > 1);
    // Calls the handler directly, past the disabled button: the handler itself must hold the lower
    // bound.
    w.BackClick();
    EXPECT_EQ(w.m_iStep, 1);
    // Three clicks reach the end of the longest mode, so five overrun every case and the step must
    // stop at max.
    for (int i = 0; i < 5; ++i) w.NextClick();
    EXPECT_EQ(w.m_iStep, c.max);
    EXPECT_EQ(w.LabelStep->Caption(), c.last);
    EXPECT_FALSE(w.Next->Enabled());
    // With a single step both buttons stay disabled; otherwise the last step still allows going
    // back.
    EXPECT_EQ(w.Back->Enabled(), c.max > 1);
  }
}

TEST_F(FormCrystalBuilderTest, CleaveModeAndBack) {
  open();
  item("MenuItemCleavePlane").Click();
  EXPECT_EQ(builder->m_Model.GetMode(), SOLID_MODE_CLEAVE);
  // Cleaving works on a cut, repeated crystal: seven cells along a here, and one again after the
  // return.
  EXPECT_EQ(crystal().m_nA, 7);
  EXPECT_TRUE(crystal().m_bCut);
  EXPECT_EQ(builder->Caption(), "Cleave Crystal");
  EXPECT_EQ(visibleMenus(), (std::vector<std::string>{"&View", "Return To Crystal Builder"}));
  EXPECT_FALSE(setting->DisplayBoundary->Enabled());
  EXPECT_FALSE(setting->Translucent->Enabled());
  // The same menu item has two meanings. In cleave mode it leads back to crystal mode and the
  // builder stays open; in crystal mode it leads to the main window.
  item("MenuClose").Click();
  EXPECT_EQ(builder->m_Model.GetMode(), SOLID_MODE_CRYSTAL);
  EXPECT_EQ(crystal().m_nA, 1);
  EXPECT_EQ(crystal().m_nC, 1);
  EXPECT_FALSE(crystal().m_bCut);
  EXPECT_TRUE(builder->Visible());
  EXPECT_EQ(visibleMenus(),
            (std::vector<std::string>{"&File", "&Edit", "&View", "&Tool", "Return To Quorvalen"}));
  EXPECT_TRUE(setting->DisplayBoundary->Enabled());
}

TEST_F(FormCrystalBuilderTest, VacuumModeAsksToDiscardSymmetry) {
  open();
  // No keeps the crystal mode, so the same item can be clicked again below and answered with Yes.
  dialogs.answerMessage(mrNo);
  item("MenuItemInsertVacuum").Click();
  EXPECT_EQ(builder->m_Model.GetMode(), SOLID_MODE_CRYSTAL);
  dialogs.answerMessage(mrYes);
  item("MenuItemInsertVacuum").Click();
  EXPECT_EQ(builder->m_Model.GetMode(), SOLID_MODE_VACUUM);
  EXPECT_EQ(dialogs.messages().back(),
            "Symmetry must be discarded before inserting vacuum. Do you really want to discard "
            "symmetry?");
  EXPECT_EQ(item("MenuClose").Caption(), "Return To Crystal Builder");
  // Translucent is available here, although cleave mode disables it.
  EXPECT_TRUE(setting->Translucent->Enabled());
}

TEST_F(FormCrystalBuilderTest, OpensACifAndRefusesABadOne) {
  open();
  dialogs.answerFile(data("rutile.cif"));
  item("MenuItemOpen").Click();
  EXPECT_EQ(dialogs.asked().back().file.filter, "CIF(*.cif)|*.cif|");
  EXPECT_EQ(dialogs.asked().back().file.fileName, "temp");
  // 136 is the number of rutile's space group, P42/mnm, in the International Tables; the default
  // crystal has group 1.
  EXPECT_EQ(crystal().m_iSG, 136);
  EXPECT_EQ(builder->m_Model.m_strFilePath, data("rutile.cif"));
  EXPECT_EQ(memo()[1], "4.594 4.594 2.959 90.000 90.000 90.000");
  const int atoms = builder->m_Model.m_Atoms.GetCount();

  // A cell no crystal has: the message names the file and line; the rutile stays.
  const std::string bad = work.write("bad.cif",
                                     "data_bad\n_cell_length_a -4\n_cell_length_b 4\n"
                                     "_cell_length_c 4\n_cell_angle_alpha 90\n"
                                     "_cell_angle_beta 90\n_cell_angle_gamma 90\n");
  // The failed read reports through a message box, which needs an answer before ReadFile can
  // return.
  dialogs.answerMessage(mrOk);
  EXPECT_FALSE(builder->ReadFile(bad));
  EXPECT_NE(dialogs.messages().back().find("bad.cif:"), std::string::npos)
      << dialogs.messages().back();
  EXPECT_EQ(crystal().m_iSG, 136);
  EXPECT_EQ(builder->m_Model.m_Atoms.GetCount(), atoms);

  // A cancelled dialog changes nothing.
  dialogs.answerFile(std::nullopt);
  item("MenuItemOpen").Click();
  EXPECT_EQ(crystal().m_iSG, 136);
}

TEST_F(FormCrystalBuilderTest, AsksBeforeDiscardingAModifiedCrystal) {
  open();
  // Set by hand, so the questions can be tested without editing the crystal.
  builder->m_Model.m_bModified = true;
  // No file answer is queued after this one: a No must end the command before the file dialog
  // opens.
  dialogs.answerMessage(mrNo);
  item("MenuItemOpen").Click();
  EXPECT_EQ(dialogs.messages().back(),
            "Present structure will be discarded.\nAre you sure to continue?");
  dialogs.answerMessage(mrNo);
  builder->userDropFiles({data("nacl.cif")});
  // Reading the dropped sodium chloride would have made this 225.
  EXPECT_EQ(crystal().m_iSG, 1);
  dialogs.answerMessage(mrNo);
  item("MenuItemNew").Click();
  EXPECT_EQ(dialogs.messages().back(), "Reset?");
  EXPECT_TRUE(builder->m_Model.m_bModified);
  dialogs.answerMessage(mrNo);
  builder->userClose();
  EXPECT_EQ(dialogs.messages().back(),
            "Present structure will be discarded.\nAre you sure you want to close?");
  EXPECT_TRUE(builder->Visible());
  // Yes lets the reset go through, and the new crystal starts out unmodified.
  dialogs.answerMessage(mrYes);
  item("MenuItemNew").Click();
  EXPECT_FALSE(builder->m_Model.m_bModified);
  // Five answers were queued, four No and one Yes; none left over means that each of the five
  // actions asked once.
  EXPECT_EQ(dialogs.pending(), 0U);
}

TEST_F(FormCrystalBuilderTest, DropsOneFileAtATime) {
  open();
  // Dropping in cleave mode lets the last check show that reading a file keeps the mode.
  item("MenuItemCleavePlane").Click();
  dialogs.answerMessage(mrOk);
  // Two files are refused with a message before any question about the present crystal, so one OK
  // is enough and the group stays 1.
  builder->userDropFiles({data("nacl.cif"), data("rutile.cif")});
  EXPECT_EQ(dialogs.messages().back(), "Unable to read files at once.");
  EXPECT_EQ(crystal().m_iSG, 1);
  // Every rebuild counts as a change, so the drop asks first.
  dialogs.answerMessage(mrYes);
  builder->userDropFiles({data("nacl.cif")});
  EXPECT_EQ(crystal().m_iSG, 225);
  EXPECT_EQ(builder->m_Model.GetMode(), SOLID_MODE_CLEAVE);
}

TEST_F(FormCrystalBuilderTest, ClosesBackToTheMainWindow) {
  open();
  // The crystal is unmodified, so the builder closes without asking and no answer is queued.
  item("MenuClose").Click();
  EXPECT_FALSE(builder->Visible());
  EXPECT_TRUE(main->Visible());
  // A second opening starts again from the default crystal, view settings kept.
  builder->m_ViewParam.m_bCentering = false;
  builder->ChangeMode(SOLID_MODE_CRYSTAL);
  builder->Show();
  EXPECT_FALSE(builder->m_ViewParam.m_bCentering);
  EXPECT_EQ(crystal().m_iSG, 1);
  // The window's own close button leads back to the main window just as the menu item does.
  EXPECT_TRUE(builder->userClose());
  EXPECT_TRUE(main->Visible());
}

TEST_F(FormCrystalBuilderTest, FinishWithoutASaveKeepsTheBuilder) {
  open();
  // Nothing has been saved at this point, so there is no crystal to return with and both windows
  // stay as they are.
  builder->Finish();
  EXPECT_TRUE(builder->Visible());
  EXPECT_FALSE(main->Visible());
}

TEST_F(FormCrystalBuilderTest, AssignAtomsAsksMoreOnASingleCell) {
  open();
  // A crystal that is not repeated gets two questions: Yes passes the first and No stops at the
  // second, the advice to repeat it.
  dialogs.answerMessage(mrYes);
  dialogs.answerMessage(mrNo);
  item("MenuItemRandom").Click();
  EXPECT_EQ(dialogs.messages().size(), 2U);
  EXPECT_EQ(dialogs.messages()[1],
            "This system is recommended to be sufficiently repeated. Do you really want to "
            "continue?");
  // Two cells along a are enough to drop the second question, so the message count goes from 2 to
  // 3 and not to 4.
  crystal().m_nA = 2;
  dialogs.answerMessage(mrYes);
  item("MenuItemRandom").Click();
  EXPECT_EQ(dialogs.messages().size(), 3U);
  EXPECT_EQ(dialogs.pending(), 0U);
}

TEST_F(FormCrystalBuilderTest, DiscardsSymmetryOnYes) {
  open();
  ASSERT_TRUE(builder->ReadFile(data("nacl.cif")));
  dialogs.answerMessage(mrYes);
  item("EditDiscardSymmetry").Click();
  EXPECT_EQ(crystal().m_iSG, 1);
  // Without symmetry each atom of the cell has to be listed: the rock salt cell holds 4 Na and 4
  // Cl, hence 8.
  EXPECT_EQ(crystal().m_FracAsym.GetCount(), 8);
}

TEST_F(FormCrystalBuilderTest, ViewItemsSetTheViews) {
  open();
  item("rotAxisY").Click();
  EXPECT_TRUE(item("rotAxisY").Checked());
  EXPECT_FALSE(item("rotFree").Checked());
  // The rotation mode goes to view 0 alone: it changes to 2 for the y axis while view 1 keeps 0.
  EXPECT_EQ(builder->m_FrameThreeView->GetFrameView(0)->m_View->m_iRotateMode, 2);
  EXPECT_EQ(builder->m_FrameThreeView->GetFrameView(1)->m_View->m_iRotateMode, 0);
  item("MenuItemCentering").Click();
  EXPECT_FALSE(builder->m_ViewParam.m_bCentering);
  item("MenuItemThreeView").Click();
  EXPECT_TRUE(builder->m_ViewParam.m_bThreeView);
  EXPECT_TRUE(builder->m_FrameThreeView->GetFrameView(3)->Visible());
  // Unchecking the boundary images rebuilds without them.
  const int atoms = builder->m_Model.m_Atoms.GetCount();
  setting->DisplayBoundary->userClick();
  // The model's flag is the reverse of the check box: unchecking the display sets the deletion of
  // boundary atoms.
  EXPECT_TRUE(crystal().m_bDeleteBoundary);
  EXPECT_LT(builder->m_Model.m_Atoms.GetCount(), atoms);
}

TEST_F(FormCrystalBuilderTest, ReadsTheLocalElementTableWhenComplete) {
  // A local table that lacks an element is passed over for the shipped one; a complete one
  // with two spellings of one symbol is read and the later one reported.
  std::ifstream in(QV_ELEMENT_FILE);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string shortTable = text;
  // Both strings are five characters long. The first match is replaced, and the row of element 112
  // is cut out below, which leaves a table that is readable but one element short.
  shortTable.replace(shortTable.find(" 113 "), 5, " 112 ");
  const std::size_t last = shortTable.find("\n112 ");
  // Erases from the newline before the row up to the newline after it, which stays, so the
  // neighbouring rows are still separate lines.
  shortTable.erase(last, shortTable.find('\n', last + 1) - last);
  program.write("atoms1.xjx", shortTable);
  open();
  // The count is the shipped table's, and the short local table is passed over without a message.
  EXPECT_EQ(builder->m_AtomParam.m_count, 113);
  EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FormCrystalBuilderTest, ReportsASymbolDefinedTwice) {
  std::ifstream in(QV_ELEMENT_FILE);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Helium's row gets the symbol h. Symbols are compared without regard to case, so it collides
  // with hydrogen's H, while the number of rows stays complete.
  text.replace(text.find("\n2 He "), 6, "\n2 h ");
  program.write("atoms1.xjx", text);
  // Queued before open(), because the table is read and the duplicate reported while the builder
  // opens.
  dialogs.answerMessage(mrOk);
  open();
  EXPECT_EQ(dialogs.messages(), (std::vector<std::string>{"H\nalready defined"}));
}

}  // namespace
}  // namespace crystal::builder::testing
