// Every menu command that needs an outside program, clicked as the user clicks it with that
// program missing: the message names the program and nothing else happens (no window, no
// question, no file); with the program there, the command gets past the check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/menu_prerequisites.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/tests/shell_fixture.h"
#include "ui/application.h"
#include "ui/menu.h"

namespace fs = std::filesystem;

namespace mainwindow {
namespace {

using MenuPrerequisiteTest = testing::ShellFixture;

// The program paths a row's need reads, pointed at nothing.
void pointAtNothing(const fs::path& nowhere) {
  model::CygwinPath = (nowhere / "cygwin").string();
  model::LammpsPath = (nowhere / "lmp").string();
  model::QEPath = (nowhere / "pw.x").string();
  model::FDMNESPath = (nowhere / "fdmnes").string();
  model::AmberPath = (nowhere / "amber").string();
}

// The search path for programs, for the life of the object.
class ScopedSearchPath {
 public:
  explicit ScopedSearchPath(const std::string& path) {
    if (const char* old = std::getenv("PATH")) m_saved = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~ScopedSearchPath() { ::setenv("PATH", m_saved.c_str(), 1); }
  ScopedSearchPath(const ScopedSearchPath&) = delete;
  ScopedSearchPath& operator=(const ScopedSearchPath&) = delete;

 private:
  std::string m_saved;
};

std::set<std::string> visibleForms(ui::Application& app) {
  std::set<std::string> shown;
  for (const auto& form : app.forms())
    if (form->Visible()) shown.insert(form->Name());
  return shown;
}

std::set<fs::path> filesBelow(const fs::path& folder) {
  std::set<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files.insert(entry.path());
  return files;
}

TEST_F(MenuPrerequisiteTest, EveryRowNamesItsItemOfTheMenu) {
  std::set<std::string> items;
  for (const MenuRow& row : MainMenuRows()) items.insert(row.name);
  for (const MenuPrerequisite& row : MenuPrerequisites())
    EXPECT_TRUE(items.count(row.item)) << row.item << " is no item of the main menu";
}

TEST_F(MenuPrerequisiteTest, AMissingProgramIsNamedAndNothingElseHappens) {
  CreateForms(*app, StartOptions{{}, program.path().string(), 1033});
  TFormMain& main = *app->form<TFormMain>();
  main.Show();
  model::CurrentFile = work.file("cu.xyz");
  model::SplitCurrentFile();
  const model::ProgramPaths saved = model::ProgramPathsInUse;
  pointAtNothing(root / "nowhere");
  // Debian's lmp on the search path would stand in for the LAMMPS program.
  const ScopedSearchPath noPrograms((root / "nowhere").string());
  const char* const kNames[] = {"Cygwin", "LAMMPS", "Quantum Espresso", "FDMNES", "Amber"};
  const std::set<std::string> shownBefore = visibleForms(*app);
  const std::set<fs::path> filesBefore = filesBelow(root);
  for (const MenuPrerequisite& row : MenuPrerequisites()) {
    SCOPED_TRACE(row.item);
    const std::string shown = kNames[static_cast<int>(row.need)];
    ASSERT_EQ(MissingProgram(row.need), shown);
    const std::size_t asked = dialogs.asked().size();
    const std::size_t said = dialogs.messages().size();
    dialogs.answerMessage(ui::mrOk);
    EXPECT_TRUE(main.item(row.item).userClick());
    ASSERT_EQ(dialogs.messages().size(), said + 1);
    EXPECT_EQ(dialogs.messages().back(),
              shown + " not found\ninstall the program, and set the path by [Others]-[Path] menu");
    // The message box is the one thing asked.
    EXPECT_EQ(dialogs.asked().size(), asked + 1) << "a question came after the refusal";
    EXPECT_EQ(visibleForms(*app), shownBefore);
    EXPECT_EQ(filesBelow(root), filesBefore);
  }
  model::ProgramPathsInUse = saved;
}

TEST_F(MenuPrerequisiteTest, EachNeedIsMetByWhatItNames) {
  const model::ProgramPaths saved = model::ProgramPathsInUse;
  pointAtNothing(root / "nowhere");
  const fs::path bin = root / "programs";
  fs::create_directories(bin / "cygwin" / "bin");
  fs::create_directories(bin / "amber");
  for (const char* name : {"cygwin/bin/bash", "lmp", "pw.x", "fdmnes"}) {
    std::ofstream(bin / name) << "#!/bin/sh\n";
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  // A folder where a program is asked for, and a file where a folder is, meet nothing.
  model::QEPath = (bin / "amber").string();
  EXPECT_TRUE(MissingProgram(MenuNeed::QEProgram));
  model::AmberPath = (bin / "lmp").string();
  EXPECT_TRUE(MissingProgram(MenuNeed::AmberFolder));
  model::CygwinPath = (bin / "cygwin").string();
  model::LammpsPath = (bin / "lmp").string();
  model::QEPath = (bin / "pw.x").string();
  model::FDMNESPath = (bin / "fdmnes").string();
  model::AmberPath = (bin / "amber").string();
  for (const MenuNeed need : {MenuNeed::Bash, MenuNeed::LammpsProgram, MenuNeed::QEProgram,
                              MenuNeed::FDMNESProgram, MenuNeed::AmberFolder})
    EXPECT_FALSE(MissingProgram(need)) << static_cast<int>(need);
  model::ProgramPathsInUse = saved;
}

}  // namespace
}  // namespace mainwindow
