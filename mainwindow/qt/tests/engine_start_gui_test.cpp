// Each engine's Start and Setup items on a molecule just opened from an SD file, on a fresh
// HOME, through the real window: the item's dialog comes up with its defaults, nothing asks
// whether an unedited molecule changed, and the input written is one the engine reads (MOPAC
// runs it and the result is loaded).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <unistd.h>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/mopac/mopac_setup.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_list.h"
#include "mainwindow/form_main.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/program_paths.h"
#include "platform/instance_lock.h"
#include "registry/registry.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

// Fontconfig keeps its caches until the process ends; that is not ours to mend.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

// Formaldehyde as RDKit writes it (MolToMolBlock after AddHs and EmbedMolecule).
constexpr const char* kFormaldehyde = R"(formaldehyde
     RDKit          3D

  4  3  0  0  0  0  0  0  0  0999 V2000
   -0.5863    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.6186    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
   -1.1521    0.9410    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
   -1.1521   -0.9410    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  2  0
  1  3  1  0
  1  4  1  0
M  END
$$$$
)";

// The QAction the window shows for a menu item: found by its caption in its sub-menu's, as
// the user finds it.
QAction* actionFor(QWidget* window, const std::string& menu, const std::string& caption) {
  const auto plain = [](QString text) { return text.remove('&').split('\t').first(); };
  for (QAction* action : window->findChildren<QAction*>()) {
    auto* parent = qobject_cast<QMenu*>(action->parent());
    if (parent && plain(parent->title()) == plain(QString::fromStdString(menu)) &&
        plain(action->text()) == plain(QString::fromStdString(caption)))
      return action;
  }
  return nullptr;
}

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

class EngineStartGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    registry::installRegistry();
    root = fs::temp_directory_path() / ("qv_engine_start_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prog");
    fs::create_directories(root / "home");
    fs::create_directories(root / "work");
    const fs::path source = QV_SHIPPED_DATA_DIR;
    fs::copy_file(source / "atoms.xjx", root / "prog" / "atoms.xjx");
    ::setenv("HOME", (root / "home").c_str(), 1);
    platform::InstanceLock::setFolder(root / "locks");
    model::ResetStore();
    qm::KeywordText.clear();
    std::ofstream(root / "work" / "formaldehyde.sdf") << kFormaldehyde;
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
    app->setDialogs(nullptr);
    model::Store().MoleculeChanged = 0;
    app->Terminate();
    binding.reset();
    app.reset();
    fs::remove_all(root);
  }

  // File > Open of the SD file, as the user picks it in the dialog.
  void openSdf() {
    dialogs.answerFile((root / "work" / "formaldehyde.sdf").string());
    QAction* open =
        actionFor(window, main->item("File0").Caption(), main->item("Openfile").Caption());
    ASSERT_NE(open, nullptr);
    open->trigger();
    ASSERT_EQ(model::Store().AtomCount, 4);
    ASSERT_EQ(model::Store().MoleculeChanged, 0);
  }

  // Triggers the menu item; `inDialog` runs while the modal dialog it opens is up, and is
  // handed that dialog (null when none came up).
  void runItem(const std::string& menu, const std::string& name,
               const std::function<void(ui::Form*)>& inDialog) {
    QAction* action = actionFor(window, main->item(menu).Caption(), main->item(name).Caption());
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
  main->UpdateStartMenuItems();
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
}

// The other engines' Start items on the opened molecule: each comes to its keyword dialog,
// whose OK writes the engine's input beside the SD file, with no changed-molecule question.
struct StartRow {
  const char* engine;
  std::string* programPath;
  const char* program;  // installed here, or empty for a stand-in that does nothing
  const char* menu;
  const char* item;
  const char* dialog;  // the keyword dialog's caption
  const char* inputExtension;
};

// Runs NWChem on the input in a folder of its own; the listing, or empty when it failed.
std::string runNwchem(const fs::path& input, const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(input, folder / "job.nw", fs::copy_options::overwrite_existing);
  // The names are ours, made under the temporary folder: nothing in them needs quoting.
  const std::string command = "cd '" + folder.string() +
                              "' && OMP_NUM_THREADS=1 OMPI_ALLOW_RUN_AS_ROOT=1 "
                              "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 nwchem job.nw > job.out 2> job.err";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(folder / "job.out");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(EngineStartGui, EveryEngineStartsFromAnOpenedSdFile) {
  const fs::path standIn = root / "engine.sh";
  std::ofstream(standIn) << "#!/bin/sh\nexit 0\n";
  fs::permissions(standIn, fs::perms::owner_all);
  const StartRow rows[] = {
      {"Gaussian", &model::GaussianPath, "", "MenuQM1", "gaussRun", "Gaussian Setup", "gjf"},
      {"GAMESS", &model::GamessPath1, "", "MenuQM1", "gamessRun1", "GAMESS Setup", "inp"},
      {"NWChem", &model::NWChemPath, "/usr/bin/nwchem", "MenuQM2", "NWChemRun", "NwChem Setup",
       "nw"},
      {"CNDO/S", &model::MosfPath, "", "MenuQM2", "CNDOS", "CNDO/S Setup", "cnd"},
  };
  for (const StartRow& row : rows) {
    SCOPED_TRACE(row.engine);
    *row.programPath = *row.program && fs::exists(row.program) ? row.program : standIn.string();
    main->UpdateStartMenuItems();
    openSdf();
    std::string caption;
    runItem(row.menu, row.item, [&](ui::Form* dialog) {
      ASSERT_NE(dialog, nullptr);
      caption = dialog->Caption();
      EXPECT_TRUE(clickButton(*binding, *dialog, "Set"));
    });
    EXPECT_EQ(caption, row.dialog);
    expectNoChangedQuestion();
    const fs::path input = root / "work" / (std::string("formaldehyde.") + row.inputExtension);
    EXPECT_TRUE(fs::exists(input));
    // The engine installed here reads what was written.
    if (std::string(row.engine) == "NWChem" && fs::exists(row.program))
      EXPECT_NE(runNwchem(input, root / "nwchem").find("Total SCF energy"), std::string::npos);
    *row.programPath = "";
  }
}

}  // namespace
