#include "mainwindow/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "fileio/forms/program_settings.h"
#include "fileio/forms/recent_files.h"
#include "fileio/settings_file.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/parse_error.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/replacing_file.h"
#include "model/text_routines.h"
#include "platform/termination.h"
#include "platform/text_case.h"
#include "platform/user_copy.h"

namespace fs = std::filesystem;

namespace mainwindow {
namespace {

// The engines' work folders of this instance, each with whether its run has ended: only
// ended runs' folders are removed at close.
std::map<std::string, bool>& workFolders() {
  static std::map<std::string, bool> folders;
  return folders;
}

// The element rows a settings file of this version holds; a file with another count is
// from another version and its table is replaced by the shipped one.
constexpr int kElementEntries = 113;

// The file in a scratch folder naming the process that took it.
constexpr const char* kOwnerFile = "owner";

// The process's start time in clock ticks since boot (field 22 of /proc/<pid>/stat), which
// tells it from a later process given the same number; empty when there is no such process.
std::string processStartTime(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return "";
  // The command name in parentheses may hold blanks: count the fields after its end.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int k = 3; k <= 22 && fields >> field; ++k)
    if (k == 22) return field;
  return "";
}

// True when the folder's owner file names a process that has ended. A folder without one (an
// older version's, or one being taken at this moment) is never called orphaned.
bool ownerHasEnded(const fs::path& folder) {
  std::ifstream in(folder / kOwnerFile);
  std::string pid, started;
  if (!(in >> pid >> started)) return false;
  return processStartTime(pid) != started;
}

}  // namespace

void CopyIfMissing(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (fs::exists(to, ec) || !fs::exists(from, ec)) return;
  // The copy is the user's to change, whatever the modes of the program folder's file.
  try {
    platform::copyAsUsersOwn(from, to, platform::ExistingCopy::Keep);
  } catch (const fs::filesystem_error&) {
    // What is missing then shows where it is read.
  }
}

WindowState& windowState() {
  static WindowState state;
  return state;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
  const std::string first = platform::lowerCase(arg(0));
  // Making the shortcuts (and with -ss resetting the element table) is all such a start does.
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
  return line;
}

std::string ResolveCommandLineFile(const std::string& name, const std::string& workDir,
                                   const std::string& appPath) {
  if (name.empty() || name.front() == '/') return name;
  const std::string here = (fs::path(workDir) / name).lexically_normal().string();
  // A bare name not in the current folder may be one of the program folder's own files.
  if (name.find('/') == std::string::npos && !model::FileExists(here) &&
      model::FileExists(appPath + name))
    return appPath + name;
  return here;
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

void RemoveStaleScratchFolders(const std::string& root) {
  std::error_code ec;
  std::vector<std::string> stale;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (entry.is_directory(ec) &&
        model::MatchesMask(entry.path().filename().string(), "xj_stack_*")) {
      stale.push_back(entry.path().string());
    }
  }
  for (const auto& folder : stale) RemoveScratchFolder(folder);
}

void removeOrphanedScratchFolders(const std::string& root) {
  std::error_code ec;
  std::vector<std::string> orphaned;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    if (entry.is_directory(ec) &&
        model::MatchesMask(entry.path().filename().string(), "xj_stack_*") &&
        ownerHasEnded(entry.path())) {
      orphaned.push_back(entry.path().string());
    }
  }
  for (const auto& folder : orphaned) RemoveScratchFolder(folder);
}

int TakeScratchFolder(const std::string& root) {
  const std::string pid = std::to_string(::getpid());
  std::error_code made;
  // The undo files show the user's molecules: the root is the user's alone.
  if (fs::create_directories(root, made))
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace, made);
  for (int n = 1; n <= 50; ++n) {
    const std::string path = root + "xj_stack_" + std::to_string(n);
    std::error_code ec;
    // create_directory tells a folder another instance made a moment ago from ours.
    if (fs::create_directory(path, ec)) {
      try {
        model::WriteFileReplacing((fs::path(path) / kOwnerFile).string(),
                                  pid + ' ' + processStartTime(pid) + '\n');
      } catch (const model::FileError&) {
        // Without its owner file the folder reads as a dead instance's to a later start,
        // which then takes it over: the scratch files go, nothing of the user's.
      }
      model::StackPath = path;
      // The store keeps its undo history in this instance's scratch folder.
      model::Store().UndoFolder = model::StackPath;
      mainwindow::windowState().StackPathNo = n;
      return n;
    }
    if (ec) throw std::runtime_error("ERROR: cannot make the scratch folder " + path);
  }
  throw std::runtime_error("ERROR: all fifty scratch folders xj_stack_1 .. xj_stack_50 are in use");
}

std::string TakeScratchFolderIn(const std::vector<std::string>& roots, bool othersRunning) {
  std::string tried;
  for (const std::string& folder : roots) {
    const std::string root = folder + "/";
    if (othersRunning)
      removeOrphanedScratchFolders(root);
    else
      RemoveStaleScratchFolders(root);
    try {
      TakeScratchFolder(root);
      return root;
    } catch (const std::runtime_error& e) {
      std::error_code ec;
      // Why the root itself would not do says more than the folder below it.
      std::string why = e.what();
      if (!fs::is_directory(folder, ec))
        why = folder + ": " + (ec ? ec.message() : std::string("cannot be made"));
      tried += "\n  " + why;
    }
  }
  throw std::runtime_error("no folder for the scratch files can be made; tried:" +
                           (tried.empty() ? std::string(" none (HOME is not set)") : tried));
}

void RemoveScratchFolderOnSignal() {
  platform::endChildrenOnSignal([] { RemoveScratchFolder(model::StackPath); });
}

void SeedUserFolder(const std::string& appPath, const std::string& userPath) {
  std::error_code ec;
  fs::create_directories(userPath, ec);
  // The program folder's copies of what the user's work changes; the rest of the program
  // folder (programs, data, defaults read as they stand) is read from where it is.
  static const char* const kSeeded[] = {
      "quorva_hostkeys.ini", "quorva_site.ini", "MolecularLibraries", "gmx_solvent",
      "GmxMolecules",        "initdat.xjx",     "gauss_default.xjx",  "gamess_default.xjx",
      "nwchem_default.xjx",  "xj_nmr.ref",      "xj_irscale.ref",     "lammps_default.lmp_set"};
  for (const char* name : kSeeded) {
    const fs::path from = fs::path(appPath) / name, to = fs::path(userPath) / name;
    if (fs::exists(to, ec) || !fs::exists(from, ec)) continue;
    try {
      platform::copyAsUsersOwn(from, to, platform::ExistingCopy::Keep);
    } catch (const fs::filesystem_error&) {
      // A part left out is looked for where it is read, which says what is missing.
    }
  }
}

platform::Shortcut desktopShortcut(const std::string& appPath) {
  platform::Shortcut s{
      "quorvalen", "Quorvalen", fs::path(appPath) / "quorvalen", {}, "Molecular modelling"};
  // The formats a file manager may hand over: the molecule and engine-input formats the
  // program opens by their extension.
  s.mimeTypes = {"chemical/x-pdb",         "chemical/x-mdl-molfile",   "chemical/x-mdl-sdfile",
                 "chemical/x-mol2",        "chemical/x-xyz",           "chemical/x-cif",
                 "chemical/x-mopac-input", "chemical/x-gaussian-input"};
  std::error_code ec;
  const fs::path icons = fs::path(appPath) / "icons";
  if (fs::is_directory(icons / "hicolor", ec)) {
    s.icon = "quorvalen";
    s.iconThemes = icons;
  }
  if (const fs::path mime = fs::path(appPath) / "quorvalen-mime.xml"; fs::exists(mime, ec))
    s.mimePackage = mime;
  return s;
}

std::string DecideLanguage(int langNo, int localeId) {
  // 1041 is the Japanese locale id; langNo 0 follows the locale, 1 is Japanese, 2 English.
  if (langNo == 1 || (langNo == 0 && localeId == 1041)) return "JP";
  return "EN";
}

std::string LoadStartupSettings(const std::string& appPath, const std::string& working) {
  const std::string shipped = appPath + "atoms.xjx";
  // The program folder's own working file, where there is one, is the shipped defaults.
  const std::string defaults = appPath + "atoms1.xjx";
  std::error_code ec;
  const fs::path folder = fs::path(working).parent_path();
  // The user's settings folder does not exist before the first start.
  if (!folder.empty()) fs::create_directories(folder, ec);
  CopyIfMissing(model::FileExists(defaults) ? defaults : shipped, working);
  std::string warning;
  if (model::FileExists(working)) {
    try {
      fileio::loadParam(working, fileio::LoadAll);
    } catch (const model::ParseError& e) {
      // A damaged file must not keep the program (or a batch mode) from starting; it is kept
      // beside for the user, as the next save replaces it.
      try {
        model::CopyFileReplacing(working, working + ".bad");
      } catch (const model::FileError&) {
        // The warning still says what happened; the damaged file stays where it is.
      }
      // One line: a batch mode's standard error may be a log read line by line.
      warning = std::string("WARNING: ") + e.what() +
                "; the shipped settings are used, and the damaged file is kept as " + working +
                ".bad";
      fileio::loadParam(model::FileExists(defaults) && defaults != working ? defaults : shipped,
                        fileio::LoadAll);
    }
    if (model::nelatoms != kElementEntries) fileio::loadParam(shipped, fileio::LoadElementTable);
  } else {
    fileio::loadParam(shipped, fileio::LoadAll);
  }
  fileio::noteSettingsBase();
  // A save killed before its rename leaves its temporary file beside the target; the files this
  // program saves are the settings and the recent ones.
  (void)model::RemoveStaleTemporaryFiles(working);
  for (int k = 1; k <= model::kRecentFileCount; ++k)
    if (!model::RecentFiles[k].empty())
      (void)model::RemoveStaleTemporaryFiles(model::RecentFiles[k]);
  return warning;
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
