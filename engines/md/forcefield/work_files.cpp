/*
 * Prepares work folders and moves text between line lists and files, reporting failures as
 * md::RunError. A caller that wants a fresh folder first has moveAsideWorkFolder back up and
 * remove the old one, then has makeWorkFolder create it. saveLines and loadLines mirror each
 * other, so lines saved with LF or CR LF load again unchanged.
 */
#include "engines/md/forcefield/work_files.h"

#include <filesystem>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "fileio/atomic_file.h"
#include "model/line_ends.h"

namespace forcefield {

void moveAsideWorkFolder(const std::string& folder, const std::string& backupFailed,
                         const std::string& cleanFailed, const std::string& cleanTail) {
  namespace fs = std::filesystem;
  // A folder that is absent or cannot be examined counts as nothing to move.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  // The old folder goes to the first free numbered name, so an earlier run is never lost.
  fs::copy(folder, folder + md::TMD::GetSuffixBackupWorkDir(folder), fs::copy_options::recursive,
           ec);
  if (ec) throw md::RunError(backupFailed);
  // Removal waits for a complete copy, so a failed copy leaves the old folder in place.
  fs::remove_all(folder, ec);
  if (ec) throw md::RunError(cleanFailed + folder + cleanTail);
}

void makeWorkFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw md::RunError("ERROR: failed to create " + dir + " (" + ec.message() + ")");
}

void saveLines(const std::string& path, const std::vector<std::string>& lines, const char* eol) {
  std::string text;
  for (const std::string& line : lines) {
    // The last line gets its eol too, and an empty list gives an empty file.
    text += line;
    text += eol;
  }
  try {
    fileio::writeFileAtomically(path, text);
  } catch (const std::exception& e) {
    throw md::RunError("ERROR: failed to save " + path + "\n" + e.what());
  }
}

std::vector<std::string> loadLines(const std::string& path) {
  std::string text;
  try {
    text = model::ReadFileBytes(path);
  } catch (const std::exception& e) {
    throw md::RunError("ERROR: failed to load " + path + "\n" + e.what());
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without LF is kept; "a\r\nb" gives "a" and "b", and a closing LF adds no empty
    // line.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Files from either kind of system read alike: a CR before the LF is dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace forcefield
