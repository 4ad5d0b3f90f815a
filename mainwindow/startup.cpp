#include "mainwindow/startup.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

#include "fileio/settings_file.h"
#include "model/element_table.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/text_routines.h"
#include "platform/text_case.h"

namespace fs = std::filesystem;

namespace mainwindow {
namespace {

std::map<std::string, bool>& workFolders() {
  static std::map<std::string, bool> folders;
  return folders;
}

constexpr int kElementEntries = 113;

}  // namespace

void CopyIfMissing(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (!fs::exists(to, ec) && fs::exists(from, ec)) fs::copy_file(from, to, ec);
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& appPath) {
  CommandLine line;
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
  const std::string first = platform::lowerCase(arg(0));
  if (first == "-s" || first == "-ss") {
    line.makeShortcuts = true;
    line.resetElements = first == "-ss";
    return line;
  }
  // "-f" moves everything one place to the right.
  const std::size_t fileAt = first == "-f" ? 1 : 0;
  line.file = arg(fileAt);
  line.batchMode = platform::lowerCase(arg(fileAt + 1));
  if (args.size() > fileAt + 2) {
    for (std::size_t k = 0; k < line.batchArgs.size(); ++k) line.batchArgs[k] = arg(fileAt + 2 + k);
  }
  if (!line.file.empty() && line.file.find('/') == std::string::npos) {
    line.file = appPath + line.file;
  }
  return line;
}

void RemoveScratchFolder(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  // Files only: a scratch folder holds the undo and redo files and nothing below them.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) || entry.is_symlink(ec)) fs::remove(entry.path(), ec);
  }
  fs::remove(folder, ec);
}

void RemoveStaleScratchFolders(const std::string& appPath) {
  std::error_code ec;
  std::vector<std::string> stale;
  for (const auto& entry : fs::directory_iterator(appPath, ec)) {
    if (entry.is_directory(ec) &&
        model::MatchesMask(entry.path().filename().string(), "xj_stack_*")) {
      stale.push_back(entry.path().string());
    }
  }
  for (const auto& folder : stale) RemoveScratchFolder(folder);
}

int TakeScratchFolder(const std::string& appPath) {
  for (int n = 1; n <= 50; ++n) {
    const std::string path = appPath + "xj_stack_" + std::to_string(n);
    std::error_code ec;
    // create_directory tells a folder another instance made a moment ago from ours.
    if (fs::create_directory(path, ec)) {
      model::StackPath = path;
      model::StackPathNo = n;
      return n;
    }
    if (ec) throw std::runtime_error("ERROR: cannot make the scratch folder " + path);
  }
  throw std::runtime_error("ERROR: all fifty scratch folders xj_stack_1 .. xj_stack_50 are in use");
}

std::string DecideLanguage(int langNo, int localeId) {
  if (langNo == 1 || (langNo == 0 && localeId == 1041)) return "JP";
  return "EN";
}

void LoadStartupSettings(const std::string& appPath) {
  const std::string working = appPath + "atoms1.xjx";
  const std::string shipped = appPath + "atoms.xjx";
  CopyIfMissing(shipped, working);
  if (model::FileExists(working)) {
    fileio::loadParam(working, fileio::LoadAll);
    if (model::nelatoms != kElementEntries) fileio::loadParam(shipped, fileio::LoadElementTable);
  } else {
    fileio::loadParam(shipped, fileio::LoadAll);
  }
}

void NoteWorkFolder(const std::string& folder) {
  workFolders()[folder] = false;
}
void NoteRunEnded(const std::string& folder) {
  auto it = workFolders().find(folder);
  if (it != workFolders().end()) it->second = true;
}
void RemoveEndedWorkFolders() {
  auto& folders = workFolders();
  for (auto it = folders.begin(); it != folders.end();) {
    if (it->second) {
      model::DeleteDirectory(it->first);
      it = folders.erase(it);
    } else {
      ++it;
    }
  }
}
void ClearWorkFolders() {
  workFolders().clear();
}

}  // namespace mainwindow
