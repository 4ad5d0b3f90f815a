#include "ui/component.h"

namespace ui {

Component::Component(std::string name) : m_name(std::move(name)) {}

Component::~Component() {
  if (m_observer) m_observer->destroyed(*this);
}

void Component::notify(Property what) {
  if (m_observer) m_observer->changed(*this, what);
}

}  // namespace ui
