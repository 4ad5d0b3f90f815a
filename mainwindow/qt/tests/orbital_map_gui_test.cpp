// The 2D orbital map of a Gaussian, a GAMESS and an NWChem output through the real window on
// a fresh HOME: each output imported from its menu, the MO plot window's "2D" clicked, and the
// contour lines (blue and red) drawn about the molecule on the main view.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "analysis/orbitals/forms/form_mo_plot.h"
#include "mainwindow/form_main.h"
#include "mainwindow/qt/tests/fresh_home_window.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/std_controls.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

using mainwindow::testing::corpusFolder;

class OrbitalMapGui : public mainwindow::testing::FreshHomeWindow {
 protected:
  void SetUp() override {
    ui::qt::offscreenApplication();
    startIn("qv_orbital_map_");
    // The grid and contour programs the window runs, from the program folder.
    for (const char* program : {"openCubegen", "mirtolk", "phicon", "phi2"}) {
      ASSERT_TRUE(fs::exists(fs::path(QV_PROGRAM_DIR) / program)) << program << " is not built";
      fs::copy_file(fs::path(QV_PROGRAM_DIR) / program, root / "prog" / program);
    }
    main->Show();
    window = binding->windowOf(*main);
    QApplication::processEvents();
  }

  // A failed case's plot files stay for a look, beside the test's folder.
  void TearDown() override {
    if (HasFailure()) {
      const fs::path kept = root.parent_path() / (root.filename().string() + "_failed");
      fs::remove_all(kept);
      fs::copy(root / "work", kept, fs::copy_options::recursive);
    }
    FreshHomeWindow::TearDown();
  }

  // The menu item of that caption in the menu of that title, below the heading when one is
  // given, as the user finds it: the GAMESS and the Gaussian imports share a caption in one
  // menu, each under its engine's heading.
  QAction* itemOf(const std::string& menuTitle, const std::string& heading,
                  const std::string& caption) {
    for (QMenu* menu : window->findChildren<QMenu*>()) {
      if (menu->title().remove('&').toStdString() != menuTitle) continue;
      bool below = heading.empty();
      for (QAction* action : menu->actions()) {
        const std::string text = action->text().remove('&').toStdString();
        if (action->isSeparator()) continue;
        if (!heading.empty() && !action->isEnabled() && !text.empty()) below = text == heading;
        if (below && text == caption) return action;
      }
    }
    return nullptr;
  }

  // Clicks a control of the MO plot window with the mouse.
  void click(ui::Control& control) {
    QWidget* widget = binding->widgetOf(control);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
  }

  // Types into an edit or combo box of the MO plot window as the user does.
  void type(ui::Control& control, const std::string& text) {
    QWidget* widget = binding->widgetOf(control);
    ASSERT_NE(widget, nullptr);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, QString::fromStdString(text));
    QApplication::processEvents();
  }

  QImage view() { return binding->widgetOf(*main->viewGroup.Picture1)->grab().toImage(); }

  void save(const QImage& image, const std::string& shot) {
    image.save(QString::fromStdString((root / shot).string()));
    if (const char* keep = std::getenv("QV_SHOT_DIR"))
      image.save(QString::fromStdString((fs::path(keep) / shot).string()));
  }

  QWidget* window = nullptr;
};

TEST_F(OrbitalMapGui, TwoDDrawsTheMapOfEachEnginesOutput) {
  // Divinylbenzene lies in the view's plane: its orbital 20 has lines of both signs there, and
  // its HOMO, a pi orbital, is zero there and is drawn in the plane before it where it is
  // strongest.
  const struct {
    const char* menu;     // the import item's menu
    const char* heading;  // of the item's group in that menu, or empty
    const char* item;
    fs::path file;
    const char* plotCaption;
  } cases[] = {
      {"MenuQM1Import", "Gaussian", "impGaussMO",
       corpusFolder() / "Gaussian/basicGaussian09/dvb_sp.out", "Gaussian MO Plot"},
      {"MenuQM1Import", "GAMESS", "impGamessMO",
       corpusFolder() / "GAMESS/basicGAMESS-US2018/dvb_sp.out", "GAMESS MO Plot"},
      {"MenuQM2Import", "", "impNWchemMO", corpusFolder() / "NWChem/basicNWChem7.0/dvb_sp_hf.out",
       "NWChem MO Plot"},
  };
  auto* plot = app->form<orbitals::TFormMOPlot>();
  ASSERT_NE(plot, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plotCaption);
    ASSERT_TRUE(fs::exists(c.file)) << c.file;
    const fs::path folder = root / "work" / c.item;
    fs::create_directories(folder);
    fs::copy_file(c.file, folder / c.file.filename());
    dialogs.answerFile((folder / c.file.filename()).string());
    QAction* import = itemOf(main->item(c.menu).Caption(), c.heading, main->item(c.item).Caption());
    ASSERT_NE(import, nullptr) << c.item;
    import->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
    ASSERT_TRUE(plot->Visible());
    ASSERT_EQ(plot->Caption(), c.plotCaption);
    for (const int orbital : {20, 35}) {
      SCOPED_TRACE("orbital " + std::to_string(orbital));
      type(*plot->EditNumMO, std::to_string(orbital));
      click(*plot->Button2D);
      ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
      // Lines of both signs about the molecule: hundreds of pixels of each colour, where an
      // orbital cut along its node left a hundred at most.
      const QImage shown = view();
      int blue = 0, red = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
          const QRgb p = shown.pixel(x, y);
          blue += qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 200;
          red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
      EXPECT_GT(blue, 300) << "blue contour pixels";
      EXPECT_GT(red, 300) << "red contour pixels";
      save(binding->windowOf(*main)->grab().toImage(),
           std::string("map_") + c.item + "_" + std::to_string(orbital) + ".png");
    }
    plot->Close();
    QApplication::processEvents();
  }
}

// An output whose basis set the library lacks: "2D" says so by the set's name, and no map
// is drawn.
TEST_F(OrbitalMapGui, TwoDRefusesABasisTheLibraryLacksByName) {
  std::ifstream in(corpusFolder() / "NWChem/basicNWChem7.0/dvb_sp_hf.out");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = text.find("sto-3g                   on all atoms");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 6, "my-own");
  const fs::path file = root / "work" / "dvb_own_basis.out";
  std::ofstream(file) << text;
  dialogs.answerFile(file.string());
  QAction* import =
      itemOf(main->item("MenuQM2Import").Caption(), "", main->item("impNWchemMO").Caption());
  ASSERT_NE(import, nullptr);
  import->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front();
  auto* plot = app->form<orbitals::TFormMOPlot>();
  ASSERT_TRUE(plot->Visible());
  // The message box the user reads and closes.
  dialogs.answerMessage(ui::mrOk);
  click(*plot->Button2D);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_NE(dialogs.messages().front().find("basis set \"my-own\" is not in the basis-set library"),
            std::string::npos)
      << dialogs.messages().front();
  EXPECT_FALSE(fs::exists(root / "work" / "calcomp.txt"));
}

}  // namespace
