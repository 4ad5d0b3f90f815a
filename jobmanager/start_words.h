// The start words the job manager accepts as its first argument.
//
// They guard against starting the job manager by accident (by a double click, say); they are
// no security check, since anyone can read them here.
#pragma once

#include <string_view>

#include "model/job_queue.h"

namespace jobmanager {

enum class StartWord {
  None,
  Suite,   // the word the main program passes
  Second,  // the second accepted word
  Test,    // shows the "test" button, which only logs what a power-off would do
};

inline constexpr std::string_view kSecondStartWord = "qvJobMgr";
inline constexpr std::string_view kTestStartWord = "qvTestJobMgr1";

// Exact comparison: case counts.
inline StartWord classifyStartWord(std::string_view argument) {
  if (argument == model::kJobManagerStartWord) return StartWord::Suite;
  if (argument == kSecondStartWord) return StartWord::Second;
  if (argument == kTestStartWord) return StartWord::Test;
  return StartWord::None;
}

}  // namespace jobmanager
