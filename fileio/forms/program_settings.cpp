#include "fileio/forms/program_settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "fileio/atomic_file.h"
#include "fileio/forms/process_tables.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/recent_files.h"
#include "model/element_table.h"
#include "model/file_error.h"
#include "model/parse_error.h"
#include "model/process_globals.h"
#include "model/settings_location.h"

namespace fileio {

model::TRGB BackColor{200, 255, 255};
model::TRGB Back3DColor{0, 26, 64};
model::TRGB BondColor{200, 200, 200};
model::TRGB TextColor{0, 0, 0};
std::string MonomerFolder;
std::string PolymerFolder;
std::array<int, kDisplayCheckCount> DisplayCheckStates{1, 1, 0, 0, 25, 10, 100, 0, 1};
int SettingsAtomCapacity = 5000;
std::uint64_t ArchiveLimitMiB = kDefaultArchiveLimitMiB;
std::uint64_t ArchiveEntryLimit = kDefaultArchiveEntryLimit;

Settings currentSettings() {
  Settings s;
  s.atomCapacity = SettingsAtomCapacity;
  s.checks = DisplayCheckStates;
  s.archiveMiB = ArchiveLimitMiB;
  s.archiveEntries = ArchiveEntryLimit;
  s.language = savedLanguage();
  for (int i = 0; i < model::nelatoms && i <= model::kLastElementIndex; ++i) {
    ElementLine e;
    e.symbol = model::ElementSymbol[i];
    e.type = model::ElementTypeName[i];
    e.radius = model::ElementRadius[i];
    e.mass = model::ElementMass[i];
    e.covalentRadius = model::ElementCovRadius[i];
    // ElementRGB's rows are 1 red, 2 green, 3 blue; row 0 is unused.
    e.colour = model::TRGB{static_cast<std::uint8_t>(model::ElementRGB[1][i]),
                           static_cast<std::uint8_t>(model::ElementRGB[2][i]),
                           static_cast<std::uint8_t>(model::ElementRGB[3][i])};
    s.elements.push_back(e);
  }
  s.back = BackColor;
  s.back3D = Back3DColor;
  s.bond = BondColor;
  s.text = TextColor;
  s.paths = model::ProgramPathsInUse;
  s.gamessCpus = model::GamessNCpus;
  s.gamessNodes = model::GamessNodes;
  s.monomerFolder = MonomerFolder;
  s.polymerFolder = PolymerFolder;
  // RecentFiles is 1-based; empty slots are not saved.
  for (int i = 1; i <= model::kRecentFileCount; ++i)
    if (!model::RecentFiles[i].empty()) s.recent.push_back(model::RecentFiles[i]);
  return s;
}

void applySettings(const Settings& s, int part) {
  SettingsAtomCapacity = s.atomCapacity;
  DisplayCheckStates = s.checks;
  const int count = static_cast<int>(s.elements.size());
  for (int i = 0; i < count; ++i) {
    const ElementLine& e = s.elements[static_cast<std::size_t>(i)];
    model::ElementTableEntries& table = model::ElementEntries;
    table.symbol[i] = e.symbol;
    table.typeName[i] = e.type;
    table.radius[i] = e.radius;
    table.mass[i] = e.mass;
    table.covRadius[i] = e.covalentRadius;
    table.rgb[1][i] = e.colour.r;
    table.rgb[2][i] = e.colour.g;
    table.rgb[3][i] = e.colour.b;
  }
  model::ElementEntries.atomCount = count;
  // nel only grows here: entries in use beyond a shorter file's table stay in use.
  if (model::ElementEntries.count < count) model::ElementEntries.count = count;
  if (part == LoadElementTable) return;
  // An element table loaded on its own (a colour set) leaves the user's limits alone.
  ArchiveLimitMiB = s.archiveMiB;
  ArchiveEntryLimit = s.archiveEntries;
  chooseLanguage(s.language);
  BackColor = s.back;
  Back3DColor = s.back3D;
  BondColor = s.bond;
  TextColor = s.text;
  model::ProgramPathsInUse = s.paths;
  model::GamessNCpus = s.gamessCpus;
  model::GamessNodes = s.gamessNodes;
  MonomerFolder = s.monomerFolder;
  PolymerFolder = s.polymerFolder;
  if (part == LoadAllButRecentFiles) return;
  model::ClearRecentFiles();
  // Slot 0 of RecentFiles is unused.
  for (std::size_t i = 0;
       i < s.recent.size() && i < static_cast<std::size_t>(model::kRecentFileCount); ++i)
    model::RecentFiles[static_cast<int>(i) + 1] = s.recent[i];
}

namespace {

std::optional<Settings>& settingsBase() {
  static std::optional<Settings> base;
  return base;
}

// An exclusive lock of a file beside the settings for the time of one read and write; the
// settings file itself is replaced by the write, so it cannot carry the lock.
class SettingsLock {
 public:
  explicit SettingsLock(const std::string& path)
      : m_fd(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (m_fd < 0) throw model::FileError::fromErrno(path + ".lock", "cannot lock");
    // flock is released by the kernel if the program dies, so a crash leaves no stale lock.
    while (::flock(m_fd, LOCK_EX) != 0)
      if (errno != EINTR) {
        ::close(m_fd);
        throw model::FileError::fromErrno(path + ".lock", "cannot lock");
      }
  }
  ~SettingsLock() { ::close(m_fd); }
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;

 private:
  int m_fd;
};

}  // namespace

std::string defaultFoldersBase() {
  // The monomer and polymer folders are the user's to write into: below the user's data folder,
  // as the program folder may be read-only and is shared by every user.
  return model::UserPath.empty() ? model::AppPath : model::UserPath;
}

ElementTableSource& elementTableSource() {
  static ElementTableSource source;
  return source;
}

void loadParam(const std::string& fileName, int part) {
  // What the file leaves out stays as the program has it.
  if (const std::optional<Settings> s =
          readSettingsFile(fileName, part, currentSettings(), defaultFoldersBase())) {
    applySettings(*s, part);
    elementTableSource() = {fileName, static_cast<int>(s->elements.size())};
  }
}

void noteSettingsBase() {
  settingsBase() = currentSettings();
}

void saveWorkingSettings(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // The settings folder may not exist yet on the first run.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const SettingsLock lock(path);
  Settings mine = currentSettings();
  // Without a base nothing was read at start, so there is nothing to merge against.
  if (const std::optional<Settings>& base = settingsBase()) {
    std::optional<Settings> theirs;
    try {
      theirs = readSettingsFile(path, LoadAll, currentSettings(), defaultFoldersBase());
    } catch (const model::ParseError&) {
      // A damaged file holds nothing to keep; this instance's settings replace it.
    }
    if (theirs) {
      mine = mergeSettings(mine, *base, *theirs);
      // The merged values become this instance's own, so it shows what the others changed.
      applySettings(mine, LoadAll);
    }
  }
  // Built from the globals, which now hold the merged values.
  writeFileAtomically(path, settingsFileText());
  // What was written is the base for the next save's merge.
  settingsBase() = std::move(mine);
}

std::string settingsFileText() {
  return settingsText(currentSettings(), defaultFoldersBase());
}

void saveParam(const std::string& fileName) {
  writeFileAtomically(fileName, settingsFileText());
}

}  // namespace fileio
