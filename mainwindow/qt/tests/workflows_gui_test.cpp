// Whole sessions a chemist works through in the real window, from a fresh HOME: every input is
// a click, a key or a file picked in the dialog, and each session ends with a picture of the
// window for a look (QV_SHOT_DIR keeps them). Ten edits undone and redone; damaged files of
// every format refused through File > Open with the molecule kept; the start's molecule run
// through MOPAC's optimisation and force calculation to its IR spectrum, orbital levels,
// contours and the viewer's surfaces, checked against cclib's reading of the same listing and
// the graphics file's own numbers; a crystal through pw.x to its density cube and density of
// states, checked against gemmi and dos.x; a peptide through GROMACS's set-up and runs to its
// animation and energy plot, checked against trjconv and gmx energy; the real viewer sentrel
// started by the MO plot's 3D on an X display of its own; the MD set-up dialogs refusing a bad
// number.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_ir.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/tests/mdrun_shim.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/solid/forms/form_qe_band_structure.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "mainwindow/qt/tests/job_end.h"
#include "mainwindow/qt/tests/real_display.h"
#include "mdtools/forms/form_md_energy_graph.h"
#include "model/molecule_data.h"
#include "model/molecule_store.h"
#include "model/store_main_molecule.h"
#include "platform/process.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"
#include "ui/ui.h"
#include "viewer/forms/form_gl_main.h"
#include "viewer/forms/form_preference.h"
#include "viewer/viewer_model.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::actionFor;
using mainwindow::testing::corpusFolder;

std::string workflowFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a command printed, and whether it ended well.
bool workflowRun(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  return ::pclose(pipe) == 0;
}

class WorkflowsGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    m_startFolder = fs::current_path();
    // The MOPAC graphics converters the MO import starts, the grid and contour programs of
    // 2D, the runs' batch programs and the viewer, shipped beside the program.
    startIn("qv_workflows_", [](const fs::path& prog) {
      for (const char* program : {"jorumbek", "welvish", "openCubegen", "mirtolk", "phicon", "phi2",
                                  "ostrun", "qvbatch", "lommerin", "sentrel"})
        if (fs::exists(fs::path(QV_PROGRAM_DIR) / program))
          fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, prog / program);
    });
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
    view = binding->widgetOf(*main->viewGroup.Picture1);
  }
  void TearDown() override {
    model::MopacPath1.clear();
    model::EditorPath.clear();
    model::ProgramPathsInUse.CygwinPath.clear();
    // What a session leaves in the process that a new start of the program would not have: the
    // engine keywords of the last molecule and the folder an import made current.
    qm::KeywordText.clear();
    qm::TailText.clear();
    gromacs::gromacsKeywords() = gromacs::GromacsKeywords{};
    solid::qeKeywords() = solid::QEKeywords{};
    std::error_code ec;
    fs::current_path(m_startFolder, ec);
    FreshHomeWindow::TearDown();
  }

  fs::path work() const { return root / "work"; }

  void trigger(const std::string& menu, const std::string& name) {
    QAction* action = actionFor(window, main->item(menu).Caption(), main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  }

  // A key pressed with the view in focus, as the user presses it over the molecule.
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QApplication::setActiveWindow(window);
    view->setFocus();
    QTest::keyClick(view, k, modifiers);
    QApplication::processEvents();
  }
  void clickView(QPoint at) {
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }

  int atomLines() {
    auto* list = qobject_cast<QListWidget*>(binding->widgetOf(*main->editGroup.List1));
    return list ? list->count() : -1;
  }
  QImage picture() { return view->grab().toImage(); }
  // The view shows the molecule as it is now: drawing it afresh changes no pixel.
  void expectViewCurrent() {
    const QImage shown = picture();
    main->RedrawMainView();
    QApplication::processEvents();
    EXPECT_TRUE(picture() == shown) << "the view showed another molecule";
  }

  void shoot(QWidget* shown, const std::string& name) {
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->grab().save(QString::fromStdString((root / name).string())));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      shown->grab().save(QString::fromStdString((fs::path(keep) / name).string()));
  }

  // Triggers the item; `inDialog` runs inside the modal dialog it opens, handed that dialog.
  void runItem(const std::string& menu, const std::string& name,
               const std::function<void(ui::Form*)>& inDialog) {
    QAction* action = actionFor(window, main->item(menu).Caption(), main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    bool ran = false;
    QTimer::singleShot(0, window, [&] {
      ran = true;
      ui::Form* modal = nullptr;
      for (const auto& form : app->forms())
        if (form->Visible() && form->modal()) modal = form.get();
      inDialog(modal);
    });
    action->trigger();
    if (!ran) QApplication::processEvents();
    EXPECT_TRUE(ran);
  }

  // Picks the item of a drop-down list as the user does: a click opens it, the arrow keys go
  // to the item and Return takes it.
  void chooseIn(ui::Form& form, const std::string& name, const std::string& item) {
    auto* box = qobject_cast<QComboBox*>(binding->widgetOf(form.find<ui::Control>(name)));
    ASSERT_NE(box, nullptr) << name;
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QApplication::processEvents();
    ASSERT_TRUE(box->view()->isVisible()) << name << " did not open";
    const int from = box->currentIndex(), to = box->findText(QString::fromStdString(item));
    ASSERT_GE(to, 0) << name << " has no " << item;
    for (int k = from; k < to; ++k) QTest::keyClick(box->view(), Qt::Key_Down);
    for (int k = to; k < from; ++k) QTest::keyClick(box->view(), Qt::Key_Up);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(box->currentText().toStdString(), item) << name;
  }

  // Text typed over a line edit's, as the user selects it and types.
  void typeInto(ui::Form& form, const std::string& name, const std::string& text) {
    auto* edit = qobject_cast<QLineEdit*>(binding->widgetOf(form.find<ui::Control>(name)));
    ASSERT_NE(edit, nullptr) << name;
    ASSERT_TRUE(edit->isVisible()) << name << " is not on show";
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(text));
    ASSERT_EQ(edit->text().toStdString(), text) << name;
  }
  // A check box or radio button clicked on its box, where its label cannot be missed.
  void clickBox(ui::Form& form, const std::string& name) {
    QWidget* box = binding->widgetOf(form.find<ui::Control>(name));
    ASSERT_NE(box, nullptr) << name;
    ASSERT_TRUE(box->isVisible()) << name << " is not on show";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QApplication::processEvents();
  }
  // The shown button of the caption, clicked.
  void clickButton(ui::Form& form, const std::string& caption) {
    for (const auto& component : form.components())
      if (auto* button = dynamic_cast<ui::Button*>(component.get());
          button && button->Caption() == caption && button->Visible()) {
        QWidget* shown = binding->widgetOf(*button);
        ASSERT_NE(shown, nullptr) << caption;
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->rect().center());
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "no " << caption;
  }
  // The tab of the caption, clicked on the tab bar.
  void clickTab(ui::Form& form, const std::string& pages, const std::string& caption) {
    auto* tabs = qobject_cast<QTabWidget*>(binding->widgetOf(form.find<ui::Control>(pages)));
    ASSERT_NE(tabs, nullptr) << pages;
    QTabBar* bar = tabs->tabBar();
    for (int k = 0; k < bar->count(); ++k)
      if (bar->tabText(k).remove('&').toStdString() == caption) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(k).center());
        QApplication::processEvents();
        ASSERT_EQ(tabs->currentIndex(), k) << caption;
        return;
      }
    ADD_FAILURE() << pages << " has no tab " << caption;
  }

  // The window of the kind the item shows, every answer taken and nothing told; null when
  // it shows none.
  template <class Shown>
  Shown* shownBy(const std::string& menu, const std::string& name) {
    trigger(menu, name);
    EXPECT_EQ(dialogs.pending(), 0u) << name;
    for (const std::string& m : dialogs.messages()) ADD_FAILURE() << name << " told: " << m;
    auto* shown = app->form<Shown>();
    return shown && shown->Visible() ? shown : nullptr;
  }

  // MOPAC's setup dialog from the item, `method` typed into its method box, and Set clicked.
  void mopacSetUp(const std::string& menu, const std::string& item, const std::string& method) {
    runItem(menu, item, [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->Caption(), "MOPAC Setup");
      auto* box =
          qobject_cast<QComboBox*>(binding->widgetOf(dialog->find<ui::Control>("methodBox")));
      ASSERT_NE(box, nullptr);
      ASSERT_NE(box->lineEdit(), nullptr);
      box->lineEdit()->selectAll();
      QTest::keyClicks(box->lineEdit(), QString::fromStdString(method));
      EXPECT_EQ(box->currentText().toStdString(), method);
      shoot(binding->windowOf(*dialog), "workflow_mopac_" + method + "_setup.png");
      clickButton(*dialog, "Set");
    });
  }
  // Start MOPAC, which runs the input's keywords as set, without asking again.
  void startMopac() {
    runItem("MenuQM1", "Mopac6", [&](ui::Form* dialog) {
      if (!dialog) return;
      ADD_FAILURE() << "Start asked again: " << dialog->Caption();
      dialog->Close();
    });
  }

  QWidget* window = nullptr;
  QWidget* view = nullptr;
  fs::path m_startFolder;
};

// The molecule the window holds, whole: every atom's element, place and charges, every bond,
// the cell and the title, as the store gives them to a writer.
model::MoleculeData held() {
  return model::moleculeFromStore();
}

// The molecule without the sides of a cell it does not have: a file without a cell opened
// after one with leaves the last cell's sides in the store, unused.
model::MoleculeData withoutUnsetCell(model::MoleculeData m) {
  if (!m.cell.set) m.cell = {};
  return m;
}

// Ten edits by hand on the start's molecule (atoms added with F4 and clicks on the view, the
// molecule mirrored from the Edit menu), then Undo (Shift+F1) ten times and Redo (Shift+F2) ten
// times: every step gives back the molecule of that moment exactly, to the last bit of each
// coordinate, with the atom list and the view showing it (the atom picked last stays picked:
// the selection is no edit).
TEST_F(WorkflowsGui, TenEditsUndoneAndRedoneGiveBackEveryMoleculeExactly) {
  ASSERT_EQ(model::Store().AtomCount, 5) << "the start has no molecule";
  std::vector<model::MoleculeData> states{held()};
  key(Qt::Key_F4);
  ASSERT_TRUE(main->item("addH").Checked()) << "F4 did not start Add Atom";
  const int w = view->width(), h = view->height();
  const QPoint points[] = {{w / 5, h / 4},         {w * 4 / 5, h / 4}, {w / 5, h * 3 / 4},
                           {w * 4 / 5, h * 3 / 4}, {w / 2, h / 5},     {w / 2, h * 4 / 5},
                           {w / 6, h / 2},         {w * 5 / 6, h / 2}};
  for (int edit = 0; edit < 10; ++edit) {
    SCOPED_TRACE("edit " + std::to_string(edit + 1));
    if (edit == 4 || edit == 9) {
      trigger("MenuEdit2", "invCoord");
    } else {
      // Add Atom ends with the atom it added; F4 starts it again.
      if (!main->item("addH").Checked()) key(Qt::Key_F4);
      clickView(points[edit - (edit > 4 ? 1 : 0)]);
    }
    const model::MoleculeData now = held();
    ASSERT_FALSE(now == states.back()) << "the edit changed nothing";
    states.push_back(now);
  }
  EXPECT_EQ(model::Store().AtomCount, 13);
  shoot(window, "workflow_ten_edits.png");
  for (int step = 9; step >= 0; --step) {
    SCOPED_TRACE("undo back to state " + std::to_string(step));
    key(Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(held() == states[static_cast<std::size_t>(step)]);
    EXPECT_EQ(atomLines(), static_cast<int>(states[static_cast<std::size_t>(step)].atoms.size()));
    expectViewCurrent();
  }
  shoot(window, "workflow_ten_undone.png");
  for (int step = 1; step <= 10; ++step) {
    SCOPED_TRACE("redo to state " + std::to_string(step));
    key(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(held() == states[static_cast<std::size_t>(step)]);
    EXPECT_EQ(atomLines(), static_cast<int>(states[static_cast<std::size_t>(step)].atoms.size()));
    expectViewCurrent();
  }
  shoot(window, "workflow_ten_redone.png");
  EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
}

// Rows whose reading is a window's (a cube plot, MOPAC graphics, a listing of the molecule on
// show): they bring no molecule of their own.
bool bringsNoMolecule(const fileio::FormatRow& row) {
  return row.id == "cube" || row.id == "mopac-graphics" || row.id == "mosf-output" ||
         row.id == "cndos-listing";
}

// A damaged copy of a file: cut inside a line, or one byte changed, as a broken transfer leaves
// it.
struct Damage {
  const char* label;
  std::string (*make)(const std::string& bytes);
};
const Damage kDamages[] = {
    {"cut mid-line",
     [](const std::string& b) {
       const std::size_t at = b.size() * 60 / 100;
       const std::size_t start = b.rfind('\n', at);
       const std::size_t begin = start == std::string::npos ? 0 : start + 1;
       const std::size_t end = std::min(b.find('\n', at), b.size());
       return b.substr(0, begin + (end - begin) / 2);
     }},
    {"a number's digit made a letter",
     [](const std::string& b) {
       // The first digit after the file's first third that stands between two others.
       std::string out = b;
       for (std::size_t at = std::max<std::size_t>(1, b.size() / 3); at + 1 < b.size(); ++at)
         if (std::isdigit(static_cast<unsigned char>(b[at - 1])) &&
             std::isdigit(static_cast<unsigned char>(b[at])) &&
             std::isdigit(static_cast<unsigned char>(b[at + 1]))) {
           out[at] = 'x';
           break;
         }
       return out;
     }},
};

// File > Open of damaged copies of a file of every format the table reads a molecule of (the
// smallest real one the corpora hold for it): each one the window refuses says so in a box
// reading "<file>:<line>: ..." and, for a field that is not what its format holds, "expected
// ...", and the molecule opened before stays: its atoms, the atom list, the current file and
// the view.
TEST_F(WorkflowsGui, EveryDamagedFileThroughFileOpenNamesItsLineAndTheMoleculeStays) {
  const std::string sdf = (work() / "formaldehyde.sdf").string();
  std::ofstream(sdf) << mainwindow::testing::kFormaldehydeSdf;
  dialogs.answerFile(sdf);
  trigger("File0", "Openfile");
  ASSERT_EQ(model::Store().AtomCount, 4);
  const model::MoleculeData before = held();

  // The files of each reading row (of each engine, for the engine outputs' row), from the
  // engine outputs, the files made for the readers' tests and the readers' fuzzing seeds,
  // smallest first.
  std::map<std::string, std::vector<fs::path>> files;
  std::vector<fs::path> found;
  for (const fs::path& folder : {corpusFolder(), fs::path(qvSourcePath("registry/tests/data/made")),
                                 fs::path(qvSourcePath("registry/fuzz/seeds"))})
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) found.push_back(entry.path());
  // The tree's own files of the formats neither holds.
  for (const char* file :
       {"mainwindow/qt/tests/data/pept_three_residues.p2n", "mainwindow/qt/tests/data/water.trj",
        "engines/solid/tests/data/si_relax.pwin", "engines/solid/tests/data/si_relax.pwout"})
    found.push_back(qvSourcePath(file));
  for (const fs::path& path : found) {
    if (path.extension().string().size() < 2) continue;
    const fileio::FormatRow* row = fileio::Formats().find(path.extension().string().substr(1));
    if (!row || !row->read || bringsNoMolecule(*row)) continue;
    std::string key = row->id;
    if (const fileio::EngineRow* engine = fileio::outputEngineOf(path.string()))
      key += " " + engine->id;
    files[key].push_back(path);
  }
  int number = 0;
  // Opens a file through the menu with dialogs of this open's own (a read with notes may raise
  // more than one box; the answers it leaves are dropped with them): what the boxes said, and
  // whether the file became the window's.
  const auto open = [&](const fs::path& path, std::vector<std::string>& said) {
    ui::ScriptedDialogs these;
    app->setDialogs(&these);
    if (model::Store().MoleculeChanged > 0) these.answerMessage(ui::mrNo);
    these.answerFile(path.string());
    for (int k = 0; k < 4; ++k) these.answerMessage(ui::mrOk);
    trigger("File0", "Openfile");
    said = these.messages();
    app->setDialogs(&dialogs);
    return model::CurrentFile == path.string();
  };
  // The smallest file of each that the window opens whole, from a copy of the test's own.
  std::map<std::string, fs::path> smallest;
  for (auto& [key, candidates] : files) {
    std::sort(candidates.begin(), candidates.end(), [](const fs::path& a, const fs::path& b) {
      return fs::file_size(a) < fs::file_size(b);
    });
    for (const fs::path& file : candidates) {
      const fs::path copy = work() / ("whole_" + std::to_string(++number)) / file.filename();
      fs::create_directories(copy.parent_path());
      fs::copy_file(file, copy);
      std::vector<std::string> said;
      if (open(copy, said)) {
        smallest[key] = file;
        break;
      }
    }
  }
  std::vector<std::string> said;
  ASSERT_TRUE(open(sdf, said));
  ASSERT_TRUE(withoutUnsetCell(held()) == withoutUnsetCell(before));
  // What a refusal must leave on the screen.
  QImage shown = picture();
  ASSERT_GT(smallest.size(), 10u);
  // Every reading row has its file, but those of which no real file is at hand here: the
  // program's own scenes, MOSF decks and Ferrunel trajectories.
  std::string without;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    bool has = false;
    for (const auto& entry : smallest) has = has || entry.first.rfind(row.id, 0) == 0;
    if (row.read && !bringsNoMolecule(row) && !has) without += " " + row.id;
  }
  EXPECT_EQ(without, " scene mosf-input ferrunel") << ": reading rows without a file opened whole";
  int refused = 0;
  std::string unnamed, unexpected;
  for (const auto& [id, file] : smallest) {
    const std::string bytes = workflowFileText(file);
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(id + " " + file.filename().string() + ", " + damage.label);
      const fs::path folder = work() / ("damaged_" + std::to_string(++number));
      fs::create_directories(folder);
      const fs::path path = folder / file.filename();
      std::ofstream(path, std::ios::binary) << damage.make(bytes);
      if (open(path, said)) {
        // Read as a smaller molecule (a file cut after whole records): the good one again.
        ASSERT_TRUE(open(sdf, said));
        ASSERT_TRUE(withoutUnsetCell(held()) == withoutUnsetCell(before));
        shown = picture();
        continue;
      }
      ++refused;
      ASSERT_FALSE(said.empty()) << "refused without a word";
      const std::regex named(
          std::regex_replace(path.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
          ":[0-9]+: ");
      if (!std::regex_search(said.front(), named))
        unnamed += id + " (" + damage.label + "): " + said.front() + "\n";
      else if (std::string(damage.label) != "cut mid-line" &&
               said.front().find(": expected ") == std::string::npos)
        unexpected += id + " (" + damage.label + "): " + said.front() + "\n";
      EXPECT_TRUE(withoutUnsetCell(held()) == withoutUnsetCell(before)) << "the molecule changed";
      EXPECT_EQ(atomLines(), 4);
      EXPECT_EQ(model::CurrentFile, sdf);
      EXPECT_TRUE(picture() == shown) << "the view changed";
    }
  }
  EXPECT_GT(refused, 10);
  EXPECT_EQ(unnamed, "") << "refusals that name no file and line";
  EXPECT_EQ(unexpected, "") << "refusals of a bad field that say nothing of what was expected";
  shoot(window, "workflow_damaged_files.png");
}

// The numbers of a text, in order: the fields that read whole as numbers.
std::vector<double> numbersOf(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  for (std::string field; in >> field;) {
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    if (end != field.c_str() && *end == '\0') out.push_back(value);
  }
  return out;
}

// The lines of a list as the window shows them.
std::vector<std::string> shownLines(ui::qt::QtBinding& binding, ui::ListBox& list) {
  std::vector<std::string> lines;
  if (auto* shown = qobject_cast<QListWidget*>(binding.widgetOf(list)))
    for (int k = 0; k < shown->count(); ++k) lines.push_back(shown->item(k)->text().toStdString());
  return lines;
}

// The start's molecule (methane) saved as a MOPAC input from the setup dialog, optimised with
// the dialog's EF and then, with FORCE typed into the method box, its vibrations calculated by
// the real MOPAC: Import > Force(out) shows the IR spectrum, whose modes are the frequencies and
// intensities cclib reads from the same listing; Import > MO(mgf) of the graphics file and the
// MO plot's energy-level button show the orbital energies the graphics file holds, the HOMO
// named; 2D draws the HOMO's contours, or says which program it lacks; 3D grids it into a
// cube whose two lobes the viewer sentrel shows as surfaces.
TEST_F(WorkflowsGui, TheStartsMoleculeThroughMopacToItsIrBandsAndLevels) {
  if (!fs::exists("/usr/bin/mopac")) GTEST_SKIP() << "MOPAC is not installed here";
  ASSERT_EQ(model::Store().AtomCount, 5);
  model::MopacPath1 = "/usr/bin/mopac";
  // The listing opens in the text editor after each run: here a program that does nothing.
  model::EditorPath = "/bin/true";
  main->qmGroup.UpdateStartMenuItems();
  const fs::path input = work() / "methane.dat";
  // The start's molecule has no file: Save As names it, as a MOPAC input set up in the dialog.
  dialogs.answerFile(input.string());
  mopacSetUp("File0", "ShowSaveFile", "EF");
  ASSERT_TRUE(fs::exists(input));
  EXPECT_EQ(model::CurrentFile, input.string());
  // Start runs the input's keywords as set, without asking again.
  startMopac();
  const fs::path listing = work() / "methane.out", archive = work() / "methane.arc";
  ASSERT_TRUE(fs::exists(archive)) << workflowFileText(listing);
  EXPECT_EQ(model::CurrentFile, archive.string());
  // Set writes the optimised molecule over the input it came from, asking first.
  dialogs.answerMessage(ui::mrYes);
  mopacSetUp("setmopac", "mopacParam", "FORCE");
  startMopac();
  const std::string out = workflowFileText(listing);
  ASSERT_NE(out.find("JOB ENDED NORMALLY"), std::string::npos) << out;
  ASSERT_EQ(out.find("Gradient in FORCE is too large"), std::string::npos)
      << "EF left no stationary point";
  for (const std::string& m : dialogs.messages())
    if (m.find("already exists. Overwrite?") == std::string::npos) ADD_FAILURE() << "told: " << m;

  // Import > Force(out): the IR spectrum.
  dialogs.answerFile(listing.string());
  trigger("ImportFileMOPAC", "importMopacForce");
  auto* ir = app->form<orbitals::TFormIR>();
  ASSERT_NE(ir, nullptr);
  ASSERT_TRUE(ir->Visible());
  EXPECT_EQ(ir->Caption(), "IR Spectrum");
  shoot(binding->windowOf(*ir), "workflow_mopac_ir.png");
  // cclib reads the listing's frequencies once for each distinct value, and no intensities
  // from this MOPAC's listing: the window's modes give the same distinct frequencies.
  std::string cclib;
  ASSERT_TRUE(workflowRun(
      "/usr/bin/python3 -c \"import cclib,sys; "
      "print(' '.join(map(str, cclib.parser.MOPAC(sys.argv[1]).parse().vibfreqs)))\" '" +
          listing.string() + "' 2>/dev/null",
      cclib))
      << "cclib could not read " << listing;
  const std::vector<double> freqs = numbersOf(cclib);
  ASSERT_FALSE(freqs.empty()) << cclib;
  const model::MoleculeStore& s = model::Store();
  // Methane's nine modes: 3N - 6.
  ASSERT_EQ(s.VibCount, 9);
  ASSERT_EQ(s.VibIRCount, 9);
  // The list shows each mode's frequency (the scale factor is 1 at first) and IR intensity.
  const std::vector<std::string> modes = shownLines(*binding, *ir->ListBox1);
  ASSERT_EQ(modes.size(), 9u);
  std::set<long> distinct, theirs;
  for (int k = 1; k <= s.VibCount; ++k) {
    SCOPED_TRACE("mode " + std::to_string(k) + ": " + modes[static_cast<std::size_t>(k - 1)]);
    distinct.insert(std::lround(s.VibFreq[k] * 10));
    const std::vector<double> shown = numbersOf(modes[static_cast<std::size_t>(k - 1)]);
    ASSERT_GE(shown.size(), 2u);
    // The list rounds to whole wave numbers.
    EXPECT_NEAR(shown[0], s.VibFreq[k], 0.5);
    // Three decimals, as the list shows them.
    EXPECT_NEAR(shown[1], s.VibIR[k], 0.00051);
  }
  // The listing's mode table gives a tenth of a wave number, its summary (cclib's) a hundredth.
  for (const double f : freqs) theirs.insert(std::lround(f * 10));
  EXPECT_EQ(distinct, theirs);
  ir->Close();

  // Import > MO(mgf) of the graphics file, and the energy levels from the MO plot's button.
  const fs::path graphics = work() / "methane.mgf";
  ASSERT_TRUE(fs::exists(graphics));
  dialogs.answerFile(graphics.string());
  trigger("ImportFileMOPAC", "importMopacMO");
  for (const std::string& m : dialogs.messages())
    if (m.find("already exists. Overwrite?") == std::string::npos) ADD_FAILURE() << "told: " << m;
  auto* plot = app->form<orbitals::TFormMOPlot>();
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(plot->Visible());
  QWidget* button = binding->widgetOf(*plot->eigenv);
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  QApplication::processEvents();
  ASSERT_NE(plot->FormEnergyLevel, nullptr);
  ASSERT_TRUE(plot->FormEnergyLevel->Visible());
  shoot(binding->windowOf(*plot->FormEnergyLevel), "workflow_mopac_levels.png");
  // The graphics file's orbitals: " ORBITAL <occupation> <number> <energy in eV>".
  std::vector<std::pair<int, double>> orbitals;
  {
    std::istringstream in(workflowFileText(graphics));
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string word;
      int occupation = 0, orbital = 0;
      double energy = 0;
      if (fields >> word && word == "ORBITAL" && fields >> occupation >> orbital >> energy)
        orbitals.emplace_back(occupation, energy);
    }
  }
  ASSERT_EQ(orbitals.size(), 8u);
  int homo = 0;
  for (std::size_t k = 0; k < orbitals.size(); ++k)
    if (orbitals[k].first > 0) homo = static_cast<int>(k) + 1;
  EXPECT_EQ(plot->FormEnergyLevel->Label1->Caption(), "HOMO=" + std::to_string(homo));
  // Highest first, in hartree at first.
  const std::vector<std::string> levels = shownLines(*binding, *plot->FormEnergyLevel->Alpha);
  ASSERT_EQ(levels.size(), orbitals.size());
  constexpr double kEvPerHartree = 27.211386;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    SCOPED_TRACE(levels[k]);
    const std::vector<double> shown = numbersOf(levels[k]);
    ASSERT_EQ(shown.size(), 2u);
    const std::size_t orbital = orbitals.size() - 1 - k;
    EXPECT_EQ(shown[0], static_cast<double>(orbital + 1));
    EXPECT_NEAR(shown[1], orbitals[orbital].second / kEvPerHartree, 0.00006);
  }
  plot->FormEnergyLevel->Close();
  // 2D without the grid generator in the program folder says which program is missing; with
  // it, the HOMO's contours come on the view, the molecule kept.
  QWidget* twoD = binding->widgetOf(*plot->Button2D);
  ASSERT_NE(twoD, nullptr);
  const QImage before2D = picture();
  const fs::path generator = root / "prog" / "openCubegen";
  fs::rename(generator, root / "generator_aside");
  const std::size_t told = dialogs.messages().size();
  dialogs.answerMessage(ui::mrOk);
  QTest::mouseClick(twoD, Qt::LeftButton, {}, twoD->rect().center());
  QApplication::processEvents();
  ASSERT_EQ(dialogs.messages().size(), told + 1);
  EXPECT_EQ(dialogs.messages().back(),
            "not available: " + generator.string() +
                " not found: an engine's orbitals are gridded by it, in the program folder");
  EXPECT_TRUE(picture() == before2D);
  fs::rename(root / "generator_aside", generator);
  QTest::mouseClick(twoD, Qt::LeftButton, {}, twoD->rect().center());
  QApplication::processEvents();
  const std::vector<std::string> all = dialogs.messages();
  for (const std::string& m :
       std::vector<std::string>(all.begin() + static_cast<long>(told) + 1, all.end()))
    if (m.find("already exists. Overwrite?") == std::string::npos) ADD_FAILURE() << "told: " << m;
  EXPECT_FALSE(picture() == before2D) << "2D drew nothing";
  EXPECT_EQ(model::Store().AtomCount, 5);

  // 3D: the HOMO gridded into a cube and its surfaces handed to the viewer sentrel. The
  // program folder's sentrel keeps the scene it is started with where the test reads it; the
  // test then shows that scene in the viewer's own window.
  const fs::path handed = root / "handed.gld";
  {
    std::ofstream(root / "prog" / "sentrel")
        << "#!/bin/sh\ncp \"$1\" '" << handed.string() << ".part' && mv '" << handed.string()
        << ".part' '" << handed.string() << "'\n";
    fs::permissions(root / "prog" / "sentrel", fs::perms::owner_all);
  }
  QWidget* threeD = binding->widgetOf(*plot->Button3D);
  ASSERT_NE(threeD, nullptr);
  const std::size_t before3D = dialogs.messages().size();
  QTest::mouseClick(threeD, Qt::LeftButton, {}, threeD->rect().center());
  QApplication::processEvents();
  for (std::size_t k = before3D; k < dialogs.messages().size(); ++k)
    ADD_FAILURE() << "told: " << dialogs.messages()[k];
  // The viewer is started without waiting; the copy it leaves is the handshake.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!fs::exists(handed) && std::chrono::steady_clock::now() < until)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(fs::exists(handed)) << "the viewer was not started";
  auto& viewer = app->CreateForm<viewer::TglFormMain>();
  auto& preferences = app->CreateForm<viewer::TFormPreference>(viewer);
  viewer.SetPreferences(&preferences);
  viewer.SetParameters({handed.string()});
  viewer.Show();
  viewer.MakeDisplayList();
  viewer.drawgl();
  QApplication::processEvents();
  // The molecule and the orbital's two lobes, of opposite sign.
  EXPECT_EQ(viewer.model().frames[1].atomCount, 5);
  ASSERT_EQ(viewer.model().surfaceCount, 2);
  for (int k = 1; k <= 2; ++k)
    EXPECT_GT(viewer.model().surfaces[static_cast<std::size_t>(k)].polygonCount, 20);
  QWidget* area = binding->widgetOf(*viewer.GLArea);
  ASSERT_NE(area, nullptr);
  const QImage scene = area->grab().toImage();
  const QColor corner = scene.pixelColor(2, 2);
  int drawn = 0;
  for (int y = 0; y < scene.height(); y += 4)
    for (int x = 0; x < scene.width(); x += 4) drawn += scene.pixelColor(x, y) != corner;
  EXPECT_GT(drawn, 100) << "the viewer shows nothing";
  shoot(binding->windowOf(viewer), "workflow_mopac_viewer.png");
  viewer.Close();
  shoot(window, "workflow_mopac_view.png");
}

// Silicon's two-atom primitive cell, as a CIF in P1.
constexpr const char* kWorkflowSiliconCif = R"(data_Si
_symmetry_space_group_name_H-M 'P 1'
_cell_length_a 3.8396
_cell_length_b 3.8396
_cell_length_c 3.8396
_cell_angle_alpha 60
_cell_angle_beta 60
_cell_angle_gamma 60
loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
Si1 Si 0.00 0.00 0.00
Si2 Si 0.25 0.25 0.25
)";

// The electrons a density cube holds: its values summed over the cell, times a voxel's volume.
double electronsOf(const fs::path& cube) {
  std::istringstream in(workflowFileText(cube));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  int atoms = 0;
  double origin[3];
  in >> atoms >> origin[0] >> origin[1] >> origin[2];
  int n[3];
  double axis[3][3];
  for (int k = 0; k < 3; ++k) in >> n[k] >> axis[k][0] >> axis[k][1] >> axis[k][2];
  for (int a = 0; a < std::abs(atoms); ++a) {
    double skip;
    for (int f = 0; f < 5; ++f) in >> skip;
  }
  double sum = 0, value = 0;
  long count = 0;
  while (in >> value) {
    sum += value;
    ++count;
  }
  if (count != static_cast<long>(n[0]) * n[1] * n[2]) return -1;
  const double volume = axis[0][0] * (axis[1][1] * axis[2][2] - axis[1][2] * axis[2][1]) -
                        axis[0][1] * (axis[1][0] * axis[2][2] - axis[1][2] * axis[2][0]) +
                        axis[0][2] * (axis[1][0] * axis[2][1] - axis[1][1] * axis[2][0]);
  return sum * std::fabs(volume);
}

// A silicon crystal opened from its CIF (the cell's volume and density shown as gemmi gives
// them), run through pw.x from Solid > Start Quantum
// ESPRESSO with the dialog's defaults, and its electron density taken from Import > Electron
// Density: the cube pp.x writes holds the cell's eight valence electrons. A second run with the
// DOS preset and Import > Density of States draw the states dos.x gives for the run.
TEST_F(WorkflowsGui, ACrystalThroughPwToItsDensityCubeAndStates) {
  if (!fs::exists("/usr/bin/pw.x") || !fs::exists("/usr/bin/pp.x"))
    GTEST_SKIP() << "Quantum ESPRESSO is not installed here";
  if (!fs::is_directory("/usr/share/espresso/pseudo"))
    GTEST_SKIP() << "quantum-espresso-data (the pseudopotentials) is not installed here";
  model::QEProgramPath = "/usr/bin/pw.x";
  model::EditorPath = "/bin/true";
  main->qmGroup.UpdateStartMenuItems();
  const fs::path cif = work() / "si.cif";
  std::ofstream(cif) << kWorkflowSiliconCif;
  dialogs.answerFile(cif.string());
  trigger("File0", "Openfile");
  ASSERT_EQ(model::Store().AtomCount, 2);
  // The header's cell volume and density are gemmi's of the same file.
  std::string gemmi;
  ASSERT_TRUE(workflowRun(
      "/usr/bin/python3 -c \"import gemmi,sys; s=gemmi.read_small_structure(sys.argv[1]); "
      "m=sum(a.element.weight*a.occ for a in s.get_all_unit_cell_sites()); "
      "print(s.cell.volume, m/(s.cell.volume*0.602214076))\" '" +
          cif.string() + "' 2>/dev/null",
      gemmi))
      << "gemmi could not read " << cif;
  const std::vector<double> theirs = numbersOf(gemmi);
  ASSERT_EQ(theirs.size(), 2u) << gemmi;
  std::string cellLine;
  for (const std::string& line : main->mainView.MoleculeInfoLines())
    if (line.rfind("Vol=", 0) == 0) cellLine = line;
  ASSERT_FALSE(cellLine.empty()) << "the header shows no cell";
  std::smatch shown;
  ASSERT_TRUE(std::regex_search(cellLine, shown, std::regex(R"(Vol=([0-9.,]+) Rho=([0-9.]+))")))
      << cellLine;
  std::string volumeText = shown[1];
  std::erase(volumeText, ',');
  EXPECT_NEAR(std::stod(volumeText), theirs[0], 0.00005 + 1e-9) << cellLine;
  EXPECT_NEAR(std::stod(shown[2]), theirs[1], 0.00005 + 1e-9) << cellLine;
  {
    const mainwindow::testing::JobEnd job(root, root / "prog" / "qvbatch");
    runItem("MenuSolid", "QERun", [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->Caption(), "Quantum ESPRESSO Setup");
      shoot(binding->windowOf(*dialog), "workflow_qe_setup.png");
      for (const auto& component : dialog->components())
        if (auto* button = dynamic_cast<ui::Button*>(component.get());
            button && button->Caption() == "Set" && button->Visible()) {
          QWidget* set = binding->widgetOf(*button);
          QTest::mouseClick(set, Qt::LeftButton, {}, set->rect().center());
          return;
        }
      ADD_FAILURE() << "no Set";
    });
    ASSERT_EQ(job.status(), std::optional<int>(0));
  }
  const fs::path output = work() / "si.pwout";
  ASSERT_TRUE(fs::exists(output));
  const std::string listing = workflowFileText(output);
  ASSERT_NE(listing.find("convergence has been achieved"), std::string::npos) << listing;
  ASSERT_NE(listing.find("JOB DONE"), std::string::npos);
  // File > Open of the output, then its density.
  dialogs.answerFile(output.string());
  trigger("File0", "Openfile");
  ASSERT_EQ(model::CurrentFile, output.string());
  std::string data;
  for (const auto& entry : fs::directory_iterator(work()))
    if (entry.is_directory()) data = entry.path().string();
  ASSERT_FALSE(data.empty()) << "no output folder";
  dialogs.answerFolder(data);
  trigger("MenuSolidImport", "impQEElectronDensity");
  EXPECT_EQ(dialogs.pending(), 0u);
  for (const std::string& m : dialogs.messages()) ADD_FAILURE() << "told: " << m;
  const fs::path cube = fs::path(data) / "3drho.cube";
  ASSERT_TRUE(fs::exists(cube)) << (dialogs.messages().empty() ? "" : dialogs.messages().back());
  EXPECT_NEAR(electronsOf(cube), 8.0, 0.02);
  shoot(window, "workflow_qe_density.png");

  // The density of states: the crystal again, Start with the dialog's DOS preset on a 4x4x4
  // mesh typed in (pw.x's non-SCF run on the SCF's data), then Import > Density of States.
  dialogs.answerFile(cif.string());
  trigger("File0", "Openfile");
  ASSERT_EQ(model::Store().AtomCount, 2);
  {
    const mainwindow::testing::JobEnd job(root, root / "prog" / "qvbatch");
    // Set writes the input over the first run's, and the run its output, asking first.
    dialogs.answerMessage(ui::mrYes);
    dialogs.answerMessage(ui::mrYes);
    runItem("MenuSolid", "QERun", [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr);
      chooseIn(*dialog, "ComboBoxPreset", "DOS");
      // The non-SCF run goes on from the SCF run's folder.
      chooseIn(*dialog, "ComboBoxTypeOutDir", "Continue");
      auto* mesh = qobject_cast<QPlainTextEdit*>(
          binding->widgetOf(dialog->find<ui::Control>("MemoKpoints")));
      ASSERT_NE(mesh, nullptr);
      ASSERT_EQ(mesh->toPlainText().toStdString(), "8 8 8 1 1 1");
      mesh->setFocus();
      mesh->selectAll();
      QTest::keyClicks(mesh, "4 4 4 1 1 1");
      ASSERT_EQ(mesh->toPlainText().toStdString(), "4 4 4 1 1 1");
      shoot(binding->windowOf(*dialog), "workflow_qe_dos_setup.png");
      for (const auto& component : dialog->components())
        if (auto* button = dynamic_cast<ui::Button*>(component.get());
            button && button->Caption() == "Set" && button->Visible()) {
          QWidget* set = binding->widgetOf(*button);
          QTest::mouseClick(set, Qt::LeftButton, {}, set->rect().center());
          return;
        }
      ADD_FAILURE() << "no Set";
    });
    ASSERT_EQ(job.status(), std::optional<int>(0));
  }
  EXPECT_EQ(dialogs.pending(), 0u);
  const std::string states = workflowFileText(output);
  ASSERT_NE(states.find("Band Structure Calculation"), std::string::npos) << states;
  ASSERT_NE(states.find("JOB DONE"), std::string::npos);
  // The two questions were the overwrites; nothing else was said.
  EXPECT_EQ(dialogs.messages().size(), 2u);
  dialogs.answerFolder(data);
  dialogs.answerFile(output.string());
  trigger("MenuSolidImport", "impQEdos");
  EXPECT_EQ(dialogs.pending(), 0u);
  const std::vector<std::string> told = dialogs.messages();
  for (std::size_t k = 2; k < told.size(); ++k) ADD_FAILURE() << "told: " << told[k];
  auto* shownStates = app->form<solid::TFormQEBandStructure>();
  ASSERT_NE(shownStates, nullptr);
  ASSERT_TRUE(shownStates->Visible());
  EXPECT_EQ(shownStates->Caption(), "Density of States");
  shoot(binding->windowOf(*shownStates), "workflow_qe_dos.png");
  // What the window drew is what dos.x gives for the run, asked with its defaults.
  const fs::path drawn = fs::path(data) / "dos.dat";
  ASSERT_TRUE(fs::exists(drawn));
  std::ofstream(root / "reference.in")
      << "&dos\n  prefix = 'xj',\n  outdir = '" << data << "',\n  fildos = '"
      << (root / "reference.dat").string() << "',\n/\n";
  std::string ran;
  ASSERT_TRUE(workflowRun(
      "cd '" + root.string() + "' && OMP_NUM_THREADS=1 dos.x -in reference.in > reference.log 2>&1",
      ran));
  const std::vector<double> ours = numbersOf(workflowFileText(drawn)),
                            reference = numbersOf(workflowFileText(root / "reference.dat"));
  ASSERT_GT(reference.size(), 100u);
  ASSERT_EQ(ours.size(), reference.size());
  for (std::size_t k = 0; k < ours.size(); ++k) ASSERT_EQ(ours[k], reference[k]) << "value " << k;
  model::QEProgramPath.clear();
}

// The GROMACS and Amber set-up dialogs from their menu items, on the start's molecule: the first
// number field it shows typed into as no number, OK refuses it in a box and keeps the dialog
// open, Cancel then closes it, nothing is written, and the dialog opened again shows the value
// as it was.
TEST_F(WorkflowsGui, TheMdSetupsRefuseABadNumberKeepTheirDialogAndWriteNothing) {
  const struct {
    const char* menu;
    const char* item;
  } setups[] = {{"MenuGromacs", "KeywordsSetupGromacs"},
                {"MenuAmber", "KeywordsSetupLeap"},
                {"MenuAmber", "KeywordsSetupAmber"}};
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.path().extension() != ".png")
        names.push_back(
            entry.path().string() + " " +
            (entry.is_regular_file() ? std::to_string(fs::file_size(entry.path())) : ""));
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto button = [&](ui::Form& form, const std::string& caption) -> QWidget* {
    for (const auto& component : form.components())
      if (auto* b = dynamic_cast<ui::Button*>(component.get());
          b && b->Caption() == caption && b->Visible())
        return binding->widgetOf(*b);
    return nullptr;
  };
  // The item's dialog, modal or not, handed to `inDialog`; closed afterwards if still open.
  const auto withDialog = [&](const char* menu, const char* item,
                              const std::function<void(ui::Form&)>& inDialog) {
    std::set<ui::Form*> shownBefore;
    for (const auto& form : app->forms())
      if (form->Visible()) shownBefore.insert(form.get());
    bool handed = false;
    const auto hand = [&](ui::Form* dialog) {
      if (!dialog) return;
      handed = true;
      inDialog(*dialog);
      if (dialog->Visible()) dialog->Close();
    };
    runItem(menu, item, hand);
    if (handed) return;
    for (const auto& form : app->forms())
      if (form->Visible() && !shownBefore.count(form.get())) {
        hand(form.get());
        return;
      }
    ADD_FAILURE() << item << " showed no dialog";
  };
  for (const auto& setup : setups) {
    SCOPED_TRACE(setup.item);
    const std::vector<std::string> before = listing();
    std::string field, value;
    const std::size_t told = dialogs.messages().size();
    withDialog(setup.menu, setup.item, [&](ui::Form& form) {
      ui::Form* dialog = &form;
      for (const auto& component : dialog->components()) {
        auto* edit = dynamic_cast<ui::Edit*>(component.get());
        if (!edit || !edit->Visible() || !edit->Enabled()) continue;
        auto* shown = qobject_cast<QLineEdit*>(binding->widgetOf(*edit));
        if (!shown || !shown->isVisible() || shown->isReadOnly()) continue;
        const std::string text = shown->text().toStdString();
        char* end = nullptr;
        (void)std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') continue;
        field = edit->Name();
        value = text;
        shown->setFocus();
        shown->selectAll();
        QTest::keyClicks(shown, QString::fromStdString(text + "x"));
        break;
      }
      ASSERT_FALSE(field.empty()) << "no number field shows";
      shoot(binding->windowOf(*dialog), std::string("workflow_refused_") + setup.item + ".png");
      QWidget* ok = button(*dialog, "OK");
      ASSERT_NE(ok, nullptr);
      dialogs.answerMessage(ui::mrOk);
      QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
      QApplication::processEvents();
      EXPECT_TRUE(dialog->Visible()) << field << " = " << value << "x was taken";
      QWidget* cancel = button(*dialog, "Cancel");
      ASSERT_NE(cancel, nullptr);
      if (dialog->Visible()) QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    });
    EXPECT_EQ(dialogs.messages().size(), told + 1) << field << ": no refusal";
    EXPECT_EQ(listing(), before) << "a refused dialog wrote";
    if (field.empty()) continue;
    // Opened again, the dialog shows the value from before.
    withDialog(setup.menu, setup.item, [&](ui::Form& form) {
      ui::Form* dialog = &form;
      auto* shown = qobject_cast<QLineEdit*>(binding->widgetOf(dialog->find<ui::Control>(field)));
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->text().toStdString(), value);
      QWidget* cancel = button(*dialog, "Cancel");
      ASSERT_NE(cancel, nullptr);
      QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    });
  }
}

// The frames of a .gro trajectory as trjconv writes it: each atom's place, in Å.
std::vector<std::vector<std::array<double, 3>>> groFrames(const fs::path& file) {
  std::vector<std::vector<std::array<double, 3>>> frames;
  std::istringstream in(workflowFileText(file));
  for (std::string title; std::getline(in, title);) {
    std::string count;
    if (!std::getline(in, count)) break;
    const int atoms = std::stoi(count);
    auto& frame = frames.emplace_back();
    for (int a = 0; a < atoms; ++a) {
      std::string line;
      if (!std::getline(in, line) || line.size() < 44) return {};
      // Fixed columns: three of 8 characters from the 21st, in nm.
      frame.push_back({std::stod(line.substr(20, 8)) * 10, std::stod(line.substr(28, 8)) * 10,
                       std::stod(line.substr(36, 8)) * 10});
    }
    std::string box;
    std::getline(in, box);
  }
  return frames;
}

// The rows of numbers of a Grace file, its "@" and "#" lines left out.
std::vector<std::vector<double>> xvgRows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '@' || line[0] == '#') continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    if (std::vector<double> row = numbersOf(line); !row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

// Alanyl-alanine opened from its PDB through File > Open, set up in GROMACS's Keywords Setup by
// clicks and typing (pdb2gmx with AMBER99SB-ILDN and TIP3P, a water box, minimised; then, as an
// extending run, 300 steps of MD under the v-rescale thermostat; grompp allowed no warning
// either time), each run by Start GROMACS, and the results
// brought back through the menus: Import Trajectory plays every frame in the animation as
// trjconv writes it from the same .trr (to its 0.01 Å), and the Energy
// Plot draws, and exports as CSV, the values gmx energy gives for the terms ticked.
TEST_F(WorkflowsGui, APeptideThroughGromacsToItsAnimationAndEnergyPlot) {
  if (!fs::exists("/usr/bin/gmx")) GTEST_SKIP() << "GROMACS is not installed here";
  if (!fs::exists("/usr/bin/gracebat")) GTEST_SKIP() << "Grace (gracebat) is not installed here";
  // The folder Start runs bash from: the system's bash as this machine runs GROMACS. Once the
  // script is over its status goes into a FIFO the test reads: held open for writing too, so
  // the read waits for the status and nothing else.
  const fs::path ended = root / "script_end";
  ASSERT_EQ(::mkfifo(ended.c_str(), 0600), 0);
  const int endFd = ::open(ended.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(endFd, 0);
  const auto scriptStatus = [endFd]() -> std::optional<int> {
    pollfd p{endFd, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&p, 1, 600'000)) < 0 && errno == EINTR) {
    }
    char text[16] = {};
    if (ready <= 0 || ::read(endFd, text, sizeof text - 1) <= 0) return std::nullopt;
    return std::atoi(text);
  };
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{endFd};
  std::string shimError;
  model::ProgramPathsInUse.CygwinPath =
      gromacs::testing::installRunBash(root, ended, shimError).string();
  ASSERT_EQ(shimError, "");
  const fs::path pdb = work() / "alanylalanine.pdb";
  fs::copy_file(qvSourcePath("engines/md/gromacs/tests/data/dipeptide.pdb"), pdb);
  dialogs.answerFile(pdb.string());
  trigger("File0", "Openfile");
  ASSERT_EQ(model::CurrentFile, pdb.string());
  ASSERT_EQ(model::Store().AtomCount, 11);

  // Start GROMACS as set, without a question; its script's status.
  const auto start = [&] {
    trigger("MenuGromacs", "GromacsRun");
    for (const std::string& m : dialogs.messages()) ADD_FAILURE() << "told: " << m;
    EXPECT_TRUE(dialogs.messages().empty());
    return scriptStatus();
  };
  // First the system built and its energy minimised with the dialog's steepest descent.
  runItem("MenuGromacs", "KeywordsSetupGromacs", [&](ui::Form* dialog) {
    ASSERT_NE(dialog, nullptr);
    clickTab(*dialog, "PageControl1", "Preprocess");
    clickBox(*dialog, "RadioButtonPdb2gmx");
    chooseIn(*dialog, "ComboBoxForceField", "AMBER99SB-ILDN");
    chooseIn(*dialog, "ComboBoxWaterModel", "TIP3P");
    chooseIn(*dialog, "ComboBoxSolvent1", "WATER");
    typeInto(*dialog, "EditDistance", "1.0");
    shoot(binding->windowOf(*dialog), "workflow_gromacs_setup.png");
    clickTab(*dialog, "PageControl1", "Parameters (1)");
    ASSERT_EQ(
        qobject_cast<QComboBox*>(binding->widgetOf(dialog->find<ui::Control>("ComboBoxIntegrator")))
            ->currentText()
            .toStdString(),
        "steep");
    typeInto(*dialog, "EditNsteps", "500");
    clickTab(*dialog, "PageControl1", "Options");
    typeInto(*dialog, "EditMaxwarn", "0");
    clickButton(*dialog, "OK");
  });
  for (const std::string& m : dialogs.messages()) ADD_FAILURE() << "told: " << m;
  ASSERT_EQ(start(), std::optional<int>(0)) << workflowFileText(work() / "alanylalanine.out");
  ASSERT_NE(workflowFileText(work() / "alanylalanine.out").find("Steepest Descents"),
            std::string::npos);
  // Then 300 steps of MD from the minimised system, at 300 K under v-rescale.
  runItem("MenuGromacs", "KeywordsSetupGromacs", [&](ui::Form* dialog) {
    ASSERT_NE(dialog, nullptr);
    clickTab(*dialog, "PageControl1", "Parameters (1)");
    clickBox(*dialog, "CheckBoxExtend");
    chooseIn(*dialog, "ComboBoxIntegrator", "md");
    typeInto(*dialog, "EditNsteps", "300");
    chooseIn(*dialog, "ComboBoxTcoupl", "v-rescale");
    shoot(binding->windowOf(*dialog), "workflow_gromacs_parameters.png");
    clickTab(*dialog, "PageControl1", "Parameters (2)");
    typeInto(*dialog, "EditNstxout", "20");
    typeInto(*dialog, "EditNstenergy", "10");
    clickButton(*dialog, "OK");
  });
  for (const std::string& m : dialogs.messages()) ADD_FAILURE() << "told: " << m;
  ASSERT_EQ(start(), std::optional<int>(0)) << workflowFileText(work() / "alanylalanine.out");
  const std::string log = workflowFileText(work() / "alanylalanine.out");
  if (const std::string refusal = gromacs::testing::mdrunRefusal(log); !refusal.empty())
    GTEST_SKIP() << refusal;
  ASSERT_NE(log.find("GROMACS END"), std::string::npos) << log;
  EXPECT_EQ(log.find("Too many warnings"), std::string::npos);
  const fs::path run = work() / "alanylalanine_gmx_tmp";
  const std::string script = workflowFileText(work() / "alanylalanine.sh");
  for (const char* line : {"integrator   = md", "nsteps       = 300", "tcoupl       = v-rescale"})
    EXPECT_NE(script.find(line), std::string::npos) << line << " is not in the run's\n" << script;

  // MD > Gromacs > Import Trajectory: the run's last structure, then its trajectory, in GROMACS's
  // own frame: Edit > Set Origin to Center of Mass unticked first, as a fresh start ticks it.
  ASSERT_TRUE(main->item("Center").Checked());
  trigger("MenuEdit2", "Center");
  ASSERT_FALSE(main->item("Center").Checked());
  dialogs.answerFile((run / "gmx_tmp_mdrun.gro").string());
  dialogs.answerFile((run / "gmx_tmp_mdrun.trr").string());
  auto* animation = shownBy<animation::TFormAnimation>("MenuGromacs", "ImportTRR");
  ASSERT_NE(animation, nullptr) << "no animation";
  // trjconv's .gro of the same frames.
  std::string ran;
  ASSERT_TRUE(workflowRun("cd '" + run.string() +
                              "' && printf '0\\n' | GMX_MAXBACKUP=-1 gmx -quiet trjconv -f "
                              "gmx_tmp_mdrun.trr -s gmx_tmp_mdrun.tpr -o '" +
                              (root / "reference_frames.gro").string() + "' 2>&1",
                          ran))
      << ran;
  const auto frames = groFrames(root / "reference_frames.gro");
  // 300 steps written every 20th, the start's frame too.
  ASSERT_EQ(frames.size(), 16u);
  auto* list = qobject_cast<QListWidget*>(binding->widgetOf(*animation->List1));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), static_cast<int>(frames.size()));
  double worst = 0;
  // Each frame clicked in the list, last first, so every click loads a frame anew.
  for (int k = list->count() - 1; k >= 0; --k) {
    SCOPED_TRACE("frame " + std::to_string(k) + ": " + list->item(k)->text().toStdString());
    list->scrollToItem(list->item(k));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(k)).center());
    QApplication::processEvents();
    ASSERT_EQ(list->currentRow(), k);
    const model::MoleculeData shown = held();
    const auto& frame = frames[static_cast<std::size_t>(k)];
    ASSERT_EQ(shown.atoms.size(), frame.size());
    for (std::size_t a = 0; a < frame.size(); ++a) {
      const model::MoleculeAtom& atom = shown.atoms[a];
      worst = std::max({worst, std::fabs(atom.x - frame[a][0]), std::fabs(atom.y - frame[a][1]),
                        std::fabs(atom.z - frame[a][2])});
    }
    if (k == list->count() / 2)
      shoot(binding->windowOf(*animation), "workflow_gromacs_animation.png");
  }
  EXPECT_LE(worst, 0.014) << "Å off trjconv's frames";
  shoot(window, "workflow_gromacs_frame.png");
  animation->Close();

  // MD > Gromacs > Energy Plot of the run's energy file, two terms ticked with the keyboard.
  dialogs.answerFile((run / "gmx_tmp_mdrun.edr").string());
  auto* plot = shownBy<mdtools::TFormMDEnergyGraph>("MenuGromacs", "EnergyGraphGromacs");
  ASSERT_NE(plot, nullptr) << "no energy plot";
  std::string exported;
  plot->openDocument = [&](const std::string& csv) { exported = csv; };
  auto* terms = qobject_cast<QTreeWidget*>(binding->widgetOf(*plot->ListViewTerms));
  ASSERT_NE(terms, nullptr);
  const std::vector<std::string> ticked = {"Potential", "Temperature"};
  for (const std::string& term : ticked) {
    const auto found = terms->findItems(QString::fromStdString(term), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << term;
    terms->scrollToItem(found.front());
    QTest::mouseClick(terms->viewport(), Qt::LeftButton, {},
                      terms->visualItemRect(found.front()).center());
    QTest::keyClick(terms->viewport(), Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_EQ(found.front()->checkState(0), Qt::Checked) << term;
  }
  clickButton(*plot, "Draw");
  for (const std::string& m : dialogs.messages()) ADD_FAILURE() << "told: " << m;
  QWidget* graph = binding->widgetOf(*plot->ImageGraph);
  ASSERT_NE(graph, nullptr);
  {
    const QImage drawn = graph->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < drawn.height(); y += 3)
      for (int x = 0; x < drawn.width(); x += 3) colours.insert(drawn.pixel(x, y));
    EXPECT_GT(colours.size(), 2u) << "the plot is blank";
  }
  shoot(binding->windowOf(*plot), "workflow_gromacs_energy.png");
  clickButton(*plot, "Excel");
  ASSERT_FALSE(exported.empty()) << "Excel gave no CSV";
  // gmx energy's own .xvg of the same terms.
  ASSERT_TRUE(workflowRun("cd '" + run.string() +
                              "' && printf 'Potential\\nTemperature\\n\\n' | GMX_MAXBACKUP=-1 gmx "
                              "-quiet energy -f gmx_tmp_mdrun.edr -o '" +
                              (root / "reference_energy.xvg").string() + "' 2>&1",
                          ran))
      << ran;
  const auto reference = xvgRows(workflowFileText(root / "reference_energy.xvg"));
  // 300 steps with the energies every 10th, the start's too.
  ASSERT_EQ(reference.size(), 31u);
  for (const auto& [label, rows] :
       {std::pair{"the plotted file", xvgRows(workflowFileText(run / "energy.xvg"))},
        std::pair{"the CSV", xvgRows(workflowFileText(exported))}}) {
    SCOPED_TRACE(label);
    ASSERT_EQ(rows.size(), reference.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), 3u) << "time and the two terms";
      EXPECT_EQ(rows[r], reference[r]) << "row " << r;
    }
  }
  plot->Close();
}

// The orbital's two lobes in a picture of the viewer: its red and blue pixels, each colour's
// count and centre.
struct Lobes {
  int red = 0, blue = 0;
  double redX = 0, redY = 0, blueX = 0, blueY = 0;
};
Lobes lobesOf(const QImage& picture) {
  Lobes l;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 160 && c.green() < 90 && c.blue() < 90) {
        ++l.red;
        l.redX += x;
        l.redY += y;
      } else if (c.blue() > 160 && c.red() < 90 && c.green() < 90) {
        ++l.blue;
        l.blueX += x;
        l.blueY += y;
      }
    }
  if (l.red > 0) {
    l.redX /= l.red;
    l.redY /= l.red;
  }
  if (l.blue > 0) {
    l.blueX /= l.blue;
    l.blueY /= l.blue;
  }
  return l;
}

// The viewer sentrel as the user meets it, the real program on an X display of its own: the
// start's molecule optimised by MOPAC, Import > MO(mgf) of its graphics file, and the MO plot's
// 3D, which grids the HOMO into a cube and starts the program folder's sentrel on it, and then
// the main window's View > 3D. Each time the viewer shows the molecule and the orbital's two
// lobes of opposite sign, turns them under a mouse drag, and File > Exit ends it with status 0.
TEST_F(WorkflowsGui, TheViewerShowsAnOrbitalsSurfacesOnADisplayOfItsOwn) {
  if (!fs::exists("/usr/bin/mopac")) GTEST_SKIP() << "MOPAC is not installed here";
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!qv_real_display::onPath(tool)) GTEST_SKIP() << tool << " is not installed here";
  ASSERT_TRUE(fs::exists(root / "prog" / "sentrel"));
  model::MopacPath1 = "/usr/bin/mopac";
  model::EditorPath = "/bin/true";
  main->qmGroup.UpdateStartMenuItems();
  const fs::path input = work() / "methane.dat";
  dialogs.answerFile(input.string());
  mopacSetUp("File0", "ShowSaveFile", "EF");
  startMopac();
  const fs::path graphics = work() / "methane.mgf";
  ASSERT_TRUE(fs::exists(graphics)) << workflowFileText(work() / "methane.out");
  dialogs.answerFile(graphics.string());
  trigger("ImportFileMOPAC", "importMopacMO");
  for (const std::string& m : dialogs.messages()) ADD_FAILURE() << "told: " << m;
  auto* plot = app->form<orbitals::TFormMOPlot>();
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(plot->Visible());

  // The display: Xvfb tells the number it took once it takes clients.
  qv_real_display::Child display;
  std::string displayName;
  {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    display.start({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp"},
                  root, {}, pipe[1]);
    ::close(pipe[1]);
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n') displayName += c;
    ::close(pipe[0]);
    ASSERT_FALSE(displayName.empty()) << "Xvfb did not start";
    displayName = ":" + displayName;
  }
  const auto xdo = [&](const std::string& args) {
    return qv_real_display::run("DISPLAY=" + displayName + " timeout 120 xdotool " + args +
                                " 2>/dev/null");
  };
  // The viewer's window once it shows; empty after two minutes.
  const auto viewerWindow = [&] {
    for (int k = 0; k < 1200; ++k) {
      const std::string found = xdo("search --onlyvisible --class sentrel");
      if (!found.empty()) return found.substr(0, found.find('\n'));
      ::usleep(100000);
    }
    return std::string();
  };
  const auto picture = [&](const std::string& id, const std::string& name) {
    const fs::path file = root / name;
    (void)qv_real_display::run("DISPLAY=" + displayName + " import -window " + id + " '" +
                               file.string() + "' 2>/dev/null");
    if (const char* keep = std::getenv("QV_SHOT_DIR")) {
      std::error_code ec;
      fs::copy_file(file, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec);
    }
    return QImage(QString::fromStdString(file.string()));
  };

  const auto session = [&](const std::string& door, const std::function<void()>& start) {
    // The viewer started by `start` with the display it is to open on (the window's own platform
    // stays Qt's display-free one), looked at, turned and ended. The detached viewer is handed to
    // this process when its starter ends, so the test can wait for it and read its status.
    {
      // Put back however the block is left.
      struct Variable {
        const char* name;
        std::optional<std::string> before;
        Variable(const char* n, const std::string& value) : name(n) {
          if (const char* was = std::getenv(n)) before = was;
          ::setenv(n, value.c_str(), 1);
        }
        ~Variable() {
          if (before)
            ::setenv(name, before->c_str(), 1);
          else
            ::unsetenv(name);
        }
      };
      const Variable shownOn("DISPLAY", displayName), platform("QT_QPA_PLATFORM", "xcb");
      // The starter's middle process has ended when the start returns: the viewer is ours by then.
      struct Subreaper {
        Subreaper() { EXPECT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
        ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
      } subreaper;
      start();
    }
    for (const std::string& m : dialogs.messages()) ADD_FAILURE() << "told: " << m;
    const std::string id = viewerWindow();
    ASSERT_FALSE(id.empty()) << "the viewer showed no window";
    const pid_t viewerPid = static_cast<pid_t>(std::atol(xdo("getwindowpid " + id).c_str()));
    ASSERT_GT(viewerPid, 0);
    // The picture once the viewer has drawn both lobes; the last one after two minutes.
    const auto drawn = [&](const std::string& name, const std::function<bool(const Lobes&)>& done) {
      QImage shown;
      for (int k = 0; k < 1200; ++k) {
        shown = picture(id, name);
        if (!shown.isNull() && done(lobesOf(shown))) break;
        ::usleep(100000);
      }
      return shown;
    };
    const auto bothLobes = [](const Lobes& l) { return l.red > 200 && l.blue > 200; };
    const QImage first = drawn("workflow_sentrel_" + door + "_shown.png", bothLobes);
    const Lobes before = lobesOf(first);
    ASSERT_TRUE(bothLobes(before)) << "the viewer shows no two lobes: " << before.red << " red, "
                                   << before.blue << " blue pixels";
    // Methane's HOMO is a p-like orbital: its lobes lie on either side of the carbon.
    EXPECT_GT(std::hypot(before.redX - before.blueX, before.redY - before.blueY), 20);

    // A drag across the picture turns the molecule: held still before the release, so it does not
    // spin on.
    xdo("windowfocus --sync " + id);
    xdo("mousemove --window " + id + " 150 250 mousedown 1 mousemove --window " + id +
        " 200 230 mousemove --window " + id + " 250 210 mousemove --window " + id +
        " 300 190 sleep 0.4 mouseup 1");
    QImage turned;
    {
      // Until two pictures running are the same and not the first.
      QImage last = first;
      for (int k = 0; k < 1200; ++k) {
        turned = picture(id, "workflow_sentrel_" + door + "_turned.png");
        if (!turned.isNull() && turned != first && turned == last) break;
        last = turned;
        ::usleep(100000);
      }
    }
    // Turned, one lobe may stand in front of the other; together they still show.
    const Lobes after = lobesOf(turned);
    EXPECT_FALSE(turned == first) << "the drag turned nothing";
    EXPECT_GT(after.red + after.blue, 400)
        << "no surfaces once turned: " << after.red << " red, " << after.blue << " blue pixels";

    // File > Exit: a click on the menu bar's File, and once its menu shows and is drawn, Up to
    // its last item and Return.
    xdo("mousemove --window " + id + " 20 8 click 1");
    std::string menu;
    for (int k = 0; k < 1200 && menu.empty(); ++k) {
      std::istringstream shown(xdo("search --onlyvisible --class sentrel"));
      for (std::string shownId; std::getline(shown, shownId);)
        if (!shownId.empty() && shownId != id) menu = shownId;
      if (menu.empty()) ::usleep(100000);
    }
    ASSERT_FALSE(menu.empty()) << "File opened no menu";
    (void)drawn("workflow_sentrel_" + door + "_behind_menu.png", [&](const Lobes&) {
      // Mapped comes before drawn: a key sent to a menu not yet drawn reaches the window.
      const QImage m = picture(menu, "menu.png");
      std::set<QRgb> colours;
      for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) colours.insert(m.pixel(x, y));
      return colours.size() > 2;
    });
    (void)picture("root", "workflow_sentrel_" + door + "_menu.png");
    xdo("key Up Return");
    int status = -1;
    for (int k = 0; k < 600 && status < 0; ++k) {
      int raw = 0;
      const pid_t ended = ::waitpid(viewerPid, &raw, WNOHANG);
      if (ended == viewerPid) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      if (ended < 0) break;
      if (status < 0) ::usleep(100000);
    }
    if (status < 0) {
      ::kill(viewerPid, SIGKILL);
      ::waitpid(viewerPid, nullptr, 0);
    }
    EXPECT_EQ(status, 0) << "the viewer did not end cleanly on File > Exit";
    EXPECT_EQ(xdo("search --onlyvisible --class sentrel"), "") << "a window of the viewer stays";
  };
  // The MO plot's 3D, then the main window's View > 3D, which in the orbital mode the import
  // left shows the plot's surfaces too.
  const struct {
    const char* door;
    std::function<void()> start;
  } doors[] = {{"mo_plot_3d",
                [&] {
                  QWidget* threeD = binding->widgetOf(*plot->Button3D);
                  ASSERT_NE(threeD, nullptr);
                  QTest::mouseClick(threeD, Qt::LeftButton, {}, threeD->rect().center());
                  QApplication::processEvents();
                }},
               {"view_3d", [&] { trigger("draw", "N3Dview"); }}};
  for (const auto& d : doors) {
    SCOPED_TRACE(d.door);
    session(d.door, d.start);
  }
  display.stop();
}

}  // namespace
