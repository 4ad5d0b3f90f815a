// The element and settings file ("atoms.xjx", "atoms1.xjx", "atoms_new.xjx", the profile
// "quorva_myprof.xjx", the copy "atoms1.vrm"): its reader loadParam, its writer saveParam and
// the settings it holds beside the element table and the program paths.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/rgb.h"

namespace fileio {

// The colours of the main view. Defaults: background (200, 255, 255), 3D background
// (0, 26, 64), bonds (200, 200, 200), text (0, 0, 0).
extern model::TRGB BackColor;
extern model::TRGB Back3DColor;
extern model::TRGB BondColor;
extern model::TRGB TextColor;
// The folders of the monomer (".xjo") and polymer (".zpq") files; AppPath + "xjo" and
// AppPath + "zpq" when the file has no such lines.
extern std::string MonomerFolder;
extern std::string PolymerFolder;
// Fields 3 .. 11 of the settings line: the display check states, as the main window maps
// them onto its menu checks (entry 0 is field 3).
inline constexpr int kDisplayCheckCount = 9;
extern std::array<int, kDisplayCheckCount> DisplayCheckStates;
// Field 1 of the settings line, the atom capacity the viewers size their arrays by.
extern int SettingsAtomCapacity;
// Fields 12 and 13 of the settings line: what a fetched result archive may unpack to at most,
// in MiB all files together and in entries, so that a small archive cannot fill the disk.
// A file without them keeps these defaults; each must be a whole number above 0.
inline constexpr std::uint64_t kDefaultArchiveLimitMiB = 4096;
inline constexpr std::uint64_t kDefaultArchiveEntryLimit = 100000;
extern std::uint64_t ArchiveLimitMiB;
extern std::uint64_t ArchiveEntryLimit;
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

// Reads the element and settings file; a missing file changes nothing. The settings line
// gives the element count (above 200 taken as 101) and the display check states; the element
// lines fill ElementSymbol, ElementRadius, ElementRGB, ElementMass, ElementCovRadius and
// ElementTypeName, and set nelatoms (and nel) to the number of entries read. Then come the
// colour lines, the GAMESS line ("GamessPath1,GamessNCpus,GamessNodes"), the other program
// paths, the two folder lines and the recent files; a line the file ends before keeps its
// default. A malformed line throws model::ParseError naming the file and line, and then
// nothing has been changed.
void loadParam(const std::string& fileName, int part);

// Writes everything loadParam reads, atomically (see writeFileAtomically); a relative name
// lands in the current folder. Throws model::FileError when it cannot be written.
void saveParam(const std::string& fileName);

// Remembers the settings as they are now as the state this instance last read or wrote: the
// next saveWorkingSettings keeps what other instances changed since in the values this one
// has left alone. Called after the working file was loaded.
void noteSettingsBase();

// Writes the settings into the working settings file `path` (its folder made when missing), under
// an exclusive lock of that name + ".lock" that other running instances take too. Once
// noteSettingsBase was called, they are first merged with the file as another instance may
// have left it: each value this instance changed since its base is its own, every other
// value the file's; the recent files this instance opened come first, then the others'. The
// merged settings become this instance's and its new base. A file that does not read is
// replaced. Throws model::FileError when it cannot be locked or written.
void saveWorkingSettings(const std::string& path);

// The text saveParam writes (CR LF line ends).
std::string settingsFileText();

}  // namespace fileio
