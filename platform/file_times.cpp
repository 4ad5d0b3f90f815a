/*
 * Reads and sets last-write times through POSIX calls and converts them to and from local calendar
 * fields; the calendar form holds whole seconds, so a round trip through it drops the fraction.
 */
#include "platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>

namespace platform {

std::optional<FileTime> fileWriteTime(const std::filesystem::path& file) {
  struct stat info {};
  // Any failure of stat gives nothing, for example a parent folder that may not be searched.
  if (stat(file.c_str(), &info) != 0) return std::nullopt;
  return FileTime(std::chrono::duration_cast<FileTime::duration>(
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

bool setFileWriteTime(const std::filesystem::path& file, FileTime time) {
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
  timespec times[2];
  // UTIME_OMIT leaves the access time as it is.
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  // The count is split into whole seconds and the rest: 1500000000 ns becomes 1 s and 500000000
  // ns.
  times[1].tv_sec = std::time_t(since.count() / 1000000000);
  times[1].tv_nsec = long(since.count() % 1000000000);
  return utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

LocalTime toLocalTime(FileTime time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

FileTime fromLocalTime(const LocalTime& l) {
  std::tm local{};
  local.tm_year = l.year - 1900;
  local.tm_mon = l.month - 1;
  local.tm_mday = l.day;
  local.tm_hour = l.hour;
  local.tm_min = l.minute;
  local.tm_sec = l.second;
  // -1 lets mktime decide whether summer time applies on that day.
  local.tm_isdst = -1;
  // mktime normalises fields out of range: 31 April becomes 1 May.
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace platform
