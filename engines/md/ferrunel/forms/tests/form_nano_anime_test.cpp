/*
 * Drives the Ferrunel window as a user would, typing into its fields and clicking its buttons, and
 * checks what reaches the animation source and the trajectory's folder. Shell scripts written into
 * a temporary program folder act as converter and viewer. The converter script copies the control
 * file to seen.nano, because closing the window deletes the original. A counting import handler
 * tells whether the player was called.
 */
#include "engines/md/ferrunel/forms/form_nano_anime.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fileio/animation_source.h"
#include "fileio/forms/process_tables.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace ferrunel {
namespace {

class NanoAnimeFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    registry::installOutputCommits();
    model::ResetStore();
    m_savedApp = model::AppPath;
    // The slash is needed because the window joins AppPath and the program names by plain
    // concatenation.
    model::AppPath = program.path().string() + "/";
    app->CreateForm<ui::Form>(std::string("FormMain"));
    window = &app->CreateForm<TFormNanoAnime>();
    imported = fileio::animationImportHandlers().add([this] { ++imports; });
    // These twelve atoms are the 12 that ends each binary frame line below.
    for (int i = 0; i < 12; ++i) model::addAtom("C", 6, i, 0, 0);
  }
  void TearDown() override {
    // The handler holds this fixture's pointer and the handler list outlives it, so a later import
    // would otherwise count into a destroyed object.
    fileio::animationImportHandlers().remove(imported);
    model::AppPath = m_savedApp;
    model::setUserDecimalSeparator('.');
    fileio::animationSource().List1.clear();
  }
  TFormNanoAnime* window = nullptr;
  int imports = 0, imported = 0;
  std::string m_savedApp;
};

TEST_F(NanoAnimeFormTest, ViewListsTheFrameRangeForThePlayer) {
  ui::testing::ExpectWellFormed(*window);
  const std::string trajectory = work.write("run.out", "");
  window->Open(trajectory, 10);
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(window->StayOnTop());
  EXPECT_EQ(window->Caption(), "Ferrunel");
  EXPECT_EQ(window->ied->Text(), "10");
  EXPECT_FALSE(window->textCheck->Visible());
  EXPECT_TRUE(window->ist->userSetText("3"));
  EXPECT_TRUE(window->step->userSetText("2"));
  EXPECT_TRUE(window->find<ui::Button>("ok").userClick());
  const fileio::AnimationSource& source = fileio::animationSource();
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(source.LabelProg, "Ferrunel_bin");
  EXPECT_EQ(source.LabelFile, trajectory);
  // From 3 to 10 in steps of 2 gives frames 3, 5, 7 and 9. The first token numbers the entries
  // from 1, the second is the frame.
  ASSERT_EQ(source.List1.size(), 4u);
  EXPECT_EQ(source.List1[0], "*FRAME00001*       3      12");
  EXPECT_EQ(source.List1[3], "*FRAME00004*       9      12");

  // A step of 0 must end in a message and no import. The answer is set before the click because
  // the message comes up during it.
  EXPECT_TRUE(window->step->userSetText("0"));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(window->find<ui::Button>("ok").userClick());
  EXPECT_EQ(imports, 1);
}

TEST_F(NanoAnimeFormTest, ExcelWritesTheControlFileAndClosingRemovesIt) {
  program.write("ferrunel/md_property", "energy\n");
  const std::string an2txt =
      program.write("ferrunel/an2txt",
                    "#!/bin/sh\ncp quorva_tmp.nano seen.nano\n"
                    "printf 'time, energy\\n0.5, -1.25\\n' > ferrunel_tmp.csv\n");
  ::chmod(an2txt.c_str(), 0755);
  const std::string trajectory = work.write("run.out", "");
  window->Open(trajectory, 4);
  // With a decimal comma the fields must be split by semicolons: "0.5, -1.25" becomes
  // "0,5;-1,25;".
  model::setUserDecimalSeparator(',');
  std::string shown;
  // Replaces the desktop opener set by the constructor, so no real program starts.
  window->openDocument = [&shown](const std::string& file) { shown = file; };
  EXPECT_TRUE(window->find<ui::Button>("Excel").userClick());
  // Mode 2 asks for the table; start and step keep their initial 1, and the end 4 comes from Open.
  EXPECT_EQ(work.read("seen.nano"), "2 1 4 1\nrun.out\n");
  EXPECT_EQ(work.read("ferrunel_tmp.csv"), "time;energy;\r\n0,5;-1,25;\r\n");
  EXPECT_TRUE(work.exists("md_property.tmp"));
  EXPECT_EQ(shown, work.file("ferrunel_tmp.csv"));
  EXPECT_TRUE(window->find<ui::Button>("cancel").userClick());
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(work.exists("quorva_tmp.nano"));
  EXPECT_FALSE(work.exists("md_property.tmp"));
}

// With "Text" (shown by the debug switch) the converter's frames go to the player as
// "Ferrunel" frames, or into a scene file for the viewer.
TEST_F(NanoAnimeFormTest, TextRouteThroughTheConverter) {
  // The single quotes keep the shell from expanding $ATOM and the like, while printf still turns
  // \n into line ends.
  const std::string an2txt = program.write(
      "ferrunel/an2txt",
      "#!/bin/sh\ncp quorva_tmp.nano seen.nano\n"
      "printf '$ATOM-SYMBOLS 1\\nC\\n$ATOM-TYPES 2\\n1 1\\n$CONNECTIVITY 2\\n1 2\\n"
      "*FRAME* 1\\n$COORDINATES 6\\n0 0 0 1.5 0 0\\n*END-FRAME*\\n"
      "*FRAME* 2\\n$COORDINATES 6\\n0 0 0 1.4 0 0\\n*END-FRAME*\\n' > quorva_tmp.cfg_an\n");
  ::chmod(an2txt.c_str(), 0755);
  const std::string sentrel = program.write("sentrel", "#!/bin/sh\nexit 0\n");
  ::chmod(sentrel.c_str(), 0755);
  const std::string trajectory = work.write("run.out", "");
  window->Open(trajectory, 2);
  // The box is built hidden and has to be on show before a user can click it.
  window->textCheck->SetVisible(true);
  EXPECT_TRUE(window->textCheck->userClick());
  EXPECT_TRUE(window->ied->userSetText("2"));
  EXPECT_TRUE(window->find<ui::Button>("ok").userClick());
  EXPECT_EQ(work.read("seen.nano"), "1 1 2 1\nrun.out\n");
  const fileio::AnimationSource& source = fileio::animationSource();
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(source.LabelProg, "Ferrunel");
  EXPECT_EQ(source.List1, (std::vector<std::string>{"*FRAME* 1", "*FRAME* 2"}));
  // The text route closes the window before the import, yet the frames file must survive that for
  // the player.
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(work.exists("quorva_tmp.cfg_an"));

  // The box is still checked after reopening, so 3DView takes the text route too.
  window->Open(trajectory, 2);
  bool debug = false;
  // Captured by reference, so setting debug later changes the answer: the first run deletes the
  // text frames after writing the scene, the second keeps them.
  window->debugShown = [&debug] { return debug; };
  EXPECT_TRUE(window->find<ui::Button>("View3D").userClick());
  const std::string gld = work.read("quorva_temp.gld");
  EXPECT_NE(gld.find("@frame *FRAME* 2\n"), std::string::npos);
  EXPECT_FALSE(work.exists("quorva_tmp.cfg_an"));
  EXPECT_GE(window->Memo1->Lines().IndexOf("run.out converting"), 0);
  EXPECT_GE(window->Memo1->Lines().IndexOf("*FRAME* 2"), 0);
  debug = true;
  EXPECT_TRUE(window->find<ui::Button>("View3D").userClick());
  EXPECT_TRUE(work.exists("quorva_tmp.cfg_an"));
  // TearDown clears only the frame list, so the reader opened on this test's file is dropped here.
  fileio::animationSource().fr_read.reset();
}

}  // namespace
}  // namespace ferrunel
