// Track bars, scroll bars and up-down buttons.
#pragma once

#include <string>

#include "ui/control.h"

namespace ui {

class Edit;

enum class TOrientation { Horizontal, Vertical };

// Position stays within Min..Max. A position change from code (also one forced by a new
// range) fires OnChange, as the original did; so does the user's move.
class RangeControl : public Control {
 public:
  explicit RangeControl(std::string name, int max) : Control(std::move(name)), m_max(max) {}
  int Min() const { return m_min; }
  int Max() const { return m_max; }
  int Position() const { return m_position; }
  void SetMin(int min) { SetRange(min, std::max(min, m_max)); }
  void SetMax(int max) { SetRange(std::min(m_min, max), max); }
  void SetRange(int min, int max);
  void SetPosition(int position);
  TOrientation Orientation() const { return m_orientation; }
  void SetOrientation(TOrientation orientation);

  TNotifyEvent OnChange;
  bool userSetPosition(int position);
  // The end of the user's drag: OnChange fires once more with the position it ended on, as
  // the original's track bar reported the end of tracking.
  bool userEndTrack();

 private:
  int m_min = 0;
  int m_max;
  int m_position = 0;
  TOrientation m_orientation = TOrientation::Horizontal;
};

class TrackBar : public RangeControl {
 public:
  explicit TrackBar(std::string name) : RangeControl(std::move(name), 10) {}
  int Frequency() const { return m_frequency; }
  void SetFrequency(int frequency) { m_frequency = frequency; }

 private:
  int m_frequency = 1;
};

class ScrollBar : public RangeControl {
 public:
  explicit ScrollBar(std::string name) : RangeControl(std::move(name), 100) {}
  int SmallChange() const { return m_smallChange; }
  void SetSmallChange(int change) { m_smallChange = change; }
  int LargeChange() const { return m_largeChange; }
  void SetLargeChange(int change) { m_largeChange = change; }

 private:
  int m_smallChange = 1;
  int m_largeChange = 1;
};

enum class TUDBtnType { Next, Prev };

// Setting Position from code fires none of the up-down's own events; an associated edit
// shows the position (and fires its OnChange). The user's click moves by Increment (wrapping
// when Wrap is set), asks OnChanging, then fires OnClick.
class UpDown : public Control {
 public:
  using TUDClickEvent = std::function<void(Component& sender, TUDBtnType button)>;
  using TUDChangingEvent = std::function<void(Component& sender, bool& allowChange)>;

  explicit UpDown(std::string name);
  int Min() const { return m_min; }
  int Max() const { return m_max; }
  void SetMin(int min);
  void SetMax(int max);
  int Position() const { return m_position; }
  void SetPosition(int position);
  int Increment() const { return m_increment; }
  void SetIncrement(int increment) { m_increment = increment; }
  bool Wrap() const { return m_wrap; }
  void SetWrap(bool wrap) { m_wrap = wrap; }
  Edit* Associate() const { return m_associate; }
  void SetAssociate(Edit* edit);

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;
  bool userClickButton(TUDBtnType button);

 private:
  void showInAssociate();
  int m_min = 0;
  int m_max = 100;
  int m_position = 0;
  int m_increment = 1;
  bool m_wrap = false;
  Edit* m_associate = nullptr;
};

}  // namespace ui
