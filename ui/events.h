// Wiring events: the one way code outside ui/ gives a control, a menu item, a timer or a form a
// handler. Two forms of target:
// - by name, looked up in a form or frame: ui::OnClick(*this, "ButtonOK", [this] { ... });
// - the component itself, for controls made at run time and for a form's own events:
//   ui::OnKeyPress(*edit, [this](char32_t& key) { ... }); ui::OnShow(*this, [this] { ... }).
// A handler takes the event's whole argument list, the list without the sender, or nothing;
// nullptr clears the event.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

#include "ui/component.h"
#include "ui/menu.h"

namespace ui {

namespace detail {
// Each throws std::invalid_argument when the component is null or has no such event.
void onClick(Component* component, const std::string& name, std::function<void()> fn);
void onDblClick(Component* component, const std::string& name, std::function<void()> fn);
void onChange(Component* component, const std::string& name, std::function<void()> fn);
void onExit(Component* component, const std::string& name, std::function<void()> fn);
void onTimer(Component* component, const std::string& name, std::function<void()> fn);

template <class Event>
struct DropSender;
template <class... Args>
struct DropSender<std::function<void(Component&, Args...)>> {
  template <class Fn>
  static std::function<void(Component&, Args...)> wrap(Fn fn) {
    if constexpr (std::is_invocable_v<Fn&, Args...>) {
      return [fn = std::move(fn)](Component&, Args... args) mutable {
        fn(std::forward<Args>(args)...);
      };
    } else {
      static_assert(std::is_invocable_v<Fn&>, "the handler fits none of the event's forms");
      return [fn = std::move(fn)](Component&, Args...) mutable { fn(); };
    }
  }
};

// The event's own type when the handler already fits it (or is nullptr); otherwise a wrapper
// that drops the sender, or every argument.
template <class Event, class Fn>
Event handler(Fn&& fn) {
  if constexpr (std::is_constructible_v<Event, Fn>)
    return Event(std::forward<Fn>(fn));
  else
    return DropSender<Event>::wrap(std::decay_t<Fn>(std::forward<Fn>(fn)));
}
}  // namespace detail

// By name. Owner is a form or a frame. A click works on controls and menu items.
template <class Owner>
void OnClick(Owner& owner, const std::string& name, std::function<void()> fn) {
  detail::onClick(owner.FindComponent(name), name, std::move(fn));
}
template <class Owner>
void OnClick(Owner& owner, std::initializer_list<const char*> names, std::function<void()> fn) {
  for (const char* name : names) detail::onClick(owner.FindComponent(name), name, fn);
}
template <class Owner>
void OnDblClick(Owner& owner, const std::string& name, std::function<void()> fn) {
  detail::onDblClick(owner.FindComponent(name), name, std::move(fn));
}
// Edits, memos, combo boxes, track and scroll bars, page controls.
template <class Owner>
void OnChange(Owner& owner, std::initializer_list<const char*> names, std::function<void()> fn) {
  for (const char* name : names) detail::onChange(owner.FindComponent(name), name, fn);
}
template <class Owner>
void OnExit(Owner& owner, std::initializer_list<const char*> names, std::function<void()> fn) {
  for (const char* name : names) detail::onExit(owner.FindComponent(name), name, fn);
}
template <class Owner>
void OnTimer(Owner& owner, const std::string& name, std::function<void()> fn) {
  detail::onTimer(owner.FindComponent(name), name, std::move(fn));
}

// The component itself. Binding a menu item's click also enables the item when code asked
// for it to be enabled before it had a handler.
template <class T, class Fn>
requires requires(T& t) {
  t.OnClick;
}
void OnClick(T& target, Fn&& fn) {
  target.OnClick = detail::handler<decltype(target.OnClick)>(std::forward<Fn>(fn));
  if constexpr (std::is_base_of_v<MenuItem, T>) target.handlerBound();
}

// clang-format off
#define QV_UI_EVENT(Event)                                                          \
  template <class T, class Fn>                                                      \
    requires requires(T& t) { t.Event; }                                            \
  void Event(T& target, Fn&& fn) {                                                  \
    target.Event = detail::handler<decltype(target.Event)>(std::forward<Fn>(fn));   \
  }
QV_UI_EVENT(OnDblClick) QV_UI_EVENT(OnChange) QV_UI_EVENT(OnEnter)
QV_UI_EVENT(OnExit) QV_UI_EVENT(OnTimer) QV_UI_EVENT(OnKeyPress)
QV_UI_EVENT(OnKeyDown) QV_UI_EVENT(OnPaint) QV_UI_EVENT(OnMouseDown)
QV_UI_EVENT(OnMouseUp) QV_UI_EVENT(OnMouseMove) QV_UI_EVENT(OnMouseWheel)
QV_UI_EVENT(OnGesture) QV_UI_EVENT(OnSelect) QV_UI_EVENT(OnSelectItem)
QV_UI_EVENT(OnDropDown) QV_UI_EVENT(OnScroll) QV_UI_EVENT(OnDrawItem)
QV_UI_EVENT(OnTopLeftChanged) QV_UI_EVENT(OnSetEditText) QV_UI_EVENT(OnCreate)
QV_UI_EVENT(OnShow) QV_UI_EVENT(OnHide) QV_UI_EVENT(OnResize)
QV_UI_EVENT(OnClose) QV_UI_EVENT(OnCloseQuery) QV_UI_EVENT(OnDestroy)
QV_UI_EVENT(OnDropFiles) QV_UI_EVENT(OnDeactivate)
#undef QV_UI_EVENT
// clang-format on

}  // namespace ui
