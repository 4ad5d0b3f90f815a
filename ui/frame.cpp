#include "ui/frame.h"

#include "ui/form.h"

namespace ui {

Frame::Frame(std::string name) : WinControl(std::move(name)) {}

Frame::~Frame() {
  // Later components may sit inside earlier ones, so they go first.
  while (!m_components.empty()) m_components.pop_back();
}

Component& Frame::insert(std::unique_ptr<Component> component, WinControl* parent) {
  // Names are unique within a frame: its controls are found by name.
  if (FindComponent(component->Name()))
    throw std::invalid_argument("frame " + Name() + " already has a component " +
                                component->Name());
  Component& ref = *component;
  // A control without a named parent sits on the frame itself.
  if (auto* control = dynamic_cast<Control*>(&ref)) control->SetParent(parent ? parent : this);
  ref.setOwnerForm(OwnerForm());
  // A frame inside a frame is hosted by the same form.
  if (auto* inner = dynamic_cast<Frame*>(&ref)) inner->setHost(OwnerForm());
  m_components.push_back(std::move(component));
  notify(Property::Children);
  return ref;
}

Component* Frame::FindComponent(const std::string& name) const {
  for (const auto& c : m_components)
    if (c->Name() == name) return c.get();
  return nullptr;
}

void Frame::setHost(Form* form) {
  setOwnerForm(form);
  for (const auto& c : m_components) {
    c->setOwnerForm(form);
    if (auto* inner = dynamic_cast<Frame*>(c.get())) inner->setHost(form);
  }
}

}  // namespace ui
