// The band-structure window with the density of states of a real silicon run (pw.x and
// dos.x, drawn by gracebat), "FDMNES Setup" with its defaults and the XAFS window with a
// spectrum, through the Qt binding on the display-free platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "engines/solid/fdmnes.h"
#include "engines/solid/forms/form_fdmnes_keywords.h"
#include "engines/solid/forms/form_fdmnes_xafs.h"
#include "engines/solid/forms/form_qe_band_structure.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/qe_keywords.h"
#include "engines/solid/qe_post.h"
#include "engines/solid/tests/si_models.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"
#include "ui/std_controls.h"

namespace solid {
namespace {

namespace fs = std::filesystem;

// QV_SHOT_DIR sends the pictures to a folder of the caller's choice. Without it they go to the
// system's temporary folder, beside the test's own root and not in it, so they outlive the
// clean-up at the end.
fs::path shotFolder() {
  const char* dir = std::getenv("QV_SHOT_DIR");
  return dir ? fs::path(dir) : fs::temp_directory_path();
}

// Both checks are EXPECT, so a picture that can't be taken or written is reported and the
// remaining windows are still tested. Qt takes the file format from the suffix of name.
void saveShot(QWidget* window, const std::string& name) {
  const QImage shot = window->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((shotFolder() / name).string())));
}

// The colours of the picture's pixels, every third one.
std::set<QRgb> colours(QWidget* widget) {
  const QImage picture = widget->grab().toImage();
  std::set<QRgb> seen;
  // Steps of three both ways read about one pixel in nine. The mask drops the alpha byte, so
  // opaque white, 0xffffffff, is counted as 0xffffff.
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) seen.insert(picture.pixel(x, y) & 0xffffff);
  return seen;
}

// A pw.x run of the model into <dir>/<name>.pwout with the output folder <dir>/si_data.
void runPw(const fs::path& dir, const std::string& name, const TQEParams& params) {
  QEKeywords& k = qeKeywords();
  // The record and the memos take the same parameters before the input file is written.
  k.Saved = params;
  WriteKeywordsToMainWindow(k);
  const std::string input = (dir / (name + ".pwin")).string();
  testing::chooseSiliconLda();
  testing::writeMainMolecule(k, input, (dir / "si_data").string());
  // The run's exit code has to be 0; a failure is reported here but does not stop the caller.
  EXPECT_EQ(RunLogged("/usr/bin/pw.x", {"-in", input}, dir.string(), "",
                      (dir / (name + ".pwout")).string()),
            0);
}

// Drives three windows of one application over the output of two pw.x runs. Both runs use the same
// si_data folder, the default parameters first and the DOS preset second, and the windows then
// work on those files. The process-wide state changed on the way is put back at the end.
TEST(SolidResultsGui, DosPictureFdmnesSetupAndXafsSpectrum) {
  ui::qt::offscreenApplication();
  registry::installRegistry();
  fileio::loadParam(std::string(QV_PROGRAM_DIR) + "/atoms.xjx", fileio::LoadElementTable);
  model::ResetStore();
  model::AllocAtomArrays();
  model::AllocBondArrays();
  // The process id keeps test processes running side by side out of each other's folder;
  // remove_all clears what an earlier process with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("qv_solid_gui_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string savedPw = model::QEProgramPath;
  model::QEProgramPath = "/usr/bin/pw.x";
  testing::storePrimitiveSilicon();
  runPw(root, "si", TQEParams{});
  TQEParams dos;
  dos.ChangePreset("DOS");
  // A coarser mesh than the preset's own 8 8 8: 64 points instead of 512 before symmetry, which
  // keeps the run short.
  dos.Kpoints = {"4 4 4 1 1 1"};
  runPw(root, "dos", dos);
  const std::string current = (root / "si.pwin").string();  // the main window's file
  // Questions asked through this hook are answered yes, as nobody is there to click.
  model::hooks().askYesNo = [](const std::string&) { return true; };
  {
    // The block ends the life of the binding, the dialogs and the application before the globals
    // below are reset.
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    auto& bands = app.CreateForm<TFormQEBandStructure>();
    auto& setup = app.CreateForm<TFormFDMNESKeywords>();
    auto& xafs = app.CreateForm<TFormFDMNESxafs>();
    ui::qt::QtBinding binding(app);
    app.setDialogs(&dialogs);
    main.Show();

    // The answers have to be in place before Setup, because the dialogs ask for them during the
    // call.
    dialogs.answerFolder((root / "si_data").string());
    dialogs.answerFile((root / "dos.pwout").string());
    bands.Setup(QEAnalysisDOS, current);
    // Lets Qt work through its pending events, so the window is shown and laid out before it is
    // examined and grabbed.
    QApplication::processEvents();
    QWidget* window = binding.windowOf(bands);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Density of States");
    EXPECT_TRUE(fs::exists(root / "si_data" / "dos.png"));
    const std::set<QRgb> seen = colours(binding.widgetOf(*bands.ImageGraph));
    EXPECT_TRUE(seen.count(0xffffff)) << "Grace's white ground";
    EXPECT_TRUE(seen.count(0x000000)) << "the black curve and frame";
    saveShot(window, "qv_FormQEBandStructure_dos.png");

    setup.Setup();
    QApplication::processEvents();
    QWidget* dialog = binding.windowOf(setup);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "FDMNES Setup");
    // The cast gives null when the control is bound to some other kind of widget; the ASSERT then
    // ends the test before the pointer is used.
    const auto* range = qobject_cast<QLineEdit*>(binding.widgetOf(*setup.EditRangeHigh));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->text().toStdString(), "40.0");
    const auto* atom = qobject_cast<QLineEdit*>(binding.widgetOf(*setup.EditTargetAtom));
    ASSERT_NE(atom, nullptr);
    EXPECT_EQ(atom->text().toStdString(), "1 (Si)");
    saveShot(dialog, "qv_FormFDMNESKeywords.png");

    // Climbs four levels from the test data folder: /r/a/b/c/d becomes /r, and the data is looked
    // for in /r/tests/data.
    const fs::path data =
        fs::path(QV_TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path() /
        "tests" / "data";
    // Copied into root, so the window works beside the test's own files and not in the source
    // tree. The dialog is handed cu_conv.txt; cu_bav.txt lies next to it.
    for (const char* name : {"cu_conv.txt", "cu_bav.txt"}) fs::copy_file(data / name, root / name);
    dialogs.answerFile((root / "cu_conv.txt").string());
    xafs.Setup(current);
    QApplication::processEvents();
    QWidget* spectrum = binding.windowOf(xafs);
    ASSERT_NE(spectrum, nullptr);
    EXPECT_TRUE(spectrum->isVisible());
    EXPECT_EQ(spectrum->windowTitle().toStdString(), "XAFS Spectra");
    const auto* fermi = qobject_cast<QLineEdit*>(binding.widgetOf(*xafs.EditFermi));
    ASSERT_NE(fermi, nullptr);
    EXPECT_EQ(fermi->text().toStdString(), "-5.471");
    EXPECT_TRUE(colours(binding.widgetOf(*xafs.ImageGraph)).count(0x000000));
    saveShot(spectrum, "qv_FormFDMNESxafs.png");
    // dialogs is declared after app and so destroyed before it; the application has to let go of
    // it first.
    app.setDialogs(nullptr);
  }
  // Hooks, program path and store belong to the whole process, and a later test would otherwise
  // start with this one's.
  model::hooks() = model::Hooks{};
  model::QEProgramPath = savedPw;
  model::ResetStore();
  fs::remove_all(root);
}

}  // namespace
}  // namespace solid
