// The element and settings file ("atoms.xjx", "atoms1.xjx", "atoms_new.xjx", the profile
// "quorva_myprof.xjx", the copy "atoms1.vrm"): the settings it holds beside the element table
// and the program paths, read into a record and written from one. The program's own settings
// are loaded from it and saved to it by fileio/forms/program_settings.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/program_paths.h"
#include "model/rgb.h"

namespace fileio {

// Fields 3 .. 11 of the settings line: the display check states, as the main window maps
// them onto its menu checks (entry 0 is field 3).
inline constexpr int kDisplayCheckCount = 9;
// Fields 12 and 13 of the settings line: what a fetched result archive may unpack to at most,
// in MiB all files together and in entries, so that a small archive cannot fill the disk.
// A file without them keeps these defaults; each must be a whole number above 0.
inline constexpr std::uint64_t kDefaultArchiveLimitMiB = 4096;
inline constexpr std::uint64_t kDefaultArchiveEntryLimit = 100000;
// Where a user sets those limits in the working settings file `settingsFile`, as a refusal
// names it.
std::string archiveLimitsPlace(const std::string& settingsFile);
// Field 14 of the settings line: the Language items' choice (0 by the user's locale,
// 1 Japanese, 2 English), which decides the language at the next start. Nothing while no
// file read gave one and none was chosen; the line then ends after field 13, as files of
// older versions do, and the language stays as the program starts it.
std::optional<int> savedLanguage();
void chooseLanguage(std::optional<int> langNo);

// What loadParam reads.
enum LoadParamPart : int {
  LoadAll = 0,           // the whole file
  LoadElementTable = 1,  // the settings line and the element table, then stop
  LoadAllButRecentFiles = 2,
};

// One entry of the element table as the file holds it.
struct ElementLine {
  std::string symbol, type;
  double radius = 0, mass = 0, covalentRadius = 0;
  model::TRGB colour;
  friend bool operator==(const ElementLine&, const ElementLine&) = default;
};

// Everything the file holds, read completely before any global of the program changes (the
// window's fileio/forms/program_settings.h takes it from the globals and puts it in them).
struct Settings {
  int atomCapacity = 0;
  std::array<int, kDisplayCheckCount> checks{};
  std::vector<ElementLine> elements;
  model::TRGB back, back3D, bond, text;
  model::ProgramPaths paths;
  int gamessCpus = 1;
  std::string gamessNodes;
  std::string monomerFolder, polymerFolder;
  std::vector<std::string> recent;
  std::uint64_t archiveMiB = kDefaultArchiveLimitMiB;
  std::uint64_t archiveEntries = kDefaultArchiveEntryLimit;
  std::optional<int> language;
};

// The settings of the file, with what it leaves out taken from `current` and the monomer and
// polymer folders from the program folder `programFolder` (ending in "/"); nothing for a
// missing file. An empty file or one cut short (as a full disk or a crash during a save leaves
// it, which the writer's line ends tell) is damaged: read as it stands it would put empty
// program paths in place of the user's. A malformed line throws model::ParseError naming the
// file and line. The lines read are loadParam's (fileio/forms/program_settings.h).
std::optional<Settings> readSettingsFile(const std::string& fileName, int part,
                                         const Settings& current, const std::string& programFolder);
// The file's text of `s` (CR LF line ends); the folders that are the program folder's defaults
// are written as empty lines, so that the file stays right when the program folder moves.
std::string settingsText(const Settings& s, const std::string& programFolder);
// The three-way merge of saveWorkingSettings: each value `mine` changed since `base` is mine,
// every other value the file's (`theirs`); the recent files opened here come first, then the
// others'.
Settings mergeSettings(const Settings& mine, const Settings& base, const Settings& theirs);

}  // namespace fileio
