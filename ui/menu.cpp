#include "ui/menu.h"

#include "ui/application.h"
#include "ui/form.h"

namespace ui {

MenuItem::MenuItem(std::string name, std::string caption)
    : Component(std::move(name)), m_caption(std::move(caption)) {}

void MenuItem::SetCaption(std::string caption) {
  if (caption == m_caption) return;
  m_caption = std::move(caption);
  notify(Property::Caption);
}

void MenuItem::SetChecked(bool checked) {
  if (checked == m_checked) return;
  m_checked = checked;
  notify(Property::Checked);
}

void MenuItem::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  notify(Property::Enabled);
}

void MenuItem::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  notify(Property::Visible);
}

void MenuItem::SetShortCut(TShortCut shortcut) {
  if (shortcut == m_shortcut) return;
  m_shortcut = shortcut;
  notify(Property::Options);
}

MenuItem& MenuItem::Add(std::string name, std::string caption, TShortCut shortcut) {
  auto item = std::make_unique<MenuItem>(std::move(name), std::move(caption));
  item->m_shortcut = shortcut;
  item->m_parentItem = this;
  // The new item belongs to its parent's form and menu at once, so its shortcut works at once.
  item->setOwnerForm(OwnerForm());
  item->setMenu(m_menu);
  MenuItem& ref = *item;
  m_items.push_back(std::move(item));
  // The main menu's bar is rebuilt on this.
  notify(Property::Children);
  return ref;
}

MenuItem& MenuItem::AddSeparator() {
  // A separator is an item captioned "-", as in the VCL; its name need only be unique.
  return Add(Name() + "_sep" + std::to_string(m_items.size()), "-");
}

void MenuItem::setMenu(Menu* menu) {
  m_menu = menu;
  for (auto& item : m_items) {
    // A menu set on a form later passes the form down to every item.
    item->setOwnerForm(OwnerForm());
    item->setMenu(menu);
  }
}

void MenuItem::Click() {
  if (OnClick) OnClick(*this);
}

bool MenuItem::userClick() {
  if (!Enabled() || separator()) return false;
  // A modal form or a busy run may refuse the command.
  if (!app().admitUserCommand(*this)) return false;
  Click();
  return true;
}

MenuItem* MenuItem::findShortCut(TShortCut shortcut) {
  for (auto& item : m_items) {
    // A disabled item closes its submenu to shortcuts as well; hidden items keep theirs.
    if (!item->Enabled()) continue;
    if (item->m_shortcut == shortcut) return item.get();
    if (MenuItem* found = item->findShortCut(shortcut)) return found;
  }
  return nullptr;
}

MenuItem* MenuItem::findItem(const std::string& name) {
  for (auto& item : m_items) {
    if (item->Name() == name) return item.get();
    if (MenuItem* found = item->findItem(name)) return found;
  }
  return nullptr;
}

Menu::Menu(std::string name) : Component(name), m_root(name + "_items") {
  m_root.setMenu(this);
}

void PopupMenu::Popup(int x, int y) {
  m_x = x;
  m_y = y;
  // OnPopup may change the items before they are shown.
  if (OnPopup) OnPopup(*this);
  // Visible tells the binding to open the popup now.
  notify(Property::Visible);
}

}  // namespace ui
