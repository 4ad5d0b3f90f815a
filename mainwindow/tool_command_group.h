// The main window's tool windows of the Others and View menus (tools_menu.cpp), the Help and
// language commands: the language items, About, the periodic table and the manuals, the
// Japanese captions; and the debug log memo.
#pragma once

#include "ui/controls_fwd.h"

namespace ui {
class MenuHandlers;
}

namespace mainwindow {

class TFormMain;

class ToolCommandGroup {
 public:
  explicit ToolCommandGroup(TFormMain& main) : m_main(main) {}

  void addMenus(ui::MenuHandlers& handlers);
  // The tool windows and their reports (tools_menu.cpp); the keyword memos' undo and spread
  // buttons.
  void addToolMenus(ui::MenuHandlers& handlers);
  // The menus' captions and the edit buttons' hints in Japanese (set once, at the first show).
  void switchCaptionsToJapanese();

  ui::Memo* debug = nullptr;  // the log lines of every part of the program

 private:
  void addKeywordTextButtons();
  // The captions are set once at start, so the choice is only stored and takes effect on
  // restart.
  void languageClick(int langNo, const char* message);
  void aboutClick();

  TFormMain& m_main;
};

}  // namespace mainwindow
