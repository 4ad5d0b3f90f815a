// The start of a window test through the Qt binding: Qt's display-free platform and a folder
// for the pictures.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ui/qt/offscreen_app.h"

namespace mainwindow::testing {

inline QApplication& offscreenApp() {
  return ui::qt::offscreenApplication();
}

// QV_SHOT_DIR keeps the pictures for a look; otherwise they go into a scratch folder named
// after the test.
inline std::filesystem::path shotFolder(const char* test) {
  if (const char* kept = std::getenv("QV_SHOT_DIR")) return kept;
  return std::filesystem::temp_directory_path() / test;
}

// The window is shown under its caption; its picture goes to `shot`.
inline void expectShown(QWidget* window, const std::string& caption,
                        const std::filesystem::path& shot) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), caption);
  EXPECT_TRUE(window->isVisible());
  const QImage picture = window->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(QString::fromStdString(shot.string())));
}

}  // namespace mainwindow::testing
