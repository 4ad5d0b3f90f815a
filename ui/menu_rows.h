// Menus from rows: main menus and popups as one row per item, in menu order.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <utility>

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

// The handlers of a menu's items, by item name, filled as `handlers["Item"] = ...` or from a
// braced list. An item has one handler: a second one for the same item throws
// std::invalid_argument naming the item, where a plain map would let one silently replace the
// other.
class MenuHandlers {
 public:
  using Handler = std::function<void()>;
  using Map = std::map<std::string, Handler>;

  // What `handlers["Item"]` gives: only somewhere to assign the item's handler.
  class Slot {
   public:
    Slot& operator=(Handler handler);
    Slot& operator=(const Slot&) = delete;

   private:
    friend class MenuHandlers;
    Slot(MenuHandlers& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
    MenuHandlers& m_owner;
    std::string m_name;
  };

  MenuHandlers() = default;
  MenuHandlers(std::initializer_list<std::pair<std::string, Handler>> handlers);

  Slot operator[](std::string name) { return Slot(*this, std::move(name)); }
  // Throws std::out_of_range when `name` has no handler.
  const Handler& at(const std::string& name) const { return m_handlers.at(name); }
  Map::const_iterator find(const std::string& name) const { return m_handlers.find(name); }
  Map::const_iterator begin() const { return m_handlers.begin(); }
  Map::const_iterator end() const { return m_handlers.end(); }

 private:
  void add(std::string name, Handler handler);
  Map m_handlers;
};

// Builds the rows into `menu` (a form's main menu or popup, already owned by the form). An
// item with a handler runs it when clicked; an item without one (its command is not part of
// this build yet) stays disabled, also when code enables it later, never a silent no-op.
// Sub-menu headers and separators need none. A row before its parent, or a handler naming
// no row or a sub-menu header, throws std::invalid_argument.
void BuildMenu(Menu& menu, std::span<const MenuRow> rows, const MenuHandlers& handlers);

}  // namespace ui
