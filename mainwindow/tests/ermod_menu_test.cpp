// The ERmod items in the program: enabled, refused without bash, LAMMPS or ERmod, and
// opening the set-up for the engine of their menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/tests/shell_fixture.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "mdtools/forms/form_gro_free_energy_er.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace mainwindow {
namespace {

namespace fs = std::filesystem;
using ErmodMenuTest = testing::ShellFixture;

// The requirements are met one at a time, so each click gets one step further than the last: no
// bash, bash without ERmod, then both present. The order of the blocks therefore matters.
TEST_F(ErmodMenuTest, ItemsOpenTheSetUpForTheirEngine) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain* main = app->form<TFormMain>();
  main->Show();
  for (const char* name : {"SetupER", "LammpsSetupER", "GroFreeEnergyER", "LammpsFreeEnergyER"})
    EXPECT_TRUE(main->item(name).Enabled()) << name;
  // The path is a global of the program, so it is kept here and put back at the end.
  const std::string saved = model::CygwinPath;
  auto* start = app->form<mdtools::TFormGroERmodStart>();

  model::CygwinPath = program.path().string() + "/nocygwin";
  dialogs.answerMessage(ui::mrOk);
  main->item("SetupER").Click();
  // rfind with position 0 tests whether the message starts with this text, so the rest of the
  // wording may vary.
  EXPECT_EQ(dialogs.messages().back().rfind("Cygwin not found", 0), 0u);

  // bash, but no ERmod below the Cygwin folder.
  const fs::path cyg = program.path() / "cyg";
  fs::create_directories(cyg / "bin");
  // A link to the system's bash is enough to pass the first check, which leaves ERmod as the
  // missing part.
  fs::create_symlink("/bin/bash", cyg / "bin/bash");
  model::CygwinPath = cyg.string();
  dialogs.answerMessage(ui::mrOk);
  main->item("SetupER").Click();
  EXPECT_EQ(dialogs.messages().back(),
            "ERROR: ermod and/or slvfe was not found. Please update cygwin_xj to the latest "
            "version.");
  EXPECT_FALSE(start->Visible());

  fs::create_directories(cyg / "usr/local/ermod/bin");
  // Empty files do, because the set-up checks that the two programs are there and does not run
  // them to open.
  std::ofstream(cyg / "usr/local/ermod/bin/ermod") << "";
  std::ofstream(cyg / "usr/local/ermod/bin/slvfe") << "";
  main->item("SetupER").Click();
  EXPECT_TRUE(start->Visible());
  // Both engines share one form, and the button's caption shows which of them it was opened for: a
  // folder here, an input file for LAMMPS.
  EXPECT_EQ(start->ButtonSelectSln->Caption(), "Select Folder");
  start->Close();

  // Whether LAMMPS is found depends on the machine, so the test accepts either outcome and checks
  // the one that applies.
  if (lammps::LammpsProgram(model::LammpsPath).empty()) {
    dialogs.answerMessage(ui::mrOk);
    main->item("LammpsSetupER").Click();
    EXPECT_EQ(dialogs.messages().back().rfind("LAMMPS not found", 0), 0u);
  } else {
    main->item("LammpsSetupER").Click();
    EXPECT_TRUE(start->Visible());
    EXPECT_EQ(start->ButtonSelectSln->Caption(), "Select File\r\n(in)");
  }

  for (const char* name : {"GroFreeEnergyER", "LammpsFreeEnergyER"}) {
    // No folder means the user cancels; the caption of the request alone shows that the item got
    // as far as asking.
    dialogs.answerFolder(std::nullopt);
    main->item(name).Click();
    EXPECT_EQ(dialogs.asked().back().input.caption, "Select working directory for ERmod");
  }
  model::CygwinPath = saved;
}

}  // namespace
}  // namespace mainwindow
