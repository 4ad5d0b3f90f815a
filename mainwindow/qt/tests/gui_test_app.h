// What every windowed test of the main program starts from: one QApplication on Qt's
// offscreen platform and a folder for the pictures it takes. Each test program still
// defines __lsan_default_suppressions for fontconfig's caches itself (one definition per
// program).
#pragma once

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mainwindow::testing {

inline QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "qv_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *instance;
}

// QV_SHOT_DIR keeps the pictures for a look; otherwise they go to a scratch folder named
// after the test program.
inline std::filesystem::path shotFolder(const std::string& program) {
  if (const char* kept = std::getenv("QV_SHOT_DIR")) return kept;
  return std::filesystem::temp_directory_path() / program;
}

}  // namespace mainwindow::testing
