// Last-write times of files, and their local calendar form.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace platform {

using FileTime = std::chrono::system_clock::time_point;

// The file's last-write time; nothing when it does not exist.
std::optional<FileTime> fileWriteTime(const std::filesystem::path& file);

// Sets the file's last-write time; false when that fails.
[[nodiscard]] bool setFileWriteTime(const std::filesystem::path& file, FileTime time);

struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The time in the user's time zone.
LocalTime toLocalTime(FileTime time);
// The time of a local calendar date and time.
FileTime fromLocalTime(const LocalTime& local);

}  // namespace platform
