// Running GAMESS or Firefly on the current input: the three batch layouts an installation
// needs (chosen by the helper files beside the executable and its file date) and the run.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/qm/run_pattern.h"
#include "platform/file_times.h"

namespace qm::gamess {

// What is known of an installation before its batch is written.
struct GamessInstall {
  std::string executable;    // full path
  platform::LocalTime date;  // the executable's last-write date, local time
  bool ddikick = false;      // ddikick.exe beside the executable
  bool rungms = false;       // rungms.bat beside it
  bool basisLib = false;     // basis.lib beside it
  bool lommerin = false;     // lommerin.exe in the program folder
};

// Looks at the files (through the program lookup for the helper programs; lommerin in the
// program folder `appPath`).
GamessInstall inspectGamess(const std::string& executable, const std::string& appPath);

enum class GamessLayout {
  Direct,     // older GAMESS with ddikick (two dated builds), PC GAMESS and Firefly
  Rungms,     // distributions with rungms.bat
  Runscript,  // ddikick.exe without rungms.bat: a C-shell run script
};
GamessLayout chooseGamessLayout(const GamessInstall& install);

// A run that cannot start as set up: its text is shown as it stands.
class GamessRunRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the user set for GAMESS's parallel runs: the processor count (below one: a serial run)
// and the node folders, one per process, separated by blanks or commas.
struct GamessRunSettings {
  int cpus = 1;
  std::string nodes;
};

// The node folders of `nodes` (separated by blanks or commas). Throws GamessRunRefused
// for more than 20 of them.
std::vector<std::string> gamessNodeFolders(const std::string& nodes);
inline constexpr std::size_t kMaxGamessNodes = 20;

// The batch lines of the layout for the input `inputPath` with the names of RunNames, from
// the settings' processors and nodes and the host's computer name, program folder and
// platform; `now` is the date-time text
// of the run-script layout. Throws GamessRunRefused ("Set Nodes(Firefly)") when a run on
// several processors has fewer node folders than processors, and
// platform::UnsafeBatchNameError for a name that cannot stand in its batch line (and for a
// base name holding "*" or "?", which the layouts use in "del <B>.*").
std::vector<std::string> gamessBatchLines(const GamessInstall& install, const RunNames& names,
                                          const std::string& inputPath, const std::string& now,
                                          const GamessRunSettings& settings, const RunHost& host);

// The date-time text of a run-script start: "yyyy/mm/dd-hh:nn:ss", without blanks.
std::string gamessNowText();

// Runs the executable on the input at `path` (the "Start GAMESS" items): the run pattern with
// the GAMESS layouts, queued with the settings' processor count under "Run with JM".
RunStart StartGamess(const std::string& path, const std::string& executable,
                     const GamessRunSettings& settings, const RunHost& host,
                     const KeywordDialog& keywordDialog);

}  // namespace qm::gamess
