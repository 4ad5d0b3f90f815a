// The crystal builder opened from the main window through the Qt binding on the display-free
// platform: its menu bar, a rutile cell in its view and the way back to the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "crystal/builder/forms/form_crystal_builder.h"
#include "crystal/views/forms/frame_three_view.h"
#include "crystal/views/forms/frame_view.h"
#include "model/process_globals.h"
#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/scripted_dialogs.h"

namespace crystal::builder {
namespace {

// True when some pixel of the image lies within `tolerance` of the colour in every channel.
bool holdsColour(const QImage& image, model::TRGB rgb, int tolerance) {
  // Scans row by row and stops at the first match, so a hit costs little and a miss reads the
  // whole image. An empty image holds no colour.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // A channel passes on either side of the wanted value: with tolerance 24, a wanted 200
      // accepts 176 to 224.
      if (std::abs(c.red() - rgb.r) <= tolerance && std::abs(c.green() - rgb.g) <= tolerance &&
          std::abs(c.blue() - rgb.b) <= tolerance)
        return true;
    }
  return false;
}

TEST(CrystalBuilderGui, OpensRutileAndReturnsToTheMainWindow) {
  ui::qt::offscreenApplication();
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qv_builder_gui_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // A folder left behind under the same process id may still hold the table, and without the
  // overwrite option the copy would throw.
  std::filesystem::copy_file(QV_ELEMENT_FILE, folder / "atoms.xjx",
                             std::filesystem::copy_options::overwrite_existing);
  // Set before the forms are created, because the builder takes its element table from this
  // folder.
  model::AppPath = folder.string() + "/";
  {
    // The inner block ends the application and its windows before the folder is removed. Locals go
    // in reverse order, so the binding is destroyed while the application it was built on still
    // exists.
    ui::Application app;
    ui::ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    auto& main = app.CreateForm<ui::Form>("FormMain", "Quorvalen");
    main.SetClientSize(1000, 700);
    auto& builder = app.CreateForm<TFormCrystalBuilder>();
    ui::qt::QtBinding binding(app);
    // The binding brings Qt's dialogs; the test answers them itself.
    app.setDialogs(&dialogs);
    main.Show();
    builder.ChangeMode(SOLID_MODE_CRYSTAL);
    builder.Show();
    // The answer is queued first, since the open dialog asks for it inside the click below.
    dialogs.answerFile(std::string(QV_CRYSTAL_DATA) + "/rutile.cif");
    builder.MenuItemOpenClick();
    QApplication::processEvents();

    QWidget* window = binding.windowOf(builder);
    ASSERT_NE(window, nullptr);
    const QMenuBar* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList captions;
    // Hidden actions are left out, so a menu that exists but is not shown, such as the debug menu,
    // does not count.
    for (const QAction* action : bar->actions())
      if (action->isVisible()) captions << action->text();
    EXPECT_EQ(captions.join(",").toStdString(), "&File,&Edit,&View,&Tool,Return To Quorvalen");
    EXPECT_FALSE(binding.windowOf(main)->isVisible());

    QWidget* view = binding.widgetOf(*builder.m_FrameThreeView->GetFrameView(0)->Picture);
    ASSERT_NE(view, nullptr);
    const QImage shot = view->grab().toImage();
    if (const char* path = std::getenv("QV_SCREENSHOT"))
      window->grab().save(QString::fromUtf8(path));
    // The colour table is indexed by atomic number: 22 is titanium and 8 is oxygen, the two
    // elements of rutile.
    EXPECT_TRUE(holdsColour(shot, builder.m_AtomParam.m_rgb[22], 24)) << "no Ti";
    EXPECT_TRUE(holdsColour(shot, builder.m_AtomParam.m_rgb[8], 24)) << "no O";

    // No answer is queued for a question about discarding the crystal, so the modified flag is
    // cleared before closing.
    builder.m_Model.m_bModified = false;
    builder.Close();
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(binding.windowOf(main)->isVisible());
  }
  model::AppPath.clear();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace crystal::builder
