// Each engine's Start and Setup items on a molecule just opened from an SD file (and, for
// Quantum ESPRESSO, a CIF), on a fresh HOME, through the real window: the item's dialog comes
// up with its defaults, nothing asks whether an unedited molecule changed, and the input
// written is one the engine reads. MOPAC, NWChem and pw.x run it and the result is loaded.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/mopac/mopac_setup.h"
#include "engines/solid/forms/form_qe_keywords.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "mainwindow/install.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "mainwindow/qt/tests/job_end.h"
#include "mainwindow/tools/forms/form_sequential_job.h"
#include "model/job_queue.h"
#include "model/md_cell.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/program_paths.h"
#include "model/run_time_text.h"
#include "model/store_cell.h"
#include "model/store_symbols.h"
#include "model/user_folder.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "tools/grid/tests/tool_folder.h"
#include "ui/container_controls.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// Silicon's two-atom primitive cell, as a CIF in P1.
constexpr const char* kSiliconCif = R"(data_Si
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

// H2 as RDKit writes it.
constexpr const char* kHydrogen = R"(hydrogen
     RDKit          3D

  2  1  0  0  0  0  0  0  0  0999 V2000
   -0.3710    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
    0.3710    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
M  END
$$$$
)";

// The modal dialog showing now, if any.
ui::Form* modalForm(ui::Application& app) {
  for (const auto& form : app.forms())
    if (form->Visible() && form->modal()) return form.get();
  return nullptr;
}

// Clicks the dialog's button of that caption with the mouse.
bool clickButton(ui::qt::QtBinding& binding, ui::Form& form, const std::string& caption) {
  for (const auto& component : form.components())
    if (auto* button = dynamic_cast<ui::Button*>(component.get());
        button && button->Caption() == caption && button->Visible()) {
      QWidget* widget = binding.widgetOf(*button);
      QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
      return true;
    }
  return false;
}

// What the user sees in the dialog's control: the text of an edit, memo or combo box, or
// "checked"/"unchecked" for a check box, read from the widget itself.
std::string shownValue(ui::qt::QtBinding& binding, ui::Form& form, const std::string& name) {
  QWidget* widget = binding.widgetOf(form.find<ui::Control>(name));
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText().toStdString();
  if (auto* check = qobject_cast<QAbstractButton*>(widget))
    return check->isChecked() ? "checked" : "unchecked";
  return "(a " + std::string(widget ? widget->metaObject()->className() : "missing widget") + ")";
}

// A control of a setup dialog and what it shows for an opened formaldehyde, as the engine's
// keyword setup gives its built-in defaults.
struct ShownDefault {
  const char* control;
  const char* value;
};

void expectDefaults(ui::qt::QtBinding& binding, ui::Form& dialog,
                    const std::vector<ShownDefault>& defaults) {
  for (const ShownDefault& d : defaults)
    EXPECT_EQ(shownValue(binding, dialog, d.control), d.value)
        << dialog.Caption() << ": " << d.control;
}

// What an engine's Start shows on the opened formaldehyde: its keyword dialog, with the
// defaults its setup gives for the molecule. Every engine the sweep below starts needs its row.
struct StartDialog {
  const char* caption;
  std::vector<ShownDefault> defaults;
};

const std::map<std::string, StartDialog>& startDialogs() {
  static const std::map<std::string, StartDialog> dialogs = {
      // %nproc=1, !%chk=temp, # HF/STO-3G OPT POP=FULL GFPRINT, the title, 0 1.
      {"gaussian",
       {"Gaussian Setup",
        {{"nproc", "1"},
         {"Link0", "!%chk=temp"},
         {"print", ""},
         {"Hamilto", "hf"},
         {"Basis", "sto-3g"},
         {"Calctype", "opt"},
         {"pop", "full"},
         {"Gfprint", "checked"},
         {"gfinput", "unchecked"},
         {"Freq", ""},
         {"Others", ""},
         {"comment", "Quorvalen"},
         {"Charge", "0"},
         {"Multiplicity", "1"}}}},
      // RHF optimisation in Z-matrix coordinates, STO-3G, direct SCF with damping, Hueckel guess.
      {"gamess",
       {"GAMESS Setup",
        {{"SCFTYP", "RHF"},
         {"RUNTYP", "OPTIMIZE"},
         {"COORD", "ZMTMPC"},
         {"MAXIT", "200"},
         {"TIMLIM", "600000"},
         {"MWORDS", "10"},
         {"NSTEP", "100"},
         {"OPTTOL", "0.0001"},
         {"GBASIS", "STO"},
         {"NGAUSS", "3"},
         {"DIRSCF", "checked"},
         {"DAMP", "checked"},
         {"GUESS", "HUCKEL"},
         {"DFTTYP", ""}}}},
      {"nwchem",
       {"NwChem Setup", {{"ComboBoxBasis", "STO-3G"}, {"ComboBoxTaskOperation", "optimize"}}}},
      // CNDO SINGLET SP NOINTER; 3 2 0.585 0.3; charge 0, 60 configurations, 1 excited state.
      {"cndos",
       {"CNDO/S Setup",
        {{"METHOD", "CNDO"},
         {"MULT", "SINGLET"},
         {"BASIS", "SP"},
         {"NOINTER", "checked"},
         {"BONDS", "unchecked"},
         {"SHORT", "unchecked"},
         {"OUTMO", "unchecked"},
         {"REPUL", "3"},
         {"NUC", "2"},
         {"PKAPPA", "0.585"},
         {"DKAPPA", "0.3"},
         {"CHARGE", "0"},
         {"CI", "60"},
         {"NEX", "1"}}}},
      // AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF, and nothing else set.
      {"mopac",
       {"MOPAC Setup",
        {{"hamiltoBox", "AM1"},
         {"methodBox", "EF"},
         {"precise", "checked"},
         {"Gnorm", "0.05"},
         {"nointer", "checked"},
         {"GRAPH", "GRAPHF"},
         {"chargeBox", ""},
         {"Multiplicity", ""},
         {"XYZ", "unchecked"},
         {"UHF", "unchecked"},
         {"MOZYME", "unchecked"},
         {"others", ""}}}},
  };
  return dialogs;
}

// The picture of a window, kept in QV_SHOT_DIR for a look when that is set.
void shoot(QWidget* window, const fs::path& scratch, const std::string& name) {
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->grab().save(QString::fromStdString((scratch / name).string())));
  if (const char* keep = std::getenv("QV_SHOT_DIR"))
    window->grab().save(QString::fromStdString((fs::path(keep) / name).string()));
}

using mainwindow::testing::JobEnd;

// The whole text of a file.
std::string textOf(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sub-menu that holds a main-menu item, from the window's own menu table.
std::string menuOf(const std::string& item) {
  for (const ui::MenuRow& row : mainwindow::MainMenuRows())
    if (item == row.name) return row.parent;
  return {};
}

// The format rows of an engine's inputs, from the format table.
std::vector<const fileio::FormatRow*> inputRowsOf(const std::string& engine) {
  std::vector<const fileio::FormatRow*> rows;
  for (const fileio::FormatRow& row : fileio::Formats().rows())
    if (row.engine == engine) rows.push_back(&row);
  return rows;
}

// The atoms the format's own reader finds in a written input.
int atomsReadBack(const fileio::FormatRow& row, const fs::path& file) {
  try {
    return static_cast<int>(row.read(file.string()).molecule.atoms.size());
  } catch (const std::exception& e) {
    ADD_FAILURE() << file << ": " << e.what();
    return -1;
  }
}

class EngineStartGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    // What the program installs at its start: the formats and the window's seams.
    mainwindow::installQuorvalen();
    root = fs::temp_directory_path() / ("qv_engine_start_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prog");
    fs::create_directories(root / "home");
    fs::create_directories(root / "work");
    const fs::path source = QV_SHIPPED_DATA_DIR;
    fs::copy_file(source / "atoms.xjx", root / "prog" / "atoms.xjx");
    // The runs' batch interpreter and tee, from a copy of the program folder the runs cannot
    // write into.
    for (const char* program : {"qvbatch", "lommerin"})
      if (fs::exists(fs::path(QV_PROGRAM_DIR) / program))
        fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, root / "prog" / program);
    fs::permissions(root / "prog", fs::perms::owner_write, fs::perm_options::remove);
    ::setenv("HOME", (root / "home").c_str(), 1);
    // A fresh HOME: no settings folder or cache named beside it, and no display, so a run's
    // console goes to the log in HOME rather than into a terminal window.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "DISPLAY", "WAYLAND_DISPLAY"})
      ::unsetenv(name);
    platform::InstanceLock::setFolder(root / "locks");
    model::ResetStore();
    model::MDCellSet = false;
    qm::KeywordText.clear();
    std::ofstream(root / "work" / "formaldehyde.sdf") << mainwindow::testing::kFormaldehydeSdf;
    std::ofstream(root / "work" / "si.cif") << kSiliconCif;
    std::ofstream(root / "work" / "hydrogen.sdf") << kHydrogen;
    app.emplace();
    binding.emplace(*app);
    mainwindow::CreateForms(*app, mainwindow::StartOptions{{}, (root / "prog").string(), 1033});
    app->setDialogs(&dialogs);
    main = dynamic_cast<mainwindow::TFormMain*>(app->MainForm());
    main->Show();
    window = binding->windowOf(*main);
    // The listing opens in the text editor: here a program that does nothing.
    model::EditorPath = "/bin/true";
  }
  void TearDown() override {
    for (std::string* path : {&model::MopacPath1, &model::NWChemPath, &model::QEProgramPath})
      path->clear();
    app->setDialogs(nullptr);
    model::Store().MoleculeChanged = 0;
    app->Terminate();
    binding.reset();
    app.reset();
    fs::permissions(root / "prog", fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(root);
  }

  // File > Open of the SD file, as the user picks it in the dialog.
  void openSdf() { openFile(root / "work" / "formaldehyde.sdf", 4); }
  // A Start door's fresh beginning: its program path (when it has one) set to `standIn`, the
  // work folder cleared of all but the structures, no keyword text, the SD file opened. The
  // program path set is returned for the door to clear.
  std::string* openSdfForDoor(const std::string& programPathKey, const fs::path& standIn) {
    return openForDoor(programPathKey, standIn, root / "work" / "formaldehyde.sdf");
  }
  // The same with `opened` (in the work folder, kept with the structures) as the file opened.
  std::string* openForDoor(const std::string& programPathKey, const fs::path& standIn,
                           const fs::path& opened) {
    std::string* program =
        programPathKey.empty() ? nullptr : &fileio::programPathInUse(programPathKey);
    if (program) *program = standIn.string();
    main->qmGroup.UpdateStartMenuItems();
    for (const auto& entry : fs::directory_iterator(root / "work"))
      if (entry.path().extension() != ".sdf" && entry.path().extension() != ".cif" &&
          entry.path() != opened)
        fs::remove_all(entry.path());
    qm::KeywordText.clear();
    openFile(opened, 4);
    return program;
  }
  void openFile(const fs::path& file, int atoms) {
    dialogs.answerFile(file.string());
    QAction* open = mainwindow::testing::actionFor(window, main->item("File0").Caption(),
                                                   main->item("Openfile").Caption());
    ASSERT_NE(open, nullptr);
    open->trigger();
    ASSERT_EQ(model::Store().AtomCount, atoms);
    ASSERT_EQ(model::Store().MoleculeChanged, 0);
  }

  // Triggers the menu item; `inDialog` runs while the modal dialog it opens is up, and is
  // handed that dialog (null when none came up).
  void runItem(const std::string& menu, const std::string& name,
               const std::function<void(ui::Form*)>& inDialog) {
    QAction* action = mainwindow::testing::actionFor(window, main->item(menu).Caption(),
                                                     main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    bool ran = false;
    // Posted now, it runs inside the dialog's own event loop once that is up.
    QTimer::singleShot(0, window, [&] {
      ran = true;
      inDialog(modalForm(*app));
    });
    action->trigger();
    if (!ran) QApplication::processEvents();
    EXPECT_TRUE(ran);
  }

  // Clicks the control with the mouse, as the user does.
  void clickControl(ui::Form& form, const std::string& name) {
    QWidget* widget = binding->widgetOf(form.find<ui::Control>(name));
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(widget->isVisible()) << name;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  // Solid > Start Quantum ESPRESSO on the structure the window holds: the setup dialog shows
  // the built-in parameters and the species' pseudopotential, Set writes the structure as
  // <base>.pwin beside it, pw.x runs that through the batch, and once the batch has ended its
  // output is opened in the window.
  // The cut-offs shown are the defaults raised to the floor the species' file asks.
  void runQuantumEspresso(const std::string& base, const std::string& species,
                          const std::string& pseudo, int atoms, const char* wavefunction,
                          const char* chargeDensity) {
    const JobEnd job(root, root / "prog" / "qvbatch");
    const fs::path input = root / "work" / (base + ".pwin");
    runItem("MenuSolid", "QERun", [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->Caption(), "Quantum ESPRESSO Setup");
      expectDefaults(*binding, *dialog,
                     {{"ComboBoxPreset", "SCF"},
                      {"ComboBoxTask", "SCF"},
                      // A mesh from the cell at this spacing, not the Gamma point alone.
                      {"ComboBoxKType", "Automatic"},
                      {"EditKSpacing", "0.5"},
                      {"MemoKpoints", ""},
                      {"ComboBoxOccupation", "(default)"},
                      {"EditCutoffWaveFunc", wavefunction},
                      {"EditCutoffChargeDensity", chargeDensity},
                      {"EditThresholdSCFEnergy", "1d-6"},
                      {"EditCharge", "0."},
                      {"EditMixingBeta", "0.7"},
                      {"EditEleMaxStep", "100"},
                      {"CheckBoxAutoSetNbands", "checked"},
                      {"CheckBoxDetectIbrav", "checked"},
                      {"ComboBoxTypeOutDir", "Create"},
                      {"CheckBoxMPI", "unchecked"},
                      {"EditNMPI", "1"},
                      {"CheckBoxBackup", "checked"},
                      {"ComboBoxVerbosity", "High"},
                      {"ComboBoxMassType", "Default"}});
      auto& pages = dialog->find<ui::PageControl>("PageControl1");
      EXPECT_EQ(pages.ActivePageIndex(), 0);
      shoot(binding->windowOf(*dialog), root, "qe_setup_" + base + ".png");
      // The species and the pseudopotential chosen for them from the installed folder.
      pages.SetActivePageIndex(5);
      auto* grid = qobject_cast<QTableWidget*>(
          binding->widgetOf(dialog->find<ui::Control>("StringGridAttributes")));
      ASSERT_NE(grid, nullptr);
      // Row 0 is the grid's heading.
      ASSERT_EQ(grid->rowCount(), 2);
      EXPECT_EQ(grid->item(1, 0)->text().toStdString(), species);
      EXPECT_EQ(grid->item(1, 2)->text().toStdString(), pseudo);
      shoot(binding->windowOf(*dialog), root, "qe_species_" + base + ".png");
      pages.SetActivePageIndex(0);
      EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
    });
    expectNoChangedQuestion();
    EXPECT_EQ(model::CurrentFile, input.string());
    ASSERT_EQ(job.status(), std::optional<int>(0));
    const fs::path output = root / "work" / (base + ".pwout");
    ASSERT_TRUE(fs::exists(output))
        << textOf(root / "home" / ".cache" / "quorvalen" / "console.log");
    const std::string listing = textOf(output);
    EXPECT_NE(listing.find("!    total energy"), std::string::npos) << listing;
    EXPECT_NE(listing.find("JOB DONE"), std::string::npos);
    // File > Open of the output: the structure pw.x ran becomes the window's.
    openFile(output, atoms);
    EXPECT_EQ(model::CurrentFile, output.string());
    expectViewCurrent();
    shoot(window, root, "qe_result_" + base + ".png");
  }

  // The view shows what the window holds: drawing it afresh changes no pixel (a header still
  // naming the file before the run would).
  void expectViewCurrent() {
    QApplication::processEvents();
    QWidget* view = binding->widgetOf(*main->viewGroup.Picture1);
    ASSERT_NE(view, nullptr);
    const QImage shown = view->grab().toImage();
    main->RedrawMainView();
    QApplication::processEvents();
    EXPECT_TRUE(view->grab().toImage() == shown) << "the view was not redrawn";
  }

  // No box asked whether the molecule changed.
  void expectNoChangedQuestion() {
    for (const std::string& message : dialogs.messages())
      EXPECT_EQ(message.find("changed"), std::string::npos) << message;
  }

  fs::path root;
  std::optional<ui::Application> app;
  std::optional<ui::qt::QtBinding> binding;
  ui::ScriptedDialogs dialogs;
  mainwindow::TFormMain* main = nullptr;
  QWidget* window = nullptr;
};

// QM1 > MOPAC Keywords > Setup on the opened molecule: the dialog shows the default keywords
// for it, and Set writes the MOPAC input beside the SD file.
TEST_F(EngineStartGui, MopacSetupWritesTheInputOfAnOpenedSdFile) {
  openSdf();
  std::string shownHead;
  runItem("setmopac", "mopacParam", [&](ui::Form* dialog) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), "MOPAC Setup");
    // AM1 EF PRECISE GNORM=0.05 NOINTER GRAPHF, and nothing else set.
    expectDefaults(*binding, *dialog, startDialogs().at("mopac").defaults);
    QWidget* shown = binding->windowOf(*dialog);
    EXPECT_TRUE(shown->grab().save(QString::fromStdString((root / "mopac_setup.png").string())));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      shown->grab().save(QString::fromStdString((fs::path(keep) / "mopac_setup.png").string()));
    EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
  });
  expectNoChangedQuestion();
  const fs::path input = root / "work" / "formaldehyde.dat";
  ASSERT_TRUE(fs::exists(input));
  std::ifstream in(input);
  std::string keywords;
  std::getline(in, keywords);
  // The built-in default keywords, as the dialog showed them.
  const std::string head = qm::mopac::DefaultMopacHead();
  if (!keywords.empty() && keywords.back() == '\r') keywords.pop_back();
  EXPECT_EQ(keywords, head.substr(0, head.find('\r')));
}

// QM1 > Start (1)MOPAC on the opened molecule: the dialog asks for the keywords, Set writes
// the input, MOPAC runs it and its archive becomes the current molecule.
TEST_F(EngineStartGui, MopacStartRunsAnOpenedSdFile) {
  if (!fs::exists("/usr/bin/mopac")) GTEST_SKIP() << "MOPAC is not installed here";
  model::MopacPath1 = "/usr/bin/mopac";
  main->qmGroup.UpdateStartMenuItems();
  openSdf();
  std::string caption;
  runItem("MenuQM1", "Mopac6", [&](ui::Form* dialog) {
    ASSERT_NE(dialog, nullptr);
    caption = dialog->Caption();
    EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
  });
  EXPECT_EQ(caption, "MOPAC Setup");
  expectNoChangedQuestion();
  EXPECT_TRUE(fs::exists(root / "work" / "formaldehyde.out"));
  EXPECT_TRUE(fs::exists(root / "work" / "formaldehyde.arc"));
  EXPECT_EQ(fs::path(model::CurrentFile).filename(), "formaldehyde.arc");
  // The archive's four atoms, and the dipole arrow's two behind them.
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(s.AtomCount - (s.dipoleArrowAppended ? 2 : 0), 4);
  expectViewCurrent();
  shoot(window, root, "mopac_result.png");
}

// Engines of the engine table without a Start item of the table: the main-menu item that
// starts one from an opened molecule all the same, or why none does here.
struct OtherStart {
  const char* item;    // empty when none is driven here
  const char* reason;  // why, when no item is
};

const std::map<std::string, OtherStart>& startsOutsideTheTable() {
  static const std::map<std::string, OtherStart> starts = {
      // Its engine ships in the program folder: the item is never tied to a program path.
      {"cndos", {"CNDOS", ""}},
      {"q-chem", {"", "no menu item starts Q-Chem: its inputs and outputs are only read here"}},
      {"gromacs",
       {"",
        "Start GROMACS runs a system in a cell with its topology, which the formaldehyde "
        "opened here is not; GromacsRunTest starts it from an opened file"}},
      {"lammps",
       {"",
        "Start LAMMPS runs a cell, which the formaldehyde opened here has none of; "
        "LammpsStartTest starts it from an opened file"}},
      {"conflex", {"", "Launch CONFLEX only opens the CONFLEX window, whose own button searches"}},
      {"vorlune",
       {"", "Conformation Search only opens the search window, whose own button searches"}},
      {"ermod", {"", "Start ER opens the ER window of a GROMACS run, through Cygwin's bash"}},
      {"quantumespresso",
       {"", "Start Quantum ESPRESSO runs pw.x for real in its own tests of this fixture"}},
      {"turbomole", {"", "TURBOMOLE runs only on the hosts of the preset server profiles"}},
      {"ferrunel", {"", "no menu item starts Ferrunel: its trajectories are only read here"}},
  };
  return starts;
}

// Every Start item of the engine table (and the item that starts an engine the table gives
// none) on a molecule just opened from an SD file, and from a file of each other structure
// format the format table writes (PDB, MOL2, XYZ, written from the SD file's molecule by the
// row's own writer): each comes to its keyword dialog, which shows its defaults and whose Set
// writes the engine's input beside the opened file, with no changed-molecule question. MOSF has
// no keyword dialog: an opened file becomes its .mos input only by being saved as one, which it
// asks first. Each engine's Setup > Set writes its input beside the opened file too. After every
// door the opened file is byte for byte as it was. The programs are
// stand-ins that do nothing: MOPAC's, NWChem's and pw.x's real runs have tests of their own.
TEST_F(EngineStartGui, EveryEngineStartsFromAnOpenedFileOfEachStructureFormat) {
  if (!fs::exists(root / "prog" / "qvbatch") || !fs::exists(root / "prog" / "lommerin"))
    GTEST_SKIP() << "qvbatch and lommerin are not built";
  const fs::path standIn = root / "engine.sh";
  std::ofstream(standIn) << "#!/bin/sh\nexit 0\n";
  fs::permissions(standIn, fs::perms::owner_all);
  // CNDO/S's engine is the one in the program folder, whatever the settings say.
  fs::permissions(root / "prog", fs::perms::owner_write, fs::perm_options::add);
  fs::copy_file(standIn, root / "prog" / "cndosw.exe");
  fs::permissions(root / "prog", fs::perms::owner_write, fs::perm_options::remove);
  struct Door {
    std::string engine, item, programPathKey;
  };
  std::vector<Door> doors;
  for (const fileio::EngineRow& row : fileio::Engines().rows()) {
    for (const fileio::StartMenuItem& start : row.startItems)
      doors.push_back({row.id, start.itemName, start.programPathKey});
    if (!row.startItems.empty()) continue;
    const auto other = startsOutsideTheTable().find(row.id);
    if (other == startsOutsideTheTable().end()) {
      ADD_FAILURE() << row.id << " has no Start item and no reason why it is not started here";
    } else if (*other->second.item) {
      doors.push_back({row.id, other->second.item, ""});
    } else {
      std::cout << "[ SKIPPED  ] " << row.id << ": " << other->second.reason << "\n";
    }
  }
  for (const auto& [engine, start] : startsOutsideTheTable())
    EXPECT_NO_THROW((void)fileio::Engines().row(engine)) << engine << " is no engine any more";

  // The opened files: the SD file, then one of each structure format the table writes.
  std::vector<std::pair<fs::path, std::string>> openedFiles = {
      {root / "work" / "formaldehyde.sdf", mainwindow::testing::kFormaldehydeSdf}};
  const fileio::MoleculeData formaldehyde =
      fileio::Formats().find("sdf")->read((root / "work" / "formaldehyde.sdf").string()).molecule;
  for (const fileio::FormatRow& row : fileio::Formats().rows()) {
    if (!row.engine.empty() || !row.writeMolecule || !row.capabilities.read ||
        row.capabilities.engineOutput)
      continue;
    const fs::path made = root / ("formaldehyde." + row.extensions.front());
    row.writeMolecule(formaldehyde, made.string());
    std::ifstream in(made, std::ios::binary);
    openedFiles.emplace_back(root / "work" / made.filename(),
                             std::string(std::istreambuf_iterator<char>(in), {}));
  }
  EXPECT_GE(openedFiles.size(), 4u) << "SD, PDB, MOL2 and XYZ at least";

  for (const auto& [opened, content] : openedFiles) {
    for (const Door& door : doors) {
      SCOPED_TRACE(door.item + " from " + opened.filename().string());
      if (!fs::exists(opened)) std::ofstream(opened, std::ios::binary) << content;
      // A stand-in of the door's own name: the items' captions name their programs, and two items
      // of one menu with one caption could not be told apart.
      const fs::path doorStandIn = root / (door.item + ".sh");
      if (!fs::exists(doorStandIn)) fs::copy_file(standIn, doorStandIn);
      std::string* program = openForDoor(door.programPathKey, doorStandIn, opened);
      const std::size_t asked = dialogs.messages().size();
      // An engine started through a batch runs it without the window waiting: the test waits for
      // the batch's end, whose status its interpreter hands back.
      std::optional<JobEnd> job(std::in_place, root, root / "prog" / "qvbatch");
      if (door.engine == "mosf") {
        const fs::path mos = root / "work" / "formaldehyde.mos";
        dialogs.answerMessage(ui::mrYes);
        dialogs.answerFile(mos.string());
        runItem(menuOf(door.item), door.item, [](ui::Form* dialog) { EXPECT_EQ(dialog, nullptr); });
        EXPECT_EQ(dialogs.pending(), 0u);
        const std::vector<std::string> said = dialogs.messages();
        ASSERT_EQ(said.size(), asked + 1);
        EXPECT_EQ(said.back(), model::GetMoleculeChangedPrompt());
        EXPECT_TRUE(fs::exists(mos));
        EXPECT_EQ(model::CurrentFile, mos.string());
      } else {
        const auto expected = startDialogs().find(door.engine);
        if (expected == startDialogs().end()) {
          ADD_FAILURE() << door.engine << "'s Start dialog is not described here";
          continue;
        }
        // MOPAC's direct run waits for its stand-in, which writes no listing: the window says so.
        if (door.engine == "mopac") dialogs.answerMessage(ui::mrOk);
        std::string caption;
        runItem(menuOf(door.item), door.item, [&](ui::Form* dialog) {
          ASSERT_NE(dialog, nullptr);
          caption = dialog->Caption();
          expectDefaults(*binding, *dialog, expected->second.defaults);
          shoot(binding->windowOf(*dialog), root, door.item + "_setup.png");
          EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
        });
        EXPECT_EQ(caption, expected->second.caption);
        // No box asked whether the unedited molecule changed.
        const std::vector<std::string> said = dialogs.messages();
        for (std::size_t i = asked; i < said.size(); ++i)
          EXPECT_EQ(said[i].find("changed"), std::string::npos) << said[i];
        // Set wrote the engine's input beside the opened file, and the window holds it now.
        const fs::path input = model::CurrentFile;
        EXPECT_EQ(input.parent_path(), root / "work");
        EXPECT_NE(input.extension(), opened.extension());
        EXPECT_TRUE(fs::exists(input)) << input;
        if (const std::string& ext = fileio::Engines().row(door.engine).runExtension;
            !ext.empty()) {
          EXPECT_EQ(input.extension(), "." + ext);
        }
      }
      // Nothing the window said was left unanswered: no run failed to start.
      const std::vector<std::string> said = dialogs.messages();
      const std::string noListing = doorStandIn.string() + " wrote no listing for ";
      bool toldNoListing = false;
      for (std::size_t i = asked; i < said.size(); ++i) {
        if (door.engine == "mopac" && said[i].rfind(noListing, 0) == 0) {
          toldNoListing = true;
          continue;
        }
        if (said[i] != model::GetMoleculeChangedPrompt()) ADD_FAILURE() << said[i];
      }
      if (door.engine == "mopac") {
        EXPECT_TRUE(toldNoListing);
      }
      bool batched = false;
      for (const auto& entry : fs::directory_iterator(root / "work"))
        batched = batched || entry.path().extension() == ".bat";
      if (batched) {
        EXPECT_EQ(job->status(), std::optional<int>(0));
      }
      job.reset();
      if (program) program->clear();
      // The file the user opened is read by the run, never written: its copies are the run's own.
      std::ifstream still(opened, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(still), {}), content);
    }
    // Each engine's Setup > Set from the same file writes its input beside it, not over it.
    for (const mainwindow::EngineSetupWindow& setup : mainwindow::engineSetupWindows()) {
      SCOPED_TRACE(setup.setupItem + " from " + opened.filename().string());
      (void)openForDoor("", standIn, opened);
      runItem(menuOf(setup.setupItem), setup.setupItem, [&](ui::Form* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
      });
      EXPECT_EQ(fs::path(model::CurrentFile).parent_path(), root / "work");
      EXPECT_NE(fs::path(model::CurrentFile), opened);
      std::ifstream still(opened, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(still), {}), content);
    }
  }
  main->qmGroup.UpdateStartMenuItems();
}

// Every Start item of the engine table whose engine has a keyword dialog, on an opened SD file
// whose input names are taken by folders, so that the write of Set fails: the dialog stays open
// with "Failed to Save", nothing is written in place of the folder, and the dialog closed
// starts nothing.
TEST_F(EngineStartGui, ASetWhoseWriteFailsKeepsTheDialogAndStartsNothing) {
  // The program's main shows the store's messages in the window's box.
  const int shown =
      model::messageHandlers().add([](const std::string& text) { ui::ShowMessage(text); });
  const fs::path standIn = root / "engine.sh";
  std::ofstream(standIn) << "#!/bin/sh\nexit 0\n";
  fs::permissions(standIn, fs::perms::owner_all);
  int swept = 0;
  for (const fileio::EngineRow& row : fileio::Engines().rows()) {
    if (!startDialogs().count(row.id)) continue;
    for (const fileio::StartMenuItem& start : row.startItems) {
      SCOPED_TRACE(start.itemName);
      // The door before left its molecule unsaved, as a failed write does.
      model::Store().MoleculeChanged = 0;
      std::string* program = openSdfForDoor(start.programPathKey, standIn);
      std::vector<fs::path> taken;
      for (const fileio::FormatRow* format : inputRowsOf(row.id))
        for (const std::string& ext : format->extensions) {
          taken.push_back(root / "work" / ("formaldehyde." + ext));
          fs::create_directories(taken.back());
        }
      ASSERT_FALSE(taken.empty()) << row.id << " has no input format";
      // The window asks before it replaces what bears the input's name.
      for (int k = 0; k < 4; ++k) dialogs.answerMessage(ui::mrYes);
      const std::size_t asked = dialogs.messages().size();
      bool stayed = false;
      runItem(menuOf(start.itemName), start.itemName, [&](ui::Form* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
        QApplication::processEvents();
        stayed = dialog->Visible() && binding->windowOf(*dialog)->isVisible();
        dialog->Close();
      });
      EXPECT_TRUE(stayed) << row.id << ": the dialog closed after its write failed";
      bool told = false;
      const std::vector<std::string> said = dialogs.messages();
      for (std::size_t i = asked; i < said.size(); ++i)
        told = told || said[i].rfind("Failed to Save", 0) == 0;
      std::string all;
      for (std::size_t i = asked; i < said.size(); ++i) all += "\n  " + said[i];
      EXPECT_TRUE(told) << row.id << ": the failed write was not told; said:" << all;
      // The answers the window did not ask for go with the rest of this door's.
      dialogs = ui::ScriptedDialogs();
      for (const fs::path& path : taken)
        EXPECT_TRUE(fs::is_directory(path)) << path << " was replaced";
      for (const auto& entry : fs::directory_iterator(root / "work"))
        EXPECT_NE(entry.path().extension(), ".bat") << "a run started: " << entry.path();
      ++swept;
      if (program) program->clear();
    }
  }
  EXPECT_GE(swept, 5);
  main->qmGroup.UpdateStartMenuItems();
  model::messageHandlers().remove(shown);
}

// Solid > Quantum ESPRESSO Setup on a crystal, its wave-function cut-off typed below the floor
// the chosen pseudopotential names: Set and Start say why and keep the dialog open with the
// value, and no input is written and no run starts, before or after the dialog is closed.
TEST_F(EngineStartGui, AQuantumEspressoCutoffBelowTheFloorIsRefusedBeforeAnythingIsWritten) {
  const fs::path upf = "/usr/share/espresso/pseudo/Si.pbe-nl-rrkjus_psl.1.0.0.UPF";
  if (!fs::exists(upf))
    GTEST_SKIP() << "quantum-espresso-data (the pseudopotentials) is not installed here";
  const fs::path pw = root / "qe" / "bin" / "pw.x";
  fs::create_directories(pw.parent_path());
  fs::create_directories(root / "qe" / "pseudo");
  std::ofstream(pw) << "#!/bin/sh\nexit 0\n";
  fs::permissions(pw, fs::perms::owner_all);
  fs::copy_file(upf, root / "qe" / "pseudo" / upf.filename());
  model::QEProgramPath = pw.string();
  solid::qeKeywords() = solid::QEKeywords{};
  main->qmGroup.UpdateStartMenuItems();
  openFile(root / "work" / "si.cif", 2);
  const fs::path input = root / "work" / "si.pwin";
  // The cut-off typed as the user types it, and Set pressed.
  const auto typeCutoffAndSet = [&](ui::Form& dialog) {
    dialog.find<ui::PageControl>("PageControl1").SetActivePageIndex(1);
    QApplication::processEvents();
    auto* edit =
        qobject_cast<QLineEdit*>(binding->widgetOf(dialog.find<ui::Control>("EditCutoffWaveFunc")));
    ASSERT_NE(edit, nullptr);
    QApplication::setActiveWindow(edit->window());
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, "15.");
    QTest::keyClick(edit, Qt::Key_Tab);
    const std::size_t asked = dialogs.messages().size();
    ASSERT_TRUE(clickButton(*binding, dialog, "Set"));
    QApplication::processEvents();
    ASSERT_GT(dialogs.messages().size(), asked) << "Set said nothing";
    const std::string said = dialogs.messages().back();
    EXPECT_NE(said.find("ecutwfc = 15"), std::string::npos) << said;
    EXPECT_NE(said.find("below the 44 Ry"), std::string::npos) << said;
    for (std::size_t i = asked; i < dialogs.messages().size(); ++i)
      EXPECT_EQ(dialogs.messages()[i].rfind("Failed to Save", 0), std::string::npos)
          << "the refusal came only from the writer";
    EXPECT_TRUE(dialog.Visible() && binding->windowOf(dialog)->isVisible())
        << "the dialog closed on a refused value";
    EXPECT_EQ(dialog.find<ui::Edit>("EditCutoffWaveFunc").Text(), "15.");
    EXPECT_FALSE(fs::exists(input));
  };
  runItem(menuOf("QEParam"), "QEParam", [](ui::Form*) {});
  auto* dialog = app->form<solid::TFormQEKeywords>();
  ASSERT_NE(dialog, nullptr);
  typeCutoffAndSet(*dialog);
  dialog->Close();
  QApplication::processEvents();
  // Start: the same refusal inside the modal dialog; closed, it starts nothing.
  runItem("MenuSolid", "QERun", [&](ui::Form* shown) {
    ASSERT_NE(shown, nullptr);
    typeCutoffAndSet(*shown);
    shown->Close();
  });
  QApplication::processEvents();
  EXPECT_FALSE(fs::exists(input));
  for (const auto& entry : fs::directory_iterator(root / "work"))
    EXPECT_NE(entry.path().extension(), ".bat") << "a run started: " << entry.path();
}

// QM2 > Start NWChem on the opened molecule: the setup dialog shows the built-in deck, Set
// writes the input, NWChem runs it through the batch beside it, and once that batch has ended
// its listing is read back: the molecule, its orbitals and the file become the window's.
TEST_F(EngineStartGui, NwchemStartRunsAnOpenedSdFileAndItsResultIsShown) {
  if (!fs::exists("/usr/bin/nwchem")) GTEST_SKIP() << "NWChem is not installed here";
  if (!fs::exists(root / "prog" / "qvbatch") || !fs::exists(root / "prog" / "lommerin"))
    GTEST_SKIP() << "qvbatch and lommerin are not built";
  model::NWChemPath = "/usr/bin/nwchem";
  main->qmGroup.UpdateStartMenuItems();
  openSdf();
  const JobEnd job(root, root / "prog" / "qvbatch");
  runItem("MenuQM2", "NWChemRun", [&](ui::Form* dialog) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), "NwChem Setup");
    expectDefaults(*binding, *dialog,
                   {{"EditTitle", "formaldehyde"},
                    {"ComboBoxBasis", "STO-3G"},
                    {"ComboBoxCharge", "0"},
                    {"ComboBoxTaskTheory", "scf"},
                    {"ComboBoxTaskOperation", "optimize"},
                    {"ComboBoxScfMult", "SINGLET"},
                    {"ComboBoxWaveFunction", "RHF"},
                    {"ComboBoxExchange", ""},
                    {"CheckBoxMulliken", "checked"},
                    {"CheckBoxDipole", "checked"},
                    {"CheckBoxShielding", "unchecked"},
                    {"MemoOtherSettings", ""}});
    // Only the SCF group applies to an SCF task.
    EXPECT_FALSE(dialog->find<ui::Control>("ComboBoxExchange").Enabled());
    EXPECT_TRUE(dialog->find<ui::Control>("ComboBoxScfMult").Enabled());
    shoot(binding->windowOf(*dialog), root, "nwchem_setup.png");
    EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
  });
  expectNoChangedQuestion();
  EXPECT_EQ(fs::path(model::CurrentFile).filename(), "formaldehyde.nw");
  ASSERT_EQ(job.status(), std::optional<int>(0));
  const fs::path listing = root / "work" / "formaldehyde.out";
  ASSERT_TRUE(fs::exists(listing))
      << textOf(root / "home" / ".cache" / "quorvalen" / "console.log");
  EXPECT_NE(textOf(listing).find("Total SCF energy"), std::string::npos);
  EXPECT_TRUE(fs::exists(root / "work" / "formaldehyde.movecs"));

  // QM2 > Import > MO,UV, Charge, Dipole,NMR of the listing, as the user picks it.
  dialogs.answerFile(listing.string());
  QAction* import = mainwindow::testing::actionFor(window, main->item("MenuQM2Import").Caption(),
                                                   main->item("impNWchemMO").Caption());
  ASSERT_NE(import, nullptr);
  import->trigger();
  const model::MoleculeStore& s = model::Store();
  EXPECT_EQ(fs::path(model::CurrentFile).filename(), "formaldehyde.out");
  EXPECT_EQ(s.AtomCount - (s.dipoleArrowAppended ? 2 : 0), 4);
  // Formaldehyde's 16 electrons fill 8 orbitals of its 12 STO-3G functions.
  EXPECT_EQ(s.MoHomo, 8);
  EXPECT_EQ(s.nbasis, 12);
  EXPECT_EQ(s.MoleculeChanged, 0);
  // The optimised molecule: STO-3G stretches the C=O bond from the file's 1.205 to 1.217 A.
  const double co =
      std::hypot(s.AtomX[1] - s.AtomX[2], s.AtomY[1] - s.AtomY[2], s.AtomZ[1] - s.AtomZ[2]);
  EXPECT_NEAR(co, 1.2167, 0.001);
  // The atom list shows that molecule too: the oxygen's row holds the new bond length.
  auto* list = qobject_cast<QListWidget*>(binding->widgetOf(*main->editGroup.List1));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 4);
  EXPECT_NE(list->item(1)->text().toStdString().find("1.2167"), std::string::npos)
      << list->item(1)->text().toStdString();
  expectViewCurrent();
  shoot(window, root, "nwchem_result.png");
  // The orbitals come up in the MO plot and the energy-level windows.
  for (const char* name : {"FormMOPlot", "FormEnergyLevel"}) {
    ui::Form* shown = nullptr;
    for (const auto& form : app->forms())
      if (form->Name() == name && form->Visible()) shown = form.get();
    ASSERT_NE(shown, nullptr) << name;
    shoot(binding->windowOf(*shown), root, std::string("nwchem_") + name + ".png");
  }
}

// A CIF just opened, the natural pw.x case: no question, the cell is the file's own.
TEST_F(EngineStartGui, QuantumEspressoStartRunsAnOpenedCif) {
  if (!fs::exists("/usr/bin/pw.x")) GTEST_SKIP() << "Quantum ESPRESSO is not installed here";
  if (!fs::is_directory("/usr/share/espresso/pseudo"))
    GTEST_SKIP() << "quantum-espresso-data (the pseudopotentials) is not installed here";
  if (!fs::exists(root / "prog" / "qvbatch") || !fs::exists(root / "prog" / "lommerin"))
    GTEST_SKIP() << "qvbatch and lommerin are not built";
  model::QEProgramPath = "/usr/bin/pw.x";
  main->qmGroup.UpdateStartMenuItems();
  openFile(root / "work" / "si.cif", 2);
  // The ultrasoft PBE file the kinds prefer, at half again its own minimum of 44/175 Ry.
  runQuantumEspresso("si", "Si", "Si.pbe-nl-rrkjus_psl.1.0.0.UPF", 2, "70.", "280.");
}

// A pw.x input of an antiferromagnet (Fe1 and Fe2 of one element, each with its own starting
// magnetisation) opened and saved under another name: the copy keeps both species and both
// atoms, and pw.x takes it with two species of opposite starting moments.
TEST_F(EngineStartGui, SaveAsOfAnOpenedAntiferromagnetKeepsItsTwoSpecies) {
  if (!fs::exists("/usr/bin/pw.x")) GTEST_SKIP() << "Quantum ESPRESSO is not installed here";
  if (!fs::exists("/usr/share/espresso/pseudo/Fe.pbe-nd-rrkjus.UPF"))
    GTEST_SKIP() << "quantum-espresso-data (Fe.pbe-nd-rrkjus.UPF) is not installed here";
  model::QEProgramPath = "/usr/bin/pw.x";
  const fs::path opened = root / "work" / "afm.pwin";
  std::ofstream(opened) << "&control\n  prefix = 'afm',\n  outdir = './afm_data',\n"
                           "  pseudo_dir = '/usr/share/espresso/pseudo',\n/\n"
                           "&system\n  ibrav = 1,\n  celldm(1) = 5.42351409,\n  nat = 2,\n"
                           "  ntyp = 2,\n  nspin = 2,\n  starting_magnetization(1) = 0.5,\n"
                           "  starting_magnetization(2) = -0.5,\n  ecutwfc = 25.,\n"
                           "  ecutrho = 200.,\n  occupations = 'smearing',\n"
                           "  smearing = 'gaussian',\n  degauss = 0.05,\n/\n"
                           "&electrons\n  electron_maxstep = 1,\n/\n"
                           "ATOMIC_SPECIES\nFe1 55.845 Fe.pbe-nd-rrkjus.UPF\n"
                           "Fe2 55.845 Fe.pbe-nd-rrkjus.UPF\n"
                           "ATOMIC_POSITIONS {crystal}\nFe1 0.0 0.0 0.0\nFe2 0.5 0.5 0.5\n"
                           "K_POINTS {automatic}\n2 2 2 0 0 0\n";
  // The keyword record as a program just started has it.
  solid::qeKeywords() = solid::QEKeywords{};
  const int boxes = model::messageHandlers().add([](const std::string& t) { ui::ShowMessage(t); });
  openFile(opened, 2);
  const fs::path saved = root / "work" / "afm_copy.pwin";
  dialogs.answerFile(saved.string());
  QAction* saveAs = mainwindow::testing::actionFor(window, main->item("File0").Caption(),
                                                   main->item("ShowSaveFile").Caption());
  ASSERT_NE(saveAs, nullptr);
  saveAs->trigger();
  QApplication::processEvents();
  model::messageHandlers().remove(boxes);
  EXPECT_EQ(dialogs.pending(), 0u);
  ASSERT_TRUE(fs::exists(saved)) << (dialogs.messages().empty() ? "" : dialogs.messages().back())
                                 << textOf(root / "home" / ".cache" / "quorvalen" / "console.log");
  const std::string text = textOf(saved);
  EXPECT_NE(text.find("  nat = 2,\n  ntyp = 2,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nFe1 55.845 "), std::string::npos) << text;
  EXPECT_NE(text.find("\nFe2 55.845 "), std::string::npos) << text;
  // Both atoms, each under its species (where the window put the molecule in the cell).
  const std::size_t positions = text.find("ATOMIC_POSITIONS");
  ASSERT_NE(positions, std::string::npos) << text;
  EXPECT_NE(text.find("\nFe1  ", positions), std::string::npos) << text;
  EXPECT_NE(text.find("\nFe2  ", positions), std::string::npos) << text;
  // One step of the electrons is enough for pw.x to read the species and start them.
  const std::string command = "cd '" + (root / "work").string() +
                              "' && OMP_NUM_THREADS=1 pw.x -in afm_copy.pwin > afm_copy.pwout 2>&1";
  std::system(command.c_str());
  const std::string out = textOf(root / "work" / "afm_copy.pwout");
  EXPECT_NE(out.find("number of atoms/cell      =            2"), std::string::npos) << out;
  EXPECT_NE(out.find("number of atomic types    =            2"), std::string::npos) << out;
  EXPECT_NE(out.find("Fe1          0.500\n        Fe2         -0.500"), std::string::npos) << out;
}

// Save As .pwin of one structure builds the species tables for it; File > Open of another
// structure with other elements (a CIF, a pw.x input) and Save As again writes the new
// structure's species, with no refusal the user could only get past through the setup window.
TEST_F(EngineStartGui, SaveAsOfAnotherStructureWritesItsOwnSpecies) {
  if (!fs::is_directory("/usr/share/espresso/pseudo"))
    GTEST_SKIP() << "quantum-espresso-data (the pseudopotentials) is not installed here";
  model::QEProgramPath = "/usr/bin/pw.x";
  std::ofstream(root / "work" / "al.cif")
      << "data_Al\n_symmetry_space_group_name_H-M 'P 1'\n_cell_length_a 2.8637\n"
         "_cell_length_b 2.8637\n_cell_length_c 2.8637\n_cell_angle_alpha 60\n"
         "_cell_angle_beta 60\n_cell_angle_gamma 60\nloop_\n_atom_site_label\n"
         "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\nAl1 Al 0.00 0.00 0.00\n";
  std::ofstream(root / "work" / "fe.pwin")
      << "&control\n  prefix = 'fe',\n  pseudo_dir = '/usr/share/espresso/pseudo',\n/\n"
         "&system\n  ibrav = 3,\n  celldm(1) = 5.42351409,\n  nat = 1,\n  ntyp = 1,\n"
         "  ecutwfc = 25.,\n  ecutrho = 200.,\n  occupations = 'smearing',\n"
         "  degauss = 0.05,\n/\n&electrons\n/\nATOMIC_SPECIES\nFe 55.845 Fe.pbe-nd-rrkjus.UPF\n"
         "ATOMIC_POSITIONS {crystal}\nFe 0.0 0.0 0.0\nK_POINTS {automatic}\n2 2 2 0 0 0\n";
  struct Case {
    const char* other;
    std::string element;
  };
  // The writer's refusals come to the window as message boxes.
  const int boxes = model::messageHandlers().add([](const std::string& t) { ui::ShowMessage(t); });
  for (const Case& c : {Case{"al.cif", "Al"}, Case{"fe.pwin", "Fe"}}) {
    SCOPED_TRACE(c.other);
    // The keyword record as a program just started has it.
    solid::qeKeywords() = solid::QEKeywords{};
    const std::size_t told = dialogs.messages().size();
    const auto saveAs = [&](const std::string& name) {
      const fs::path saved = root / "work" / name;
      fs::remove(saved);
      dialogs.answerFile(saved.string());
      QAction* item = mainwindow::testing::actionFor(window, main->item("File0").Caption(),
                                                     main->item("ShowSaveFile").Caption());
      ASSERT_NE(item, nullptr);
      item->trigger();
      QApplication::processEvents();
      EXPECT_EQ(dialogs.pending(), 0u);
      ASSERT_TRUE(fs::exists(saved))
          << (dialogs.messages().empty() ? "" : dialogs.messages().back());
    };
    openFile(root / "work" / "si.cif", 2);
    saveAs("first.pwin");
    EXPECT_NE(textOf(root / "work" / "first.pwin").find("ATOMIC_SPECIES\nSi "), std::string::npos);
    openFile(root / "work" / c.other, 1);
    saveAs("second.pwin");
    const std::string text = textOf(root / "work" / "second.pwin");
    EXPECT_NE(text.find("ATOMIC_SPECIES\n" + c.element + " "), std::string::npos) << text;
    EXPECT_NE(text.find("  ntyp = 1,"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nSi "), std::string::npos) << text;
    // Nothing was refused on the way.
    EXPECT_EQ(dialogs.messages().size(), told)
        << (dialogs.messages().empty() ? "" : dialogs.messages().back());
  }
  model::messageHandlers().remove(boxes);
}

// Others > Path changes the pw.x while the program runs: the next Setup lists the species'
// files of the new pw.x's folder, and the next Save As .pwin names that folder and its files,
// with or without the Setup shown in between.
TEST_F(EngineStartGui, APwPathChangedInTheSettingsIsSeenByTheNextSetupAndSaveAs) {
  struct Installation {
    fs::path pw;
    std::string file;  // its one silicon file
  };
  const Installation lda{root / "qe_lda" / "bin" / "pw.x", "Si.pz-vbc.UPF"};
  const Installation pbe{root / "qe_pbe" / "bin" / "pw.x", "Si.pbe-rrkjus.UPF"};
  for (const Installation& i : {lda, pbe}) {
    fs::create_directories(i.pw.parent_path());
    fs::create_directories(i.pw.parent_path().parent_path() / "pseudo");
    std::ofstream(i.pw) << "";
    std::ofstream(i.pw.parent_path().parent_path() / "pseudo" / i.file) << "";
  }
  const auto setPw = [&](const fs::path& pw) {
    runItem(menuOf("QEProgLoc"), "QEProgLoc", [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->Caption(), "Quantum Espresso (pw.exe) Program Path");
      auto* edit = qobject_cast<QLineEdit*>(binding->widgetOf(dialog->find<ui::Control>("Edit1")));
      ASSERT_NE(edit, nullptr);
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, QString::fromStdString(pw.string()));
      EXPECT_TRUE(clickButton(*binding, *dialog, "OK"));
    });
    ASSERT_EQ(model::QEProgramPath, pw.string());
  };
  // Solid > Setup: the file the species table shows for silicon.
  const auto shownFile = [&]() -> std::string {
    runItem(menuOf("QEParam"), "QEParam", [](ui::Form*) {});
    auto* dialog = app->form<solid::TFormQEKeywords>();
    if (!dialog || !binding->windowOf(*dialog) || !binding->windowOf(*dialog)->isVisible())
      return "(no Setup window)";
    dialog->find<ui::PageControl>("PageControl1").SetActivePageIndex(5);
    auto* grid = qobject_cast<QTableWidget*>(
        binding->widgetOf(dialog->find<ui::Control>("StringGridAttributes")));
    const std::string file =
        grid && grid->rowCount() == 2 ? grid->item(1, 2)->text().toStdString() : "(no species)";
    EXPECT_TRUE(clickButton(*binding, *dialog, "Cancel"));
    return file;
  };
  const auto saveAs = [&](const std::string& name) {
    const fs::path saved = root / "work" / name;
    dialogs.answerFile(saved.string());
    QAction* item = mainwindow::testing::actionFor(window, main->item("File0").Caption(),
                                                   main->item("ShowSaveFile").Caption());
    if (!item) return std::string("(no Save As item)");
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.pending(), 0u);
    return textOf(saved);
  };
  const auto pseudoDirLine = [](const Installation& i) {
    return "  pseudo_dir = '" + (i.pw.parent_path().parent_path() / "pseudo").string() + "',\n";
  };

  solid::qeKeywords() = solid::QEKeywords{};
  setPw(lda.pw);
  openFile(root / "work" / "si.cif", 2);
  EXPECT_EQ(shownFile(), lda.file);
  setPw(pbe.pw);
  EXPECT_EQ(shownFile(), pbe.file);
  std::string text = saveAs("pbe.pwin");
  EXPECT_NE(text.find(pseudoDirLine(pbe)), std::string::npos) << text;
  EXPECT_NE(text.find("ATOMIC_SPECIES\nSi 28.085 " + pbe.file + "\n"), std::string::npos) << text;
  // Straight to Save As after the change.
  setPw(lda.pw);
  text = saveAs("lda.pwin");
  EXPECT_NE(text.find(pseudoDirLine(lda)), std::string::npos) << text;
  EXPECT_NE(text.find("ATOMIC_SPECIES\nSi 28.085 " + lda.file + "\n"), std::string::npos) << text;
  for (const std::string& message : dialogs.messages()) ADD_FAILURE() << message;
}

// An SD file has no cell: the user gives it one in MD > LAMMPS > Keywords Setup, as the
// refusal without one says.
TEST_F(EngineStartGui, QuantumEspressoStartRunsAnOpenedSdFileInABox) {
  if (!fs::exists("/usr/bin/pw.x")) GTEST_SKIP() << "Quantum ESPRESSO is not installed here";
  if (!fs::is_directory("/usr/share/espresso/pseudo"))
    GTEST_SKIP() << "quantum-espresso-data (the pseudopotentials) is not installed here";
  if (!fs::exists(root / "prog" / "qvbatch") || !fs::exists(root / "prog" / "lommerin"))
    GTEST_SKIP() << "qvbatch and lommerin are not built";
  model::QEProgramPath = "/usr/bin/pw.x";
  main->qmGroup.UpdateStartMenuItems();
  openFile(root / "work" / "hydrogen.sdf", 2);
  QAction* lammps = mainwindow::testing::actionFor(window, main->item("MenuLAMMPS").Caption(),
                                                   main->item("KeywordsSetupLammps").Caption());
  ASSERT_NE(lammps, nullptr);
  lammps->trigger();
  ui::Form* boxDialog = nullptr;
  for (const auto& form : app->forms())
    if (form->Visible() && form.get() != main) boxDialog = form.get();
  ASSERT_NE(boxDialog, nullptr);
  // A box 2 A clear of the atoms on every side.
  auto* distance =
      qobject_cast<QLineEdit*>(binding->widgetOf(boxDialog->find<ui::Control>("EditBoxDistance")));
  ASSERT_NE(distance, nullptr);
  distance->selectAll();
  QTest::keyClicks(distance, "2");
  clickControl(*boxDialog, "ButtonAutoGenerate");
  clickControl(*boxDialog, "ButtonOK");
  EXPECT_FALSE(boxDialog->Visible());
  ASSERT_TRUE(model::MDCellSet);
  ASSERT_EQ(model::Store().MoleculeChanged, 1);
  // The boxed molecule is what Set writes under the new name: nothing is overwritten, so
  // nothing needs asking.
  // A norm-conserving file that names no minimum: the floor of its kind for hydrogen.
  runQuantumEspresso("hydrogen", "H", "H.pz-vbc.UPF", 2, "60.", "240.");
  EXPECT_TRUE(model::MDCellSet);
}

// The engines whose inputs the format table writes but whose head is not made in a setup
// window of the keyword text, and why.
const std::vector<std::pair<std::string, std::string>> kWithoutSetupWindow = {
    {"q-chem", "Q-Chem's groups are typed into the keyword text; it has no setup window"},
    {"mosf", "MOSF writes the keyword text as it stands"},
    {"quantumespresso", "pw.x's namelists come from the Quantum ESPRESSO settings"},
};

// Every door an engine input leaves the window by, for every engine of the format table, on a
// molecule just opened from an SD file (an empty keyword text): Setup > Set, Save As under
// each of the engine's extensions, File > Save, each Start item of the engine table, the same
// Start into the job manager's queue, and the Batch Queue's save of a changed molecule. Each
// comes to the engine's one setup window (the one its Setup item opens), and the input written
// is one the engine's reader reads back; MOPAC and NWChem run what Save As wrote.
TEST_F(EngineStartGui, EveryDoorOfEveryEngineInputComesToTheEnginesSetupWindow) {
  const fs::path work = root / "work";
  const fs::path standIn = root / "engine.sh";
  std::ofstream(standIn) << "#!/bin/sh\nexit 0\n";
  fs::permissions(standIn, fs::perms::owner_all);
  const fs::path queuedMopac = root / "queued" / "mopac";
  fs::create_directories(queuedMopac.parent_path());
  fs::copy_file(standIn, queuedMopac);
  // The queue is there when the job manager is; its stand-in takes the queue file and ends.
  fs::permissions(root / "prog", fs::perms::owner_write, fs::perm_options::add);
  fs::copy_file(standIn, root / "prog" / "dowmark");
  fs::permissions(root / "prog", fs::perms::owner_write, fs::perm_options::remove);
  // Shipped only now, after the window's start: its items come on as they do at a start that
  // finds the job manager, so the user can check them.
  for (const char* jm : {"jobmanager", "runMopacJM", "RunWithJM"}) main->item(jm).SetEnabled(true);
  std::ofstream(work / "other.sdf") << mainwindow::testing::kFormaldehydeSdf;
  std::ofstream(work / "other.sdf.bat") << "rem the run of other.sdf\r\n";
  // The runs' batches go to the stand-in too: what they run is not the point here.
  platform::setBatchInterpreter(standIn);
  // The program's messages come up as the window's boxes, as its main installs them.
  const int boxes = model::messageHandlers().add([](const std::string& t) { ui::ShowMessage(t); });

  // Every engine of the format table has its setup window, or a reason it has none.
  std::vector<std::string> engines;
  for (const fileio::FormatRow& row : fileio::Formats().rows())
    if (!row.engine.empty() &&
        std::find(engines.begin(), engines.end(), row.engine) == engines.end())
      engines.push_back(row.engine);
  ASSERT_FALSE(engines.empty());
  for (const std::string& engine : engines) {
    const auto& windows = mainwindow::engineSetupWindows();
    const bool hasWindow = std::any_of(windows.begin(), windows.end(),
                                       [&](const auto& w) { return w.engine == engine; });
    const bool excused = std::any_of(kWithoutSetupWindow.begin(), kWithoutSetupWindow.end(),
                                     [&](const auto& e) { return e.first == engine; });
    EXPECT_TRUE(hasWindow || excused) << engine << " has no setup window";
  }

  // A fresh start on the SD file: no keyword text, nothing changed.
  const auto freshSdf = [&] {
    qm::KeywordText.clear();
    qm::TailText.clear();
    model::CurrentFile.clear();
    openSdf();
    ASSERT_TRUE(qm::KeywordText.empty());
  };
  // Runs the menu item; the engine's setup window must come up and be Set.
  const auto throughSetup = [&](const std::string& item, const std::string& caption,
                                const std::string& shot) {
    std::string shown;
    runItem(menuOf(item), item, [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr) << item << " showed no setup window";
      shown = dialog->Caption();
      if (!shot.empty()) shoot(binding->windowOf(*dialog), root, shot);
      EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
    });
    EXPECT_EQ(shown, caption) << item;
  };
  // The messages before this one were looked at already (a refusal the test asked for).
  std::size_t checkedUpTo = 0;
  const auto expectNoFailure = [&] {
    const std::vector<std::string> shown = dialogs.messages();
    for (std::size_t k = checkedUpTo; k < shown.size(); ++k)
      EXPECT_EQ(shown[k].find("Failed"), std::string::npos) << shown[k];
  };

  main->item("RunWithJM").SetChecked(false);
  for (const mainwindow::EngineSetupWindow& setup : mainwindow::engineSetupWindows()) {
    SCOPED_TRACE(setup.engine);
    const std::vector<const fileio::FormatRow*> rows = inputRowsOf(setup.engine);
    ASSERT_FALSE(rows.empty()) << "no format row writes " << setup.engine << "'s inputs";
    const fileio::FormatRow& primary = *rows.front();
    const fs::path beside = work / ("formaldehyde." + primary.extensions.front());

    // Setup > Set: the window's caption is the one every other door must bring up.
    freshSdf();
    std::string caption;
    runItem(menuOf(setup.setupItem), setup.setupItem, [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr);
      caption = dialog->Caption();
      EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
    });
    ASSERT_FALSE(caption.empty());
    ASSERT_TRUE(fs::exists(beside)) << beside;
    EXPECT_EQ(atomsReadBack(primary, beside), 4);
    fs::remove(beside);

    // File > Save As under each extension of each of the engine's formats.
    for (const fileio::FormatRow* row : rows)
      for (const std::string& extension : row->extensions) {
        SCOPED_TRACE("Save As ." + extension);
        freshSdf();
        const fs::path target = work / ("saved_" + extension + "." + extension);
        dialogs.answerFile(target.string());
        const bool first = row == rows.front() && extension == row->extensions.front();
        throughSetup("ShowSaveFile", caption, first ? "save_as_" + setup.engine + ".png" : "");
        expectNoFailure();
        ASSERT_TRUE(fs::exists(target));
        EXPECT_EQ(model::CurrentFile, target.string());
        EXPECT_EQ(atomsReadBack(*row, target), 4);
        // The keyword memo shows the head the window set, as the user reads it.
        QApplication::processEvents();
        std::string head = qm::KeywordText;
        for (std::size_t at; (at = head.find("\r\n")) != std::string::npos;) head.erase(at, 1);
        // A memo shows a last line end as no line of its own.
        if (!head.empty() && head.back() == '\n') head.pop_back();
        EXPECT_FALSE(head.empty());
        EXPECT_EQ(shownValue(*binding, *main, "Text1"), head);
        // Nothing else was written beside the SD file.
        EXPECT_FALSE(fs::exists(beside));
      }

    // Each Start item of the engine, directly, into the job manager's queue, and into a queue
    // that refuses the job: every place taken, the window says so before its setup window
    // comes up, and queues and writes nothing.
    const fileio::EngineRow& engineRow = fileio::Engines().row(setup.engine);
    // The engine's own "Run with JM" (MOPAC's, beside its setup item), or the shared one.
    std::string jmItem = "RunWithJM";
    for (const ui::MenuRow& row : mainwindow::MainMenuRows())
      if (std::string(row.parent) == menuOf(setup.setupItem) &&
          std::string(row.caption) == "Run with JM")
        jmItem = row.name;
    // Checked or not as the user does it, by its menu item.
    const auto setJobManager = [&](bool on) {
      if (main->item(jmItem).Checked() != on) runItem(menuOf(jmItem), jmItem, [](ui::Form*) {});
      ASSERT_EQ(main->item(jmItem).Checked(), on) << jmItem;
    };
    for (const fileio::StartMenuItem& start : engineRow.startItems)
      for (const int pass : {0, 1, 2}) {
        const bool queued = pass > 0, refused = pass == 2;
        SCOPED_TRACE(start.itemName + (refused ? " refused" : queued ? " queued" : ""));
        // MOPAC run at once reads its listing back, so it must be the real one; a queued run
        // is the job manager's, whose stand-in runs nothing.
        const bool realMopac = setup.engine == "mopac" && !queued;
        if (realMopac && !fs::exists("/usr/bin/mopac")) continue;
        std::string& program = fileio::programPathInUse(start.programPathKey);
        // A queued MOPAC's stand-in is named as MOPAC is, so its item's caption stays its own:
        // two menus' items of one caption would be one item to the user.
        program = realMopac                 ? "/usr/bin/mopac"
                  : setup.engine == "mopac" ? queuedMopac.string()
                                            : standIn.string();
        main->qmGroup.UpdateStartMenuItems();
        setJobManager(queued);
        freshSdf();
        const fs::path queueFolder = model::UserFile("");
        if (refused)
          for (int n = 1; n <= model::kMaxQueuedJobs; ++n)
            std::ofstream(queueFolder / ("dowmark_" + std::to_string(n) + ".que"))
                << "5 1 \"other\" \"elsewhere.bat\"\n";
        const std::size_t shownBefore = dialogs.messages().size();
        const std::vector<fs::path> beforeRun = [&] {
          std::vector<fs::path> names;
          for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path());
          std::sort(names.begin(), names.end());
          return names;
        }();
        if (refused) {
          dialogs.answerMessage(ui::mrOk);
          runItem(menuOf(start.itemName), start.itemName, [&](ui::Form* dialog) {
            EXPECT_EQ(dialog, nullptr) << "a window came up for a job the queue refuses";
            // Set, so that a window which should not have come up does not hold the test.
            if (dialog) {
              EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
            }
          });
        } else {
          throughSetup(start.itemName, caption, "");
        }
        if (refused) {
          EXPECT_EQ(dialogs.pending(), 0u);
          const std::vector<std::string> shown = dialogs.messages();
          EXPECT_EQ(std::vector<std::string>(
                        shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end()),
                    std::vector<std::string>{"ERROR: Number of waiting jobs has reached maximum "
                                             "(99). Failed to submit job."});
          checkedUpTo = shown.size();
        } else {
          expectNoFailure();
        }
        const fs::path input =
            work / ("formaldehyde." + (engineRow.runExtension.empty() ? primary.extensions.front()
                                                                      : engineRow.runExtension));
        if (refused) {
          // Nothing of the refused job, not even its input, was written.
          std::vector<fs::path> names;
          for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path());
          std::sort(names.begin(), names.end());
          EXPECT_EQ(names, beforeRun);
        } else {
          EXPECT_TRUE(fs::exists(input)) << input;
        }
        if (queued) {
          int found = 0;
          // The job manager's queue files lie in the user's folder of the program.
          for (const auto& entry : fs::directory_iterator(queueFolder))
            if (entry.path().filename().string().rfind("dowmark_", 0) == 0) {
              ++found;
              fs::remove(entry.path());
            }
          if (refused)
            EXPECT_EQ(found, model::kMaxQueuedJobs) << "a refused job was queued";
          else
            EXPECT_GT(found, 0) << "nothing was queued";
        }
        setJobManager(false);
        program.clear();
        main->qmGroup.UpdateStartMenuItems();
        // What the run left, so that the next door writes afresh and asks nothing.
        std::error_code ec;
        for (const char* ext : {".bat", ".out", ".arc", ".aux", ".log"}) {
          fs::remove(input.string() + ext, ec);
          fs::remove(model::ChangeFileExt(input.string(), ext), ec);
        }
        fs::remove(input, ec);
      }

    // Others > Batch Queue > Open of another structure while the molecule, saved as the
    // engine's input, has changed: Yes saves it first, through the engine's setup window.
    freshSdf();
    const fs::path saved = work / ("queued." + primary.extensions.front());
    dialogs.answerFile(saved.string());
    throughSetup("ShowSaveFile", caption, "");
    ASSERT_EQ(model::CurrentFile, saved.string());
    // File > Save under the input's own name, with no keyword text of the engine's.
    fs::remove(saved);
    qm::KeywordText.clear();
    throughSetup("Savefile", caption, "");
    expectNoFailure();
    EXPECT_EQ(atomsReadBack(primary, saved), 4);
    fs::remove(saved);
    qm::KeywordText.clear();
    model::Store().MoleculeChanged = 1;
    runItem(menuOf("batchjob"), "batchjob", [](ui::Form*) {});
    auto* jobs = app->form<mainwindow::tools::TFormSequentialJob>();
    ASSERT_NE(jobs, nullptr);
    ASSERT_TRUE(jobs->Visible());
    ASSERT_EQ(jobs->ListBox1->Items().IndexOf("other.sdf.bat") >= 0, true);
    jobs->ListBox1->SetSelected(jobs->ListBox1->Items().IndexOf("other.sdf.bat"), true);
    dialogs.answerMessage(ui::mrYes);
    std::string shown;
    QTimer::singleShot(0, window, [&] {
      ui::Form* dialog = modalForm(*app);
      ASSERT_NE(dialog, nullptr) << "the save showed no setup window";
      shown = dialog->Caption();
      EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
    });
    clickControl(*jobs, "Open");
    EXPECT_EQ(shown, caption);
    expectNoFailure();
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(atomsReadBack(primary, saved), 4);
    EXPECT_EQ(fs::path(model::CurrentFile).filename(), "other.sdf");
    jobs->Close();
  }

  // What the engines Debian has make of the inputs Save As wrote.
  const auto run = [&](const std::string& command, const fs::path& listing,
                       const std::string& mark) {
    ASSERT_EQ(std::system(("cd '" + work.string() + "' && " + command).c_str()), 0) << command;
    ASSERT_TRUE(fs::exists(listing)) << listing;
    EXPECT_NE(textOf(listing).find(mark), std::string::npos) << textOf(listing);
  };
  if (fs::exists("/usr/bin/mopac")) {
    for (const char* name : {"saved_dat.dat", "saved_mop.mop"}) {
      SCOPED_TRACE(name);
      const fs::path listing = work / (fs::path(name).stem().string() + ".out");
      // MOPAC exits 0 on every input: the listing says whether it ran.
      run(std::string("/usr/bin/mopac ") + name + " > /dev/null 2>&1", listing, "== MOPAC DONE ==");
      EXPECT_NE(textOf(listing).find("JOB ENDED NORMALLY"), std::string::npos);
    }
  }
  platform::setBatchInterpreter({});
  model::messageHandlers().remove(boxes);
  if (fs::exists("/usr/bin/nwchem"))
    run("OMP_NUM_THREADS=1 OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 "
        "/usr/bin/nwchem saved_nw.nw > saved_nw.out 2>&1",
        work / "saved_nw.out", "Total SCF energy");
}

// The engines without a setup window: Save As opens none, and either writes the input (MOSF
// takes the keyword text as it stands) or says why it cannot, naming the engine, and writes
// nothing.
TEST_F(EngineStartGui, SaveAsOfAnEngineWithoutASetupWindowOpensNone) {
  const int boxes = model::messageHandlers().add([](const std::string& t) { ui::ShowMessage(t); });
  for (const auto& [engine, reason] : kWithoutSetupWindow) {
    SCOPED_TRACE(engine + ": " + reason);
    for (const fileio::FormatRow* row : inputRowsOf(engine)) {
      qm::KeywordText.clear();
      openSdf();
      const fs::path target = root / "work" / ("saved." + row->extensions.front());
      dialogs.answerFile(target.string());
      const bool refused = engine != "mosf";
      if (refused) dialogs.answerMessage(ui::mrOk);
      bool windowShown = false;
      QTimer::singleShot(0, window, [&] { windowShown = modalForm(*app) != nullptr; });
      QAction* saveAs = mainwindow::testing::actionFor(window, main->item("File0").Caption(),
                                                       main->item("ShowSaveFile").Caption());
      ASSERT_NE(saveAs, nullptr);
      saveAs->trigger();
      QApplication::processEvents();
      EXPECT_FALSE(windowShown);
      EXPECT_EQ(dialogs.pending(), 0u);
      EXPECT_EQ(fs::exists(target), !refused);
      if (refused) {
        ASSERT_FALSE(dialogs.messages().empty());
        const std::string said = dialogs.messages().back();
        EXPECT_EQ(said.rfind("Failed to Save\n", 0), 0u) << said;
        EXPECT_GT(said.size(), std::string("Failed to Save\n").size()) << said;
        if (engine == "q-chem") {
          EXPECT_NE(said.find("Q-Chem"), std::string::npos) << said;
        }
      }
    }
  }
  model::messageHandlers().remove(boxes);
}

}  // namespace

namespace {

// The memos of a setup window and of the frames on it, in the window's own control order.
void setupWindowMemos(const std::vector<std::unique_ptr<ui::Component>>& list,
                      std::vector<ui::Memo*>& memos) {
  for (const auto& component : list) {
    if (auto* memo = dynamic_cast<ui::Memo*>(component.get())) memos.push_back(memo);
    if (auto* frame = dynamic_cast<ui::Frame*>(component.get()))
      setupWindowMemos(frame->components(), memos);
  }
}

// Types five lines into the memo's widget as a user enters them: the first ended by Return,
// the second by Shift+Return, the third by Return, the last two pasted.
void typeLinesAcross(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  QApplication::setActiveWindow(memo->window());
  memo->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(memo, QString::fromStdString(lines.at(0)));
  QTest::keyClick(memo, Qt::Key_Return);
  QTest::keyClicks(memo, QString::fromStdString(lines.at(1)));
  QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(memo, QString::fromStdString(lines.at(2)));
  QTest::keyClick(memo, Qt::Key_Return);
  QApplication::clipboard()->setText(QString::fromStdString(lines.at(3) + "\n" + lines.at(4)));
  QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
  QApplication::processEvents();
}

// Every memo of every engine's setup window, typed into through real keys on a molecule just
// opened from an SD file: lines ended with Return and with Shift+Return, and lines pasted. Set
// writes the engine's input with the window's own writer, and the typed lines stand in it as
// typed, one after another, each a line of its own.
TEST_F(EngineStartGui, LinesTypedIntoASetupWindowsMemoReachTheInputItsSetWrites) {
  int typed = 0;
  for (const mainwindow::EngineSetupWindow& setup : mainwindow::engineSetupWindows()) {
    SCOPED_TRACE(setup.engine);
    for (const auto& entry : fs::directory_iterator(root / "work"))
      if (entry.path().extension() != ".sdf" && entry.path().extension() != ".cif")
        fs::remove_all(entry.path());
    // The main window's texts before and after the molecule are every engine's: the last
    // engine's would stand in this one's input too.
    qm::KeywordText.clear();
    qm::TailText.clear();
    openSdf();
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
    runItem(menuOf(setup.setupItem), setup.setupItem, [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr);
      std::vector<ui::Memo*> memos;
      setupWindowMemos(dialog->components(), memos);
      int n = 0;
      for (ui::Memo* memo : memos) {
        auto* widget = qobject_cast<QPlainTextEdit*>(binding->widgetOf(*memo));
        if (memo->ReadOnly() || !widget || !widget->isVisible()) continue;
        const std::string tag = "line" + std::to_string(++n);
        memo->SetText("");
        QApplication::processEvents();
        const std::vector<std::string> lines = {tag + " typed", tag + " after return",
                                                tag + " after shift return", tag + " pasted",
                                                tag + " too"};
        typeLinesAcross(widget, lines);
        expected.push_back({memo->Name(), lines});
      }
      EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
    });
    const fs::path input = model::CurrentFile;
    ASSERT_NE(input.extension(), ".sdf") << "Set wrote no input";
    const std::vector<std::string> lines = grid::testing::linesOf(textOf(input));
    std::cout << "[          ] " << setup.engine << ":";
    for (const auto& memo : expected) std::cout << " " << memo.first;
    std::cout << "\n";
    for (const auto& [memo, typedLines] : expected) {
      const auto at = std::search(lines.begin(), lines.end(), typedLines.begin(), typedLines.end());
      EXPECT_NE(at, lines.end()) << memo << ": the typed lines are not in " << input << ":\n"
                                 << textOf(input);
      ++typed;
    }
  }
  EXPECT_GT(typed, 0);
}

// Solid > Quantum ESPRESSO Keywords > Setup on a CIF just opened: k-points typed into the list
// of explicit points through real keys, by Return, Shift+Return and a paste, stand in the
// K_POINTS card of the input Set writes as typed, one a line.
TEST_F(EngineStartGui, KPointsTypedIntoTheQuantumEspressoSetupReachItsInput) {
  // A pw.x of its own, with a pseudopotential for silicon beside it.
  const fs::path pw = root / "qe" / "bin" / "pw.x";
  fs::create_directories(pw.parent_path());
  fs::create_directories(root / "qe" / "pseudo");
  std::ofstream(pw) << "";
  std::ofstream(root / "qe" / "pseudo" / "Si.pz-vbc.UPF") << "";
  model::QEProgramPath = pw.string();
  solid::qeKeywords() = solid::QEKeywords{};
  main->qmGroup.UpdateStartMenuItems();
  openFile(root / "work" / "si.cif", 2);
  runItem(menuOf("QEParam"), "QEParam", [](ui::Form*) {});
  auto* dialog = app->form<solid::TFormQEKeywords>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(binding->windowOf(*dialog) && binding->windowOf(*dialog)->isVisible());
  dialog->find<ui::PageControl>("PageControl1").SetActivePageIndex(0);
  QApplication::processEvents();
  auto* type =
      qobject_cast<QComboBox*>(binding->widgetOf(dialog->find<ui::Control>("ComboBoxKType")));
  ASSERT_NE(type, nullptr);
  // Chosen from the keyboard, as the user steps through the list.
  QApplication::setActiveWindow(type->window());
  type->setFocus(Qt::OtherFocusReason);
  for (int step = 0; step < 4 && type->currentText() != "Crystal"; ++step)
    QTest::keyClick(type,
                    type->currentIndex() > type->findText("Crystal") ? Qt::Key_Up : Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(dialog->find<ui::ComboBox>("ComboBoxKType").Text(), "Crystal");
  auto* memo =
      qobject_cast<QPlainTextEdit*>(binding->widgetOf(dialog->find<ui::Control>("MemoKpoints")));
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(memo->isVisible() && memo->isEnabled());
  memo->selectAll();
  QTest::keyClick(memo, Qt::Key_Delete);
  const std::vector<std::string> typed = {"0.0 0.0 0.0 1.0", "0.5 0.0 0.0 2.0", "0.5 0.5 0.0 3.0",
                                          "0.5 0.5 0.5 4.0", "0.0 0.5 0.5 5.0"};
  typeLinesAcross(memo, typed);
  EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
  QApplication::processEvents();
  const fs::path input = root / "work" / "si.pwin";
  ASSERT_TRUE(fs::exists(input)) << model::CurrentFile;
  const std::vector<std::string> lines = grid::testing::linesOf(textOf(input));
  const auto card = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("K_POINTS", 0) == 0; });
  ASSERT_NE(card, lines.end()) << textOf(input);
  EXPECT_NE(card->find("crystal"), std::string::npos) << *card;
  // The count, then the points as typed.
  ASSERT_GE(lines.end() - card, 7) << textOf(input);
  EXPECT_EQ(model::Trim(*(card + 1)), "5");
  for (std::size_t i = 0; i < typed.size(); ++i)
    EXPECT_EQ(model::Trim(*(card + 2 + static_cast<long>(i))), typed[i]) << textOf(input);
  for (const std::string& message : dialogs.messages()) ADD_FAILURE() << message;
}

// MD > LAMMPS > Keywords Setup on a molecule just opened: an input template typed into its
// memo through real keys, by Return, Shift+Return and a paste, is what its Save Setting writes
// between the template's marks, line for line.
TEST_F(EngineStartGui, AnInputTemplateTypedIntoTheLammpsSetupIsWhatItsSaveWrites) {
  openFile(root / "work" / "hydrogen.sdf", 2);
  QAction* setup = mainwindow::testing::actionFor(window, main->item("MenuLAMMPS").Caption(),
                                                  main->item("KeywordsSetupLammps").Caption());
  ASSERT_NE(setup, nullptr);
  setup->trigger();
  QApplication::processEvents();
  ui::Form* dialog = nullptr;
  for (const auto& form : app->forms())
    if (form->Visible() && form.get() != main) dialog = form.get();
  ASSERT_NE(dialog, nullptr);
  auto& contents = dialog->find<ui::Memo>("MemoInContents");
  for (ui::Control* c = &contents; c && c != dialog; c = c->Parent())
    if (auto* page = dynamic_cast<ui::TabSheet*>(c); page && page->pageControl())
      page->pageControl()->SetActivePage(page);
  QApplication::processEvents();
  auto* memo = qobject_cast<QPlainTextEdit*>(binding->widgetOf(contents));
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(memo->isVisible());
  memo->selectAll();
  QTest::keyClick(memo, Qt::Key_Delete);
  const std::vector<std::string> typed = {"units real", "atom_style full", "read_data %DATAFILE%",
                                          "timestep 1.0", "run 100"};
  typeLinesAcross(memo, typed);
  const fs::path saved = root / "work" / "typed.lmp_set";
  dialogs.answerFile(saved.string());
  EXPECT_TRUE(clickButton(*binding, *dialog, "Save Setting"));
  QApplication::processEvents();
  EXPECT_EQ(dialogs.pending(), 0u);
  ASSERT_TRUE(fs::exists(saved));
  const std::vector<std::string> lines = grid::testing::linesOf(textOf(saved));
  const auto begin = std::find(lines.begin(), lines.end(), "#IN_CONTENTS_BEGIN");
  const auto end = std::find(lines.begin(), lines.end(), "#IN_CONTENTS_END");
  ASSERT_TRUE(begin != lines.end() && end != lines.end() && begin < end) << textOf(saved);
  EXPECT_EQ(std::vector<std::string>(begin + 1, end), typed) << textOf(saved);
  for (const std::string& message : dialogs.messages()) ADD_FAILURE() << message;
  dialog->Hide();
}

}  // namespace
