#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include "ui/qt/offscreen_app.h"
#include "ui/qt/qt_binding.h"
#include "ui/ui.h"
#include "viewer/forms/form_gl_main.h"
#include "viewer/forms/form_preference.h"

namespace {

namespace fs = std::filesystem;

// The real window on Qt's offscreen platform: the molecule must be in what Qt shows, and
// the screenshot is kept beside the test's build folder for a person to look at.
TEST(ViewerQtTest, ShowsTheSceneInTheWindow) {
  ui::qt::offscreenApplication();
  const fs::path scene =
      fs::temp_directory_path() / ("viewer_qt_" + std::to_string(getpid()) + ".gld");
  std::ofstream(scene, std::ios::binary)
      << "@bs 3 3\r\nwater\r\n3\r\n0 0 0.117 8\r\n0 0.757 -0.469 1\r\n0 -0.757 -0.469 1\r\n"
         "2\r\n1 2\r\n1 3\r\n@end\r\n";
  ui::Application app;
  auto& main = app.CreateForm<viewer::TglFormMain>();
  auto& preferences = app.CreateForm<viewer::TFormPreference>(main);
  main.SetPreferences(&preferences);
  main.SetParameters({scene.string()});
  ui::qt::QtBinding binding(app);
  // No settings file here: give oxygen a colour and a size so it shows.
  auto& oxygen = main.model().elements[8];
  oxygen.red = 255;
  oxygen.vdwRadius = 1.5f;
  main.Show();
  main.model().display.lookdist = 0.3f;
  main.MakeDisplayList();
  main.drawgl();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QWidget* area = binding.widgetOf(*main.GLArea);
  ASSERT_NE(area, nullptr);
  const QImage shot = area->grab().toImage();
  shot.save("viewer_window.png");
  fs::remove(scene);
  ASSERT_FALSE(shot.isNull());
  const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
  EXPECT_GT(centre.red(), 100);  // the red oxygen in the middle
  EXPECT_LT(centre.blue(), 100);
  const QColor corner = shot.pixelColor(2, 2);
  EXPECT_EQ(corner.red(), 0);  // the dark background
  EXPECT_EQ(corner.blue(), 64);
}

}  // namespace
