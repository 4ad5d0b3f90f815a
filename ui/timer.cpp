#include "ui/timer.h"

#include "ui/application.h"

namespace ui {

Timer::Timer(std::string name) : Component(std::move(name)) {
  app().addTimer(*this);
  // A new timer is told to the loop at once: one enabled from the start must run.
  app().loop().timerChanged(*this, true);
}

Timer::~Timer() {
  app().loop().timerChanged(*this, false);
  app().removeTimer(*this);
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  app().loop().timerChanged(*this, true);
}

void Timer::SetInterval(int milliseconds) {
  if (milliseconds == m_interval) return;
  m_interval = milliseconds;
  app().loop().timerChanged(*this, true);
}

void Timer::fire() {
  // A tick already queued when the timer stopped is dropped.
  if (running() && OnTimer) OnTimer(*this);
}

}  // namespace ui
