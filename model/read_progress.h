// How a long read tells its caller how far it got, and learns that the caller wants it to stop.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace model {

// Filled by the caller; an empty slot is never called. Both are called from the reading
// thread, often (every few thousand atoms), so they should be cheap.
struct ReadProgress {
  // The step under way and the share of it done, 0 … 1.
  std::function<void(std::string_view step, double fraction)> report;
  // True ends the read with ReadCancelled; nothing it built is kept.
  std::function<bool()> stopRequested;
  // What the read tells and goes past (a value it could not use, a list cut short): the
  // window shows it, a batch mode prints it. Unfilled, the note goes to standard error.
  std::function<void(const std::string& text)> note;
};

// Thrown by a read that was asked to stop.
class ReadCancelled : public std::runtime_error {
 public:
  ReadCancelled() : std::runtime_error("the read was cancelled") {}
};

// Tells `progress` (null: nothing happens), then throws ReadCancelled when it asks to stop.
void ReportProgress(const ReadProgress* progress, std::string_view step, double fraction);
// Hands the note to `progress` (null or unfilled: standard error); the read goes on.
void ReportNote(const ReadProgress* progress, const std::string& text);

}  // namespace model
