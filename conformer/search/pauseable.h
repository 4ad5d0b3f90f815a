// A long computation that another thread may pause or stop between its steps.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace conformer::search {

// The flags sit behind a mutex that no step of the computation holds while it works. A
// copy starts with its own mutex and the flags of its source.
class Pauseable {
 public:
  Pauseable() = default;
  Pauseable(const Pauseable& other) { copyFlags(other); }
  Pauseable& operator=(const Pauseable& other) {
    if (this != &other) copyFlags(other);
    return *this;
  }
  virtual ~Pauseable() = default;

  // True when the computation is to stop. Blocks while paused, polling every
  // `pollInterval` milliseconds (0: without sleeping).
  virtual bool checkPause() {
    for (;;) {
      std::uint32_t interval = 0;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped) return true;
        if (!m_paused) return false;
        interval = m_pollInterval;
      }
      if (interval != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(interval));
      else
        std::this_thread::yield();
    }
  }

  bool isStopped() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
  }
  void setPaused(bool paused) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = paused;
  }
  // Once stopped, every later check answers true.
  void stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
  }
  void setPollInterval(std::uint32_t milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pollInterval = milliseconds;
  }

 private:
  void copyFlags(const Pauseable& other) {
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_paused = other.m_paused;
    m_stopped = other.m_stopped;
    m_pollInterval = other.m_pollInterval;
  }

  mutable std::mutex m_mutex;
  bool m_paused = false;
  bool m_stopped = false;
  std::uint32_t m_pollInterval = 500;
};

}  // namespace conformer::search
