// Events wired by name: one line per handler instead of a forwarding lambda per control.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "ui/component.h"

namespace ui {

namespace detail {
// Each throws std::invalid_argument when the component is null or has no such event.
void onClick(Component* component, const std::string& name, std::function<void()> fn);
void onDblClick(Component* component, const std::string& name, std::function<void()> fn);
void onChange(Component* component, const std::string& name, std::function<void()> fn);
void onExit(Component* component, const std::string& name, std::function<void()> fn);
void onTimer(Component* component, const std::string& name, std::function<void()> fn);
}  // namespace detail

// Owner is a form or a frame; names are looked up in it. A click works on controls and menu
// items (binding a menu item's handler enables it when code asked for it to be enabled).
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

}  // namespace ui
