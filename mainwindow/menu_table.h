// The main window's menu tree as data: one row per item, in menu order.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ui {
class MainMenu;
}

namespace mainwindow {

enum MenuRowFlags : unsigned { kChecked = 1, kHidden = 2, kDisabled = 4 };

struct MenuRow {
  const char* parent;  // empty for a top-level menu
  const char* name;
  const char* caption;
  const char* shortcut;  // as "Ctrl+N"; empty for none
  unsigned flags;
};

const std::vector<MenuRow>& MainMenuRows();

using MenuHandlers = std::map<std::string, std::function<void()>>;

// Builds the tree into `menu`. An item with a handler runs it when clicked; an item without
// one (its command is not part of this build yet) is disabled rather than doing nothing.
// Sub-menu headers need none.
void BuildMainMenu(ui::MainMenu& menu, const MenuHandlers& handlers);

}  // namespace mainwindow
