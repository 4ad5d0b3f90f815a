// What forms and frames share as owners of named components: making, finding and binding.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace ui {

class WinControl;

// Self provides insert(std::unique_ptr<Component>, WinControl* parent), which refuses a
// repeated name with std::invalid_argument, FindComponent(name) and Name().
template <class Self>
class ComponentOwner {
 public:
  // Makes a component owned by this owner. Controls go into `parent` (the owner when null);
  // non-visual components (timers, menus, dialogs) ignore it. A name the owner already has
  // throws std::invalid_argument, and nothing is added.
  template <class T, class... Args>
  T& add(std::string name, WinControl* parent = nullptr, Args&&... args) {
    auto component = std::make_unique<T>(std::move(name), std::forward<Args>(args)...);
    T& ref = *component;
    self().insert(std::move(component), parent);
    return ref;
  }
  // Throws std::invalid_argument when missing or of another kind.
  template <class T>
  T& find(const std::string& name) const {
    T* found = tryFind<T>(name);
    if (!found) throw std::invalid_argument(self().Name() + " has no component " + name);
    return *found;
  }
  // Null when missing or of another kind: for components only some layouts or states have.
  template <class T>
  T* tryFind(const std::string& name) const {
    return dynamic_cast<T*>(self().FindComponent(name));
  }
  // Points `member` at the named component, once, for the handlers that use it. Throws
  // std::invalid_argument when missing or of another kind.
  template <class T>
  void bind(T*& member, const std::string& name) const {
    member = &find<T>(name);
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }
};

// Binds a member to the component of the same name: QV_BIND(Edit1) in a constructor.
#define QV_BIND(member) bind(member, #member)

}  // namespace ui
