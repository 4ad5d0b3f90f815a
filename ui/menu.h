// Main and popup menus: items with captions, check marks, shortcuts, hints, hidden and
// disabled states, all changeable at run time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/types.h"

namespace ui {

class Menu;

// Setting Checked, Enabled, Visible or Caption from code fires nothing; radio-like groups
// are kept by the handlers, as the menu commands expect. A caption of "-" is a separator.
class MenuItem : public Component {
 public:
  explicit MenuItem(std::string name, std::string caption = {});

  const std::string& Caption() const { return m_caption; }
  void SetCaption(std::string caption);
  bool Checked() const { return m_checked; }
  void SetChecked(bool checked);
  // An item that needs a handler (one built from menu rows, sub-menu headers aside) stays
  // disabled, whatever SetEnabled asked, until its OnClick is assigned.
  bool Enabled() const { return m_enabled && (!m_needsHandler || OnClick); }
  void SetEnabled(bool enabled);
  bool needsHandler() const { return m_needsHandler; }
  void setNeedsHandler(bool needs) { m_needsHandler = needs; }
  // Tells the binding that OnClick was assigned, which may enable the item.
  void handlerBound() { notify(Property::Enabled); }
  bool Visible() const { return m_visible; }
  void SetVisible(bool visible);
  TShortCut ShortCut() const { return m_shortcut; }
  void SetShortCut(TShortCut shortcut);
  const std::string& Hint() const { return m_hint; }
  void SetHint(std::string hint) { m_hint = std::move(hint); }
  bool separator() const { return m_caption == "-"; }

  // Sub-items, owned by this item. The name must be unique in the form (the form finds
  // menu items by name like any component).
  MenuItem& Add(std::string name, std::string caption, TShortCut shortcut = 0);
  MenuItem& AddSeparator();
  int Count() const { return static_cast<int>(m_items.size()); }
  MenuItem& Items(int index) const { return *m_items.at(static_cast<std::size_t>(index)); }
  MenuItem* ParentItem() const { return m_parentItem; }
  Menu* menu() const { return m_menu; }

  // Fires OnClick, as the original's Click.
  void Click();
  // A click by the user: refused while busy and ignored on a disabled item.
  bool userClick();

  TNotifyEvent OnClick;

  // Depth-first search by shortcut among enabled items (hidden ones included).
  MenuItem* findShortCut(TShortCut shortcut);
  // Depth-first search by name.
  MenuItem* findItem(const std::string& name);
  void setMenu(Menu* menu);

 private:
  std::string m_caption;
  std::string m_hint;
  bool m_checked = false;
  bool m_enabled = true;
  bool m_visible = true;
  bool m_needsHandler = false;
  TShortCut m_shortcut = 0;
  MenuItem* m_parentItem = nullptr;
  Menu* m_menu = nullptr;
  std::vector<std::unique_ptr<MenuItem>> m_items;
};

class Menu : public Component {
 public:
  explicit Menu(std::string name);
  // The invisible root whose sub-items are the top-level menus.
  MenuItem& Items() { return m_root; }
  const MenuItem& Items() const { return m_root; }
  MenuItem& Add(std::string name, std::string caption, TShortCut shortcut = 0) {
    return m_root.Add(std::move(name), std::move(caption), shortcut);
  }

 private:
  MenuItem m_root;
};

class MainMenu : public Menu {
 public:
  explicit MainMenu(std::string name) : Menu(std::move(name)) {}
};

// Popup(x, y) fires OnPopup and asks the binding to open the menu at screen point (x, y);
// headless, nothing opens and a test clicks an item itself.
class PopupMenu : public Menu {
 public:
  explicit PopupMenu(std::string name) : Menu(std::move(name)) {}
  void Popup(int x, int y);
  int popupX() const { return m_x; }
  int popupY() const { return m_y; }
  TNotifyEvent OnPopup;

 private:
  int m_x = 0, m_y = 0;
};

}  // namespace ui
