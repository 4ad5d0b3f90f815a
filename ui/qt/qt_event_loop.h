// The event loop of the Qt binding: Qt's own loop, nested event loops for modal forms, QTimers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/event_loop.h"

class QEventLoop;
class QTimer;

namespace ui::qt {

// Needs a QApplication. Timers fire from Qt's loop, also inside the nested loop of a modal
// form or a Qt message box, as the original's did.
class QtEventLoop : public EventLoop {
 public:
  QtEventLoop();
  ~QtEventLoop() override;
  void processEvents() override;
  void waitUntil(const std::function<bool()>& done, Form& modal) override;
  void wake() override;
  void post(std::function<void()> call) override;
  void timerChanged(Timer& timer, bool alive) override;
  void run() override;
  void quit() override;

 private:
  struct Waiting {
    QEventLoop* loop;
    const std::function<bool()>* done;
  };
  std::vector<Waiting> m_waiting;
  std::map<Timer*, QTimer*> m_timers;
  bool m_quit = false;
};

}  // namespace ui::qt
