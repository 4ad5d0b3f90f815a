// The GAMESS dialogs through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/form_easy_gamess.h"
#include "engines/qm/gamess/forms/form_gamess_setup.h"
#include "registry/registry.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// Builds the setup form and its easy form, loads the default keywords into the first, shows both,
// and checks their titles, chosen combo box entries and relative position, saving a picture of
// each. The QApplication has to exist before any widget, so the test asks for it first. The forms
// live in an inner block: the binding and the application are gone before the shared keyword texts
// are cleared and the scratch folder is removed.
QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

// QV_SHOT_DIR keeps the pictures for a look; otherwise they go with a scratch folder.
fs::path shotFolder() {
  if (const char* kept = std::getenv("QV_SHOT_DIR")) return kept;
  return fs::temp_directory_path() / "qv_gamess_dialogs_gui";
}

// Looks at the current entry of each combo box below the window, at any depth, with an exact,
// case-sensitive match. An entry that is only in a box's list but not selected does not count.
bool showsText(QWidget* window, const char* text) {
  for (QComboBox* box : window->findChildren<QComboBox*>())
    if (box->currentText() == text) return true;
  return false;
}

TEST(GamessDialogsGui, BothDialogsShowTheirControls) {
  qtApp();
  registry::installRegistry();
  const fs::path shots = shotFolder();
  fs::create_directories(shots);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& setup = app.CreateForm<qm::gamess::TFormGamessSetup>();
    auto& easy = app.CreateForm<qm::gamess::TFormEasyGamess>(setup);
    // The two forms refer to each other: easy takes setup when it is made, so the pointer back can
    // only be set afterwards.
    setup.easy = &easy;
    std::string title;
    setup.ParseGamessKeywords(qm::gamess::DefaultGamessKeywords(title));
    // Leaves free space on the left for the easy form, whose right edge is checked below against
    // this left edge.
    setup.SetLeft(300);
    setup.Show();
    QWidget* window = binding.windowOf(setup);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "GAMESS Setup");
    EXPECT_TRUE(showsText(window, "OPTIMIZE"));
    EXPECT_TRUE(showsText(window, "STO-3G"));
    const QImage setupShot = window->grab().toImage();
    EXPECT_FALSE(setupShot.isNull());
    EXPECT_TRUE(setupShot.save(QString::fromStdString((shots / "gamess_setup.png").string())));

    easy.Show();
    QWidget* easyWindow = binding.windowOf(easy);
    ASSERT_NE(easyWindow, nullptr);
    EXPECT_EQ(easyWindow->windowTitle().toStdString(), "Easy Setup");
    EXPECT_TRUE(showsText(easyWindow, "HF"));
    EXPECT_TRUE(easy.gamesstype_1->Checked());
    EXPECT_LE(easy.Left() + easy.Width(), setup.Left());
    const QImage easyShot = easyWindow->grab().toImage();
    EXPECT_TRUE(easyShot.save(QString::fromStdString((shots / "gamess_easy_setup.png").string())));
    app.Terminate();
  }
  // These texts are shared and outlive the forms, so they are emptied for whatever runs next in
  // the same process.
  qm::KeywordText.clear();
  qm::TailText.clear();
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

}  // namespace
