// The Quantum ESPRESSO Setup dialog and the k-path editor through the Qt binding on the
// display-free platform: each of the dialog's six pages in turn, the editor beside it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "engines/solid/forms/form_kpath.h"
#include "engines/solid/forms/form_qe_keywords.h"
#include "engines/solid/forms/qe_main_window.h"
#include "engines/solid/qe.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/qt/tests/shot_folder.h"
#include "model/molecule_store.h"
#include "model/program_paths.h"
#include "model/store_cell.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::shotFolder;

// Walks one Quantum ESPRESSO dialog through a whole session: its pages, a new pseudopotential
// folder, then the k-path editor opened from its button. The dialog works on a two-atom store and
// a scratch program folder, both made before it is set up. Folder questions go to scripted
// answers, so no real dialog waits for a user. The store and the program path are global and are
// put back once the forms are gone.
TEST(QEDialogsGui, ShowsTheSixPagesAndTheKPathEditor) {
  ui::qt::offscreenApplication();
  // The process id keeps the folders of tests running side by side apart.
  const fs::path root = fs::temp_directory_path() / ("qv_qe_gui_" + std::to_string(::getpid()));
  fs::create_directories(root / "qe" / "bin");
  fs::create_directories(root / "qe" / "pseudo");
  // The files are empty: the program and one pseudopotential for each element of the store exist
  // by name only.
  for (const char* file : {"qe/bin/pw.x", "qe/pseudo/Si.pz-vbc.UPF", "qe/pseudo/O.pz-vbc.UPF"})
    std::ofstream(root / file) << "";
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  model::addAtom("Si", 14, 0, 0, 0);
  model::addAtom("O", 8, 1.6, 0, 0);
  const std::string savedPath = model::QEProgramPath;
  model::QEProgramPath = (root / "qe" / "bin" / "pw.x").string();
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    // The application holds a bare pointer to the scripted dialogs, which are destroyed before it,
    // being declared later; hence the reset to null at the end of the block.
    app.setDialogs(&dialogs);
    auto& dialog = app.CreateForm<solid::TFormQEKeywords>();
    // Set before the k-path button is clicked; the editor is read back through this pointer below.
    dialog.FormKPath = &app.CreateForm<solid::TFormKPath>();
    dialog.Setup();
    QWidget* window = binding.windowOf(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Quantum ESPRESSO Setup");
    // Fatal on a mismatch, since the loop below indexes six pages and six captions.
    ASSERT_EQ(dialog.PageControl1->PageCount(), 6);
    const char* const captions[] = {"Basic", "Advance", "Dynamics", "ESM", "Options", "Attributes"};
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(captions[i]);
      EXPECT_EQ(dialog.PageControl1->Pages(i).Caption(), captions[i]);
      dialog.PageControl1->SetActivePageIndex(i);
      const QImage shot = window->grab().toImage();
      EXPECT_FALSE(shot.isNull());
      // Picture numbers start at 1: page index 0 goes to qv_FormQEKeywords_1.png.
      EXPECT_TRUE(shot.save(QString::fromStdString(
          (shotFolder() / ("qv_FormQEKeywords_" + std::to_string(i + 1) + ".png")).string())));
    }
    // The loop left page index 5, Attributes, active, which the visibility check relies on.
    QWidget* grid = binding.widgetOf(*dialog.StringGridAttributes);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible()) << "the species table shows on the last page";

    // The pseudopotential folder is chosen with the button, and kept in the user's settings
    // folder for the next start.
    const fs::path mine = root / "my_pseudo";
    fs::create_directories(mine);
    std::ofstream(mine / "Si.pbe-rrkj.UPF") << "";
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // The answer is queued before the click, because the click itself asks for the folder.
    dialogs.answerFolder(mine.string());
    QWidget* pseudoButton = binding.widgetOf(dialog.find<ui::Control>("ButtonOpenPseudoDir"));
    ASSERT_TRUE(pseudoButton->isEnabled());
    QTest::mouseClick(pseudoButton, Qt::LeftButton, {}, pseudoButton->rect().center());
    EXPECT_EQ(dialogs.asked().back().kind, ui::DialogKind::Folder);
    EXPECT_EQ(solid::pseudoDirInUse(), mine.string());
    // With XDG_CONFIG_HOME set to the scratch folder, the choice is written there and not among
    // the user's own settings.
    EXPECT_TRUE(fs::exists(root / "config" / "quorvalen" / "qe_pseudo_dir.txt"));
    ::unsetenv("XDG_CONFIG_HOME");

    dialog.find<ui::Control>("ButtonKPath").userClick();
    solid::TFormKPath& editor = *dialog.FormKPath;
    QWidget* editorWindow = binding.windowOf(editor);
    ASSERT_NE(editorWindow, nullptr);
    EXPECT_TRUE(editorWindow->isVisible());
    EXPECT_TRUE(window->isVisible()) << "the editor does not block the dialog";
    editor.ComboBox->userSelect(solid::FACE_CENTERED_CUBIC);
    // Each point is selected before Add is clicked, and the indices are out of list order: the
    // second entry, the first, then the fourth.
    for (int point : {1, 0, 3}) {
      editor.List->userSelect(point);
      editor.ButtonAdd->userClick();
    }
    const QImage shot = editorWindow->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((shotFolder() / "qv_FormKPath.png").string())));
    app.setDialogs(nullptr);
  }
  // Restored after the block, when the forms that ran on the scratch path no longer exist.
  model::QEProgramPath = savedPath;
  model::ResetStore();
  fs::remove_all(root);
}

}  // namespace
