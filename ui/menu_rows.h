// Menus from rows: main menus and popups as one row per item, in menu order.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>

#include "ui/rows.h"

namespace ui {

class Menu;

struct MenuRow {
  const char* parent;  // empty for a top-level item
  const char* name;
  const char* caption;   // "-" for a separator
  const char* shortcut;  // as "Ctrl+N"; empty for none
  unsigned flags;        // kChecked, kHidden, kDisabled (ui/rows.h), kAutoCheck, kCaption
  // Items of one sub-menu sharing a group above 0 are a radio group: a click checks the item
  // and unchecks the others before its handler runs.
  int group = 0;
};

// A click toggles the check mark before the handler runs.
inline constexpr unsigned kAutoCheck = 128;
// A caption that heads the items below it in the same menu: never a command, so it needs no
// handler.
inline constexpr unsigned kCaption = 256;

using MenuHandlers = std::map<std::string, std::function<void()>>;

// Builds the rows into `menu` (a form's main menu or popup, already owned by the form). An
// item with a handler runs it when clicked; an item without one (its command is not part of
// this build yet) stays disabled, also when code enables it later, never a silent no-op.
// Sub-menu headers and separators need none. A row before its parent, or a handler naming
// no row or a sub-menu header, throws std::invalid_argument.
void BuildMenu(Menu& menu, std::span<const MenuRow> rows, const MenuHandlers& handlers);

}  // namespace ui
