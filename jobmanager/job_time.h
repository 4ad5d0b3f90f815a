// The job manager's clock and its two time texts.
#pragma once

#include <functional>
#include <string>

#include "platform/file_times.h"

namespace jobmanager {

// Where "now" comes from; tests pass a fixed or stepped clock.
using Clock = std::function<platform::FileTime()>;
Clock systemClock();

// "yyyy/mm/dd_hh:nn" in local time: the start and end texts of the job list. The texts are
// compared character by character, which orders these fixed-width forms in time.
std::string JobTimeText(platform::FileTime time);
// "yyyymmdd_hhnn" in local time: the first part of a job name.
std::string JobNameBase(platform::FileTime time);

// The end text of a job that has not ended.
inline constexpr const char* kNoEndTime = "0000/00/00_00:00";

}  // namespace jobmanager
