// The BAR windows shown through the Qt binding on the display-free platform: the set-up with
// the default path and its graph, and the result with the graph of the accumulated energy,
// both drawn by gracebat.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fileio/forms/program_paths_in_use.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_free_energy_bar.h"
#include "model/process_globals.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Runs the set-up window from files on disk to a drawn graph: two small run folders are written,
// Setup reads them and fills both lists, and gracebat draws the picture that is measured at the
// end. Without gracebat there would be no picture to measure, so the test is skipped.
TEST(BarSetupGui, DefaultPathAndItsGraph) {
  if (!fs::exists("/usr/bin/gracebat")) GTEST_SKIP() << "gracebat is not installed";
  ui::qt::offscreenApplication();
  // mkdtemp overwrites the six X in place, so the name needs a writable string, and dir is taken
  // from it after the call.
  std::string pattern = (fs::temp_directory_path() / "qv_bar_gui_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "prog");
  model::AppPath = (dir / "prog").string() + "/";
  model::CygwinPath.clear();
  // Two runs of the GROMACS front end beside the current file.
  for (const char* run : {"x_gmx_tmp1", "x_gmx_tmp"}) {
    // Both folders stand next to x.mol2, the path given to the form below, and their names begin
    // with its stem x.
    fs::create_directories(dir / run);
    std::ofstream(dir / run / "gmx_tmp.top")
        << "#include \"oplsaa.ff/forcefield.itp\"\n#include \"gmx_tmp.itp\"\n[ system ]\nx\n"
           "[ molecules ]\ngmx_tmp 1\nSOL 216\n";
    std::ofstream(dir / run / "gmx_tmp.itp") << "[ moleculetype ]\ngmx_tmp 3\n";
    // These settings come back in the run list: 50000 steps of 0.002 ps make the "100 ps", ref-t
    // the "298 K" and ref-p the "1.0 bar".
    std::ofstream(dir / run / "mdout.mdp")
        << "integrator = md\nnsteps = 50000\ndt = 0.002\ntcoupl = V-rescale\nref-t = 298\n"
           "pcoupl = C-rescale\nref-p = 1.0\nnstxout-compressed = 500\n";
  }
  {
    // The inner block ends the forms, the binding and the application before the folder they work
    // in is removed.
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormGroBARSetup>();
    // Set before Setup, which looks for the runs from this path.
    form.windowFile.path = (dir / "x.mol2").string();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    form.Setup();
    // On failure the last message is printed. The streamed part is evaluated on failure alone, so
    // back() is not called on an empty list.
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().back();
    ASSERT_TRUE(form.Visible());
    EXPECT_EQ(form.ListViewPath->ItemCount(), 17);
    // ASSERT and not EXPECT, because the next check reads row 1 and needs both rows to be there.
    ASSERT_EQ(form.ListViewRuns->ItemCount(), 2);
    EXPECT_EQ(form.ListViewRuns->Item(1).SubItems,
              (std::vector<std::string>{"[Product run]", "298 K", "1.0 bar", "100 ps", "2"}));
    QApplication::processEvents();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The picture must have the exact size of the image box in both directions, so an unscaled or
    // absent one fails here.
    EXPECT_EQ(form.ImagePath->Picture().Width(), form.ImagePath->Width());
    EXPECT_EQ(form.ImagePath->Picture().Height(), form.ImagePath->Height());
    if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
    form.PageControl1->SetActivePageIndex(1);
    QApplication::processEvents();
    if (const char* shot = std::getenv("QV_SCREENSHOT2")) window->grab().save(shot);
  }
  fs::remove_all(dir);
}

// The BAR result of five states (the end of a gmx bar 2022.5 report on methane in water).
TEST(BarResultGui, TotalAndAccumulatedGraph) {
  if (!fs::exists("/usr/bin/gracebat")) GTEST_SKIP() << "gracebat is not installed";
  ui::qt::offscreenApplication();
  std::string pattern = (fs::temp_directory_path() / "qv_bar_result_gui_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  model::CygwinPath.clear();
  std::ofstream(dir / "barinfo.txt") << "number of calculations: 5\r\nIdx, LJ, Coulomb\r\n";
  // A comment line is enough in these five files, as the figures checked below come from
  // gmxbar.out. Their number agrees with the count in barinfo.txt.
  for (int k = 0; k < 5; ++k) std::ofstream(dir / ("dhdl_" + std::to_string(k) + ".xvg")) << "#\n";
  // The four steps add up to the total: -6.43 + 2.62 + 0.21 + 0.24 = -3.36.
  std::ofstream(dir / "gmxbar.out")
      << "Final results in kJ/mol:\n\npoint      0 -      1,   DG -6.43 +/-  0.28\n"
         "point      1 -      2,   DG  2.62 +/-  3.93\npoint      2 -      3,   DG  0.21 +/-  "
         "0.21\n"
         "point      3 -      4,   DG  0.24 +/-  0.22\n\n"
         "total      0 -      4,   DG -3.36 +/-  3.93\n";
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormGroFreeEnergyBAR>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    // Both answers are queued before Setup, which asks for the folder and shows the warning before
    // it returns.
    dialogs.answerFolder(dir.string());
    dialogs.answerMessage(ui::mrOk);  // the earlier report is read again
    form.Setup();
    ASSERT_TRUE(form.Visible());
    EXPECT_EQ(dialogs.messages(),
              std::vector<std::string>{"WARNING: Load from existing BAR file."});
    // The report is in kJ/mol, so with this unit chosen the total appears unconverted as -3.36.
    ASSERT_TRUE(form.RadioButtonKj->userClick());
    EXPECT_EQ(form.EditValue->Text(), "-3.36");
    EXPECT_EQ(form.EditError->Text(), "3.93");
    QApplication::processEvents();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(form.ImageGraph->Picture().Width(), 404);
    if (const char* shot = std::getenv("QV_SCREENSHOT3")) window->grab().save(shot);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mdtools
