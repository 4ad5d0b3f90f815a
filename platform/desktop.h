// The desktop: opening documents, folders and web pages with the user's programs, and
// desktop and menu shortcuts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Opens a document, a folder or a URL with the program the desktop associates with it
// (xdg-open, started without waiting; the target is one argument, never parsed by a shell).
// Throws StartError when xdg-open cannot be started; when it is not installed, the message
// names it and the target, so the user can open the target another way.
void shellOpen(const std::string& target);

struct Shortcut {
  std::string id;    // file name without ".desktop", e.g. "quorvalen"
  std::string name;  // shown name, e.g. "Quorvalen"
  std::filesystem::path program;
  std::filesystem::path icon;  // a file, or the icon's name in the icon theme; may be empty
  std::string comment;
  // The MIME types of the files the program opens; with any, it is offered the files (%F).
  std::vector<std::string> mimeTypes = {};
  // A folder of icons in the icon themes' layout ("hicolor/48x48/apps/…"), copied into the
  // user's icon folder, and a shared-mime-info package for types the MIME database lacks,
  // installed as the user's; either may be empty.
  std::filesystem::path iconThemes = {};
  std::filesystem::path mimePackage = {};
};

// Writes the shortcut as a desktop entry into the user's menu folder
// ($XDG_DATA_HOME/applications, ~/.local/share/applications when unset) and onto the desktop
// (XDG_DESKTOP_DIR of ~/.config/user-dirs.dirs, ~/Desktop when unset), after its icons
// ($XDG_DATA_HOME/icons) and its MIME package ($XDG_DATA_HOME/mime/packages, the user's MIME
// database then brought up to date where update-mime-database is installed). Returns the
// entries written. Throws std::runtime_error naming the file when one cannot be written.
std::vector<std::filesystem::path> createShortcuts(const Shortcut& shortcut);

// The text of the desktop entry (the program quoted and escaped as desktop entries require).
std::string desktopEntryText(const Shortcut& shortcut);

}  // namespace platform
