// The LAMMPS keyword dialog, the DPD potential editor and the DPD cell builder through the Qt
// binding on the display-free platform.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engines/md/dpd/forms/form_dpd_cell_builder.h"
#include "engines/md/dpd/forms/form_dpd_create_potential.h"
#include "engines/md/lammps/forms/form_lammps_keywords.h"
#include "mainwindow/qt/tests/shot_folder.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::shotFolder;

// Shows three forms one after another in a single application, checks that each is visible and
// saves a picture of each through one helper. The store is given two atoms and the program folder
// is set to a scratch folder before the first form is made. Each form is closed before the next is
// created, and the scripted dialogs answer the one question the test expects. The old program
// folder returns after the application is gone.
void shoot(QWidget* window, const std::string& name) {
  const QImage shot = window->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((shotFolder() / (name + ".png")).string())));
}

TEST(LammpsDialogsGui, ShowsTheThreeWindows) {
  ui::qt::offscreenApplication();
  const fs::path root = fs::temp_directory_path() / ("qv_lammps_gui_" + std::to_string(::getpid()));
  fs::create_directories(root);
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::addAtom("CGA", 201, 0, 0, 0);
  model::addAtom("CGB", 202, 1, 0, 0);
  const std::string savedAppPath = model::AppPath;
  model::AppPath = root.string() + "/";
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);

    auto& keywords = app.CreateForm<lammps::TFormLammpsKeywords>();
    keywords.Show();
    QWidget* window = binding.windowOf(keywords);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto& pages = keywords.find<ui::PageControl>("PageControl1");
    // Both pages are used by index below, so a wrong count ends the test here.
    ASSERT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(pages.Pages(0).Caption(), ".data File");
    shoot(window, "qv_FormLammpsKeywords_1");
    // The memo is checked only after this switch, since Qt counts a widget on a hidden page as not
    // visible.
    pages.SetActivePageIndex(1);
    QWidget* memo = binding.widgetOf(*keywords.MemoInContents);
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isVisible());
    shoot(window, "qv_FormLammpsKeywords_2");
    keywords.Close();

    auto& builder = app.CreateForm<dpd::TFormDPDCellBuilder>();
    // There is no Show call for this form: Setup itself has to bring the window up, which the
    // visibility check below confirms.
    builder.Setup();
    QWidget* builderWindow = binding.windowOf(builder);
    ASSERT_NE(builderWindow, nullptr);
    EXPECT_TRUE(builderWindow->isVisible());
    shoot(builderWindow, "qv_FormDPDCellBuilder");
    builder.Close();

    // The editor runs modally from the menu; shown here without the modal loop.
    auto& editor = app.CreateForm<dpd::TFormDPDCreatePotential>();
    editor.Show();
    // The answer is queued before the click, because the click asks for the text and nobody is
    // there to type it. With "ab" given, the nonbond list has to hold exactly three entries.
    dialogs.answerInput("ab");
    editor.find<ui::Control>("ButtonNew").userClick();
    QWidget* editorWindow = binding.windowOf(editor);
    ASSERT_NE(editorWindow, nullptr);
    EXPECT_TRUE(editorWindow->isVisible());
    EXPECT_EQ(editor.ListBoxNonbond->Items().Count(), 3);
    shoot(editorWindow, "qv_FormDPDCreatePotential");
    editor.Close();
    // Detached while the scripted dialogs still exist, as they are destroyed before the
    // application.
    app.setDialogs(nullptr);
  }
  model::AppPath = savedAppPath;
  fs::remove_all(root);
}

}  // namespace
