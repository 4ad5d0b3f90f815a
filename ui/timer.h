// A timer that fires on the event loop, also while a modal form or message box is open.
#pragma once

#include "ui/component.h"

namespace ui {

// Runs while Enabled and Interval > 0 (milliseconds); changing either restarts the count.
// A handler that shows a message box can be entered again by the next tick: guard it with
// ReentryGuard.
class Timer : public Component {
 public:
  explicit Timer(std::string name);
  ~Timer() override;

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  int Interval() const { return m_interval; }
  void SetInterval(int milliseconds);
  bool running() const { return m_enabled && m_interval > 0; }

  TNotifyEvent OnTimer;
  // Internal: called by the event loop at each tick.
  void fire();

 private:
  bool m_enabled = true;
  int m_interval = 1000;
};

}  // namespace ui
