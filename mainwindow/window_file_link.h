// The main window's current file handed to the MD tools' dialogs.
#pragma once

#include <string>

#include "mainwindow/window_file.h"
#include "mdtools/forms/window_file.h"

namespace mainwindow {

// The dialog starts from the current file; a file it opens or saves becomes the current one.
inline void linkWindowFile(mdtools::WindowFile& file) {
  file.path = currentFilePath();
  file.changed = setCurrentFile;
}

}  // namespace mainwindow
