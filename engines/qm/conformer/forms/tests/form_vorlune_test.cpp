/*
 * Tests the Vorlune dialog with a shell script in the generator's place: which controls its two
 * modes show, how a search holds off other commands while it waits, and what converting and help
 * leave behind. Both helper programs are put in the program folder before the form is created. A
 * test picks the mode, shows the form, clicks, and then reads the outcome from the current file,
 * the work folder and the collected messages.
 */
#include "engines/qm/conformer/forms/form_vorlune.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engines/qm/conformer/forms/tests/form_fixture.h"
#include "ui/ui.h"

namespace qm::conformer {
namespace {

namespace fs = std::filesystem;

class VorluneFormTest : public testing::ConformerFormTest {
 protected:
  void SetUp() override {
    ConformerFormTest::SetUp();
    // The batch line pipes the generator's output into lommerin, so a run needs both programs in
    // the program folder.
    fs::copy_file(std::string(QV_PROGRAM_DIR) + "/lommerin", program.file("lommerin"));
    fs::copy_file(std::string(QV_STAND_IN_DIR) + "/vorlune_stand_in.sh", program.file("vorlune"));
    fs::permissions(program.file("vorlune"), fs::perms::owner_all);
    vorlune = &app->CreateForm<TFormVorlune>();
    connectCurrentFile(vorlune->host);
  }
  bool visible(const char* name) { return control(*vorlune, name).Visible(); }
  TFormVorlune* vorlune = nullptr;
};

TEST_F(VorluneFormTest, ModesShowTheirControls) {
  ui::testing::ExpectWellFormed(*vorlune);
  EXPECT_EQ(vorlune->vorlune->Caption().rfind(
                "Vorlune version 1.5.0.1143 32-bit build Feb 22 2014 23:21:22\r\n", 0),
            0u);
  EXPECT_EQ(vorlune->smilesCombo->Text(), "CCO");
  EXPECT_EQ(vorlune->ParamCombo->Text(),
            "-v 1 -b -k -c 400 --full -R 0.25 --nGene 20 --random 51277");
  EXPECT_EQ(vorlune->ParamCombo->DropDownCount(), 10);
  EXPECT_EQ(vorlune->Iteration->Text(), "2");
  vorlune->showSmilesMode();
  vorlune->Show();
  for (const char* name : {"Label2", "smilesCombo", "convert"}) EXPECT_TRUE(visible(name)) << name;
  for (const char* name : {"Label3", "ParamCombo", "Label1", "Iteration", "Search", "open"})
    EXPECT_FALSE(visible(name)) << name;
  // Label3 is hidden in this mode, yet its position is still set.
  EXPECT_EQ(control(*vorlune, "Label3").Top(), 164);
  vorlune->Close();
  // One form serves both modes, so it is closed, switched and shown again, and must undo what the
  // SMILES mode showed.
  vorlune->showSearchMode();
  vorlune->Show();
  for (const char* name : {"Label2", "smilesCombo", "convert"}) EXPECT_FALSE(visible(name)) << name;
  EXPECT_TRUE(visible("Search"));
  EXPECT_EQ(control(*vorlune, "open").Top(), 190);
  EXPECT_EQ(control(*vorlune, "open").Left(), 24);
  // Outside debug mode a search always runs the first preset with two passes.
  EXPECT_FALSE(vorlune->ParamCombo->Enabled());
  EXPECT_FALSE(vorlune->Iteration->Enabled());
}

TEST_F(VorluneFormTest, SearchRefusesOtherCommandsWhileItWaits) {
  int checks = 0;
  // Used as a probe: it is called while the search is under way, when the application must report
  // itself busy and a second click on Search must be refused.
  vorlune->host.closeAnimation = [this, &checks] {
    ++checks;
    EXPECT_TRUE(ui::app().busy());
    EXPECT_FALSE(control(*vorlune, "Search").userClick());
  };
  vorlune->showSearchMode();
  vorlune->Show();
  ASSERT_TRUE(control(*vorlune, "Search").userClick());
  // Two calls in all also show that the clicks inside the hook began no search of their own, which
  // would have called it again.
  EXPECT_EQ(checks, 2);
  EXPECT_FALSE(ui::app().busy());
  EXPECT_EQ(current, work.file("ethanol_cs.sdf"));
  // With two passes, the conformers kept from the first remain in their own file beside the final
  // result.
  EXPECT_TRUE(work.exists("ethanol_cs1.sdf"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(VorluneFormTest, ConvertAndHelpRunTheGenerator) {
  // Editor calls go into the same list as the store's messages, so the exact comparison at the end
  // also shows that the conversion reported nothing.
  vorlune->host.openInEditor = [this](const std::string& path) {
    messages.push_back("edit " + path);
  };
  vorlune->showSmilesMode();
  vorlune->Show();
  ASSERT_TRUE(vorlune->smilesCombo->userSetText("C1CCCCC1"));
  ASSERT_TRUE(control(*vorlune, "convert").userClick());
  EXPECT_EQ(current, work.file("xjsmiles.mol")) << ::testing::PrintToString(messages);
  EXPECT_EQ(work.read("xjsmiles.smi"), "C1CCCCC1\n");
  ASSERT_TRUE(control(*vorlune, "BHelp").userClick());
  EXPECT_EQ(messages, std::vector<std::string>{"edit " + program.file("vorlune_help.txt")});
}

}  // namespace
}  // namespace qm::conformer
