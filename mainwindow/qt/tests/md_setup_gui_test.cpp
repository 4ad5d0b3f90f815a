// The MD engines' keyword dialogs (every "Keywords Setup" item of the MD menu's engine menus)
// on a molecule just opened, through the real window on a fresh HOME: a value the run cannot
// take, typed as the user types it, is refused by OK with the reason while the dialog stays open
// with it, nothing is written and the engine's keywords keep what they held; a run given that
// value anyway (a settings file holding it) refuses before it writes anything. OK on a molecule
// opened from a PDB, MOL2 or SD file leaves that file byte for byte.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engines/md/amber/amber_settings.h"
#include "engines/md/amber/forms/amber_record.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/form_main.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/qt/tests/folder_bytes.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "model/molecule_store.h"
#include "platform/process.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::actionFor;
using mainwindow::testing::folderBytes;

// Formaldehyde as a PDB and a MOL2, the same molecule as the SD file of the shared header.
constexpr const char* kFormaldehydePdb =
    "REMARK   1 FORMALDEHYDE, KEPT AS THE USER WROTE IT\n"
    "HETATM    1  C1  FOR A   1      -0.586   0.000   0.000  1.00  0.00           C\n"
    "HETATM    2  O1  FOR A   1       0.619   0.000   0.000  1.00  0.00           O\n"
    "HETATM    3  H1  FOR A   1      -1.152   0.941   0.000  1.00  0.00           H\n"
    "HETATM    4  H2  FOR A   1      -1.152  -0.941   0.000  1.00  0.00           H\n"
    "TER       5      FOR A   1\n"
    "END\n";
constexpr const char* kFormaldehydeMol2 =
    "@<TRIPOS>MOLECULE\nformaldehyde\n 4 3 1 0 0\nSMALL\nUSER_CHARGES\n\n"
    "@<TRIPOS>ATOM\n"
    "      1 C1         -0.5863    0.0000    0.0000 C.2       1 FOR1        0.1230000\n"
    "      2 O1          0.6186    0.0000    0.0000 O.2       1 FOR1       -0.3230000\n"
    "      3 H1         -1.1521    0.9410    0.0000 H         1 FOR1        0.1000000\n"
    "      4 H2         -1.1521   -0.9410    0.0000 H         1 FOR1        0.1000000\n"
    "@<TRIPOS>BOND\n     1     1     2    2\n     2     1     3    1\n     3     1     4    1\n";

// The MD menu's keyword dialogs, from the window's own menu table: each "Keywords Setup" item
// of a menu under MD.
std::vector<const ui::MenuRow*> mdSetupItems() {
  const auto parentOf = [](const std::string& item) -> std::string {
    for (const ui::MenuRow& row : mainwindow::MainMenuRows())
      if (item == row.name) return row.parent;
    return {};
  };
  std::vector<const ui::MenuRow*> items;
  for (const ui::MenuRow& row : mainwindow::MainMenuRows())
    if (std::string(row.caption).find("Keywords Setup") != std::string::npos &&
        parentOf(row.parent) == "MenuMD")
      items.push_back(&row);
  return items;
}

// A value one dialog refuses, how the user comes to type it, the reason shown, and the run
// that would take it: every MD keyword dialog has its row.
struct Refused {
  std::vector<const char*> ticks;  // check boxes the user ticks first, so the edit is in use
  const char* edit;
  const char* typed;
  const char* reason;  // part of the message OK shows
  // What the engine's keywords hold in the refused field.
  std::function<std::string()> stored;
  // The run that reads the field, given the value (as a settings file can bring it): its menu
  // item, and how the keywords get the value. Empty: no run takes the field unchecked.
  const char* start;
  std::function<void()> storeRefused;
};

const std::map<std::string, Refused>& refusedValues() {
  static const std::map<std::string, Refused> rows = {
      // A settings file's number is checked as it is read: the dialog is the one door.
      {"KeywordsSetupGromacs",
       {{},
        "EditNsteps",
        "1000x",
        "nsteps",
        [] { return gromacs::gromacsKeywords().settings.strNsteps; },
        "",
        {}}},
      // The count goes into the run line.
      {"KeywordsSetupLammps",
       {{"CheckBoxMPI"},
        "EditProcs",
        "4 & rm x",
        "Invalid number of processes: 4 & rm x",
        [] { return lammps::lammpsKeywords().settings.strProcs; },
        "LammpsRun",
        [] {
          lammps::lammpsKeywords().settings.bMPI = true;
          lammps::lammpsKeywords().settings.strProcs = "4 & rm x";
        }}},
      // The LEaP keywords come from the dialog alone.
      {"KeywordsSetupLeap",
       {{"CheckBoxSolvate"},
        "EditDistance",
        "ten",
        "Distance",
        [] { return amber::amberKeywords().leap.strDistance; },
        "",
        {}}},
      // The mask goes into sander's namelist as typed.
      {"KeywordsSetupAmber",
       {{"CheckBoxUseqmmm"},
        "EditQmmask",
        "@1 2",
        "Invalid qmmask",
        [] { return amber::amberKeywords().sander.strQmmask; },
        "SanderRun",
        [] {
          amber::AmberKeywords& k = amber::amberKeywords();
          k.bFirstTime = false;
          // A topology from an earlier tLEaP run, kept outside the folder watched.
          k.EditTopology = (fs::temp_directory_path() / "qv_md_setup_topology.prmtop").string();
          std::ofstream(k.EditTopology) << "%VERSION\n";
          // An Amber folder: the run looks for one before it reads the keywords.
          fileio::programPathInUse("AmberPath") = fs::temp_directory_path().string();
          k.sander.bUseqmmm = true;
          k.sander.strQmmask = "@1 2";
        }}},
  };
  return rows;
}

class MdSetupGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    // The job manager is shipped, so "Run with JM" can be checked; this stand-in runs nothing.
    startIn("qv_md_setup_", [](const fs::path& prog) {
      std::ofstream(prog / "dowmark") << "#!/bin/sh\nexit 0\n";
      fs::permissions(prog / "dowmark", fs::perms::owner_all);
      // The LAMMPS start's converter of a MOL2.
      fs::copy(fs::path(QV_PROGRAM_DIR) / "polymer", prog / "polymer", fs::copy_options::recursive);
    });
    // The LAMMPS start converts its MOL2 through the program's batch interpreter.
    platform::setBatchInterpreter(fs::path(QV_PROGRAM_DIR) / "qvbatch");
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
    resetKeywords();
    std::ofstream(root / "work" / "formaldehyde.sdf") << mainwindow::testing::kFormaldehydeSdf;
    std::ofstream(root / "work" / "formaldehyde.pdb") << kFormaldehydePdb;
    std::ofstream(root / "work" / "formaldehyde.mol2") << kFormaldehydeMol2;
  }

  void TearDown() override {
    platform::setBatchInterpreter({});
    resetKeywords();
    fileio::programPathInUse("AmberPath").clear();
    std::error_code ec;
    fs::remove(fs::temp_directory_path() / "qv_md_setup_topology.prmtop", ec);
    FreshHomeWindow::TearDown();
  }
  // The engines' keywords live for the whole program: each test starts from the built-in ones.
  static void resetKeywords() {
    gromacs::gromacsKeywords().settings = gromacs::GromacsSettings{};
    lammps::lammpsKeywords().settings = lammps::LammpsSettings{};
    amber::amberKeywords() = amber::AmberKeywords{};
  }

  static std::string menuOf(const std::string& item) {
    for (const ui::MenuRow& row : mainwindow::MainMenuRows())
      if (item == row.name) return row.parent;
    return {};
  }
  // File > Open of the file, as the user picks it in the dialog.
  void open(const fs::path& file) {
    dialogs.answerFile(file.string());
    QAction* item =
        actionFor(window, main->item("File0").Caption(), main->item("Openfile").Caption());
    ASSERT_NE(item, nullptr);
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(model::Store().AtomCount, 4) << file;
  }
  // Triggers the menu item; `inDialog` runs once the window it opens is up (inside its own
  // event loop when it is modal), handed that window (null when none came up).
  void runItem(const std::string& name, const std::function<void(ui::Form*)>& inDialog) {
    QAction* action =
        actionFor(window, main->item(menuOf(name)).Caption(), main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    bool ran = false;
    QTimer::singleShot(0, window, [&] {
      ran = true;
      ui::Form* shown = nullptr;
      for (const auto& form : app->forms())
        if (form.get() != main && form->Visible()) shown = form.get();
      inDialog(shown);
    });
    action->trigger();
    if (!ran) QApplication::processEvents();
    EXPECT_TRUE(ran) << name;
  }
  // The page holding the control brought to the front, as the user clicks its tab.
  void bringForward(ui::Control& control) {
    for (ui::Control* c = &control; c; c = c->Parent())
      if (auto* page = dynamic_cast<ui::TabSheet*>(c); page && page->pageControl())
        page->pageControl()->SetActivePage(page);
    QApplication::processEvents();
  }
  void click(ui::Form& form, const std::string& name) {
    ui::Control& control = form.find<ui::Control>(name);
    bringForward(control);
    QWidget* widget = binding->widgetOf(control);
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled()) << name;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
  }
  void type(ui::Form& form, const std::string& name, const std::string& text) {
    ui::Control& control = form.find<ui::Control>(name);
    bringForward(control);
    auto* line = qobject_cast<QLineEdit*>(binding->widgetOf(control));
    ASSERT_NE(line, nullptr) << name;
    ASSERT_TRUE(line->isVisible() && line->isEnabled()) << name;
    QApplication::setActiveWindow(line->window());
    line->setFocus(Qt::OtherFocusReason);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, QString::fromStdString(text));
    QTest::keyClick(line, Qt::Key_Tab);
    QApplication::processEvents();
  }
  std::vector<std::string> saidSince(std::size_t from) const {
    const std::vector<std::string> all = dialogs.messages();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }

  QWidget* window = nullptr;
};

// Each MD keyword dialog, a refused value typed into it and OK clicked: the reason is shown, the
// dialog stays open showing the value, the folder gains and loses nothing, and the keywords the
// runs read keep what they held. The run that takes the field refuses the same value before it
// writes anything, whichever way the value came into the keywords.
TEST_F(MdSetupGui, ARefusedValueKeepsEachMdDialogOpenAndStartsNothing) {
  const std::vector<const ui::MenuRow*> items = mdSetupItems();
  ASSERT_GE(items.size(), 4u);
  for (const ui::MenuRow* item : items) {
    SCOPED_TRACE(item->name);
    const auto row = refusedValues().find(item->name);
    ASSERT_NE(row, refusedValues().end()) << item->name << " has no refused value in the sweep";
    const Refused& r = row->second;
    open(root / "work" / "formaldehyde.sdf");
    const std::map<std::string, std::string> before = folderBytes(root / "work");
    const std::string held = r.stored();
    const std::size_t asked = dialogs.messages().size();
    runItem(item->name, [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr) << "no window came up";
      for (const char* tick : r.ticks) {
        auto& box = dialog->find<ui::CheckBox>(tick);
        if (!box.Checked()) click(*dialog, tick);
        EXPECT_TRUE(box.Checked()) << tick;
      }
      type(*dialog, r.edit, r.typed);
      click(*dialog, "ButtonOK");
      EXPECT_TRUE(dialog->Visible() && binding->windowOf(*dialog)->isVisible())
          << "the dialog closed on a refused value";
      EXPECT_EQ(dialog->find<ui::Edit>(r.edit).Text(), r.typed);
      click(*dialog, "ButtonCancel");
    });
    QApplication::processEvents();
    for (const auto& form : app->forms())
      EXPECT_FALSE(form.get() != main && form->Visible()) << form->Caption() << " stayed open";
    const std::vector<std::string> said = saidSince(asked);
    bool told = false;
    std::string all;
    for (const std::string& text : said) {
      told = told || text.find(r.reason) != std::string::npos;
      all += "\n  " + text;
    }
    EXPECT_TRUE(told) << "the refusal was not told; said:" << all;
    EXPECT_EQ(r.stored(), held) << "the refused value reached the keywords";
    EXPECT_EQ(folderBytes(root / "work"), before);
    dialogs = ui::ScriptedDialogs();
    if (!r.start[0]) continue;
    // The run given the value anyway: its refusal, and no file written.
    r.storeRefused();
    runItem(r.start, [](ui::Form*) {});
    QApplication::processEvents();
    std::string startSaid;
    for (const std::string& text : dialogs.messages()) startSaid += "\n  " + text;
    EXPECT_NE(startSaid.find(r.reason), std::string::npos) << r.start << " said:" << startSaid;
    EXPECT_EQ(folderBytes(root / "work"), before) << r.start << " wrote before it refused";
    dialogs = ui::ScriptedDialogs();
  }
}

// OK of each MD keyword dialog on a molecule opened from a PDB, a MOL2 and an SD file: the file
// the user opened is what it was, byte for byte.
TEST_F(MdSetupGui, OkOfEachMdDialogLeavesTheOpenedFileAsItWas) {
  for (const char* name : {"formaldehyde.pdb", "formaldehyde.mol2", "formaldehyde.sdf"}) {
    const fs::path file = root / "work" / name;
    for (const ui::MenuRow* item : mdSetupItems()) {
      SCOPED_TRACE(std::string(name) + " " + item->name);
      open(file);
      const std::map<std::string, std::string> before = folderBytes(root / "work");
      runItem(item->name, [&](ui::Form* dialog) {
        ASSERT_NE(dialog, nullptr) << "no window came up";
        click(*dialog, "ButtonOK");
      });
      QApplication::processEvents();
      for (const auto& form : app->forms())
        EXPECT_FALSE(form.get() != main && form->Visible())
            << form->Caption() << ": OK of the defaults did not close it";
      EXPECT_EQ(folderBytes(root / "work"), before);
      for (const std::string& text : dialogs.messages()) ADD_FAILURE() << text;
      dialogs = ui::ScriptedDialogs();
    }
  }
}

// Each MD engine's Start, into the job manager's queue (a stand-in that runs nothing), on a
// molecule opened from a PDB, a MOL2 and an SD file, after its Keywords Setup > OK (LAMMPS's with
// the box Auto Generate makes): whatever the run writes or refuses, the file the user opened is
// what it was, byte for byte, unless the user was asked by name and agreed to save the changed
// molecule over it.
TEST_F(MdSetupGui, StartOfEachMdEngineLeavesTheOpenedFileAsItWas) {
  // The MD menus' Start items, from the window's own menu table.
  std::vector<std::pair<std::string, std::string>> starts;  // setup item, start item
  for (const ui::MenuRow* setup : mdSetupItems())
    for (const ui::MenuRow& row : mainwindow::MainMenuRows())
      if (std::string(row.parent) == setup->parent &&
          std::string(row.caption).rfind("Start ", 0) == 0 &&
          std::string(row.caption).find(" ER") == std::string::npos &&
          std::string(row.caption).find(" BAR") == std::string::npos)
        starts.emplace_back(setup->name, row.name);
  ASSERT_GE(starts.size(), 4u);
  if (!main->item("RunWithJM").Checked()) {
    QAction* jm = actionFor(window, main->item(menuOf("RunWithJM")).Caption(),
                            main->item("RunWithJM").Caption());
    ASSERT_NE(jm, nullptr);
    jm->trigger();
  }
  // An Amber folder without programs: its runs stop where they need one.
  fs::create_directories(root / "amber");
  fileio::programPathInUse("AmberPath") = (root / "amber").string();
  const std::map<std::string, std::string> texts = {
      {"formaldehyde.pdb", kFormaldehydePdb},
      {"formaldehyde.mol2", kFormaldehydeMol2},
      {"formaldehyde.sdf", mainwindow::testing::kFormaldehydeSdf}};
  for (const auto& [name, text] : texts) {
    for (const auto& door : starts) {
      // Named copies: the dialog's handler below takes them.
      const std::string setup = door.first, start = door.second;
      SCOPED_TRACE(name + " " + setup + " " + start);
      // A changed molecule left by the door before is not saved over the next file.
      model::Store().MoleculeChanged = 0;
      open(root / "work" / name);
      runItem(setup, [&](ui::Form* dialog) {
        ASSERT_NE(dialog, nullptr) << "no window came up";
        if (setup == "KeywordsSetupLammps") click(*dialog, "ButtonAutoGenerate");
        click(*dialog, "ButtonOK");
      });
      QApplication::processEvents();
      // tLEaP's coordinates and topology are saved where the user picks; any question is
      // answered yes, as a user going on with the run does.
      if (start == "LeapRun")
        for (const char* pair : {"formaldehyde.crd", "formaldehyde.prmtop"})
          dialogs.answerFile((root / "work" / pair).string());
      for (int k = 0; k < 6; ++k) dialogs.answerMessage(ui::mrYes);
      runItem(start, [](ui::Form* dialog) {
        if (dialog && dialog->modal()) dialog->Close();
      });
      QApplication::processEvents();
      std::ifstream opened(root / "work" / name, std::ios::binary);
      const std::string after(std::istreambuf_iterator<char>(opened), {});
      // Only a molecule the user changed (LAMMPS's box) is saved over its file, and only after
      // the user was asked by name.
      bool asked = false;
      for (const std::string& said : dialogs.messages())
        asked = asked || said.find("overwrite " + name) != std::string::npos;
      if (after != text) {
        EXPECT_TRUE(asked) << "the run wrote over the opened file unasked";
        std::ofstream(root / "work" / name, std::ios::binary) << text;
      }
      dialogs = ui::ScriptedDialogs();
    }
  }
}

}  // namespace
