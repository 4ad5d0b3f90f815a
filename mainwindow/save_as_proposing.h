// The main window's Save As as the engine runs ask for it: proposing a name of their own.
#pragma once

#include <optional>
#include <string>

#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"

namespace mainwindow {

// Save As with `proposed` as the offered name; the chosen file becomes the current one and
// returns. None after Cancel, a refused overwrite or a failed save, the current file then as
// it was.
inline std::optional<std::string> saveAsProposing(TFormMain& main, const std::string& proposed) {
  const std::string file = model::CurrentFile;
  // The dialog offers the current file's folder and name.
  model::CurrentFile = proposed;
  model::SplitCurrentFile();
  if (main.ShowSaveFile_C()) return model::CurrentFile;
  model::CurrentFile = file;
  model::SplitCurrentFile();
  return std::nullopt;
}

}  // namespace mainwindow
