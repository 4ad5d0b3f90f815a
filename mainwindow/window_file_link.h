// The main window's current file handed to the MD tools' dialogs.
#pragma once

#include <string>

#include "mdtools/forms/window_file.h"
#include "model/current_file.h"

namespace mainwindow {

// The dialog starts from the current file; a file it opens or saves becomes the current one.
inline void linkWindowFile(mdtools::WindowFile& file) {
  file.path = model::CurrentFile;
  file.changed = [](const std::string& path) {
    model::CurrentFile = path;
    model::SplitCurrentFile();
  };
}

}  // namespace mainwindow
