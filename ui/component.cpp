#include "ui/component.h"

#include <utility>

namespace ui {

Component::Component(std::string name) : m_name(std::move(name)) {}

Component::~Component() {
  // The binding drops its widget and whatever it kept for this component.
  if (m_observer) m_observer->destroyed(*this);
}

void Component::notify(Property what) {
  if (m_updateDepth > 0) {
    // Between BeginUpdate and EndUpdate each property is told once, at the end.
    m_pending |= 1u << static_cast<unsigned>(what);
    return;
  }
  if (m_observer) m_observer->changed(*this, what);
}

void Component::EndUpdate() {
  // Nested updates: only the outermost end tells.
  if (m_updateDepth == 0 || --m_updateDepth > 0) return;
  const unsigned pending = std::exchange(m_pending, 0u);
  for (unsigned bit = 0; bit < 32; ++bit)
    if (pending & (1u << bit)) notify(static_cast<Property>(bit));
}

}  // namespace ui
