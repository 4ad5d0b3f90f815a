#include "ui/events.h"

#include <stdexcept>

#include "ui/container_controls.h"
#include "ui/control.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/range_controls.h"
#include "ui/std_controls.h"
#include "ui/timer.h"

namespace ui::detail {
namespace {

[[noreturn]] void refuse(Component* component, const std::string& name, const char* event) {
  // The name is in the message, so a slip in a form's rows shows at the form's first build.
  if (!component) throw std::invalid_argument("no component " + name + " for " + event);
  throw std::invalid_argument("component " + name + " has no " + event);
}

TNotifyEvent wrap(std::function<void()> fn) {
  return [fn = std::move(fn)](Component&) { fn(); };
}

}  // namespace

void onClick(Component* component, const std::string& name, std::function<void()> fn) {
  // A menu item is a component, not a control, and has an OnClick of its own.
  if (auto* item = dynamic_cast<MenuItem*>(component)) {
    item->OnClick = wrap(std::move(fn));
    // An item that waited for its handler may turn enabled now.
    item->handlerBound();
  } else if (auto* control = dynamic_cast<Control*>(component)) {
    control->OnClick = wrap(std::move(fn));
  } else {
    refuse(component, name, "OnClick");
  }
}

// Assigns the event `member` of a component of kind T.
template <class T>
void assign(Component* component, const std::string& name, TNotifyEvent T::*member,
            const char* event, std::function<void()> fn) {
  auto* target = dynamic_cast<T*>(component);
  if (!target) refuse(component, name, event);
  target->*member = wrap(std::move(fn));
}

void onDblClick(Component* component, const std::string& name, std::function<void()> fn) {
  assign(component, name, &Control::OnDblClick, "OnDblClick", std::move(fn));
}

void onChange(Component* component, const std::string& name, std::function<void()> fn) {
  if (auto* edit = dynamic_cast<Edit*>(component))
    edit->OnChange = wrap(std::move(fn));
  else if (auto* memo = dynamic_cast<Memo*>(component))
    memo->OnChange = wrap(std::move(fn));
  else if (auto* combo = dynamic_cast<ComboBox*>(component))
    combo->OnChange = wrap(std::move(fn));
  // Track bars and scroll bars share the one OnChange of their range base.
  else if (auto* range = dynamic_cast<RangeControl*>(component))
    range->OnChange = wrap(std::move(fn));
  else if (auto* pages = dynamic_cast<PageControl*>(component))
    pages->OnChange = wrap(std::move(fn));
  else
    refuse(component, name, "OnChange");
}

void onExit(Component* component, const std::string& name, std::function<void()> fn) {
  assign(component, name, &Control::OnExit, "OnExit", std::move(fn));
}

void onTimer(Component* component, const std::string& name, std::function<void()> fn) {
  assign(component, name, &Timer::OnTimer, "OnTimer", std::move(fn));
}

}  // namespace ui::detail
