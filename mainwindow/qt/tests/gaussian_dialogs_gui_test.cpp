// The Gaussian and NWChem keyword dialogs through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gaussian/forms/form_easy_gaussian.h"
#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "engines/qm/nwchem/forms/form_easy_nwchem.h"
#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"
#include "registry/registry.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// Runs the same course for two engines: a setup form is filled with its built-in keywords and
// shown, then its easy form, and the Qt widgets are read back to see that the keywords reached the
// screen. In each test the setup form is made first, because the easy form takes it, and the
// pointer back is set before anything is shown. Application and binding live in an inner block
// that ends before the shared keyword texts are cleared and the scratch folder is removed.
QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

// QV_SHOT_DIR keeps the pictures for a look; otherwise they go with a scratch folder of the
// test's own (the tests run at the same time, and each removes its folder at the end).
fs::path shotFolder(const std::string& test) {
  // With the variable set, both tests write into the same folder, so their four picture names have
  // to stay different.
  if (const char* kept = std::getenv("QV_SHOT_DIR")) return kept;
  // For example, "gaussian_dialogs" gives qv_gaussian_dialogs_gui under the temporary folder.
  return fs::temp_directory_path() / ("qv_" + test + "_gui");
}

// Checks the loaded defaults on the Qt side, through combo box texts and ticked boxes, and the
// easy form through its own controls.
TEST(GaussianDialogsGui, BothDialogsShowTheirControls) {
  qtApp();
  registry::installRegistry();
  const fs::path shots = shotFolder("gaussian_dialogs");
  fs::create_directories(shots);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& setup = app.CreateForm<qm::gaussian::TFormGaussianSetup>();
    auto& easy = app.CreateForm<qm::gaussian::TFormEasyGaussian>(setup);
    setup.easy = &easy;
    setup.LoadGaussianSetup(qm::gaussian::DefaultGaussianKeywords());
    // Set before Show, so that there is room to the left of the window for the easy form.
    setup.SetLeft(300);
    setup.Show();
    QWidget* window = binding.windowOf(setup);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Gaussian Setup");
    bool hamiltonianShown = false;
    // Searches all combo boxes below the window, since the test does not depend on which one holds
    // the entry; the match is on the selected text, and case counts.
    for (QComboBox* box : window->findChildren<QComboBox*>())
      if (box->currentText() == "hf") hamiltonianShown = true;
    EXPECT_TRUE(hamiltonianShown);
    int checked = 0;
    // Each ticked box adds one. Boxes that are not visible at the moment are found too, so the
    // total covers the whole form, and one box ticked too many fails as surely as one missing.
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) checked += box->isChecked();
    EXPECT_EQ(checked, 2);  // gfprint and "with Reset"
    const QImage setupShot = window->grab().toImage();
    EXPECT_FALSE(setupShot.isNull());
    EXPECT_TRUE(setupShot.save(QString::fromStdString((shots / "gaussian_setup.png").string())));

    easy.Show();
    QWidget* easyWindow = binding.windowOf(easy);
    ASSERT_NE(easyWindow, nullptr);
    EXPECT_EQ(easyWindow->windowTitle().toStdString(), "Easy Setup");
    EXPECT_TRUE(easy.opten_1->Checked());
    // The right edge of the easy form may touch the left edge of the setup form but not pass it:
    // with setup at 300, a form 250 wide may start at 50 at the latest.
    EXPECT_LE(easy.Left() + easy.Width(), setup.Left());
    const QImage easyShot = easyWindow->grab().toImage();
    EXPECT_TRUE(easyShot.save(QString::fromStdString((shots / "easy_setup.png").string())));
    app.Terminate();
  }
  qm::KeywordText.clear();
  qm::TailText.clear();
  // Only the scratch folder is deleted; a folder chosen through the variable keeps its pictures.
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

// Follows the Gaussian test step by step, with a keyword deck in place of the keyword defaults. A
// change to how the forms are linked or placed usually concerns both tests.
TEST(NWChemDialogsGui, BothDialogsShowTheirControls) {
  qtApp();
  registry::installRegistry();
  const fs::path shots = shotFolder("nwchem_dialogs");
  fs::create_directories(shots);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& setup = app.CreateForm<qm::nwchem::TFormNwChemKeywords>();
    auto& easy = app.CreateForm<qm::nwchem::TFormEasyNWChem>(setup);
    setup.easy = &easy;
    // The deck has to be loaded before the combo boxes and ticks are read below, as those checks
    // expect its values.
    setup.Setup(qm::nwchem::builtInNWChemDeck(""));
    setup.SetLeft(300);
    setup.Show();
    QWidget* window = binding.windowOf(setup);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "NwChem Setup");
    bool basisShown = false;
    for (QComboBox* box : window->findChildren<QComboBox*>())
      if (box->currentText() == "STO-3G") basisShown = true;
    EXPECT_TRUE(basisShown);
    int checked = 0;
    // As above, hidden boxes count too, so exactly two ticks in the whole form are accepted.
    for (QCheckBox* box : window->findChildren<QCheckBox*>()) checked += box->isChecked();
    EXPECT_EQ(checked, 2);  // Mulliken and Dipole
    const QImage setupShot = window->grab().toImage();
    EXPECT_FALSE(setupShot.isNull());
    EXPECT_TRUE(setupShot.save(QString::fromStdString((shots / "nwchem_setup.png").string())));

    easy.Show();
    QWidget* easyWindow = binding.windowOf(easy);
    ASSERT_NE(easyWindow, nullptr);
    EXPECT_EQ(easyWindow->windowTitle().toStdString(), "Easy Setup");
    EXPECT_TRUE(easy.opten_1->Checked());
    EXPECT_LE(easy.Left() + easy.Width(), setup.Left());
    const QImage easyShot = easyWindow->grab().toImage();
    EXPECT_TRUE(easyShot.save(QString::fromStdString((shots / "easy_nwchem.png").string())));
    app.Terminate();
  }
  qm::KeywordText.clear();
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

}  // namespace
