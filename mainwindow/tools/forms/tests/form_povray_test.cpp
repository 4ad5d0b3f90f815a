/*
 * Takes the ray tracing dialog through a full render with a shell script in place of POV-Ray, then
 * through a refused render and a missing program. The script records its folder and arguments,
 * which shows what the form really passed on.
 */
#include "mainwindow/tools/forms/form_povray.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "fileio/forms/program_paths_in_use.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "ui/list_controls.h"
#include "ui/std_controls.h"
#include "ui/tests/form_fixture.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::tools::PovViewInputs;
using mainwindow::tools::TFormPOVRay;

class FormPovRayTest : public ui::testing::FormFixture {
 protected:
  void SetUp() override {
    m_folder = fs::current_path();
    // The form writes its scene into the current folder, so that is moved to the work folder;
    // TearDown puts the old one back.
    fs::current_path(work.path());
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::addAtom("O", 8, 0, 0, 0);
  }
  void TearDown() override {
    fs::current_path(m_folder);
    model::PovRayPath.clear();
  }
  fs::path m_folder;
};

TEST_F(FormPovRayTest, RenderWritesTheSceneAndStartsPovRayOnIt) {
  const std::string record = work.file("povray.args");
  // The record is written under another name and then moved, so the wait below cannot find it half
  // written.
  model::PovRayPath =
      work.write("bin/povray",
                 "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; "
                 "done; } > '" +
                     record + ".part' && mv '" + record + ".part' '" + record + "'\n");
  fs::permissions(model::PovRayPath, fs::perms::owner_all);
  auto& form = app->CreateForm<TFormPOVRay>();
  PovViewInputs view;
  form.viewInputs = [&] { return view; };
  form.Setup();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(form.Button1->Enabled());
  EXPECT_EQ(form.EditWidth->Text(), "640");
  EXPECT_EQ(form.ComboBoxBg->Text(), "Same as main window");
  EXPECT_TRUE(form.CheckBoxAA->Checked());

  EXPECT_TRUE(form.EditWidth->userSetText(""));
  EXPECT_TRUE(form.CheckBoxAA->userClick());
  EXPECT_TRUE(form.Button1->userClick());
  EXPECT_TRUE(work.exists("raytracing.pov"));
  // The program is started detached, so its record is polled for, up to 2400 times 50 ms, or two
  // minutes.
  for (int i = 0; i < 2400 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The emptied width is read as 0, the height keeps its default, and the unticked anti-aliasing
  // adds no argument.
  EXPECT_EQ(work.read("povray.args"), work.path().string() + "\n+Iraytracing.pov\n+W0\n+H480\n");
  // Changes not rendered are dropped at the next showing; rendered ones are kept.
  form.Close();
  EXPECT_TRUE(form.CheckBoxGI->userClick());
  form.Setup();
  EXPECT_TRUE(form.CheckBoxGI->Checked());
  EXPECT_FALSE(form.CheckBoxAA->Checked());
  EXPECT_EQ(form.EditWidth->Text(), "0");

  // A floor needs Perspective: a warning on the click, a refusal on Render.
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.CheckBoxShowBasement->userClick());
  EXPECT_EQ(dialogs.messages().back(), "WARNING: Set \"Perspective\" in \"View\".");
  // Removed so that the last check proves the refused render wrote no scene: the refusal comes
  // before the file is written.
  fs::remove(work.file("raytracing.pov"));
  dialogs.answerMessage(ui::mrOk);
  EXPECT_TRUE(form.Button1->userClick());
  EXPECT_EQ(dialogs.messages().back(), "ERROR: Set \"Perspective\" in \"View\".");
  EXPECT_FALSE(work.exists("raytracing.pov"));
  form.Close();

  model::PovRayPath = work.file("none/povray");
  form.Setup();
  EXPECT_FALSE(form.Button1->Enabled());
}

}  // namespace
