// A job the job manager's queue refuses, sent from the dialogs and starts that queue their
// runs (rDock, the ERmod and BAR starts, the GROMACS, LAMMPS and CONFLEX starts, every Start
// item of the engine table) through the real window on a fresh HOME: the paths typed, "Run with
// JM" checked in its menu and the run clicked as the user does; the window says why the job was
// refused, nothing is queued or started in its place, and the folder keeps what an earlier run
// left there byte for byte. Into a queue with room, the engines' starts queue their batch.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engines/qm/conformer/forms/form_conflex.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_main.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/qt/tests/folder_bytes.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "mdtools/forms/form_rdock.h"
#include "mdtools/forms/tests/ermod_standins.h"
#include "model/job_queue.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "model/user_folder.h"
#include "platform/process.h"
#include "ui/bitmap.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::actionFor;
using mainwindow::testing::folderBytes;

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
  // The sub-menu that holds a main-menu item, from the window's own menu table.
  static std::string menuOfItem(const std::string& item) {
    for (const ui::MenuRow& row : mainwindow::MainMenuRows())
      if (item == row.name) return row.parent;
    return {};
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

// Engines of the engine table that send no job to the queue, and why.
const std::map<std::string, std::string> kEnginesWithoutQueue = {
    {"q-chem", "Q-Chem inputs are read and written; no Q-Chem run is started here"},
    {"cndos", "CNDO/S runs at once and waits for its listing; it never goes to the job manager"},
    {"mosf", "MOSF runs inside the UV-VIS window and is never handed to the job manager"},
    {"vorlune", "Vorlune runs at once inside its window"},
    {"turbomole", "TURBOMOLE is only run on a remote host"},
    {"ferrunel", "Ferrunel's files are read; its runs are not started from the window"},
};

// Each dialog that queues its run, filled and run as the user does with a full queue: the
// refusal is what the window shows, the queue and the job manager stay as they were, and the
// folder of the run, holding what an earlier run of the same name left (its batch, log,
// script, input copies, data file), keeps every file byte for byte and gains none. Every
// engine of the engine table that queues a job has its door here, in the Start sweep below or
// in the Quantum ESPRESSO test, or says why it queues none.
TEST_F(QueueRefusalGui, AFullQueueIsToldByEveryDialogThatQueuesItsRun) {
  const fs::path work = root / "work";
  const fs::path cyg = root / "cyg";
  const fs::path ermod = mdtools::testing::makeErmodStandIns(cyg, [] {
    std::ifstream in(qvSourcePath("mdtools/tests/data/ermod/stdout.slvfe"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }());
  model::CygwinPath = cyg.string();
  // A CONFLEX engine to start: the stand-in of the job manager never runs it.
  const fs::path conflexEngine = root / "flexengine";
  std::ofstream(conflexEngine) << "#!/bin/sh\nexit 0\n";
  fs::permissions(conflexEngine, fs::perms::owner_all);
  const std::string savedConflex = model::ConflexPath;
  model::ConflexPath = conflexEngine.string();
  const struct {
    const char* engine;  // its row of the engine table, or "" for a dialog of no row
    const char* dialog;
    std::function<void()> prepare;  // what the user has made before the run
    std::function<void()> run;      // fills the dialog and clicks its run
    // What an earlier run of the same name left, relative to the work folder: a refused run
    // must neither overwrite nor remove it.
    std::vector<std::string> earlier;
  } dialogsThatQueue[] = {
      {"",
       "rDock",
       [&] {
         std::ofstream(work / "site.prm") << "RBT_PARAMETER_FILE_V1.00\n";
         std::ofstream(work / "lig.sd") << mainwindow::testing::kFormaldehydeSdf;
       },
       [&] {
         trigger("MenuMD", "MenuItemRDock");
         auto* rdock = app->form<mdtools::TFormRDock>();
         ASSERT_NE(rdock, nullptr);
         ASSERT_TRUE(rdock->Visible());
         type(*rdock->EditFilePrm, (work / "site.prm").string());
         type(*rdock->EditFileLigand, (work / "lig.sd").string());
         dialogs.answerMessage(ui::mrOk);
         click(*rdock->ButtonRun);
       },
       {"site.bat"}},
      {"ermod",
       "the ERmod start",
       [&] {
         (void)mdtools::testing::makeGromacsRun(work / "etoh aq_gmx_tmp", "1 500");
         (void)mdtools::testing::makeGromacsRun(work / "h2o_gmx_tmp", "500");
         std::ofstream(work / "etoh.gro") << "etoh\n";
         fs::create_directories(work / "er");
       },
       [&] {
         trigger("MenuGromacs", "SetupER");
         auto* start = app->form<mdtools::TFormGroERmodStart>();
         ASSERT_NE(start, nullptr);
         ASSERT_TRUE(start->Visible());
         dialogs.answerFolder((work / "etoh aq_gmx_tmp").string());
         click(*start->ButtonSelectSln);
         dialogs.answerFolder((work / "h2o_gmx_tmp").string());
         click(*start->ButtonSelectSlv);
         dialogs.answerFile((work / "etoh.gro").string());
         click(*start->ButtonSelectSlt);
         dialogs.answerFolder((work / "er").string());
         dialogs.answerMessage(ui::mrOk);
         click(start->find<ui::Button>("ButtonStart"));
       },
       {"er/ermod.bat"}},
      {"gromacs",
       "the BAR start",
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
         fs::create_directories(work / "bar");
       },
       [&] {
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
         dialogs.answerFolder((work / "bar").string());
         dialogs.answerMessage(ui::mrOk);
         click(bar->find<ui::Button>("ButtonStart"));
       },
       {"bar/barsetup0.sh.bat"}},
      {"gromacs",
       "the GROMACS start",
       [&] {
         std::ofstream(work / "water.gro")
             << "water\n    3\n    1SOL     OW    1   0.126   0.639   0.322\n"
                "    1SOL    HW1    2   0.187   0.713   0.339\n"
                "    1SOL    HW2    3   0.145   0.567   0.384\n   1.86206   1.86206   1.86206\n";
         dialogs.answerFile((work / "water.gro").string());
         trigger("File0", "Openfile");
       },
       [&] {
         dialogs.answerMessage(ui::mrOk);
         trigger("MenuGromacs", "GromacsRun");
       },
       // The run's copy of the molecule, its script, its log and the log moved aside before.
       {"water.gro.bat", "water.pdb", "water.mol2", "water.sh", "water.out", "#water.out.1#",
        "water_gmx_tmp/gmx_tmp_mdrun.gro"}},
      {"lammps",
       "the LAMMPS start",
       [&] {
         // The water the GROMACS start opened, with its cell, saved as the MOL2 LAMMPS runs.
         dialogs.answerFile((work / "box.mol2").string());
         trigger("File0", "ShowSaveFile");
       },
       [&] {
         dialogs.answerMessage(ui::mrOk);
         trigger("MenuLAMMPS", "LammpsRun");
       },
       // The data file, the converter's batch and log, the run's input, batch, log and scripts.
       {"box.data", "box_corvenal.log", "box.bat", "box.in", "box.log", "box.gro", "box.restart.sh",
        "box.ndx.sh"}},
      {"conflex",
       "the CONFLEX Submit",
       [&] {
         // Methanol: CONFLEX takes a molecule of five atoms or more.
         std::ofstream(work / "methanol.sdf") << "methanol\n     RDKit          3D\n\n"
                                                 "  6  5  0  0  0  0  0  0  0  0999 V2000\n"
                                                 "   -0.3600    0.0000    0.0000 C   0  0\n"
                                                 "    1.0600    0.0000    0.0000 O   0  0\n"
                                                 "   -0.7200    1.0200    0.0000 H   0  0\n"
                                                 "   -0.7200   -0.5100    0.8800 H   0  0\n"
                                                 "   -0.7200   -0.5100   -0.8800 H   0  0\n"
                                                 "    1.3800    0.9000    0.0000 H   0  0\n"
                                                 "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n"
                                                 "  1  5  1  0\n  2  6  1  0\nM  END\n$$$$\n";
         dialogs.answerFile((work / "methanol.sdf").string());
         trigger("File0", "Openfile");
       },
       [&] {
         trigger("Others2", "conflex");
         auto* conflex = app->form<qm::conformer::TFormConflex>();
         ASSERT_NE(conflex, nullptr);
         ASSERT_TRUE(conflex->Visible());
         // The last result is to be deleted before the run: not for a job that cannot go.
         if (!conflex->fxfCheck->Checked()) click(*conflex->fxfCheck);
         ASSERT_TRUE(conflex->fxfCheck->Checked());
         dialogs.answerMessage(ui::mrOk);
         click(conflex->find<ui::Button>("Submit"));
         conflex->Close();
       },
       {"quorva_conflex.bat", "methanol.mol", "methanol.ini", "methanol.fxf"}},
  };

  // The engine table's own list: each engine that queues a job has a door that is refused.
  for (const fileio::EngineRow& row : fileio::Engines().rows()) {
    const bool here = std::any_of(std::begin(dialogsThatQueue), std::end(dialogsThatQueue),
                                  [&](const auto& d) { return row.id == d.engine; });
    const bool excused = kEnginesWithoutQueue.count(row.id) > 0;
    // Its Start items are swept in EveryEngineStartIsQueuedOrRefusedByEachOfItsDoors.
    const bool started = !row.startItems.empty();
    EXPECT_TRUE(here || excused || started || row.id == "quantumespresso")
        << row.id << " queues no job through any door this suite drives";
  }

  runWithJM();
  fillQueue();
  for (const auto& d : dialogsThatQueue) {
    SCOPED_TRACE(d.dialog);
    d.prepare();
    for (const std::string& name : d.earlier) {
      fs::create_directories((work / name).parent_path());
      std::ofstream(work / name, std::ios::binary)
          << "left by an earlier run as " << name << "\r\n";
    }
    const std::map<std::string, std::string> before = folderBytes(work);
    const std::size_t shownBefore = dialogs.messages().size();
    d.run();
    EXPECT_EQ(dialogs.pending(), 0u);
    const std::vector<std::string> all = dialogs.messages();
    const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(shownBefore),
                                         all.end());
    EXPECT_EQ(shown, std::vector<std::string>{kFullQueue});
    // The queue was asked before anything of the job was written or removed.
    const std::map<std::string, std::string> after = folderBytes(work);
    for (const auto& [name, bytes] : before) {
      const auto kept = after.find(name);
      if (kept == after.end())
        ADD_FAILURE() << name << " was removed";
      else
        EXPECT_EQ(kept->second, bytes) << name << " was overwritten";
    }
    for (const auto& entry : after)
      EXPECT_TRUE(before.count(entry.first)) << entry.first << " was written";
    EXPECT_EQ(queueFiles(), model::kMaxQueuedJobs);
    EXPECT_FALSE(fs::exists(root / "jm_started"));
  }
  // ERmod itself was not run in the queue's place.
  std::ifstream calls(ermod / "calls.log");
  const std::string log((std::istreambuf_iterator<char>(calls)), {});
  EXPECT_EQ(log.find("ermod "), std::string::npos) << log;
  model::ConflexPath = savedConflex;
}

// The modal dialog showing now, if any.
ui::Form* shownModal(ui::Application& app) {
  for (const auto& form : app.forms())
    if (form->Visible() && form->modal()) return form.get();
  return nullptr;
}

// The item that makes the engine's runs go to the job manager: a "Run with JM" of the menu
// that holds its setup item (MOPAC's), or the one under Others.
std::string jobManagerItemOf(const std::string& setupItem) {
  std::string menu;
  for (const ui::MenuRow& row : mainwindow::MainMenuRows())
    if (setupItem == row.name) menu = row.parent;
  for (const ui::MenuRow& row : mainwindow::MainMenuRows())
    if (menu == row.parent && std::string(row.caption) == "Run with JM") return row.name;
  return "RunWithJM";
}

// Every Start item of every engine the table lists, with its engine's "Run with JM" checked
// as the user checks it, by both of its doors: on a molecule just opened from an SD file,
// where the engine's setup window comes up and its Set goes on to the run, and again on the
// engine's input (Set wrote it), which starts with no window. Into a full queue each door
// shows the refusal before any window or question, adds nothing to the queue, and leaves the
// folder, which holds what an earlier run of the same name left, byte for byte as it was;
// into an empty one it queues the batch it wrote beside the input, named in the queue file as
// the job manager reads it.
TEST_F(QueueRefusalGui, EveryEngineStartIsQueuedOrRefusedByEachOfItsDoors) {
  const fs::path work = root / "work";
  std::ofstream(work / "formaldehyde.sdf") << mainwindow::testing::kFormaldehydeSdf;
  // The engines need not run: the job manager's stand-in never starts the batch. Each item
  // has its own, whose name its caption shows: two items of one menu may share a number.
  const auto standInFor = [&](const std::string& item) {
    const fs::path standIn = root / item;
    std::ofstream(standIn) << "#!/bin/sh\nexit 0\n";
    fs::permissions(standIn, fs::perms::owner_all);
    return standIn;
  };
  const fs::path queueFolder = model::UserFolder();
  // The queue files, and the private ones a submission writes first: the job manager itself
  // may lie in the same folder.
  const auto queueFileNames = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(queueFolder))
      if (const std::string name = entry.path().filename().string();
          name.rfind("dowmark_", 0) == 0 || name.rfind(".dowmark_", 0) == 0)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto emptyQueue = [&] {
    for (const std::string& name : queueFileNames()) fs::remove(queueFolder / name);
  };
  // What a run left beside the SD file, so the next door writes afresh and asks nothing.
  const auto clearWork = [&] {
    for (const auto& entry : fs::directory_iterator(work))
      if (entry.path().filename() != "formaldehyde.sdf") fs::remove_all(entry.path());
  };

  struct Door {
    std::string engine, item, jmItem, setupItem;
  };
  std::vector<Door> doors;
  const auto& windows = mainwindow::engineSetupWindows();
  for (const fileio::EngineRow& row : fileio::Engines().rows()) {
    if (row.startItems.empty()) continue;
    if (const auto excused = kEnginesWithoutQueue.find(row.id);
        excused != kEnginesWithoutQueue.end()) {
      std::cout << "[ SKIPPED  ] " << row.id << ": " << excused->second << "\n";
      continue;
    }
    const auto setup = std::find_if(windows.begin(), windows.end(),
                                    [&](const auto& w) { return w.engine == row.id; });
    ASSERT_NE(setup, windows.end()) << row.id << "'s Start items have no setup window";
    for (const fileio::StartMenuItem& start : row.startItems)
      doors.push_back(
          {row.id, start.itemName, jobManagerItemOf(setup->setupItem), setup->setupItem});
  }
  // MOPAC's own "Run with JM" and the one the other engines share both come up.
  EXPECT_TRUE(std::any_of(doors.begin(), doors.end(),
                          [](const Door& d) { return d.jmItem == "runMopacJM"; }));
  EXPECT_TRUE(std::any_of(doors.begin(), doors.end(),
                          [](const Door& d) { return d.jmItem == "RunWithJM"; }));

  // Runs the Start item; `setupWindow` says whether its engine's setup window must come up,
  // whose Set is clicked. Returns what the window said.
  const auto start = [&](const Door& d, bool setupWindow) {
    bool shown = false;
    QTimer::singleShot(0, window, [&] {
      ui::Form* dialog = shownModal(*app);
      shown = dialog != nullptr;
      if (!dialog) return;
      for (const auto& component : dialog->components())
        if (auto* button = dynamic_cast<ui::Button*>(component.get());
            button && button->Caption() == "Set" && button->Visible()) {
          QWidget* widget = binding->widgetOf(*button);
          QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
          return;
        }
      ADD_FAILURE() << dialog->Caption() << " has no Set";
    });
    const std::size_t before = dialogs.messages().size();
    QAction* action =
        actionFor(window, main->item(menuOfItem(d.item)).Caption(), main->item(d.item).Caption());
    EXPECT_NE(action, nullptr);
    if (action) {
      EXPECT_TRUE(action->isEnabled());
      action->trigger();
    }
    QApplication::processEvents();
    EXPECT_EQ(shown, setupWindow) << (setupWindow ? "no setup window came up"
                                                  : "a window came up for an engine input");
    EXPECT_EQ(dialogs.pending(), 0u);
    const std::vector<std::string> all = dialogs.messages();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  };
  const auto openSdf = [&] {
    qm::KeywordText.clear();
    qm::TailText.clear();
    dialogs.answerFile((work / "formaldehyde.sdf").string());
    trigger("File0", "Openfile");
    ASSERT_EQ(model::Store().AtomCount, 4);
    ASSERT_EQ(model::Store().MoleculeChanged, 0);
  };

  // The full queue first: a job manager one of these started would be a refused job's.
  for (const bool full : {true, false})
    for (const Door& d : doors) {
      SCOPED_TRACE(d.item + (full ? " into a full queue" : " into an empty queue"));
      std::string& program = fileio::programPathInUse(
          std::find_if(fileio::Engines().row(d.engine).startItems.begin(),
                       fileio::Engines().row(d.engine).startItems.end(),
                       [&](const fileio::StartMenuItem& s) { return s.itemName == d.item; })
              ->programPathKey);
      const fs::path standIn = standInFor(d.item);
      program = standIn.string();
      main->qmGroup.UpdateStartMenuItems();
      if (!main->item(d.jmItem).Checked()) trigger(menuOfItem(d.jmItem), d.jmItem);
      ASSERT_TRUE(main->item(d.jmItem).Checked());
      clearWork();
      openSdf();
      for (const bool throughSetup : {true, false}) {
        SCOPED_TRACE(throughSetup ? "through the setup window" : "on the engine's input");
        emptyQueue();
        if (full) {
          // The engine's input, for the door that starts on it, as the user writes it: the
          // engine's Setup and its Set.
          if (!throughSetup) {
            clearWork();
            (void)start(Door{d.engine, d.setupItem, d.jmItem, d.setupItem}, true);
            EXPECT_NE(fs::path(model::CurrentFile).extension(), ".sdf");
          }
          // What an earlier run of this name left: inputs under each extension the engine
          // runs, their batches, listings and work folders.
          for (const fileio::FormatRow& row : fileio::Formats().rows())
            for (const std::string& extension :
                 row.engine == d.engine ? row.extensions : std::vector<std::string>{})
              for (const std::string& name :
                   {"formaldehyde." + extension, "formaldehyde." + extension + ".bat",
                    "formaldehyde." + extension + "_temp/earlier.log"})
                if (throughSetup || name != fs::path(model::CurrentFile).filename().string()) {
                  fs::create_directories((work / name).parent_path());
                  std::ofstream(work / name, std::ios::binary)
                      << "left by an earlier run as " << name << "\r\n";
                }
          for (const char* name : {"formaldehyde.log", "formaldehyde.out", "formaldehyde.arc"})
            std::ofstream(work / name, std::ios::binary) << "an earlier listing " << name << "\r\n";
          fillQueue();
          dialogs.answerMessage(ui::mrOk);
        }
        const std::map<std::string, std::string> files = folderBytes(work);
        const std::vector<std::string> before = queueFileNames();
        const std::vector<std::string> said = start(d, throughSetup && !full);
        if (full) {
          EXPECT_EQ(said, std::vector<std::string>{kFullQueue});
          EXPECT_EQ(queueFileNames(), before) << "the refused job left a queue file";
          EXPECT_FALSE(fs::exists(root / "jm_started"));
          // Nothing of the refused job was written, overwritten or removed.
          EXPECT_EQ(folderBytes(work), files);
          continue;
        }
        // Set wrote the engine's input, which the window now holds.
        const fs::path input = model::CurrentFile;
        EXPECT_EQ(input.parent_path(), work);
        EXPECT_NE(input.extension(), ".sdf");
        EXPECT_TRUE(fs::exists(input)) << input;
        EXPECT_EQ(said, std::vector<std::string>{});
        const std::vector<std::string> after = queueFileNames();
        ASSERT_EQ(after, std::vector<std::string>{"dowmark_1.que"});
        std::ifstream in(queueFolder / after.front(), std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(in)), {});
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, std::regex("5 [1-9][0-9]* \"(.*)\" \"(.*)\"\r\n")))
            << line;
        EXPECT_EQ(m[1].str(), model::UserName);
        // The batch the queue names lies beside the input and runs the program of the item.
        const fs::path batch = m[2].str();
        EXPECT_EQ(batch.parent_path(), work) << batch;
        ASSERT_TRUE(fs::exists(batch)) << batch;
        std::ifstream batchIn(batch, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(batchIn)), {});
        // (Gaussian's names the program by its name, with its folder on the PATH.)
        EXPECT_NE(text.find(standIn.filename().string()), std::string::npos) << text;
      }
      program.clear();
      main->qmGroup.UpdateStartMenuItems();
    }
}

// Solid > Start Quantum ESPRESSO on a CIF just opened, as the user starts it: into a full
// queue the refusal comes before the setup window, and the folder (an earlier run's input,
// batch, output and output folder) stays byte for byte; into an empty queue the setup window
// comes up and its Set goes on to the run, which the queue takes.
TEST_F(QueueRefusalGui, TheQuantumEspressoStartIsQueuedOrRefusedThroughItsSetupWindow) {
  if (!fs::exists("/usr/bin/pw.x")) GTEST_SKIP() << "Quantum ESPRESSO is not installed here";
  if (!fs::is_directory("/usr/share/espresso/pseudo"))
    GTEST_SKIP() << "quantum-espresso-data (the pseudopotentials) is not installed here";
  const fs::path work = root / "work";
  std::ofstream(work / "si.cif") << "data_Si\n_symmetry_space_group_name_H-M 'P 1'\n"
                                    "_cell_length_a 3.8396\n_cell_length_b 3.8396\n"
                                    "_cell_length_c 3.8396\n_cell_angle_alpha 60\n"
                                    "_cell_angle_beta 60\n_cell_angle_gamma 60\nloop_\n"
                                    "_atom_site_label\n_atom_site_type_symbol\n"
                                    "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                    "Si1 Si 0.00 0.00 0.00\nSi2 Si 0.25 0.25 0.25\n";
  const std::string savedPw = model::QEProgramPath;
  model::QEProgramPath = "/usr/bin/pw.x";
  main->qmGroup.UpdateStartMenuItems();
  runWithJM();
  qm::KeywordText.clear();
  qm::TailText.clear();
  dialogs.answerFile((work / "si.cif").string());
  trigger("File0", "Openfile");
  ASSERT_EQ(model::Store().AtomCount, 2);
  // The last run's output folder, which a start cleans or moves aside before its run.
  fs::create_directories(work / "si_qe_data" / "si.save");
  std::ofstream(work / "si_qe_data" / "si.save" / "data-file-schema.xml") << "<qes/>";
  // The setup window comes up while the window holds no pw.x keywords; Set then goes on to
  // the run. With them, the start goes straight on.
  const auto start = [&](bool setupWindow) {
    const std::size_t before = dialogs.messages().size();
    std::string caption;
    QTimer::singleShot(0, window, [&] {
      ui::Form* dialog = shownModal(*app);
      if (!dialog) return;
      caption = dialog->Caption();
      for (const auto& component : dialog->components())
        if (auto* button = dynamic_cast<ui::Button*>(component.get());
            button && button->Caption() == "Set" && button->Visible()) {
          QWidget* widget = binding->widgetOf(*button);
          QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        }
    });
    trigger("MenuSolid", "QERun");
    EXPECT_EQ(caption, setupWindow ? "Quantum ESPRESSO Setup" : "");
    EXPECT_EQ(dialogs.pending(), 0u);
    const std::vector<std::string> all = dialogs.messages();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  };

  // An earlier run's input, batch and log beside the CIF.
  for (const char* name : {"si.pwin", "si.bat", "si.pwout"})
    std::ofstream(work / name, std::ios::binary) << "left by an earlier run as " << name << "\r\n";
  const std::map<std::string, std::string> files = folderBytes(work);
  fillQueue();
  dialogs.answerMessage(ui::mrOk);
  // Refused before the setup window comes up: nothing is asked, written or moved aside.
  EXPECT_EQ(start(false), std::vector<std::string>{kFullQueue});
  EXPECT_EQ(queueFiles(), model::kMaxQueuedJobs);
  EXPECT_EQ(folderBytes(work), files);
  EXPECT_FALSE(fs::exists(root / "jm_started"));

  for (const auto& entry : fs::directory_iterator(model::UserFolder()))
    if (entry.path().filename().string().rfind("dowmark_", 0) == 0) fs::remove(entry.path());
  for (const char* name : {"si.pwin", "si.bat", "si.pwout"}) fs::remove(work / name);
  EXPECT_EQ(start(true), std::vector<std::string>{});
  std::ifstream in(fs::path(model::UserFolder()) / "dowmark_1.que", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(line, "5 1 \"" + model::UserName + "\" \"" + (work / "si.bat").string() + "\"\r\n");
  EXPECT_TRUE(fs::exists(work / "si.bat"));
  model::QEProgramPath = savedPw;
}

}  // namespace
