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
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "engines/qm/mopac/mopac_setup.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/molecule_data.h"
#include "fileio/settings_file.h"
#include "model/molecule_store.h"
#include "model/user_folder.h"
#include "registry/registry.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

// QV_SHOT_DIR keeps the picture for a look; otherwise it goes with a scratch folder of its
// own test (the tests run side by side).
fs::path shotFolder(const char* test) {
  if (const char* kept = std::getenv("QV_SHOT_DIR")) return kept;
  return fs::temp_directory_path() / "qv_mopac_dialogs_gui" / test;
}

// The window has the caption, a combo box showing the text, that many checked boxes, and
// draws into the picture.
void expectShown(QWidget* window, const char* caption, const char* comboText, int checked,
                 const fs::path& shot) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), caption);
  bool comboShown = false;
  for (QComboBox* box : window->findChildren<QComboBox*>())
    if (box->currentText() == comboText) comboShown = true;
  EXPECT_TRUE(comboShown);
  int ticks = 0;
  for (QCheckBox* box : window->findChildren<QCheckBox*>()) ticks += box->isChecked();
  EXPECT_EQ(ticks, checked);
  const QImage picture = window->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(QString::fromStdString(shot.string())));
}

TEST(MopacDialogsGui, SetupShowsTheDefaultKeywords) {
  qtApp();
  registry::installRegistry();
  const fs::path shots = shotFolder("mopac");
  fs::create_directories(shots);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& setup = app.CreateForm<qm::mopac::TFormMopacSetup>();
    setup.ParseMopacKeywords(qm::mopac::DefaultMopacHead(), "");
    setup.Show();
    // PRECISE and NOINTER checked.
    expectShown(binding.windowOf(setup), "MOPAC Setup", "AM1", 2, shots / "mopac_setup.png");
    app.Terminate();
  }
  qm::KeywordText.clear();
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

// Opened on another engine's text, the dialog starts from the molecule's charge: the
// propanoate anion's, read from its SD file.
TEST(MopacDialogsGui, SetupOpensOnTheMoleculesCharge) {
  qtApp();
  registry::installRegistry();
  const fs::path shots = shotFolder("mopac_anion");
  fs::create_directories(shots);
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  ASSERT_TRUE(fileio::readFile(qvSourcePath("fileio/tests/data/propanoate.sdf")));
  qm::KeywordText = "# HF/STO-3G\r\n\r\nt\r\n\r\n-1 1";
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& setup = app.CreateForm<qm::mopac::TFormMopacSetup>();
    const qm::mopac::MopacHead head = qm::mopac::prepareMopacSetup(
        qm::KeywordText, fileio::moleculeFromStore(), model::UserFolder());
    setup.ParseMopacKeywords(head.head, head.comment);
    setup.Show();
    expectShown(binding.windowOf(setup), "MOPAC Setup", "-1", 2, shots / "mopac_setup_anion.png");
    app.Terminate();
  }
  qm::KeywordText.clear();
  model::ResetStore();
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

TEST(MopacDialogsGui, CndosSetupShowsTheDefaultHead) {
  qtApp();
  registry::installRegistry();
  const fs::path shots = shotFolder("cndos");
  fs::create_directories(shots);
  {
    ui::Application app;
    ui::qt::QtBinding binding(app);
    auto& setup = app.CreateForm<qm::cndos::TFormCNDOSSetup>();
    setup.showValues(qm::cndos::parseCndosHead(qm::cndos::DefaultCndosHead("t", 3)));
    setup.Show();
    // NOINTER checked.
    expectShown(binding.windowOf(setup), "CNDO/S Setup", "CNDO", 1, shots / "cndos_setup.png");
    app.Terminate();
  }
  if (!std::getenv("QV_SHOT_DIR")) fs::remove_all(shots);
}

}  // namespace
