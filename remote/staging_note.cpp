#include "remote/staging_note.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace remote {
namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool isFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

StagingNote CheckStagingNote(const std::vector<std::string>& lines,
                             const std::string& stagingRoot) {
  StagingNote note;
  const std::string folder = lines.empty() ? std::string() : trimmed(lines.front());
  if (folder.empty()) {
    note.error = std::string("ERROR: ") + kStagingNoteName + " names no staging folder.";
    return note;
  }
  const std::string refused = std::string("ERROR: ") + kStagingNoteName + " names " + folder +
                              ", which is not a staging folder of this program (a folder "
                              "directly below " +
                              stagingRoot + " holding barinfo.txt or parameters_fe).";
  if (folder.find('\0') != std::string::npos) {
    note.error = refused;
    return note;
  }
  std::error_code ec;
  const fs::path path(folder);
  if (!path.is_absolute()) {
    note.error = refused;
    return note;
  }
  if (!fs::is_directory(path, ec)) {
    note.error = "ERROR: Destination directory " + folder + " does not exists.";
    return note;
  }
  const fs::path root = fs::canonical(stagingRoot, ec);
  if (ec || fs::is_symlink(fs::symlink_status(path, ec))) {
    note.error = refused;
    return note;
  }
  // Both the path as written and the path with links resolved lie directly below the root.
  const fs::path real = fs::canonical(path, ec);
  fs::path written = path.lexically_normal();
  if (!written.has_filename()) written = written.parent_path();
  if (ec || real.parent_path() != root || fs::weakly_canonical(written.parent_path(), ec) != root ||
      !(isFile(real / "barinfo.txt") || isFile(real / "parameters_fe"))) {
    note.error = refused;
    return note;
  }
  note.folder = folder;
  return note;
}

}  // namespace remote
