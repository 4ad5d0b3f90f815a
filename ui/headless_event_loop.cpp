#include "ui/headless_event_loop.h"

#include <stdexcept>

#include "ui/form.h"
#include "ui/timer.h"

namespace ui {

void HeadlessEventLoop::runPosted() {
  // A posted call may post more: they run in the same pass, in order.
  while (!m_posted.empty()) {
    auto call = std::move(m_posted.front());
    m_posted.pop_front();
    call();
  }
}

void HeadlessEventLoop::processEvents() {
  runPosted();
}

void HeadlessEventLoop::waitUntil(const std::function<bool()>& done, Form& modal) {
  runPosted();
  while (!done()) {
    // A modal form in a test needs a scripted action to close it, or the test would hang.
    if (m_modalActions.empty())
      throw std::logic_error("modal form " + modal.Name() + " shown with no scripted action");
    auto action = std::move(m_modalActions.front());
    m_modalActions.pop_front();
    action(modal);
    runPosted();
  }
}

void HeadlessEventLoop::timerChanged(Timer& timer, bool alive) {
  if (alive && timer.running())
    // A new interval, or enabling, starts the count afresh, as a real timer does.
    m_due[&timer] = m_now + timer.Interval();
  else
    m_due.erase(&timer);
}

void HeadlessEventLoop::run() {
  // Nothing waits headless: a test drives the events itself.
  runPosted();
  m_quit = false;
}

void HeadlessEventLoop::advance(std::int64_t milliseconds) {
  const std::int64_t end = m_now + milliseconds;
  runPosted();
  while (true) {
    // The earliest due timer; ties go to the one enabled first (lowest due then address).
    Timer* next = nullptr;
    std::int64_t when = end + 1;
    for (auto& [timer, due] : m_due) {
      if (due < when) {
        when = due;
        next = timer;
      }
    }
    if (!next) break;
    m_now = when;
    // Due again one interval after this firing; the handler may still change or stop it.
    m_due[next] = when + next->Interval();
    next->fire();
    runPosted();
  }
  // The clock ends where asked even when no timer was due.
  if (m_now < end) m_now = end;
}

}  // namespace ui
