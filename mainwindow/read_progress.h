// The main window's sign of a long read: a line of text and a Cancel button over the foot of
// the view, shown while the read lasts.
#pragma once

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

}  // namespace mainwindow
