#include "conformer/search/cpu_timer.h"

#include <sys/resource.h>
#include <time.h>

#include <cstdlib>

namespace conformer::search {

namespace {

std::int64_t microseconds(const timeval& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_usec;
}

std::string twoDigits(std::int64_t v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

std::int64_t CpuTimer::wallClockMicroseconds() {
  timespec t{};
  // Since the epoch; the elapsed times use the monotonic clock, which no clock change turns
  // back.
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

CpuTimer::Times CpuTimer::now() {
  Times times;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  times.wall = static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
  // User and system time of the whole process, every thread included.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  times.user = microseconds(usage.ru_utime);
  times.system = microseconds(usage.ru_stime);
  return times;
}

void CpuTimer::start() {
  m_start = now();
  m_stopped = false;
}

void CpuTimer::stop() {
  if (m_stopped) return;
  m_elapsed = elapsed();
  m_stopped = true;
}

CpuTimer::Times CpuTimer::elapsed() const {
  if (m_stopped) return m_elapsed;
  const Times t = now();
  return {t.wall - m_start.wall, t.user - m_start.user, t.system - m_start.system};
}

std::string formatDuration(std::int64_t us) {
  std::string text = us < 0 ? "-" : "";
  const std::int64_t a = std::llabs(us);
  const std::int64_t seconds = a / 1000000, fraction = a % 1000000;
  text += twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
          twoDigits(seconds % 60);
  if (fraction != 0) {
    // Microseconds with leading zeros, so 0.05 s reads .050000.
    const std::string digits = std::to_string(fraction);
    text += "." + std::string(6 - digits.size(), '0') + digits;
  }
  return text;
}

}  // namespace conformer::search
