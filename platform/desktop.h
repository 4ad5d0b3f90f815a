// The desktop: opening documents, folders and web pages with the user's programs, and
// desktop and menu shortcuts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Opens a document, a folder or a URL with the program the desktop associates with it
// (xdg-open, started without waiting; the target is one argument, never parsed by a shell).
// Throws StartError when xdg-open cannot be started.
void shellOpen(const std::string& target);

struct Shortcut {
  std::string id;    // file name without ".desktop", e.g. "quorvalen"
  std::string name;  // shown name, e.g. "Quorvalen"
  std::filesystem::path program;
  std::filesystem::path icon;  // may be empty
  std::string comment;
};

// Writes the shortcut as a desktop entry into the user's menu folder
// ($XDG_DATA_HOME/applications, ~/.local/share/applications when unset) and onto the desktop
// (XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, ~/Desktop when unset). Returns the files
// written. Throws std::runtime_error naming the file when one cannot be written.
std::vector<std::filesystem::path> createShortcuts(const Shortcut& shortcut);

// The text of the desktop entry (the program quoted and escaped as desktop entries require).
std::string desktopEntryText(const Shortcut& shortcut);

}  // namespace platform
