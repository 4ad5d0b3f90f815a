// A job the job manager's queue refuses, sent from the dialogs and starts that queue their
// runs (rDock, the ERmod and BAR starts, the GROMACS and LAMMPS starts, every Start item of the
// engine table) through the real window on a fresh HOME: the paths typed, "Run with JM" checked
// in its menu and the run clicked as the user does; the window says why the job was refused
// and nothing is queued or started in its place. Into a queue with room, the engines' starts
// queue their batch.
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

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/engine_table.h"
#include "mainwindow/current_file.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_main.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "mainwindow/user_folder.h"
#include "mdtools/forms/form_gro_bar_setup.h"
#include "mdtools/forms/form_gro_ermod_start.h"
#include "mdtools/forms/form_rdock.h"
#include "mdtools/forms/tests/ermod_standins.h"
#include "model/job_queue.h"
#include "model/paths.h"
#include "model/process_globals.h"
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
    fs::path batch;             // the job file the run would queue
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
    // The queue was asked before the job was written: no batch, nothing queued, no job
    // manager started.
    EXPECT_FALSE(fs::exists(d.batch)) << d.batch;
    EXPECT_EQ(queueFiles(), model::kMaxQueuedJobs);
    EXPECT_FALSE(fs::exists(root / "jm_started"));
  }
  // ERmod itself was not run in the queue's place.
  std::ifstream calls(ermod / "calls.log");
  const std::string log((std::istreambuf_iterator<char>(calls)), {});
  EXPECT_EQ(log.find("ermod "), std::string::npos) << log;
}

// Engines of the engine table whose Start items take no job queue, and why.
const std::map<std::string, std::string> kStartsWithoutQueue = {
    {"mosf", "MOSF runs inside the UV-VIS window and is never handed to the job manager"},
};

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
// input that Set wrote, which starts with no window. Into a full queue each door shows the
// refusal, adds nothing to the queue and writes no batch; into an empty one it queues the
// batch it wrote beside the input, named in the queue file as the job manager reads it.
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
    std::string engine, item, jmItem;
  };
  std::vector<Door> doors;
  const auto& windows = mainwindow::engineSetupWindows();
  for (const fileio::EngineRow& row : fileio::Engines().rows()) {
    if (row.startItems.empty()) continue;
    if (const auto excused = kStartsWithoutQueue.find(row.id); excused != kStartsWithoutQueue.end()) {
      std::cout << "[ SKIPPED  ] " << row.id << ": " << excused->second << "\n";
      continue;
    }
    const auto setup = std::find_if(windows.begin(), windows.end(),
                                    [&](const auto& w) { return w.engine == row.id; });
    ASSERT_NE(setup, windows.end()) << row.id << "'s Start items have no setup window";
    for (const fileio::StartMenuItem& start : row.startItems)
      doors.push_back({row.id, start.itemName, jobManagerItemOf(setup->setupItem)});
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
    QAction* action = actionFor(window, main->item(menuOfItem(d.item)).Caption(),
                                main->item(d.item).Caption());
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
      main->UpdateStartMenuItems();
      if (!main->item(d.jmItem).Checked()) trigger(menuOfItem(d.jmItem), d.jmItem);
      ASSERT_TRUE(main->item(d.jmItem).Checked());
      clearWork();
      openSdf();
      for (const bool throughSetup : {true, false}) {
        SCOPED_TRACE(throughSetup ? "through the setup window" : "on the engine's input");
        emptyQueue();
        if (full) {
          fillQueue();
          dialogs.answerMessage(ui::mrOk);
        }
        const std::vector<std::string> before = queueFileNames();
        const std::vector<std::string> said = start(d, throughSetup);
        // Set wrote the engine's input, which the window now holds.
        const fs::path input = model::CurrentFile;
        EXPECT_EQ(input.parent_path(), work);
        EXPECT_NE(input.extension(), ".sdf");
        EXPECT_TRUE(fs::exists(input)) << input;
        if (full) {
          EXPECT_EQ(said, std::vector<std::string>{kFullQueue});
          EXPECT_EQ(queueFileNames(), before) << "the refused job left a queue file";
          EXPECT_FALSE(fs::exists(root / "jm_started"));
          // Nothing of the refused job was written: only the input Set wrote lies beside the
          // SD file.
          std::vector<fs::path> left;
          for (const auto& entry : fs::directory_iterator(work)) left.push_back(entry.path());
          std::sort(left.begin(), left.end());
          std::vector<fs::path> expected{work / "formaldehyde.sdf", input};
          std::sort(expected.begin(), expected.end());
          EXPECT_EQ(left, expected);
          continue;
        }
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
      main->UpdateStartMenuItems();
    }
}

// Solid > Start Quantum ESPRESSO on a CIF just opened, as the user starts it: through its setup
// window's Set into a full queue, the refusal is shown, neither the batch nor a queue file is
// written and the last run's output folder stays; then, the keywords set, straight into an
// empty queue, which takes the batch.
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
  main->UpdateStartMenuItems();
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

  fillQueue();
  dialogs.answerMessage(ui::mrOk);
  EXPECT_EQ(start(true), std::vector<std::string>{kFullQueue});
  EXPECT_EQ(queueFiles(), model::kMaxQueuedJobs);
  EXPECT_TRUE(fs::exists(work / "si.pwin"));
  EXPECT_FALSE(fs::exists(work / "si.bat"));
  EXPECT_TRUE(fs::exists(work / "si_qe_data" / "si.save" / "data-file-schema.xml"));
  EXPECT_FALSE(fs::exists(work / "si_qe_data1"));
  EXPECT_FALSE(fs::exists(root / "jm_started"));

  for (const auto& entry : fs::directory_iterator(model::UserFolder()))
    if (entry.path().filename().string().rfind("dowmark_", 0) == 0) fs::remove(entry.path());
  EXPECT_EQ(start(false), std::vector<std::string>{});
  std::ifstream in(fs::path(model::UserFolder()) / "dowmark_1.que", std::ios::binary);
  const std::string line((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(line, "5 1 \"" + model::UserName + "\" \"" + (work / "si.bat").string() + "\"\r\n");
  EXPECT_TRUE(fs::exists(work / "si.bat"));
  model::QEProgramPath = savedPw;
}

}  // namespace
