// The settings of the running program and the element and settings file: the file read into the
// process's element table, colours, program paths and recent files, and those written to it.
// The file's record and text are fileio/settings_file.h's; what is taken from the process and
// put into it is here, on the window's side.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "fileio/settings_file.h"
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
// The display check states of the settings line (entry 0 is field 3).
extern std::array<int, kDisplayCheckCount> DisplayCheckStates;
// Field 1 of the settings line, the atom capacity the viewers size their arrays by.
extern int SettingsAtomCapacity;
// The result-archive limits of fields 12 and 13 (settings_file.h).
extern std::uint64_t ArchiveLimitMiB;
extern std::uint64_t ArchiveEntryLimit;

// The program's settings as they are now, as the file would hold them.
Settings currentSettings();
// Puts `s` into the program: the element table always; with `part` other than
// LoadElementTable also the limits, the language, the colours, the program paths, the GAMESS
// line's values and the folders, and with LoadAll the recent files.
void applySettings(const Settings& s, int part);

// Reads the element and settings file; a missing file changes nothing. The settings line
// gives the element count (above 200 taken as 101) and the display check states; the element
// lines fill ElementSymbol, ElementRadius, ElementRGB, ElementMass, ElementCovRadius and
// ElementTypeName, and set nelatoms (and nel) to the number of entries read. Then come the
// colour lines, the GAMESS line ("GamessPath1,GamessNCpus,GamessNodes"), the other program
// paths, the two folder lines and the recent files; a line the file ends before keeps its
// default. A malformed line throws model::ParseError naming the file and line, and then
// nothing has been changed.
void loadParam(const std::string& fileName, int part);
// The file the element table was last loaded from and how many of its entries it gave; entry i
// stands on line i + 2 of that file.
struct ElementTableSource {
  std::string file;
  int entries = 0;
};
ElementTableSource& elementTableSource();
// What the default monomer and polymer folders ("xjo", "zpq") stand in: the user's folder
// (model::UserPath), the program folder while none is set. A settings file stores the defaults
// as empty lines, so it stays right when either folder moves.
std::string defaultFoldersBase();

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
