// Named objects of a form (controls, menus, timers, dialogs) and how a binding hears of changes.
#pragma once

#include <functional>
#include <string>

namespace ui {

class Component;
class Form;

// What changed, told to the binding so it can mirror the plain state into a real window.
enum class Property {
  Bounds,
  Visible,
  Enabled,
  Caption,  // also Text: the original kept one text per control
  Hint,
  Color,
  Font,
  Items,
  ItemIndex,
  Checked,
  Position,  // track bar, scroll bar, up-down; also their range
  Cells,     // grids, value-list editors and list views
  Selection,
  ActivePage,
  Panels,    // status bar
  Picture,   // paint box or form canvas asks to be copied to the window again
  Options,   // read-only, styles, max length, shortcut and the like
  Children,  // a control or menu item was added
  Modal,     // a form is shown or ends being shown modally
  Cursor,    // the mouse pointer over the control
};

// One binding per application listens; the headless layer works without any.
class Observer {
 public:
  virtual ~Observer() = default;
  virtual void changed(Component& component, Property what) = 0;
  virtual void destroyed(Component& component) = 0;
};

// The sender of every event is the component that fired it.
using TNotifyEvent = std::function<void(Component& sender)>;

class Component {
 public:
  explicit Component(std::string name);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return m_name; }
  int Tag() const { return m_tag; }
  void SetTag(int tag) { m_tag = tag; }
  // The form that owns this component; null for a component made outside any form.
  Form* OwnerForm() const { return m_ownerForm; }

  // While a wait or playback loop runs, user commands are refused unless this is set
  // (for example on the Stop button of a playback loop).
  bool AllowWhileBusy() const { return m_allowWhileBusy; }
  void SetAllowWhileBusy(bool allow) { m_allowWhileBusy = allow; }

  // Between BeginUpdate and the matching EndUpdate the binding hears each kind of change
  // once, at the end (grids and list views filled row by row).
  void BeginUpdate() { ++m_updateDepth; }
  void EndUpdate();

  void setObserver(Observer* observer) { m_observer = observer; }
  Observer* observer() const { return m_observer; }
  void setOwnerForm(Form* form) { m_ownerForm = form; }

 protected:
  void notify(Property what);

 private:
  std::string m_name;
  int m_tag = 0;
  bool m_allowWhileBusy = false;
  Form* m_ownerForm = nullptr;
  Observer* m_observer = nullptr;
  int m_updateDepth = 0;
  unsigned m_pending = 0;  // one bit per Property held back
};

}  // namespace ui
