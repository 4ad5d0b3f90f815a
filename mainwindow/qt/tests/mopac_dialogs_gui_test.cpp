// The MOPAC and CNDO/S keyword dialogs through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "registry/registry.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

// Fontconfig keeps its caches until the process ends; that is not ours to mend.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "qv_mopac_dialogs_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *instance;
}

// QV_SHOT_DIR keeps the picture for a look; otherwise it goes with a scratch folder.
fs::path shotFolder() {
  if (const char* kept = std::getenv("QV_SHOT_DIR")) return kept;
  return fs::temp_directory_path() / "qv_mopac_dialogs_gui";
}

TEST(MopacDialogsGui, SetupShowsTheDefaultKeywords) {
  qtApp();
  registry::installRegistry();
  const fs::path shots = shotFolder();
  fs::create_directories(shots);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& setup = app.CreateForm<qm::mopac::TFormMopacSetup>();
    setup.ParseMopacKeywords(qm::mopac::DefaultMopacHead(), "");
    setup.Show();
    QWidget* window = binding.windowOf(setup);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "MOPAC Setup");
    bool hamiltonianShown = false;
    for (QComboBox* box : window->findChildren<QComboBox*>())
      if (box->currentText() == "AM1") hamiltonianShown = true;
    EXPECT_TRUE(hamiltonianShown);
    int checked = 0;
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) checked += box->isChecked();
    EXPECT_EQ(checked, 2);  // PRECISE and NOINTER
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((shots / "mopac_setup.png").string())));
    app.Terminate();
  }
  qm::KeywordText.clear();
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

TEST(MopacDialogsGui, CndosSetupShowsTheDefaultHead) {
  qtApp();
  registry::installRegistry();
  const fs::path shots = shotFolder();
  fs::create_directories(shots);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& setup = app.CreateForm<qm::cndos::TFormCNDOSSetup>();
    setup.showValues(qm::cndos::parseCndosHead(qm::cndos::DefaultCndosHead("t", 3)));
    setup.Show();
    QWidget* window = binding.windowOf(setup);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "CNDO/S Setup");
    bool methodShown = false;
    for (QComboBox* box : window->findChildren<QComboBox*>())
      if (box->currentText() == "CNDO") methodShown = true;
    EXPECT_TRUE(methodShown);
    int checked = 0;
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) checked += box->isChecked();
    EXPECT_EQ(checked, 1);  // NOINTER
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((shots / "cndos_setup.png").string())));
    app.Terminate();
  }
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

}  // namespace
