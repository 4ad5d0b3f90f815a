#include "platform/desktop.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/process.h"
#include "platform/replacing_file.h"
#include "platform/run_captured.h"
#include "platform/user_copy.h"

namespace platform {
namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::filesystem::path home() {
  return environmentValue("HOME");
}

// A string value of a desktop entry: backslash, line ends and tabs are escaped.
std::string entryValue(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

// One word of an Exec line: in double quotes, with " ` $ \ escaped, and % doubled, so the
// launcher hands the path over as it is.
std::string execWord(const std::string& word) {
  std::string out = "\"";
  for (const char c : word) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

std::filesystem::path desktopFolder() {
  const std::filesystem::path config =
      environmentValue("XDG_CONFIG_HOME").empty()
          ? home() / ".config"
          : std::filesystem::path(environmentValue("XDG_CONFIG_HOME"));
  std::ifstream in(config / "user-dirs.dirs");
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_DESKTOP_DIR=\"";
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // xdg-user-dirs writes the home folder as "$HOME"; anything but an absolute path then falls
    // back to ~/Desktop.
    if (value.rfind("$HOME", 0) == 0) value = home().string() + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return home() / "Desktop";
}

std::filesystem::path dataHome() {
  const std::string data = environmentValue("XDG_DATA_HOME");
  return data.empty() ? home() / ".local" / "share" : std::filesystem::path(data);
}

std::filesystem::path menuFolder() {
  return dataHome() / "applications";
}

void copyOrThrow(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::create_directories(to.parent_path(), ec);
  try {
    copyAsUsersOwn(from, to, ExistingCopy::Replace);
  } catch (const std::filesystem::filesystem_error& e) {
    throw std::runtime_error("cannot copy " + from.string() + " to " + to.string() + ": " +
                             e.code().message());
  }
}

// The icons and the MIME types an entry names must be there before a desktop reads it.
void installIconsAndTypes(const Shortcut& s) {
  if (!s.iconThemes.empty()) copyOrThrow(s.iconThemes, dataHome() / "icons");
  if (s.mimePackage.empty()) return;
  const std::filesystem::path mime = dataHome() / "mime";
  copyOrThrow(s.mimePackage, mime / "packages" / (s.id + ".xml"));
  // Without the tool the package still counts once the desktop's own tools update the database.
  if (const auto tool = findProgram("update-mime-database", "", environmentValue("PATH")))
    (void)runCaptured(*tool, {mime.string()}, "", {});
}

}  // namespace

void shellOpen(const std::string& target) {
  // The start alone would fail with the system's "No such file or directory", which names
  // neither the program that is missing nor the file the user was about to see.
  if (!findProgram("xdg-open"))
    throw StartError("Cannot open " + target +
                     ": xdg-open, the desktop's program for opening files, is not installed");
  startDetached({"xdg-open", {target}});
}

std::string desktopEntryText(const Shortcut& s) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + entryValue(s.name) + "\n";
  if (!s.comment.empty()) text += "Comment=" + entryValue(s.comment) + "\n";
  // Quoted as a word first, then escaped as a string: a reader undoes the string escapes before the
  // Exec quoting.
  text += "Exec=" + entryValue(execWord(s.program.string())) + (s.mimeTypes.empty() ? "" : " %F") +
          "\n";
  text += "Path=" + entryValue(s.program.parent_path().string()) + "\n";
  if (!s.icon.empty()) text += "Icon=" + entryValue(s.icon.string()) + "\n";
  // One main category (Science): a second one would list the program twice in some menus.
  text += "Terminal=false\nCategories=Science;Chemistry;\n";
  if (!s.mimeTypes.empty()) {
    text += "MimeType=";
    for (const std::string& type : s.mimeTypes) text += entryValue(type) + ";";
    text += "\n";
  }
  return text;
}

std::vector<std::filesystem::path> createShortcuts(const Shortcut& shortcut) {
  // The id names the file, which must stay in the two folders.
  if (shortcut.id.empty() || shortcut.id.find('/') != std::string::npos)
    throw std::runtime_error("invalid shortcut name \"" + shortcut.id + "\"");
  installIconsAndTypes(shortcut);
  const std::string text = desktopEntryText(shortcut);
  std::vector<std::filesystem::path> written;
  for (const auto& folder : {menuFolder(), desktopFolder()}) {
    const auto file = folder / (shortcut.id + ".desktop");
    std::error_code ec;
    // A folder that cannot be made shows as the write's failure just below.
    std::filesystem::create_directories(folder, ec);
    // Desktops start only entries that are marked executable. Throws FileError.
    WriteFileReplacing(file.string(), text, 0755);
    written.push_back(file);
  }
  return written;
}

}  // namespace platform
