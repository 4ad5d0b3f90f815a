// The animation and superimpose windows through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>

#include "fileio/animation_source.h"
#include "fileio/forms/animation_frames.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/current_file.h"
#include "mainwindow/qt/tests/gui_test_app.h"
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "model/molecule_store.h"
#include "model/view_frame.h"
#include "registry/registry.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::qtApp;

// One SDF record of a water molecule, with n in its title, in the last hydrogen's z and in the E
// field: n = 2 gives mol2, 0.0200 and -72.5. Keep n to a single digit, because the coordinates sit
// in fixed ten-character columns and a second digit would shift the rest of the line.
std::string record(int n) {
  return "mol" + std::to_string(n) +
         "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 O   0  0\n    0.9572    0.0000    0.0000 H   0  0\n"
         "   -0.2400    0.9266    0.0" +
         std::to_string(n) + "00 H   0  0\n  1  2  1  0\n  1  3  1  0\nM  END\n>  <E>\n-7" +
         std::to_string(n) + ".5\n\n$$$$\n";
}

TEST(AnimationGui, PlaysAnSdfAndShowsTheSuperimposeWindow) {
  qtApp();
  registry::installRegistry();
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  const fs::path shots = mainwindow::testing::shotFolder("qv_animation_gui");
  // An ofstream does not create missing folders, so this comes before the SD file is written.
  fs::create_directories(shots);
  const std::string sdf = (shots / "three.sdf").string();
  // The temporary stream closes at the end of the statement, so the three records are complete on
  // disk before impSDF reads them.
  std::ofstream(sdf) << record(1) + record(2) + record(3);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    app.CreateForm<ui::Form>(std::string("FormMain"));
    auto& window = app.CreateForm<animation::TFormAnimation>();
    auto& superimposeWindow = app.CreateForm<superimpose::TFormSuperimpose>();
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    model::ResetViewFrame();
    model::CurrentFile = sdf;
    // An empty string is the result expected of a read without an error.
    EXPECT_EQ(fileio::impSDF(sdf), "");
    window.TrackBar1->SetPosition(1000);
    window.StartC();
    // Rows count from 0, so 2 is the last of the three records: by the time StartC returns,
    // playing has reached the end.
    EXPECT_EQ(window.List1->ItemIndex(), 2);
    QWidget* shown = binding.windowOf(window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle().toStdString(), "Animation");
    const auto lists = shown->findChildren<QListWidget*>();
    // Fatal, because lists[0] is read next; it also proves that the window holds a single list.
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0]->count(), 3);
    EXPECT_TRUE(
        shown->grab().toImage().save(QString::fromStdString((shots / "animation.png").string())));

    // The set gets two entries from identical calls, and a refused one stops the test before the
    // view is built.
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(superimpose::SuperimposeAdd(3, 2, 1));
    superimposeWindow.BuildView(1);
    QWidget* superimposeShown = binding.windowOf(superimposeWindow);
    ASSERT_NE(superimposeShown, nullptr);
    // The test never calls Show on this window, so BuildView itself has to bring it up.
    EXPECT_TRUE(superimposeShown->isVisible());
    EXPECT_EQ(superimposeShown->windowTitle().toStdString(), "Superimpose");
    EXPECT_TRUE(superimposeShown->grab().toImage().save(
        QString::fromStdString((shots / "superimpose.png").string())));
    superimposeWindow.Close();
    window.Close();
    app.Terminate();
  }
  // Both objects live outside the application's scope. They are emptied once the forms are gone,
  // so another test in the process does not inherit these frames or entries.
  fileio::animationSource() = fileio::AnimationSource{};
  superimpose::superimposeSet() = superimpose::SuperimposeSet{};
}

}  // namespace
