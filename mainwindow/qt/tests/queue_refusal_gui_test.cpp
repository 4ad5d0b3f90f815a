// A job the job manager's queue refuses, sent from the dialogs and starts that queue their
// runs (rDock, the ERmod and BAR starts, the GROMACS and LAMMPS starts) through the real window
// on a fresh HOME: the paths typed, "Run with JM" checked in its menu and the run clicked as
// the user does; the window says why the job was refused and nothing is queued or started in
// its place.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/current_file.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "mainwindow/user_folder.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "mdtools/forms/form_rdock.h"
#include "mdtools/forms/tests/ermod_standins.h"
#include "model/job_queue.h"
#include "model/paths.h"
#include "model/program_paths.h"
#include "platform/process.h"
#include "ui/bitmap.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::actionFor;

const std::string kFullQueue =
    "ERROR: Number of waiting jobs has reached maximum (99). Failed to submit job.";

class QueueRefusalGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    // The job manager is shipped, so "Run with JM" can be checked; this stand-in records
    // that it was started, which a refused job must not do.
    startIn("qv_queue_refusal_", [](const fs::path& prog) {
      std::ofstream(prog / "dowmark")
          << "#!/bin/sh\ntouch \"" << (prog.parent_path() / "jm_started").string() << "\"\n";
      fs::permissions(prog / "dowmark", fs::perms::owner_all);
      // ERmod's and BAR's scripts, and the LAMMPS start's converter of a MOL2.
      fs::copy(fs::path(QV_PROGRAM_DIR) / "FreeEnergy", prog / "FreeEnergy",
               fs::copy_options::recursive);
      fs::copy(fs::path(QV_PROGRAM_DIR) / "polymer", prog / "polymer", fs::copy_options::recursive);
    });
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
    m_savedCygwin = model::CygwinPath;
    // The LAMMPS start converts its MOL2 through the program's batch interpreter.
    platform::setBatchInterpreter(fs::path(QV_PROGRAM_DIR) / "qvbatch");
  }
  void TearDown() override {
    model::CygwinPath = m_savedCygwin;
    platform::setBatchInterpreter({});
    FreshHomeWindow::TearDown();
  }

  // Triggers the menu item as the user clicks it.
  void trigger(const std::string& menu, const std::string& name) {
    QAction* action = actionFor(window, main->item(menu).Caption(), main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  }
  void click(ui::Control& control) {
    QWidget* widget = binding->widgetOf(control);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
  }
  void type(ui::Control& edit, const std::string& text) {
    auto* line = qobject_cast<QLineEdit*>(binding->widgetOf(edit));
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, QString::fromStdString(text));
    QApplication::processEvents();
  }
  // The queue as another program's jobs left it: every place taken.
  void fillQueue() {
    for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
      std::ofstream(model::UserFolder() + "dowmark_" + std::to_string(n) + ".que")
          << "5 1 \"other\" \"elsewhere.bat\"\n";
  }
  int queueFiles() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(model::UserFolder()))
      if (entry.path().filename().string().rfind("dowmark_", 0) == 0) ++n;
    return n;
  }
  // "Run with JM" checked in its menu, as the user checks it.
  void runWithJM() {
    if (!main->item("RunWithJM").Checked()) trigger("Others2", "RunWithJM");
    ASSERT_TRUE(main->item("RunWithJM").Checked());
  }

  QWidget* window = nullptr;
  std::string m_savedCygwin;
};

// Each dialog that queues its run, filled and run as the user does with a full queue: the
// refusal is what the window shows, and the queue and the job manager stay as they were.
TEST_F(QueueRefusalGui, AFullQueueIsToldByEveryDialogThatQueuesItsRun) {
  const fs::path work = root / "work";
  const fs::path cyg = root / "cyg";
  const fs::path ermod = mdtools::testing::makeErmodStandIns(cyg, [] {
    std::ifstream in(qvSourcePath("mdtools/tests/data/ermod/stdout.slvfe"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  model::CygwinPath = cyg.string();
  const struct {
    const char* dialog;
    std::function<void()> run;  // fills the dialog and clicks its run
    fs::path batch;             // the job file the run writes before it queues it
  } dialogsThatQueue[] = {
      {"rDock",
       [&] {
         std::ofstream(work / "site.prm") << "RBT_PARAMETER_FILE_V1.00\n";
         std::ofstream(work / "lig.sd") << mainwindow::testing::kFormaldehydeSdf;
         trigger("MenuMD", "MenuItemRDock");
         auto* rdock = app->form<mdtools::TFormRDock>();
         ASSERT_NE(rdock, nullptr);
         ASSERT_TRUE(rdock->Visible());
         type(*rdock->EditFilePrm, (work / "site.prm").string());
         type(*rdock->EditFileLigand, (work / "lig.sd").string());
         dialogs.answerMessage(ui::mrOk);
         click(*rdock->ButtonRun);
       },
       work / "site.bat"},
      {"the ERmod start",
       [&] {
         const std::string sln =
             mdtools::testing::makeGromacsRun(work / "etoh aq_gmx_tmp", "1 500");
         const std::string slv = mdtools::testing::makeGromacsRun(work / "h2o_gmx_tmp", "500");
         std::ofstream(work / "etoh.gro") << "etoh\n";
         trigger("MenuGromacs", "SetupER");
         auto* start = app->form<mdtools::TFormGroERmodStart>();
         ASSERT_NE(start, nullptr);
         ASSERT_TRUE(start->Visible());
         dialogs.answerFolder(sln);
         click(*start->ButtonSelectSln);
         dialogs.answerFolder(slv);
         click(*start->ButtonSelectSlv);
         dialogs.answerFile((work / "etoh.gro").string());
         click(*start->ButtonSelectSlt);
         fs::create_directories(work / "er");
         dialogs.answerFolder((work / "er").string());
         dialogs.answerMessage(ui::mrOk);
         click(start->find<ui::Button>("ButtonStart"));
       },
       work / "er" / "ermod.bat"},
      {"the BAR start",
       [&] {
         // Two GROMACS runs beside the main window's file, as the GROMACS front end leaves them.
         for (const char* name : {"x_gmx_tmp1", "x_gmx_tmp"}) {
           const fs::path run = work / name;
           fs::create_directories(run);
           std::ofstream(run / "gmx_tmp.top")
               << "#include \"oplsaa.ff/forcefield.itp\"\n#include \"gmx_tmp.itp\"\n"
                  "[ system ]\nx\n[ molecules ]\ngmx_tmp 1\nSOL 10\n";
           std::ofstream(run / "mdout.mdp")
               << "integrator = md\nnsteps = 5000\ndt = 0.002\ntcoupl = V-rescale\n"
                  "ref-t = 300\npcoupl = C-rescale\nref-p = 1.0\nnstxout-compressed = 0\n";
           std::ofstream(run / "gmx_tmp.itp") << "[ moleculetype ]\n";
           std::ofstream(run / "gmx_tmp.mdp") << "integrator = md\n";
           std::ofstream(run / "gmx_tmp_grompp.gro") << "x\n0\n 1 1 1\n";
         }
         model::CurrentFile = (work / "x.mol2").string();
         auto* bar = app->form<mdtools::TFormGroBARSetup>();
         ASSERT_NE(bar, nullptr);
         // Grace is no Debian peer here: the path's picture is drawn by a stand-in.
         bar->runInCygwin = [](const std::string& folder, const std::string& command) {
           const auto at = command.find("-printfile ");
           if (at == std::string::npos) return true;
           const std::string png = command.substr(at + 11, command.find(' ', at + 11) - at - 11);
           fs::create_directories((fs::path(folder) / png).parent_path());
           ui::Bitmap(40, 30, ui::clBlue).SaveToPng(fs::path(folder) / png);
           return true;
         };
         trigger("MenuGromacs", "SetupBAR");
         ASSERT_TRUE(bar->Visible());
         fs::create_directories(work / "bar");
         dialogs.answerFolder((work / "bar").string());
         dialogs.answerMessage(ui::mrOk);
         click(bar->find<ui::Button>("ButtonStart"));
       },
       work / "bar" / "barsetup0.sh.bat"},
      {"the GROMACS start",
       [&] {
         std::ofstream(work / "water.gro")
             << "water\n    3\n    1SOL     OW    1   0.126   0.639   0.322\n"
                "    1SOL    HW1    2   0.187   0.713   0.339\n"
                "    1SOL    HW2    3   0.145   0.567   0.384\n   1.86206   1.86206   1.86206\n";
         dialogs.answerFile((work / "water.gro").string());
         trigger("File0", "Openfile");
         dialogs.answerMessage(ui::mrOk);
         trigger("MenuGromacs", "GromacsRun");
       },
       work / "water.gro.bat"},
      {"the LAMMPS start",
       [&] {
         // The water the GROMACS start opened, with its cell, saved as the MOL2 LAMMPS runs.
         dialogs.answerFile((work / "box.mol2").string());
         trigger("File0", "ShowSaveFile");
         dialogs.answerMessage(ui::mrOk);
         trigger("MenuLAMMPS", "LammpsRun");
       },
       work / "box.bat"},
  };
  runWithJM();
  fillQueue();
  for (const auto& d : dialogsThatQueue) {
    SCOPED_TRACE(d.dialog);
    const std::size_t before = dialogs.messages().size();
    d.run();
    EXPECT_EQ(dialogs.pending(), 0u);
    const std::vector<std::string> all = dialogs.messages();
    const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before),
                                         all.end());
    EXPECT_EQ(shown, std::vector<std::string>{kFullQueue});
    // The job was made ready and then refused: nothing queued, no job manager started.
    EXPECT_TRUE(fs::exists(d.batch)) << d.batch;
    EXPECT_EQ(queueFiles(), model::kMaxQueuedJobs);
    EXPECT_FALSE(fs::exists(root / "jm_started"));
  }
  // ERmod itself was not run in the queue's place.
  std::ifstream calls(ermod / "calls.log");
  const std::string log((std::istreambuf_iterator<char>(calls)), {});
  EXPECT_EQ(log.find("ermod "), std::string::npos) << log;
}

}  // namespace
