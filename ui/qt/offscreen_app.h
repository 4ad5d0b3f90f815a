// The one QApplication of a windowed test program, on Qt's display-free platform.
#pragma once

#include "ui/qt/qt_application.h"

namespace ui::qt {

// Made at the first call and never destroyed: Qt allows one per process, and its input devices
// must outlive every widget of every test. Every windowed test program starts from this one,
// so its tests meet the same last net for escaped errors as the program the user runs.
inline QApplication& offscreenApplication() {
  static int argc = 1;
  static char name[] = "quorvalen_test";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QtApplication(argc, argv);
  }();
  return *instance;
}

}  // namespace ui::qt
