// Wall, user and system time of the process since a start, in microseconds.
#pragma once

#include <cstdint>
#include <string>

namespace conformer::search {

class CpuTimer {
 public:
  struct Times {
    std::int64_t wall = 0;
    std::int64_t user = 0;
    std::int64_t system = 0;
  };

  CpuTimer() { start(); }
  void start();
  // Keeps the times since start; nothing when already stopped.
  void stop();
  // The kept times when stopped, else the times since start.
  Times elapsed() const;
  bool isStopped() const { return m_stopped; }

  // The wall clock in microseconds since the epoch.
  static std::int64_t wallClockMicroseconds();

 private:
  static Times now();

  Times m_start;
  Times m_elapsed;
  bool m_stopped = false;
};

// "hh:mm:ss" and ".uuuuuu" when the fraction is not zero; "-" first when negative.
std::string formatDuration(std::int64_t microseconds);

}  // namespace conformer::search
