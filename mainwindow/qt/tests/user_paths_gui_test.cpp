// Paths a new user takes through the real window on a fresh HOME: a Gaussian checkpoint
// imported or opened, an unreadable one refused with the window left as it was, and the
// view and its header showing a new molecule without a click (after the crystal builder's
// save and after Save As).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/orbitals/forms/form_energy_level.h"
#include "analysis/orbitals/forms/form_mo_plot.h"
#include "crystal/builder/forms/form_crystal_builder.h"
#include "crystal/builder/forms/form_crystal_repeat.h"
#include "crystal/builder/forms/frame_crystal_wizard.h"
#include "crystal/builder/forms/frame_save.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "model/molecule_store.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::actionFor;
using mainwindow::testing::corpusFolder;

fs::path fchkFolder() {
  return corpusFolder() / "FChk" / "basicGaussian09";
}

class UserPathsGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    startIn("qv_user_paths_");
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
  }

  // A copy in the test's own folder: the plot writes its scratch files beside the file.
  std::string copyOf(const fs::path& file) {
    const fs::path to = root / "work" / file.filename();
    fs::copy_file(file, to, fs::copy_options::overwrite_existing);
    return to.string();
  }

  // Triggers the menu item as the user clicks it.
  void trigger(const std::string& menu, const std::string& name) {
    QAction* action = actionFor(window, main->item(menu).Caption(), main->item(name).Caption());
    ASSERT_NE(action, nullptr) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
    QApplication::processEvents();
  }

  // The atom list's lines as the window shows them.
  int atomLines() {
    auto* list = qobject_cast<QListWidget*>(binding->widgetOf(*main->editGroup.List1));
    return list ? list->count() : -1;
  }

  QImage view() { return binding->widgetOf(*main->viewGroup.Picture1)->grab().toImage(); }

  // The view as it is on the screen is the view of the molecule now: drawing it again
  // changes no pixel.
  void expectViewCurrent(const std::string& shot) {
    const QImage shown = view();
    main->RedrawMainView();
    QApplication::processEvents();
    EXPECT_TRUE(shown == view()) << "the view showed an older molecule";
    save(shot);
  }

  void save(const std::string& shot) {
    binding->windowOf(*main)->grab().save(QString::fromStdString((root / shot).string()));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      binding->windowOf(*main)->grab().save(
          QString::fromStdString((fs::path(keep) / shot).string()));
  }

  // The header's first line: the molecule's file, title and atom count.
  std::string header() {
    const std::vector<std::string> lines = main->mainView.MoleculeInfoLines();
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  }

  QWidget* window = nullptr;
};

// QM1 > Import Fchk of a closed-shell and an open-shell checkpoint: the atom list, the view and
// the energy-level window (its HOMO line) show the file's molecule and orbitals.
TEST_F(UserPathsGui, ImportFchkFillsTheAtomListHomoAndView) {
  const struct {
    const char* file;
    int atoms;
    const char* label1;
  } rows[] = {
      {"dvb_sp.fchk", 20, "HOMO=35"},
      {"dvb_un_sp.fchk", 20, "Alpha(35)"},
      {"water_mp3.fchk", 3, "HOMO=5"},
  };
  auto* plot = app->form<orbitals::TFormMOPlot>();
  ASSERT_NE(plot, nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    dialogs.answerFile(copyOf(fchkFolder() / row.file));
    trigger("MenuQM1", "impFchk");
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    EXPECT_EQ(model::Store().AtomCount, row.atoms);
    EXPECT_EQ(atomLines(), row.atoms);
    ASSERT_TRUE(plot->Visible());
    EXPECT_EQ(plot->Caption(), "Cubegen");
    // The energy levels as the user asks for them, with the window's button.
    ASSERT_TRUE(plot->eigenv->Visible());
    QWidget* button = binding->widgetOf(*plot->eigenv);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QApplication::processEvents();
    ASSERT_NE(plot->FormEnergyLevel, nullptr);
    EXPECT_TRUE(plot->FormEnergyLevel->Visible());
    EXPECT_EQ(plot->FormEnergyLevel->Label1->Caption(), row.label1);
    EXPECT_NE(header().find(fs::path(row.file).stem().string()), std::string::npos) << header();
    expectViewCurrent(std::string("import_") + row.file + ".png");
    binding->windowOf(*plot->FormEnergyLevel)
        ->grab()
        .save(
            QString::fromStdString((root / (std::string("levels_") + row.file + ".png")).string()));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      binding->windowOf(*plot->FormEnergyLevel)
          ->grab()
          .save(QString::fromStdString(
              (fs::path(keep) / (std::string("levels_") + row.file + ".png")).string()));
    plot->FormEnergyLevel->Close();
    plot->Close();
  }
}

// File > Open of a checkpoint shows its molecule; a checkpoint that cannot be read is refused
// with a message naming it, and the window stays with the molecule shown before.
TEST_F(UserPathsGui, OpenFchkShowsItsMoleculeAndAnUnreadableOneLeavesTheWindow) {
  dialogs.answerFile(copyOf(fchkFolder() / "dvb_sp.fchk"));
  trigger("File0", "Openfile");
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(model::Store().AtomCount, 20);
  EXPECT_EQ(atomLines(), 20);
  EXPECT_EQ(fs::path(model::CurrentFile).filename(), "dvb_sp.fchk");
  EXPECT_NE(header().find("dvb_sp"), std::string::npos) << header();
  expectViewCurrent("open_fchk.png");
  const QImage before = view();

  // Cut in the middle of its coordinates.
  std::string text;
  {
    std::ifstream in(fchkFolder() / "water_mp3.fchk");
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string broken = (root / "work" / "broken.fchk").string();
  std::ofstream(broken) << text.substr(0, text.find("Current cartesian coordinates") + 120);
  for (const char* how : {"File > Open", "Import Fchk"}) {
    SCOPED_TRACE(how);
    const std::size_t told = dialogs.messages().size();
    dialogs.answerFile(broken);
    dialogs.answerMessage(ui::mrOk);
    if (std::string(how) == "File > Open")
      trigger("File0", "Openfile");
    else
      trigger("MenuQM1", "impFchk");
    ASSERT_EQ(dialogs.messages().size(), told + 1);
    EXPECT_NE(dialogs.messages().back().find("broken.fchk"), std::string::npos)
        << dialogs.messages().back();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(app->Terminated());
    EXPECT_EQ(model::Store().AtomCount, 20);
    EXPECT_EQ(atomLines(), 20);
    EXPECT_EQ(fs::path(model::CurrentFile).filename(), "dvb_sp.fchk");
    EXPECT_TRUE(before == view()) << "the view changed after a refused file";
  }
  save("refused_fchk.png");
}

// Files the readers tell something about, through the real window: a CNDO/S listing and a
// Gaussian output without their molecule are refused in a box of those words and the window
// keeps its molecule; a Gaussian input whose processor count is no number opens, its note in a
// box.
TEST_F(UserPathsGui, OpenedOutputsWithoutTheirMoleculeAndAnInputsNoteAreTold) {
  dialogs.answerFile(copyOf(fchkFolder() / "dvb_sp.fchk"));
  trigger("File0", "Openfile");
  ASSERT_EQ(model::Store().AtomCount, 20);
  const QImage before = view();

  const std::string listing = (root / "work" / "bare.lst").string();
  std::ofstream(listing) << " nothing here\n";
  std::string log;
  {
    std::ifstream in(qvSourcePath("engines/qm/gaussian/tests/data/water_opt.log"));
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (std::size_t at; (at = log.find(" orientation:")) != std::string::npos;)
    log.replace(at, 13, " placement: ");
  log.erase(log.find(" 1\\1\\GINC"));
  const std::string output = (root / "work" / "bare.log").string();
  std::ofstream(output) << log;
  const struct {
    const char* how;
    std::string file;
    const char* menu;
    const char* item;
  } refused[] = {{"File > Open", listing, "File0", "Openfile"},
                 {"Import > Gaussian > MO", output, "ImportFileGaussian", "importGaussMO"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.how);
    const std::size_t told = dialogs.messages().size();
    dialogs.answerFile(r.file);
    dialogs.answerMessage(ui::mrOk);
    trigger(r.menu, r.item);
    ASSERT_EQ(dialogs.messages().size(), told + 1);
    EXPECT_EQ(dialogs.messages().back(), r.file + "\r\nCoordinate not found");
    EXPECT_EQ(model::Store().AtomCount, 20);
    EXPECT_EQ(atomLines(), 20);
    EXPECT_EQ(fs::path(model::CurrentFile).filename(), "dvb_sp.fchk");
    EXPECT_TRUE(before == view()) << "the view changed after a refused file";
  }

  const std::string input = (root / "work" / "w.gjf").string();
  std::ofstream(input) << "%nproc=many\r\n# hf\r\n\r\nw\r\n\r\n0 1\r\nH\r\nH 1 0.74\r\n\r\n";
  const std::size_t told = dialogs.messages().size();
  dialogs.answerFile(input);
  dialogs.answerMessage(ui::mrOk);
  trigger("File0", "Openfile");
  ASSERT_EQ(dialogs.messages().size(), told + 1);
  EXPECT_EQ(dialogs.messages().back(), "'many' is not a valid integer value");
  EXPECT_EQ(model::Store().AtomCount, 2);
  EXPECT_EQ(fs::path(model::CurrentFile).filename(), "w.gjf");
  expectViewCurrent("noted_gjf.png");
}

// Clicks the control's widget in its middle, as the user clicks it.
void click(ui::qt::QtBinding& binding, ui::Control& control) {
  QWidget* widget = binding.widgetOf(control);
  ASSERT_NE(widget, nullptr) << control.Name();
  ASSERT_TRUE(widget->isVisible()) << control.Name();
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  QApplication::processEvents();
}

// Solid > Crystal Builder on NaCl, a 2x2x1 block set in the Repeat window and saved from the
// wizard's last step: the builder gives way and the main window shows the block (its header
// and its view) at once, without a click in it.
TEST_F(UserPathsGui, TheCrystalBuildersSaveShowsTheBlockAtOnce) {
  auto* builder = app->form<crystal::builder::TFormCrystalBuilder>();
  ASSERT_NE(builder, nullptr);
  const std::string before = header();
  trigger("MenuSolid", "CrystalBuilder");
  ASSERT_TRUE(builder->Visible());
  QWidget* builderWindow = binding->windowOf(*builder);
  dialogs.answerFile(qvSourcePath("crystal/tests/data/nacl.cif"));
  QAction* open = actionFor(builderWindow, "&File", "&Open");
  ASSERT_NE(open, nullptr);
  open->trigger();
  QApplication::processEvents();
  QAction* repeat = actionFor(builderWindow, "&View", "Repeat");
  ASSERT_NE(repeat, nullptr);
  repeat->trigger();
  QApplication::processEvents();
  auto* repeats = app->form<crystal::builder::TFormCrystalRepeat>();
  ASSERT_NE(repeats, nullptr);
  // The up arrows of a and b, once each.
  for (ui::UpDown* arrows : {repeats->UpDownA, repeats->UpDownB}) {
    QWidget* widget = binding->widgetOf(*arrows);
    ASSERT_NE(widget, nullptr);
    QWidget* up = nullptr;
    for (QWidget* child : widget->findChildren<QWidget*>())
      if (child->isVisible() && (!up || child->y() < up->y())) up = child;
    ASSERT_NE(up, nullptr);
    QTest::mouseClick(up, Qt::LeftButton, {}, up->rect().center());
  }
  EXPECT_EQ(repeats->EditA->Text(), "2");
  EXPECT_EQ(repeats->EditB->Text(), "2");
  EXPECT_EQ(repeats->EditC->Text(), "1");
  repeats->Close();
  crystal::builder::TFrameCrystalWizard& wizard = *builder->m_FrameCrystalWizard;
  while (wizard.Next->Enabled()) click(*binding, *wizard.Next);
  const std::string saved = (root / "work" / "nacl_221.cif").string();
  dialogs.answerFile(saved);
  dialogs.answerMessage(ui::mrOk);  // "The file was saved successfully."
  click(*binding, wizard.FrameSave->find<ui::Button>("Save"));
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(builder->Visible());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(model::CurrentFile, saved);
  // The header names the saved block; the view shows it as the molecule is now.
  const std::string shown = header();
  EXPECT_NE(shown, before);
  EXPECT_NE(shown.find("nacl_221.cif"), std::string::npos) << shown;
  EXPECT_GT(model::Store().AtomCount, 8);
  EXPECT_EQ(atomLines(), model::Store().AtomCount);
  expectViewCurrent("crystal_return.png");
  // Centred and whole, as any opened file: nothing drawn touches the view's edges or runs
  // under the header's lines.
  const QImage shot = view();
  const QRgb background = shot.pixel(shot.width() / 2, 2);
  constexpr int kHeader = 70, kTriad = 130;
  // The header's lines run from the left edge as far as its longest line (the saved file's
  // path): its end is the last column before a wide gap with nothing drawn in the header rows.
  constexpr int kGap = 40;
  int headerEnd = 0;
  for (int x = 0, blank = 0; x < shot.width() && blank < kGap; ++x) {
    bool drawn = false;
    for (int y = 0; y < kHeader && !drawn; ++y) drawn = shot.pixel(x, y) != background;
    blank = drawn ? 0 : blank + 1;
    if (drawn) headerEnd = x;
  }
  int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
  for (int y = 0; y < shot.height() - kTriad; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) != background && (y >= kHeader || x > headerEnd + kGap)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "nothing drawn";
  EXPECT_GT(left, 0);
  EXPECT_GT(top, kHeader);
  EXPECT_LT(right, shot.width() - 1);
  EXPECT_NEAR((left + right) / 2.0, shot.width() / 2.0, shot.width() / 8.0);
}

// Save As under another name and format: the header names the new file and the view is the
// molecule's at once.
// Started without a file, the window has the default molecule: F4 (Add Atom) and a click on
// the view add an atom to it, and Save As writes every atom.
TEST_F(UserPathsGui, AFreshStartHasItsMoleculeAndDrawingWorksAtOnce) {
  save("fresh_start.png");
  const model::MoleculeStore& s = model::Store();
  ASSERT_EQ(s.AtomCount, 5);
  EXPECT_EQ(s.AtomSymbol[1], "C");
  EXPECT_EQ(atomLines(), 5);
  EXPECT_EQ(s.MoleculeChanged, 0) << "the start's molecule is no edit";
  QWidget* paintBox = binding->widgetOf(*main->viewGroup.Picture1);
  ASSERT_NE(paintBox, nullptr);
  QApplication::setActiveWindow(window);
  paintBox->setFocus();
  QTest::keyClick(paintBox, Qt::Key_F4);
  QApplication::processEvents();
  ASSERT_TRUE(main->item("addH").Checked()) << "F4 did not start Add Atom";
  // A point of the view away from the molecule in its middle.
  QTest::mouseClick(paintBox, Qt::LeftButton, {},
                    QPoint(paintBox->width() / 5, paintBox->height() / 4));
  QApplication::processEvents();
  EXPECT_EQ(s.AtomCount, 6);
  EXPECT_EQ(atomLines(), 6);
  const std::string saved = (root / "work" / "drawn.xyz").string();
  dialogs.answerFile(saved);
  trigger("File0", "ShowSaveFile");
  std::ifstream in(saved);
  int count = 0;
  in >> count;
  EXPECT_EQ(count, 6);
  save("fresh_start_drawn.png");
}

TEST_F(UserPathsGui, SaveAsShowsTheNewNameAtOnce) {
  const std::string sdf = (root / "work" / "formaldehyde.sdf").string();
  std::ofstream(sdf) << mainwindow::testing::kFormaldehydeSdf;
  dialogs.answerFile(sdf);
  trigger("File0", "Openfile");
  ASSERT_EQ(model::Store().AtomCount, 4);
  EXPECT_NE(header().find("formaldehyde.sdf"), std::string::npos) << header();
  const QImage opened = view();
  const std::string renamed = (root / "work" / "renamed.xyz").string();
  dialogs.answerFile(renamed);
  trigger("File0", "ShowSaveFile");
  ASSERT_TRUE(fs::exists(renamed));
  EXPECT_EQ(model::CurrentFile, renamed);
  EXPECT_NE(header().find("renamed.xyz"), std::string::npos) << header();
  EXPECT_FALSE(opened == view()) << "the header still named the file before";
  expectViewCurrent("save_as.png");
}

}  // namespace
