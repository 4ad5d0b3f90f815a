// The main window's sign of a long read: a line of text and a Cancel button over the foot of
// the view, shown while the read lasts.
#pragma once

#include <chrono>
#include <string>

namespace ui {
class Panel;
}

namespace mainwindow {

// openAsCurrentFile of `path`, its progress shown on `view` once the read has taken a
// moment. The application is busy meanwhile (the Cancel button still works); Cancel stops
// the read, which then leaves the molecule and the current file as they were and shows no
// message.
[[nodiscard]] bool readShowingProgress(ui::Panel& view, const std::string& path);

// How long a read goes unshown, and how often its line is redrawn after that.
struct ReadProgressTiming {
  std::chrono::milliseconds showAfter;
  std::chrono::milliseconds pumpEvery;
};

namespace testing {
// A test that cancels a read sets both to zero, so the line and its Cancel button come with the
// first report, however fast the machine reads; returns the timing it replaces.
ReadProgressTiming setReadProgressTiming(ReadProgressTiming next);
}  // namespace testing

}  // namespace mainwindow
