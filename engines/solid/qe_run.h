// What the start of a local pw.x run asks of the windows above it, and the batch file it
// writes beside the structure.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engines/qm/run_pattern.h"
#include "fileio/molecule_data.h"

namespace solid {

// An empty slot behaves as written beside it.
struct QEStartHooks {
  // Opens the keyword dialog in start mode; its Set starts the run again. Empty: nothing.
  std::function<void()> setupAndStart;
  // A warning with Yes and No (or Cancel); true for Yes. Empty: No.
  std::function<bool(const std::string& text)> askYesNo;
  std::function<bool(const std::string& text)> askYesCancel;
  // The Save As dialog offering the name proposed, which writes a .pwin through SavePwin; the
  // file saved, none when not saved. Empty: not saved.
  std::function<std::optional<std::string>(const std::string& proposed)> saveAs;
  // What the run is told of the process and the window (the language, the program folder, the
  // queue's user, whether the molecule was edited, the "Run with JM" check and the superimpose
  // view), asked at each start. Empty: an English run with no
  // program folder, of a molecule not edited.
  std::function<qm::RunHost()> environment;
  // The window's central writer and reader of the main molecule: saving it as the path
  // (throwing the failure's box text) before an FDMNES run, and reading the .pwin back before
  // pw.x runs: the molecule the window then holds, none when nothing was read; throws the
  // reader's error. Empty: a start that must save first is refused with "Failed to Save", and
  // nothing is read back.
  std::function<void(const std::string& path)> saveMainMolecule;
  std::function<std::optional<fileio::MoleculeData>(const std::string& path)> readIntoMainMolecule;
};
QEStartHooks& qeStartHooks();

// The names and switches one batch file is written from.
struct QEBatchNames {
  std::string folder;     // the structure's folder: pw.x writes CRASH and the like there
  std::string exec;       // pw.x or cp.x
  std::string input;      // the .pwin
  std::string output;     // the .pwout
  std::string appPath;    // the program folder (with its trailing separator), for lommerin
  std::string mpiexec;    // empty: no MPI
  std::string processes;  // the process count with MPI, a positive integer
};

// The 13 lines of the batch file, without line ends. Throws platform::UnsafeBatchNameError
// for a name that cannot stand in a batch line.
std::vector<std::string> QEBatchLines(const QEBatchNames& names);

// The mpiexec to run: the configured one `configured` when it exists, else the first on PATH;
// empty when there is none.
std::string QEMpiexec(const std::string& configured);

}  // namespace solid
