#include "engines/md/ferrunel/forms/form_nano_anime.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fileio/animation_source.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "registry/registry.h"
#include "ui/tests/form_fixture.h"
#include "ui/ui.h"

namespace ferrunel {
namespace {

class NanoAnimeFormTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    registry::installRegistry();
    model::ResetStore();
    m_savedApp = model::AppPath;
    model::AppPath = program.path().string() + "/";
    app->CreateForm<ui::Form>(std::string("FormMain"));
    window = &app->CreateForm<TFormNanoAnime>();
    imported = fileio::animationImportHandlers().add([this] { ++imports; });
    for (int i = 0; i < 12; ++i) model::addAtom("C", 6, i, 0, 0);
  }
  void TearDown() override {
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
  ASSERT_EQ(source.List1.size(), 4u);
  EXPECT_EQ(source.List1[0], "*FRAME00001*       3      12");
  EXPECT_EQ(source.List1[3], "*FRAME00004*       9      12");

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
  model::setUserDecimalSeparator(',');
  std::string shown;
  window->openDocument = [&shown](const std::string& file) { shown = file; };
  EXPECT_TRUE(window->find<ui::Button>("Excel").userClick());
  EXPECT_EQ(work.read("seen.nano"), "2 1 4 1\nrun.out\n");
  EXPECT_EQ(work.read("ferrunel_tmp.csv"), "time;energy;\r\n0,5;-1,25;\r\n");
  EXPECT_TRUE(work.exists("md_property.tmp"));
  EXPECT_EQ(shown, work.file("ferrunel_tmp.csv"));
  EXPECT_TRUE(window->find<ui::Button>("cancel").userClick());
  EXPECT_FALSE(window->Visible());
  EXPECT_FALSE(work.exists("quorva_tmp.nano"));
  EXPECT_FALSE(work.exists("md_property.tmp"));
}

}  // namespace
}  // namespace ferrunel
