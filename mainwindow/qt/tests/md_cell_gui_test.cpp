// The MD cell builder and the force-field frame (in a host form) through the Qt binding on the
// display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engines/md/forcefield/forms/form_md_cell_builder.h"
#include "engines/md/forcefield/forms/frame_force_field.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

class HostForm : public ui::Form {
 public:
  HostForm() : ui::Form("FormHost", "Force Field") {
    SetClientSize(350, 350);
    frame = &add<forcefield::TFrameForceField>("FrameForceField");
  }
  forcefield::TFrameForceField* frame;
};

// Where a picture of each window goes, for a look by eye: QV_SHOT_DIR or the temporary folder.
fs::path shotFolder() {
  const char* dir = std::getenv("QV_SHOT_DIR");
  return dir ? fs::path(dir) : fs::temp_directory_path();
}

TEST(MDCellGui, ShowsTheCellBuilderAndTheForceFieldFrame) {
  qtApp();
  const fs::path root =
      fs::temp_directory_path() / ("qv_md_cell_gui_" + std::to_string(::getpid()));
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
    app.setDialogs(&dialogs);
    auto& builder = app.CreateForm<forcefield::TFormMDCellBuilder>();
    auto& host = app.CreateForm<HostForm>();
    builder.Show();
    host.Show();
    host.frame->Setup();
    for (ui::Form* form : {static_cast<ui::Form*>(&builder), static_cast<ui::Form*>(&host)}) {
      SCOPED_TRACE(form->Name());
      QWidget* window = binding.windowOf(*form);
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(window->isVisible());
      const QImage shot = window->grab().toImage();
      EXPECT_FALSE(shot.isNull());
      EXPECT_TRUE(shot.save(
          QString::fromStdString((shotFolder() / ("qv_" + form->Name() + ".png")).string())));
    }
    EXPECT_NE(binding.widgetOf(*builder.ListViewSelected), nullptr);
    EXPECT_NE(binding.widgetOf(*host.frame->ComboBoxFF), nullptr);
    app.setDialogs(nullptr);
  }
  model::AppPath = savedAppPath;
  fs::remove_all(root);
}

}  // namespace
