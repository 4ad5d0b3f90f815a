// WindowFile: the main window's current file as a dialog of the MD tools sees it.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace mdtools {

// The window sets `path` before it shows the dialog and gives `changed`, which makes a file
// the dialog opened or saved its own.
struct WindowFile {
  std::string path;
  // Empty: the window is not told.
  std::function<void(const std::string& path)> changed;

  // The dialog's molecule now comes from (or went to) file.
  void adopt(std::string file) {
    path = std::move(file);
    if (changed) changed(path);
  }
};

}  // namespace mdtools
