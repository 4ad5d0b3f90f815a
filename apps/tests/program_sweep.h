// Runs the rows of the program table (apps/tests/program_runs.h) as a user runs the installed
// programs: each in a folder of its own holding the row's files, from the read-only copy of
// the program folder, optionally on a file system that fails writes past a size or killed at
// a moment of its write that the caller chooses by watching the folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apps/tests/program_runs.h"

namespace apps::testing {

// A program's end: its exit status (128 + the signal when it was killed) and what it printed.
struct Ended {
  int status = -1;
  std::string out;
  std::string err;
  double seconds = 0;      // wall-clock time of the run
  double cpuSeconds = 0;   // the processor time the program took (user and system)
  long peakKilobytes = 0;  // the largest resident size the program reached
};

// The regular files under a folder, by their names relative to it, with their bytes.
std::map<std::string, std::string> filesOf(const std::filesystem::path& folder);
std::string bytesOf(const std::filesystem::path& file);
void putBytes(const std::filesystem::path& file, const std::string& bytes);

// Called on every change inotify tells of the run's folder (a file made, written or renamed
// into it, by its name) while the program runs; returning true kills the program with SIGKILL.
using Watcher = std::function<bool(const std::string& name)>;

struct RunOptions {
  // Writes past this many bytes of any file fail with EFBIG (SIGXFSZ ignored); -1: no limit.
  long long fileSizeLimit = -1;
  // Instead, the write that goes past the limit ends the program there and then, as a kill
  // would (SIGXFSZ's own action: no handler of the program runs).
  bool endAtLimit = false;
  Watcher watch;
};

class ProgramSweep {
 public:
  // Runs below `scratch`, a folder of the caller's, which the object empties as it goes.
  explicit ProgramSweep(std::filesystem::path scratch);

  // Fills the folder with the row's files; with `big`, its bigFile made big as bigHow says.
  void fill(const ProgramRun& row, const std::filesystem::path& folder, bool big = false);
  // Runs the row's program in the folder on `args` (the row's own when empty is not meant:
  // the caller passes them), with the row's standard input (or `input` when given).
  Ended run(const ProgramRun& row, const std::filesystem::path& folder,
            const std::vector<std::string>& args, const RunOptions& options = {},
            const std::string* input = nullptr);
  // A fresh, empty folder of the sweep's.
  std::filesystem::path folder(const std::string& name);
  // The row's standard input, made big where its bigFile is "-".
  std::string inputOf(const ProgramRun& row, bool big) const;

 private:
  std::string source(const std::string& from);
  const ProgramRun& rowOrStep(const std::string& label) const;

  std::filesystem::path m_scratch;
  int m_folders = 0;
  // What the rows and steps that other rows read from left, by label: their folders and what
  // they printed.
  std::map<std::string, std::filesystem::path> m_made;
  std::map<std::string, std::string> m_printed;
};

// The program a row or step runs.
std::string programOf(const ProgramRun& row);
// The rows' programs and the folder's: the folder's executables, by their place in it.
std::vector<std::string> programsOfTheFolder();

}  // namespace apps::testing
