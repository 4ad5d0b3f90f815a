#include "ui/range_controls.h"

#include <algorithm>

#include "ui/std_controls.h"

namespace ui {

void RangeControl::SetRange(int min, int max) {
  // A range turned round collapses onto its minimum.
  if (max < min) max = min;
  if (min == m_min && max == m_max) return;
  m_min = min;
  m_max = max;
  notify(Property::Position);
  // The position is brought into the new range, with OnChange when it moves.
  SetPosition(m_position);
}

void RangeControl::SetPosition(int position) {
  position = std::clamp(position, m_min, m_max);
  if (position == m_position) return;
  m_position = position;
  notify(Property::Position);
  // Set from code too, as the VCL's OnChange is: handlers rely on it to follow the bar.
  if (OnChange) OnChange(*this);
}

void RangeControl::SetOrientation(TOrientation orientation) {
  if (orientation == m_orientation) return;
  m_orientation = orientation;
  notify(Property::Options);
}

bool RangeControl::userSetPosition(int position) {
  if (!admitted()) return false;
  SetPosition(position);
  return true;
}

bool RangeControl::userEndTrack() {
  if (!admitted()) return false;
  // The end of a drag gives OnChange once more, for handlers that wait for the thumb to stop.
  if (OnChange) OnChange(*this);
  return true;
}

UpDown::UpDown(std::string name) : Control(std::move(name)) {}

void UpDown::SetMin(int min) {
  m_min = min;
  if (m_max < m_min) m_max = m_min;
  SetPosition(m_position);
  notify(Property::Position);
}

void UpDown::SetMax(int max) {
  m_max = max;
  if (m_min > m_max) m_min = m_max;
  SetPosition(m_position);
  notify(Property::Position);
}

void UpDown::SetPosition(int position) {
  position = std::clamp(position, m_min, m_max);
  if (position == m_position) return;
  m_position = position;
  notify(Property::Position);
  // The associated edit shows the position, as the VCL's does.
  showInAssociate();
}

void UpDown::SetAssociate(Edit* edit) {
  m_associate = edit;
  showInAssociate();
}

void UpDown::showInAssociate() {
  if (m_associate) m_associate->SetText(std::to_string(m_position));
}

bool UpDown::userClickButton(TUDBtnType button) {
  if (!admitted()) return false;
  int next = m_position + (button == TUDBtnType::Next ? m_increment : -m_increment);
  // Past an end: wrap round, or stop there.
  if (next > m_max) next = m_wrap ? m_min : m_max;
  if (next < m_min) next = m_wrap ? m_max : m_min;
  bool allow = true;
  if (OnChanging) OnChanging(*this, allow);
  if (allow) SetPosition(next);
  // OnClick runs even when OnChanging refused the step.
  if (OnClick) OnClick(*this, button);
  return true;
}

}  // namespace ui
