// The event loop the layer runs on: the headless one of tests, or the Qt one of the binding.
#pragma once

#include <functional>

namespace ui {

class Form;
class Timer;

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Handles what is pending and returns (the original's ProcessMessages).
  virtual void processEvents() = 0;
  // Runs a nested loop until `done` holds; `modal` is the form shown modally. Timers keep
  // firing meanwhile. The loop looks at `done` again after wake().
  virtual void waitUntil(const std::function<bool()>& done, Form& modal) = 0;
  virtual void wake() = 0;
  // Queues a call to run from the loop, after the current handler has returned.
  virtual void post(std::function<void()> call) = 0;
  // A timer's Enabled or Interval changed, or it is going away (then `alive` is false).
  virtual void timerChanged(Timer& timer, bool alive) = 0;
  // Runs until quit(); returns at once when quit() came first.
  virtual void run() = 0;
  virtual void quit() = 0;
};

}  // namespace ui
