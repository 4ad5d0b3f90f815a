// Wiring events: the one way code outside ui/ gives a control, a menu item, a timer or a form a
// handler. Two forms of target:
// - by name, looked up in a form or frame: ui::OnClick(*this, "ButtonOK", [this] { ... });
// - the component itself, for controls made at run time and for a form's own events:
//   ui::OnKeyPress(*edit, [this](char32_t& key) { ... }); ui::OnShow(*this, [this] { ... }).
// A handler takes the event's whole argument list, the list without the sender, or nothing;
// nullptr clears the event.
#pragma once

#include <cstddef>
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

// The three forms of handler an event takes, as plain std::function types, so that a call
// site only converts its lambda (the wrappers are made once per event type, not per site).
struct NoSuchForm {
  NoSuchForm() = delete;
};
template <class Event>
struct Forms;
template <class... Args>
struct Forms<std::function<void(Component&, Args...)>> {
  using Whole = std::function<void(Component&, Args...)>;
  // An event whose only argument is its sender has no second form: nothing converts to this.
  using NoSender =
      std::conditional_t<sizeof...(Args) == 0, NoSuchForm, std::function<void(Args...)>>;
  using Nothing = std::function<void()>;
  static Whole from(NoSender fn) {
    return [fn = std::move(fn)](Component&, Args... args) { fn(std::forward<Args>(args)...); };
  }
  static Whole from(Nothing fn) {
    return [fn = std::move(fn)](Component&, Args...) { fn(); };
  }
};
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

// The component itself, in each of the handler's forms. Binding a menu item's click also
// enables the item when code asked for it to be enabled before it had a handler.
namespace detail {
template <class T>
void clickBound(T& target) {
  if constexpr (std::is_base_of_v<MenuItem, T>) target.handlerBound();
}
}  // namespace detail

// clang-format off
#define QV_UI_EVENT_WITH(Event, after)                                                            \
  template <class T> requires requires(T& t) { t.Event; }                                         \
  void Event(T& target, typename detail::Forms<decltype(T::Event)>::Whole fn) {                   \
    target.Event = std::move(fn); after;                                                          \
  }                                                                                               \
  template <class T> requires requires(T& t) { t.Event; }                                         \
  void Event(T& target, typename detail::Forms<decltype(T::Event)>::NoSender fn) {                \
    target.Event = detail::Forms<decltype(T::Event)>::from(std::move(fn)); after;                 \
  }                                                                                               \
  template <class T> requires requires(T& t) { t.Event; }                                         \
  void Event(T& target, typename detail::Forms<decltype(T::Event)>::Nothing fn) {                 \
    target.Event = detail::Forms<decltype(T::Event)>::from(std::move(fn)); after;                 \
  }                                                                                               \
  template <class T> requires requires(T& t) { t.Event; }                                         \
  void Event(T& target, std::nullptr_t) { target.Event = nullptr; }
#define QV_UI_EVENT(Event) QV_UI_EVENT_WITH(Event, (void)0)
QV_UI_EVENT_WITH(OnClick, detail::clickBound(target))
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
#undef QV_UI_EVENT_WITH
// clang-format on

}  // namespace ui
