// The GROMACS keyword dialog through the Qt binding on the display-free platform: each of its
// five tabs in turn, the force-field frame on the last.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engines/md/forcefield/forms/frame_force_field.h"
#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "mainwindow/qt/tests/shot_folder.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "registry/registry.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::shotFolder;

// Points the program folder at an empty scratch folder, opens the dialog and walks through its
// tabs, checking each caption and saving a picture, then checks that a control of the embedded
// frame is visible. The molecule store is reset and its arrays are allocated before the form is
// made. The program folder is process-wide, so the old value is saved first and put back once the
// form is gone.
TEST(GromacsDialogGui, ShowsTheFiveTabsWithTheFrameOnTheLast) {
  ui::qt::offscreenApplication();
  registry::installRegistry();
  const fs::path root =
      fs::temp_directory_path() / ("qv_gromacs_gui_" + std::to_string(::getpid()));
  fs::create_directories(root);
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  const std::string savedAppPath = model::AppPath;
  model::AppPath = root.string() + "/";
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    // The scripted dialogs are declared after the application and so are destroyed before it; they
    // are detached at the end of the block so that it is not left with a dangling pointer.
    app.setDialogs(&dialogs);
    auto& dialog = app.CreateForm<gromacs::TFormGromacsKeywords>();
    dialog.Show();
    QWidget* window = binding.windowOf(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto& pages = dialog.find<ui::PageControl>("PageControl1");
    // Stops the test here on a wrong count, because the loop below indexes five pages and five
    // captions.
    ASSERT_EQ(pages.PageCount(), 5);
    const char* const captions[] = {"Preprocess", "Parameters (1)", "Parameters (2)", "Options",
                                    "Force Field"};
    // Page indexes start at 0 and picture names at 1: the page with index 4 is saved as
    // qv_FormGromacsKeywords_5.png.
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(captions[i]);
      EXPECT_EQ(pages.Pages(i).Caption(), captions[i]);
      pages.SetActivePageIndex(i);
      const QImage shot = window->grab().toImage();
      EXPECT_FALSE(shot.isNull());
      EXPECT_TRUE(shot.save(QString::fromStdString(
          (shotFolder() / ("qv_FormGromacsKeywords_" + std::to_string(i + 1) + ".png")).string())));
    }
    // The loop has left the last tab active. Qt reports a widget as visible only if its parents
    // are shown too, so this check would fail on another tab.
    QWidget* frame = binding.widgetOf(*dialog.FrameForceField->ComboBoxFF);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible()) << "the frame shows on the last tab";
    app.setDialogs(nullptr);
  }
  model::AppPath = savedAppPath;
  fs::remove_all(root);
}

}  // namespace
