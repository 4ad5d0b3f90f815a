// The crystal windows' entries in the main window: the Solid menu's "Crystal Builder", Others >
// Point Group Analysis, and the hidden "Debug" button that switches the builder's debug mode
// with the panel's hidden fields.
#pragma once

#include "ui/controls_fwd.h"

namespace ui {
class MenuHandlers;
}

namespace mainwindow {

class CrystalCommandGroup {
 public:
  void addMenus(ui::MenuHandlers& handlers);

  ui::Button* Button1 = nullptr;  // "Debug", hidden
};

}  // namespace mainwindow
