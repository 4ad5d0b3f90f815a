// The window "Energy Plot" with two terms of a real LAMMPS log drawn by gracebat, shown
// through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

#include "mdtools/forms/form_md_energy_graph.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/list_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

// Loads a log through the scripted file dialog, ticks two terms and presses Draw, then checks the
// size of the picture that results. The log is copied to a temporary folder, so the source data
// stays untouched.
TEST(EnergyGraphGui, TwoLammpsTermsAreDrawn) {
  ui::qt::offscreenApplication();
  const fs::path dir = fs::temp_directory_path() / "qv_energy_graph_gui";
  // The folder name is fixed, so an interrupted run may have left one behind, and copy_file fails
  // when its target exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(std::string(QV_MDTOOLS_DATA_DIR) + "/lammps_real.log", dir / "argon.log");
  {
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& form = app.CreateForm<TFormMDEnergyGraph>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    // Queued before Setup, which asks for the log while it runs. The argon.data path passed there
    // names a file the test does not create.
    dialogs.answerFile((dir / "argon.log").string());
    form.Setup("LAMMPS", (dir / "argon.data").string());
    ASSERT_TRUE(form.Visible());
    form.ListViewTerms->SetItemChecked(1, true);  // PotEng
    form.ListViewTerms->SetItemChecked(2, true);  // TotEng
    ASSERT_TRUE(form.ButtonDraw->userClick());
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().back();
    QApplication::processEvents();
    QWidget* window = binding.windowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const ui::Bitmap& picture = form.ImageGraph->Picture();
    // The lower bound shows that something was drawn, and the upper ones that it was scaled to fit
    // inside the image box.
    EXPECT_GT(picture.Width(), 300);
    EXPECT_LE(picture.Width(), form.ImageGraph->Width());
    EXPECT_LE(picture.Height(), form.ImageGraph->Height());
    if (const char* shot = std::getenv("QV_SCREENSHOT")) window->grab().save(shot);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mdtools
