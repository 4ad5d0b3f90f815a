// The Point Group Analysis window after a water analysis by dastrel, shown through the Qt
// binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <cstdlib>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "crystal/pointgroup/forms/form_point_group.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/view_frame.h"
#include "ui/application.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace crystal::pointgroup {
namespace {

namespace fs = std::filesystem;

// Runs the real dastrel on one water molecule through the window's own Execute button, then reads
// the outcome from the Qt widgets, so tool, parser, form and binding are all covered.
TEST(PointGroupGui, WaterShowsC2vAndItsAxis) {
  ui::qt::offscreenApplication();
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("qv_pga_gui_" + std::to_string(::getpid()));
  fs::create_directories(folder / "xj_stack_1");
  for (const char* name : {"atoms.xjx", "dastrel"})
    fs::copy_file(fs::path(QV_PROGRAM_DIR) / name, folder / name,
                  fs::copy_options::overwrite_existing);
  // The trailing slash is needed: the form appends "atoms.xjx" straight to this text.
  model::AppPath = folder.string() + "/";
  // The run's pgain.txt and pgaout.txt go here, so the folder must already exist.
  model::StackPath = (folder / "xj_stack_1").string();
  model::Store().UndoFolder = model::StackPath;
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  model::ResetViewFrame();
  (void)model::addAtom("O", 8, 0, 0, 0.1173);
  (void)model::addAtom("H", 1, 0, 0.7572, -0.4692);
  (void)model::addAtom("H", 1, 0, -0.7572, -0.4692);
  {
    // The block destroys the binding, dialogs and application before the store is reset and the
    // folder removed.
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormPointGroup>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    form.Show();
    // Must follow Show, since FormShow puts the caption and lists back to no result.
    form.ButtonStart->Click();
    QApplication::processEvents();

    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const auto* label = qobject_cast<QLabel*>(binding.widgetOf(*form.Schoenflies));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "C2v");
    const auto* cn = qobject_cast<QListWidget*>(binding.widgetOf(*form.CnAxis));
    ASSERT_NE(cn, nullptr);
    // One row alone proves little, as an empty result also shows one, "none"; the text check below
    // settles it.
    ASSERT_EQ(cn->count(), 1);
    // The hydrogens sit at y = ±0.7572 in the plane x = 0, so the twofold axis runs along z; its z
    // component is left unchecked.
    EXPECT_TRUE(cn->item(0)->text().startsWith("C2 (0.00 0.00 "));
    EXPECT_EQ(form.Accuracy->Text(), "Medium (Default)");
    if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
  }
  model::ResetStore();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace crystal::pointgroup
