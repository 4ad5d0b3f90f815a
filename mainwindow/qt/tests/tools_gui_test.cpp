// The main window's tool bar, the program-path dialog and the tool windows through the Qt
// binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <QWidget>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_program_path.h"
#include "mainwindow/startup.h"
#include "mainwindow/tools/forms/form_dipole_moment.h"
#include "mainwindow/tools/forms/form_direct_editor.h"
#include "mainwindow/tools/forms/form_grep.h"
#include "mainwindow/tools/forms/form_molecular_library.h"
#include "mainwindow/tools/forms/form_pdb_editor.h"
#include "mainwindow/tools/forms/form_povray.h"
#include "mainwindow/tools/forms/form_sequential_job.h"
#include "mainwindow/tools/molecular_library.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "platform/instance_lock.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// QV_SHOT_DIR keeps the pictures for a look; otherwise they go with the scratch folder.
class ToolsGui : public ::testing::Test {
 protected:
  // Builds the scratch tree that both tests read from. The process id in the folder name keeps
  // test processes running side by side apart.
  void SetUp() override {
    ui::qt::offscreenApplication();
    root = fs::temp_directory_path() / ("qv_tools_gui_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left. copy_file does not
    // overwrite by default, so a stale atoms.xjx would make it throw.
    fs::remove_all(root);
    fs::create_directories(root / "prog");
    // Four steps up from the data folder must reach the source root, as a/b/c/d/e gives a. Moving
    // the data folder to another depth breaks this path.
    fs::copy_file(
        fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path() /
            "fileio" / "data" / "atoms.xjx",
        root / "prog" / "atoms.xjx");
    platform::InstanceLock::setFolder(root / "locks");
    // The store and the window state belong to the process and outlive a test, so both are set
    // again here, before a test creates its forms.
    model::ResetStore();
    mainwindow::windowState().langNo = 2;
    const char* kept = std::getenv("QV_SHOT_DIR");
    // A folder named by the variable lies apart from the scratch tree, so TearDown leaves its
    // pictures in place.
    shots = kept ? fs::path(kept) : root / "shots";
    fs::create_directories(shots);
  }
  void TearDown() override { fs::remove_all(root); }
  // The ASSERT returns from this helper only, and the calling test goes on after a null window.
  // QImage::save picks the picture format from the suffix of the name.
  void shoot(QWidget* window, const char* name) {
    ASSERT_NE(window, nullptr);
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((shots / name).string())));
  }
  fs::path root, shots;
};

TEST_F(ToolsGui, MainWindowShowsItsToolBarAndThePathDialog) {
  // Declared first so that it is destroyed last: the binding and the forms' references below
  // depend on it.
  ui::Application app;
  auto& form = app.CreateForm<mainwindow::TFormMain>(
      mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
  auto& path = app.CreateForm<mainwindow::TFormProgramPath>();
  ui::qt::QtBinding binding(app);
  ui::ScriptedDialogs dialogs;
  app.setDialogs(&dialogs);
  form.Show();
  QWidget* window = binding.windowOf(form);
  ASSERT_NE(window, nullptr);
  QStringList buttons;
  // isVisibleTo leaves out buttons that are hidden themselves or sit in a hidden parent, so a
  // button that merely exists does not pass the checks.
  for (QToolButton* button : window->findChildren<QToolButton*>())
    if (button->isVisibleTo(window)) buttons << button->text();
  EXPECT_TRUE(buttons.contains("Open")) << buttons.join(",").toStdString();
  EXPECT_TRUE(buttons.contains("Save"));
  EXPECT_TRUE(buttons.contains("+Bond"));
  shoot(window, "main_window_tool_bar.png");

  // The caption is set on the form and read back from the Qt window, which shows that the binding
  // carries it across.
  path.SetCaption("Jmol Program Path");
  path.Edit1->SetText("/usr/bin/jmol");
  path.Show();
  EXPECT_EQ(binding.windowOf(path)->windowTitle().toStdString(), "Jmol Program Path");
  shoot(binding.windowOf(path), "program_path.png");
  path.Close();
  // The scripted dialogs are a local destroyed before the application, so the pointer to them is
  // taken back first.
  app.setDialogs(nullptr);
  app.Terminate();
}

TEST_F(ToolsGui, ToolWindowsShowTheirControls) {
  ui::Application app;
  auto& grep = app.CreateForm<mainwindow::tools::TFormGrep>();
  auto& dipole = app.CreateForm<mainwindow::tools::TFormDipoleMoment>();
  auto& povray = app.CreateForm<mainwindow::tools::TFormPOVRay>();
  auto& pdb = app.CreateForm<mainwindow::tools::TFormPDBEditor>();
  auto& direct = app.CreateForm<mainwindow::tools::TFormDirectEditor>();
  auto& queue = app.CreateForm<mainwindow::tools::TFormSequentialJob>();
  auto& library = app.CreateForm<mainwindow::tools::TFormMolecularLibrary>();
  model::CurrentFile = (root / "prog" / "atoms.xjx").string();
  model::AppPath = (root / "prog").string() + "/";
  for (const char* name : {"water.gjf.bat", "benzene.gjf.bat"})
    std::ofstream(root / "prog" / name) << "rem\r\n";
  fs::copy_file(fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path() /
                    "mainwindow" / "tools" / "data" / "quorva1.BMP",
                root / "prog" / "quorva1.BMP");
  const fs::path libraryFolder = root / "prog" / "MolecularLibraries" / "default";
  fs::create_directories(libraryFolder);
  // Two records, each with an index, name, formula and atom count: C1H4 gives 1 + 4 = 5 and H2O1
  // gives 2 + 1 = 3. The library list is later expected to hold two items, so the counts must
  // change together.
  std::ofstream(libraryFolder / "quorva_mollib.txt")
      << "0%%%%%%%%%%methane%%%%%%%%%%C1H4%%%%%%%%%%5\r\n"
         "1%%%%%%%%%%water%%%%%%%%%%H2O1%%%%%%%%%%3\r\n";
  ui::qt::QtBinding binding(app);
  // The test itself opens no molecule, so it allocates the arrays before any tool window is shown.
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // The total agrees with a vector along X alone: the root of 1² + 0² + 0² is 1.
  model::Store().DipoleX = 1.0;
  model::Store().DipoleTotal = 1.0;
  model::Store().TransDipoleCount = 2;
  // Titles are compared exactly, so the leading space in the ray tracing title counts.
  const struct {
    ui::Form* form;
    const char* title;
    const char* shot;
  } windows[] = {
      {&grep, "Search(Grep)", "grep.png"},
      {&dipole, "Dipole moments", "dipole_moments.png"},
      {&povray, " Ray Tracing", "povray.png"},
      {&pdb, "PDB Editor", "pdb_editor.png"},
      {&direct, "Direct Editor", "direct_editor.png"},
      {&queue, "Sequential Job", "sequential_job.png"},
      {&library, "Molecular Library", "molecular_library.png"},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.title);
    // These two forms are opened by their own Setup. The window checks below apply to them as
    // well, with no Show called here.
    if (w.form == &povray)
      povray.Setup();
    else if (w.form == &library)
      library.Setup();
    else
      w.form->Show();
    if (w.form == &queue) {
      // Selection comes before Add, which works on what is selected. After both clicks the memo
      // must hold exactly two lines.
      queue.ListBox1->SetSelected(1, true);
      queue.find<ui::Button>("Add").Click();
      queue.find<ui::Button>("autoShut").Click();
      EXPECT_EQ(queue.Memo1->Lines().Count(), 2);
    }
    if (w.form == &library) {
      EXPECT_EQ(library.ListBoxMol->Items().Count(), 2);
    }
    QWidget* window = binding.windowOf(*w.form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), w.title);
    shoot(window, w.shot);
    // Closed before the next turn, so that one tool window is open at a time.
    w.form->Close();
  }
  app.Terminate();
}

}  // namespace
