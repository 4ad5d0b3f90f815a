#include "ui/timer.h"

#include "ui/application.h"

namespace ui {

Timer::Timer(std::string name) : Component(std::move(name)) {
  app().addTimer(*this);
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
  if (running() && OnTimer) OnTimer(*this);
}

}  // namespace ui
