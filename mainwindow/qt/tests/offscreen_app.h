// The Qt application of a window test on the display-free platform, and where the test's
// pictures go.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <filesystem>

namespace mainwindow::testing {

// One QApplication per test program, made on first use with the offscreen platform.
inline QApplication& offscreenApp() {
  static int argc = 1;
  static char name[] = "qv_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *instance;
}

// Where a picture of each window goes, for a look by eye: QV_SHOT_DIR or the temporary folder.
inline std::filesystem::path shotFolder() {
  const char* dir = std::getenv("QV_SHOT_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
}

}  // namespace mainwindow::testing
