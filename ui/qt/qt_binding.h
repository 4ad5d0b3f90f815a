// The Qt 6 Widgets binding: mirrors the layer's plain forms, controls and menus into real
// windows, and the user's input back into them.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ui {
class Application;
class Control;
class Form;
}  // namespace ui

namespace ui::qt {

// Make one after the QApplication and before or after the forms; it installs the Qt event
// loop, the Qt dialogs and the system clipboard into the application, makes a form's window
// with a widget for every control when the form is first shown (or its window or a widget
// of it is asked for), and from then on keeps both sides in step:
// - state changed by code shows in the widgets (positions, sizes, texts, items, checks, …);
// - the user's input reaches the plain objects through their user… members, so events fire
//   exactly as they would headless, and input refused while the application is busy is
//   undone in the widget.
// Menu shortcuts are dispatched by the layer (hidden items keep theirs); menus show their
// text. Destroying the binding restores the headless loop, dialogs and clipboard.
class QtBinding {
 public:
  explicit QtBinding(Application& application);
  ~QtBinding();
  QtBinding(const QtBinding&) = delete;
  QtBinding& operator=(const QtBinding&) = delete;

  // The widget that shows the control (a form's client area for a form), made with its
  // form's window when that has none yet; null when none. The viewer embeds its OpenGL
  // widget into a panel's or paint box's widget this way.
  QWidget* widgetOf(Control& control) const;
  // The top-level window of the form, made now when the form has not been shown yet.
  QWidget* windowOf(Form& form) const;
  // How many forms have a window.
  int windowCount() const;
  // The controls ("Form.Control", a form by its name) whose paint handler asked for another
  // paint of itself, of what it lies on or of what it holds. The binding refuses such a
  // request, since the paint under way shows it already; a handler that makes one has a fault.
  std::vector<std::string> repaintsAskedWhilePainting() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace ui::qt
