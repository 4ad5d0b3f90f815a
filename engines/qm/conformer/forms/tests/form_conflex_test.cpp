/*
 * Drives the CONFLEX dialog through its controls and checks the keyword line, the keyword file and
 * the messages that follow. The line in iniCB and the lists mirror each other: a choice in a list
 * rewrites the line, and a typed line sets the lists. The form works on the fixture's current
 * file, ethanol.mol, so saving and showing go to ethanol.ini beside it. A chosen file or a
 * message's answer is set up before the click that uses it.
 */
#include "engines/qm/conformer/forms/form_conflex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/qm/conformer/forms/tests/form_fixture.h"
#include "fileio/forms/program_paths_in_use.h"
#include "ui/ui.h"

namespace qm::conformer {
namespace {

class ConflexFormTest : public testing::ConformerFormTest {
 protected:
  void SetUp() override {
    ConformerFormTest::SetUp();
    conflex = &app->CreateForm<TFormConflex>();
    // Copies AppPath into the form's host, so it must follow the base setup, which points AppPath
    // at the test's program folder.
    connectCurrentFile(conflex->files);
  }
  void TearDown() override {
    // The base teardown restores AppPath and the store but not this global.
    model::ConflexPath.clear();
    ConformerFormTest::TearDown();
  }
  // A failed assertion here leaves this helper and not the test, which then goes on to its next
  // check.
  static void choose(ui::ComboBox& box, const std::string& item) {
    ASSERT_TRUE(box.userSelect(box.Items().IndexOf(item))) << item;
  }
  TFormConflex* conflex = nullptr;
};

TEST_F(ConflexFormTest, ControlsEditTheKeywordLine) {
  ui::testing::ExpectWellFormed(*conflex);
  EXPECT_EQ(conflex->iniCB->Items().Count(), 6);
  EXPECT_EQ(conflex->iniCB->Items()[3], " CONFLEX TIME=4H MMFF94s");
  for (ui::ComboBox* list : {conflex->calctype, conflex->forcefield, conflex->timeConmo,
                             conflex->unitCombo, conflex->elstat})
    EXPECT_GE(list->ItemIndex(), 0) << list->Name();
  EXPECT_EQ(conflex->timeConmo->ItemIndex(), 2);
  conflex->Show();
  EXPECT_EQ(conflex->iniCB->Text(), "MMFF94S");  // ethanol.ini does not exist
  choose(*conflex->forcefield, "EMM2");
  // Choosing EMM2 also brings in its electrostatic term, and the elstat list follows the line.
  EXPECT_EQ(conflex->iniCB->Text(), "EMM2 ELECSTAT=BOND_DIPOLE");
  EXPECT_EQ(conflex->elstat->Text(), "BOND_DIPOLE");
  choose(*conflex->unitCombo, "Hours");
  choose(*conflex->timeConmo, "10");
  // The time term joins the number and the unit's first letter, 10 and Hours giving TIME=10H; the
  // typed TIME=2D below is split back into 2 and Days.
  EXPECT_EQ(conflex->iniCB->Text(), "EMM2 ELECSTAT=BOND_DIPOLE TIME=10H");
  choose(*conflex->calctype, "Conformation Search");
  // A search puts CONFLEX in front and drops the ELECSTAT term, while the time stays.
  EXPECT_EQ(conflex->iniCB->Text(), "CONFLEX EMM2 TIME=10H");
  // The other direction, with the terms in another order; a line without CONFLEX is read as an
  // optimization.
  ASSERT_TRUE(conflex->iniCB->userSetText("MMFF94 TIME=2D ELECSTAT=NQEQ"));
  EXPECT_EQ(conflex->calctype->Text(), "Geometry Optimization");
  EXPECT_EQ(conflex->forcefield->Text(), "MMFF94");
  EXPECT_EQ(conflex->timeConmo->Text(), "2");
  EXPECT_EQ(conflex->unitCombo->Text(), "Days");
  EXPECT_EQ(conflex->elstat->Text(), "NQEQ");
}

TEST_F(ConflexFormTest, KeywordFileIsSavedReadAndLoadedOnShow) {
  ASSERT_TRUE(conflex->iniCB->userSetText("CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H"));
  ASSERT_TRUE(control(*conflex, "iniSave").userClick());
  EXPECT_EQ(work.read("ethanol.ini"), "CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H\r\n\r\n");
  // Read loads a chosen file, never a server profile.
  program.write("quorva_server.ini", "SECRET\r\n");
  // The "./" spells the path differently, so the profile must be recognised however its path is
  // written.
  chooseFile(program.file("./quorva_server.ini"));
  ASSERT_TRUE(control(*conflex, "import").userClick());
  EXPECT_EQ(conflex->iniCB->Text(), "CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H");
  chooseFile(work.write("other.ini", "MMFF94S UVCD\r\n"));
  ASSERT_TRUE(control(*conflex, "import").userClick());
  EXPECT_EQ(conflex->iniCB->Text(), "MMFF94S UVCD");
  EXPECT_EQ(conflex->calctype->Text(), "Geometry Optimization");
  // Showing the dialog on a .mol file takes its .ini.
  conflex->Show();
  // Show reads ethanol.ini as saved at the start again, replacing the line taken from other.ini.
  EXPECT_EQ(conflex->iniCB->Text(), "CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H");
  EXPECT_EQ(conflex->calctype->Text(), "Conformation Search");
  // A binary file is no keyword file: named, and the line stays.
  chooseFile(work.write("binary.ini", std::string("\x01\x02", 2)));
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(control(*conflex, "import").userClick());
  EXPECT_EQ(dialogs.messages().back().rfind(work.file("binary.ini") + ":1:", 0), 0u);
  EXPECT_EQ(conflex->iniCB->Text(), "CONFLEX EMM2 ELECSTAT=BOND_DIPOLE TIME=4H");
}

TEST_F(ConflexFormTest, SubmitAndInterfaceSayWhatIsMissing) {
  // Names the engine inside "bin", while the interface is looked for as CONFLEX.exe one folder
  // higher; neither file exists.
  model::ConflexPath = program.file("CONFLEX/bin/flex7b3_win_x64.exe");
  // The run reports what is missing; the window shows it.
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(control(*conflex, "Submit").userClick());
  EXPECT_EQ(dialogs.messages().back(), model::ConflexPath + " not found");
  dialogs.answerMessage(ui::mrOk);
  ASSERT_TRUE(control(*conflex, "CONFLEX").userClick());
  EXPECT_EQ(dialogs.messages().back(),
            "CONFLEX is not installed: " + program.file("CONFLEX/CONFLEX.exe") + " not found");
  // A run that cannot start leaves the folder as it was: not even the keyword file is written.
  EXPECT_FALSE(std::filesystem::exists(work.file("ethanol.ini")));
}

}  // namespace
}  // namespace qm::conformer
