// The display-free event loop: a virtual clock for timers and scripted actions for modal forms.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

#include "ui/event_loop.h"

namespace ui {

// Time stands still until advance() moves it; timers due on the way fire in time order,
// each at the instants enable time + k × interval. A modal form's nested loop runs the next
// scripted action (onModal) until the form's modal result is set; a modal form shown with
// no action left throws std::logic_error naming the form, so a test cannot hang.
class HeadlessEventLoop : public EventLoop {
 public:
  void processEvents() override;
  void waitUntil(const std::function<bool()>& done, Form& modal) override;
  void wake() override {}
  void post(std::function<void()> call) override { m_posted.push_back(std::move(call)); }
  void timerChanged(Timer& timer, bool alive) override;
  void run() override;
  void quit() override { m_quit = true; }

  // Moves the clock by `milliseconds`, firing due timers and posted calls on the way.
  void advance(std::int64_t milliseconds);
  std::int64_t now() const { return m_now; }
  // Queues what the user does in the next modal form (click a button, fill an edit, …).
  void onModal(std::function<void(Form&)> action) { m_modalActions.push_back(std::move(action)); }
  std::size_t pendingModalActions() const { return m_modalActions.size(); }

 private:
  void runPosted();
  std::int64_t m_now = 0;
  bool m_quit = false;
  std::map<Timer*, std::int64_t> m_due;  // next firing time of each running timer
  std::deque<std::function<void()>> m_posted;
  std::deque<std::function<void(Form&)>> m_modalActions;
};

}  // namespace ui
