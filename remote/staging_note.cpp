/*
 * Decides by a chain of checks whether the path in a staging note may be used. The first check
 * that fails returns with only the error set; the folder is filled in after the last one. Text
 * checks come before those that touch the disk, whose failures are taken through error codes and
 * end in an error message, not an exception.
 */
#include "remote/staging_note.h"

#include <algorithm>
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
                              "below " +
                              stagingRoot + " holding barinfo.txt or parameters_fe).";
  // A NUL would cut the path short for the system calls below.
  if (folder.find('\0') != std::string::npos) {
    note.error = refused;
    return note;
  }
  std::error_code ec;
  const fs::path path(folder);
  // Whole path parts are compared, so a folder named "a..b" passes while "/prog/../x" is refused.
  if (!path.is_absolute() || std::find(path.begin(), path.end(), fs::path("..")) != path.end()) {
    note.error = refused;
    return note;
  }
  // A path that names a plain file gets this message too.
  if (!fs::is_directory(path, ec)) {
    note.error = "ERROR: Destination directory " + folder + " does not exists.";
    return note;
  }
  const fs::path root = fs::canonical(stagingRoot, ec);
  if (ec || fs::is_symlink(fs::symlink_status(path, ec))) {
    note.error = refused;
    return note;
  }
  // Below the root both as written (no "..") and with links resolved; the staging folder is
  // the program folder + the job folder name, which may have several parts.
  const fs::path real = fs::canonical(path, ec);
  const fs::path written = path.lexically_normal();
  // Compares part by part, not as text: with the root /opt/q, /opt/q/job is below it, but /opt/qx
  // and /opt/q itself are not. The test for an empty part refuses the root written with a closing
  // slash.
  const auto below = [&root](const fs::path& p) {
    const auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    return r == root.end() && q != p.end() && !q->empty();
  };
  // The error code still holds the result of resolving the path, so it must be tested before
  // weakly_canonical overwrites it.
  if (ec || !below(real) || !below(fs::weakly_canonical(written, ec)) ||
      !(isFile(real / "barinfo.txt") || isFile(real / "parameters_fe"))) {
    note.error = refused;
    return note;
  }
  note.folder = folder;
  return note;
}

}  // namespace remote
