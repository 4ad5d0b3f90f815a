#include "ui/menu_rows.h"

#include <set>
#include <stdexcept>

#include "ui/menu.h"
#include "ui/types.h"

namespace ui {
namespace {

// Checks the clicked item of a radio group and unchecks its siblings of the same group.
void checkInGroup(MenuItem& item, int group, const std::map<const MenuItem*, int>& groups) {
  if (MenuItem* parent = item.ParentItem()) {
    for (int i = 0; i < parent->Count(); ++i) {
      MenuItem& sibling = parent->Items(i);
      auto it = groups.find(&sibling);
      if (it != groups.end() && it->second == group) sibling.SetChecked(&sibling == &item);
    }
  }
}

}  // namespace

MenuHandlers::MenuHandlers(std::initializer_list<std::pair<std::string, Handler>> handlers) {
  for (const auto& [name, handler] : handlers) add(name, handler);
}

MenuHandlers::Slot& MenuHandlers::Slot::operator=(Handler handler) {
  m_owner.add(m_name, std::move(handler));
  return *this;
}

void MenuHandlers::add(std::string name, Handler handler) {
  if (m_handlers.count(name)) throw std::invalid_argument("menu item with two handlers: " + name);
  m_handlers.emplace(std::move(name), std::move(handler));
}

void BuildMenu(Menu& menu, std::span<const MenuRow> rows, const MenuHandlers& handlers) {
  std::set<std::string> headers, names;
  for (const MenuRow& row : rows) {
    headers.insert(row.parent);
    names.insert(row.name);
  }
  for (const auto& [name, handler] : handlers) {
    // A handler for no item or for a header is a slip in the table, told when the menu is built.
    if (!names.count(name)) throw std::invalid_argument("menu handler for no item: " + name);
    if (headers.count(name))
      throw std::invalid_argument("menu handler for a sub-menu header: " + name);
  }
  std::map<std::string, MenuItem*> made;
  // Shared by the radio items' handlers; lives as long as the menu's items.
  auto groups = std::make_shared<std::map<const MenuItem*, int>>();
  for (const MenuRow& row : rows) {
    const std::string parent = row.parent;
    const TShortCut shortcut = *row.shortcut ? TextToShortCut(row.shortcut) : 0;
    MenuItem* item = nullptr;
    if (parent.empty()) {
      item = &menu.Add(row.name, row.caption, shortcut);
    } else {
      auto it = made.find(parent);
      if (it == made.end())
        throw std::invalid_argument(std::string("menu row before its parent: ") + row.name);
      item = &it->second->Add(row.name, row.caption, shortcut);
    }
    made[row.name] = item;
    item->SetChecked((row.flags & kChecked) != 0);
    item->SetVisible((row.flags & kHidden) == 0);
    item->SetEnabled((row.flags & kDisabled) == 0);
    // Headers, separators and caption rows take no clicks.
    if (headers.count(row.name) || item->separator() || (row.flags & kCaption)) continue;
    // A clickable item without a handler shows disabled rather than do nothing.
    item->setNeedsHandler(true);
    if (row.group > 0) (*groups)[item] = row.group;
    auto handler = handlers.find(row.name);
    if (handler == handlers.end()) continue;
    item->OnClick = [item, run = handler->second, autoCheck = (row.flags & kAutoCheck) != 0,
                     group = row.group, groups](Component&) {
      // A radio item checks itself and unchecks its group before the handler reads the state.
      if (group > 0)
        checkInGroup(*item, group, *groups);
      else if (autoCheck)
        item->SetChecked(!item->Checked());
      run();
    };
  }
}

}  // namespace ui
