// The Amber keyword dialogs and the Ferrunel window through the Qt binding on the display-free
// platform: the sander dialog's four tabs, the tLEaP dialog and the frame-range window.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engines/md/amber/amber_settings.h"
#include "engines/md/amber/forms/amber_record.h"
#include "engines/md/amber/forms/form_amber_keywords.h"
#include "engines/md/ferrunel/forms/form_nano_anime.h"
#include "mainwindow/qt/tests/shot_folder.h"
#include "model/molecule_store.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::shotFolder;

// Renders the widget off screen and writes the picture into the shared shot folder, so each caller
// needs a name of its own. The checks are EXPECTs: a picture that fails to save is reported, but
// the remaining windows are still tested.
void save(QWidget* window, const std::string& name) {
  const QImage shot = window->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((shotFolder() / name).string())));
}

TEST(AmberFerrunelGui, ShowsTheThreeWindows) {
  // Qt needs its application object before the first widget, and the binding makes widgets for the
  // forms below.
  ui::qt::offscreenApplication();
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // The keyword settings outlive the forms, so they are set to defaults here and again at the end,
  // leaving nothing behind for another test in the process.
  amber::amberKeywords() = amber::AmberKeywords{};
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    ui::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    app.CreateForm<ui::Form>(std::string("FormMain"));
    auto& sander = app.CreateForm<amber::TFormAmberKeywords>();
    auto& leap = app.CreateForm<amber::TFormAmberLeapKeywords>();
    auto& nano = app.CreateForm<ferrunel::TFormNanoAnime>();

    sander.Show();
    QWidget* window = binding.windowOf(sander);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Fatal, because the loop below selects pages 0 to 3; their pictures are numbered 1 to 4.
    ASSERT_EQ(sander.PageControl1->PageCount(), 4);
    for (int i = 0; i < 4; ++i) {
      sander.PageControl1->SetActivePageIndex(i);
      save(window, "qv_FormAmberKeywords_" + std::to_string(i + 1) + ".png");
    }
    leap.Show();
    ASSERT_NE(binding.windowOf(leap), nullptr);
    EXPECT_TRUE(binding.windowOf(leap)->isVisible());
    save(binding.windowOf(leap), "qv_FormAmberLeapKeywords.png");

    // The test only composes this path and writes nothing there.
    const fs::path trajectory = fs::temp_directory_path() / "qv_ferrunel_gui_run.out";
    nano.Open(trajectory.string(), 25);
    QWidget* small = binding.windowOf(nano);
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->isVisible());
    EXPECT_TRUE(small->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    save(small, "qv_FormNanoAnime.png");

    // A step the frame list refuses, typed and clicked: the window shows the list's reason.
    auto* step = qobject_cast<QLineEdit*>(binding.widgetOf(*nano.step));
    ASSERT_NE(step, nullptr);
    // The selection makes the typed 0 replace the old text; added to a 1, it would read 10, a
    // valid step.
    step->selectAll();
    QTest::keyClicks(step, "0");
    EXPECT_EQ(nano.step->Text(), "0");
    // Queued before the click, since the message is raised and answered while the click is being
    // handled.
    dialogs.answerMessage(ui::mrOk);
    QWidget* view = binding.widgetOf(nano.find<ui::Button>("ok"));
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    // The whole list is compared, so a message told earlier by any of the three windows fails here
    // too.
    EXPECT_EQ(dialogs.messages(), std::vector<std::string>{"ERROR: Invalid step (1 or more)"});
    // Locals are destroyed in reverse order, dialogs before app, so the application must let go of
    // the pointer first.
    app.setDialogs(nullptr);
  }
  amber::amberKeywords() = amber::AmberKeywords{};
}

}  // namespace
