// What every windowed test of the main program starts from: the suite's one QApplication on
// Qt's offscreen platform and a folder for the pictures it takes.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/qt/offscreen_app.h"

namespace mainwindow::testing {

inline QApplication& qtApp() {
  return ui::qt::offscreenApplication();
}

// QV_SHOT_DIR keeps the pictures for a look; otherwise they go to a scratch folder named
// after the test program.
inline std::filesystem::path shotFolder(const std::string& program) {
  if (const char* kept = std::getenv("QV_SHOT_DIR")) return kept;
  return std::filesystem::temp_directory_path() / program;
}

}  // namespace mainwindow::testing
