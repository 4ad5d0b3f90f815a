// The main window's engine commands that every engine shares: the Start items of the engine
// table, the remote-job submission; and the keyword memos with the All Atoms box.
#pragma once

#include "ui/controls_fwd.h"

namespace ui {
class MenuHandlers;
}

namespace mainwindow {

class TFormMain;

class QmCommandGroup {
 public:
  explicit QmCommandGroup(TFormMain& main) : m_main(main) {}

  // The Remote Job Submission items of the four engine menus.
  void addMenus(ui::MenuHandlers& handlers);
  // Each engine's Start items: enabled when the program set for them is there, captioned
  // after it; the viewer items likewise.
  void UpdateStartMenuItems();

  // The keyword text and the text after the molecule.
  ui::Memo *Text1 = nullptr, *Text2 = nullptr;
  ui::CheckBox* Check2 = nullptr;  // "All Atoms", one setting with the menu item

 private:
  void jobSubmissionClick();

  TFormMain& m_main;
};

}  // namespace mainwindow
