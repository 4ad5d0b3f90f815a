// The PIO dialogs with their summary and the FMOutil window, shown through the Qt binding on
// the display-free platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/fmo/forms/form_fmoutil.h"
#include "analysis/paired_orbitals/forms/form_pio.h"
#include "analysis/paired_orbitals/forms/form_pio_summary.h"
#include "model/molecule_store.h"
#include "ui/application.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace pio {
namespace {

namespace fs = std::filesystem;

// Grabs the window into an image file at the path held by the environment variable. With the
// variable unset nothing is written, and a failed write does not fail the test.
void save(QWidget* window, const char* variable) {
  if (const char* shot = std::getenv(variable)) window->grab().save(shot);
}

TEST(PioGui, DialogsSummaryAndFmoutil) {
  ui::qt::offscreenApplication();
  model::ResetStore();
  // The summary reads the analysis output of the chain's fixtures for ISPC 0.
  const fs::path folder = fs::temp_directory_path() / ("qv_pio_gui_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The folder name varies only by process id, so a leftover from an earlier run may already hold
  // the file; without overwrite_existing the copy would throw.
  fs::copy_file(
      (fs::path(QV_TEST_DATA_DIR) / "../../../../../../tools/orbital/tests/data/pio_chain/0pio.out")
          .lexically_normal(),
      folder / "0pio.out", fs::copy_options::overwrite_existing);
  // No file of this name is created; the dialogs need the path only for its folder, where 0pio.out
  // lies.
  const std::string current = (folder / "dimer.xyz").string();
  {
    // The inner block destroys the binding, the forms and the application before the store is
    // reset and the folder removed.
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& summary = app.CreateForm<TFormPIOSummary>();
    auto& gaussian = app.CreateForm<TFormPIOGaussian>();
    auto& gamess = app.CreateForm<TFormPIOGamess>();
    auto& fmoutil = app.CreateForm<fmo::TFormFMOUtil>();
    gaussian.FormPIOSummary = gamess.FormPIOSummary = &summary;
    // The window's current file.
    gaussian.host.currentFile = gamess.host.currentFile =
        fmoutil.host.currentFile = [current] { return current; };
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();
    gaussian.SetLeft(340);
    // The test never calls ShowPIOSummary itself: the summary checked below must come up through
    // showing this dialog.
    gaussian.Show();
    QApplication::processEvents();
    QWidget* dialog = binding.windowOf(gaussian);
    QWidget* sum = binding.windowOf(summary);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(sum, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(sum->isVisible());
    // The caption is set only when a result was found, so this also shows that 0pio.out was read.
    EXPECT_EQ(sum->windowTitle().toStdString(), "PIO Summary ISPC=0");
    // The summary memo shows the rows of the three pairs.
    QWidget* memo = binding.widgetOf(*summary.Memo1);
    ASSERT_NE(memo, nullptr);
    std::string shown;
    // The memo may be backed by either Qt text widget. A cast that does not fit gives null, and
    // with neither type the text stays empty and the search below fails.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(memo))
      shown = plain->toPlainText().toStdString();
    if (auto* rich = qobject_cast<QTextEdit*>(memo)) shown = rich->toPlainText().toStdString();
    // Third pair: eigenvalue 0.0009, population 1.1157, overlap -0.0006. The blanks belong to the
    // match, so changed column widths fail too.
    EXPECT_NE(shown.find("   3   0.0009   1.1157  -0.0006"), std::string::npos) << shown;
    save(dialog, "QV_SCREENSHOT");
    save(sum, "QV_SCREENSHOT_SUMMARY");
    gaussian.Close();
    gamess.Show();
    QApplication::processEvents();
    ASSERT_NE(binding.windowOf(gamess), nullptr);
    EXPECT_TRUE(binding.windowOf(gamess)->isVisible());
    save(binding.windowOf(gamess), "QV_SCREENSHOT_GAMESS");
    fmoutil.Show();
    QApplication::processEvents();
    QWidget* fmoWindow = binding.windowOf(fmoutil);
    ASSERT_NE(fmoWindow, nullptr);
    EXPECT_TRUE(fmoWindow->isVisible());
    // Only the questions FMOutil will ask are on screen: no second layer, no PCM details.
    EXPECT_FALSE(binding.widgetOf(*fmoutil.control("layer2"))->isVisible());
    EXPECT_TRUE(binding.widgetOf(*fmoutil.control("PCM"))->isVisible());
    save(fmoWindow, "QV_SCREENSHOT_FMOUTIL");
  }
  model::ResetStore();
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing.
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace pio
