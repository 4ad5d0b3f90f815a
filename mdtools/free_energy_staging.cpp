/*
 * Checks a job folder name before joining it to the user's folder, and builds psftp batch lines as
 * text without running them. The put, mv and rm lines all pass through psftpLine, so paths are
 * quoted in one place.
 */
#include "mdtools/free_energy_staging.h"

#include "model/process_globals.h"
#include "remote/shell_text.h"

namespace mdtools {

namespace {

bool refusedName(const std::string& name) {
  // The job folder name is joined under the program folder: an absolute path, a drive letter or a
  // ".." part would reach outside it.
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;
  std::size_t start = 0;
  // Compares whole parts between separators: "a/../b" is refused at its second part, while "a..b"
  // passes. After the last part start becomes size + 1, which ends the loop.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string stagingFolder(const std::string& dirname, const std::string& userFolder) {
  if (refusedName(dirname)) throw StagingNameError("ERROR: Invalid job folder name: " + dirname);
  return userFolder + dirname;
}

std::string psftpLine(const std::string& command, std::initializer_list<std::string> paths) {
  std::string line = command;
  for (const std::string& path : paths) line += " " + remote::PsftpQuote(path, command + " path");
  return line;
}

std::vector<std::string> psftpPutWhole(const std::string& local, const std::string& remote) {
  const std::string part = remotePartName(remote);
  // The order matters: mv needs the part file that put has just made.
  return {psftpLine("put", {local, part}), psftpLine("mv", {part, remote})};
}

std::vector<std::string> psftpClearLines(const std::vector<std::string>& remotes) {
  std::vector<std::string> lines;
  for (const std::string& remote : remotes) lines.push_back(psftpLine("rm", {remote}));
  return lines;
}

std::string remotePartName(const std::string& remote) {
  return remote + ".part";
}

}  // namespace mdtools
