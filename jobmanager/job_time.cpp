#include "jobmanager/job_time.h"

#include <chrono>

namespace jobmanager {
namespace {

std::string twoDigits(int value) {
  return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10);
}

std::string fourDigits(int value) {
  return twoDigits(value / 100) + twoDigits(value % 100);
}

}  // namespace

Clock systemClock() {
  return [] { return std::chrono::system_clock::now(); };
}

std::string JobTimeText(platform::FileTime time) {
  const platform::LocalTime t = platform::toLocalTime(time);
  // Fixed-width fields, largest first, so that these texts compare as the times they stand for
  // (PickNextJob compares them as text).
  return fourDigits(t.year) + "/" + twoDigits(t.month) + "/" + twoDigits(t.day) + "_" +
         twoDigits(t.hour) + ":" + twoDigits(t.minute);
}

std::string JobNameBase(platform::FileTime time) {
  const platform::LocalTime t = platform::toLocalTime(time);
  return fourDigits(t.year) + twoDigits(t.month) + twoDigits(t.day) + "_" + twoDigits(t.hour) +
         twoDigits(t.minute);
}

}  // namespace jobmanager
