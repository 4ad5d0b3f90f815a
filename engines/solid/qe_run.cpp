#include "engines/solid/qe_run.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_keywords.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "model/job_queue.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/program_paths.h"
#include "model/run_time_text.h"
#include "model/store_cell.h"
#include "model/store_symbols.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace solid {

namespace fs = std::filesystem;
using platform::batchName;
using platform::BatchQuoting;

QEStartHooks& qeStartHooks() {
  static QEStartHooks hooks;
  return hooks;
}

std::vector<std::string> QEBatchLines(const QEBatchNames& n) {
  const auto quoted = [](const std::string& name) {
    return "\"" + batchName(name, BatchQuoting::Quoted) + "\"";
  };
  std::string run;
  if (!n.mpiexec.empty()) {
    // Open MPI's and MPICH's mpiexec both take -np; neither knows the old -localonly.
    run = quoted(n.mpiexec) + " -np " + batchName(n.processes, BatchQuoting::Unquoted) + " ";
  }
  // pw.x reads its input from standard input.
  run += quoted(n.exec) + " < " + quoted(n.input) + " | " + quoted(n.appPath + "lommerin") + " " +
         quoted(n.output);
  // Echo on only for the cd and the run, so the console shows what was run; ping is the
  // batch's pause, so the console stays long enough to read the end.
  return {"@echo off",
          "echo ******************************",
          "echo **  Quantum ESPRESSO Start  **",
          "echo ******************************",
          "@echo on",
          "cd " + quoted(n.folder),
          run,
          "@echo off",
          "echo ******************************",
          "echo **  Quantum ESPRESSO End    **",
          "echo ******************************",
          "echo Exit in 10 seconds.",
          "ping -n 10 localhost > nul"};
}

std::string QEMpiexec(const std::string& configured) {
  if (!configured.empty() && model::FileExists(configured)) {
    return configured;
  }
  const char* path = std::getenv("PATH");
  const auto found = platform::findProgram("mpiexec", fs::path(), path ? path : "");
  return found ? found->string() : "";
}

QEOutputDirCheck TQE::SetOutputDir(const std::string& path, const TQECtrl& ctrl,
                                   const QENote& note) {
  const auto stop = [](const std::string& failure) {
    QEOutputDirCheck check;
    check.goOn = false;
    check.failure = failure;
    return check;
  };
  // A folder the user chose must hold a finished run (its data-file.xml); "Continue" takes the
  // folder the input names; any other choice makes its own folder at the start.
  if (ctrl.TypeOutDir == "Select...") {
    std::error_code ec;
    if (!fs::is_directory(ctrl.OutDir, ec))
      return stop("ERROR: Specified output directory was not found.");
    if (!IsValidQEOutputDir(ctrl.OutDir, note))
      return stop("ERROR: Specified output directory was not valid.");
    return {};
  }
  if (ctrl.TypeOutDir != "Continue") return {};
  // Every "Continue" decision replaces the folder an earlier one found.
  const auto decided = [](QEOutputDirCheck check, const std::string& found) {
    check.continueOutDir = found;
    return check;
  };
  const std::string folder = GetOutdirFromFile(path, note);
  if (!folder.empty()) {
    if (IsValidQEOutputDir(folder, note)) return decided({}, folder);
    return decided(stop("ERROR: Failed to obtain output directory. Select at \"Solid>Quantum "
                        "ESPRESSO Keywords>Setup\"."),
                   "");
  }
  const QEStartHooks& hooks = qeStartHooks();
  const bool jp = hooks.environment && hooks.environment().japanese;
  const std::string body =
      jp ? "出力フォルダを自動で取得できませんでした。新たに出力フォルダを作成しますか?"
         : "Failed to obtain output directory. Are you sure you want to "
           "create a new output directory?";
  // With no window to ask, the answer is No and the run does not start.
  if (hooks.askYesCancel && hooks.askYesCancel("WARNING: " + body)) return decided({}, "");
  return decided(stop(""), "");
}

namespace {

// The names of the run as they would be now, checked before anything is asked or saved, so
// that a name the batch line cannot hold stops the run with every file as it was.
void checkNames(const std::string& file, const std::string& mpiexec, const std::string& exec,
                const QEKeywords& keywords, const std::string& appPath) {
  std::string folder, name;
  model::SplitDirName(file, folder, name);
  const std::string base = model::GetBaseName(file);
  QEBatchNames names;
  names.folder = folder;
  names.exec = exec;
  // The .pwin the save below will make; only its folder and name matter to the batch line.
  names.input = (fs::path(folder) / (base + ".pwin")).string();
  names.output = (fs::path(folder) / (base + ".pwout")).string();
  names.appPath = appPath;
  names.mpiexec = mpiexec;
  names.processes = model::Trim(keywords.SavedCtrl.NMPI);
  // Built only for its throw; the lines are made again once the names are final.
  (void)QEBatchLines(names);
}

bool positiveInteger(const std::string& text, int& value) {
  return model::TryStrToInt(model::Trim(text), value) && value > 0;
}

// file comes in as the window's file and leaves as the one the window is to hold once a
// Save As made another file current (savedAs): the .pwin the run saved and took, or the file
// it came in as when the run then stopped. workFolder leaves as the file's folder once the
// checks passed. Returns why the run did not start; empty when it started or the user
// stopped it.
std::string startRun(std::string& file, bool& savedAs, std::string& workFolder,
                     const QEStartModel& window, QEKeywords& keywords, const QENote& note) {
  QEStartHooks& hooks = qeStartHooks();
  const qm::RunHost env = hooks.environment ? hooks.environment() : qm::RunHost{};
  // A queue without a place refuses the job before the setup window or a save is offered, and
  // before the last run's output folder is looked at.
  if (env.runWithJM)
    if (const auto place = model::QueuePlaceFor({env.queueFolder, env.appPath}); !place)
      return place.failure;
  if (!TQE::CheckMainWindowHasPwinKeywords(window.keywordText)) {
    // Without keywords the setup window opens, and it starts the run once they are set.
    if (hooks.setupAndStart) hooks.setupAndStart();
    return "";
  }
  const bool jp = env.japanese;
  if (env.superimposeOn && env.superimposeOn())
    return jp ? "重ね合わせ中は計算できません" : "Cannot calculate";
  if (std::string refusal = platform::batchPathRefusal(file); !refusal.empty()) return refusal;
  if (!window.molecule.cell.set) {
    return jp ? "セルが設定されていません。「LAMMPSキーワード設定」を使用してください。"
              : "ERROR: Create simulation box. Use \"MD>LAMMPS>Keywords\"";
  }
  // A blank or wrong path would give a batch that "ends" at once with an empty output, which
  // the job manager would list as done.
  const std::string exec = keywords.GetExecName(window.pwProgram);
  if (const std::string& program = exec; program.empty() || !model::FileExists(program)) {
    return (program.empty() ? std::string("Quantum ESPRESSO (pw.x)") : program) +
           " not found\ninstall the program, and set the path by [Others]-[Path] menu";
  }
  const TQECtrl& ctrl = keywords.SavedCtrl;
  std::string mpiexec;
  if (ctrl.MPI) {
    // The process count enters the command line: only a positive integer may.
    int processes = 0;
    if (!positiveInteger(ctrl.NMPI, processes)) return "ERROR: Invalid setting for MPI.";
    mpiexec = QEMpiexec(env.programPaths.MpiexecPath);
    if (mpiexec.empty()) return "mpiexec.exe not found.\r\nPlease set MPICH2 path.";
  }
  try {
    checkNames(file, mpiexec, exec, keywords, env.appPath);
  } catch (const platform::UnsafeBatchNameError& e) {
    return e.what();
  }
  {
    const QEOutputDirCheck check = TQE::SetOutputDir(file, ctrl, note);
    if (check.continueOutDir) keywords.ContinueOutDir = *check.continueOutDir;
    if (!check) return check.failure;
  }

  const std::string remembered = file;
  {
    std::string name;
    model::SplitDirName(file, workFolder, name);
  }
  // Renamed, the molecule must be saved under the new name before the run.
  const std::optional<std::string> renamed = fileio::PathWithFormatExtension("qe-input", file);
  const bool edited = env.moleculeEdited && env.moleculeEdited();
  if (edited || renamed) {
    // "The molecule has changed" would be untrue of a file only opened: it needs only the
    // new name, which Save As asks for.
    const bool save =
        !edited || (hooks.askYesNo && hooks.askYesNo(model::GetMoleculeChangedPrompt()));
    const std::optional<std::string> saved =
        save && hooks.saveAs ? hooks.saveAs(renamed ? *renamed : file) : std::nullopt;
    // Nothing was saved: the model keeps the name and state it had (the window's Save As
    // keeps its edited mark when it saves nothing).
    if (!saved) return "";
    file = *saved;
    savedAs = true;
  }
  if (!md::CheckFileExistence(file, false)) return "";
  // Read back, so the model shows the structure as the run gets it. pw.x reads the file
  // itself, so one our reader refuses still runs: the reason is a note, and the window keeps
  // the molecule it had.
  std::optional<fileio::MoleculeData> readBack;
  try {
    if (hooks.readIntoMainMolecule) readBack = hooks.readIntoMainMolecule(file);
  } catch (const std::exception& e) {
    tell(note, e.what());
  }
  // A file kept as it was (or written by hand) still goes to pw.x as it stands: fixed
  // occupations for a metal stop it only once the run is under way.
  if (std::string refusal =
          PwInputOccupationsRefusal(file, readBack ? *readBack : window.molecule,
                                    keywords.Attributes, TQE::GetPseudoDir(window.pwProgram));
      !refusal.empty())
    return refusal;

  std::string folder, fileName;
  model::SplitDirName(file, folder, fileName);
  const std::string base = model::GetBaseName(file);
  std::string clean, suffix;
  if (ctrl.TypeOutDir == "Create") {
    clean = (fs::path(folder) / (base + "_qe_data")).string();
    suffix = md::TMD::GetSuffixBackupWorkDir(clean);
  }
  QEBatchNames names;
  names.folder = folder;
  names.exec = exec;
  // The file just saved or checked is the .pwin pw.x reads.
  names.input = file;
  names.output = (fs::path(folder) / (base + ".pwout")).string();
  names.appPath = env.appPath;
  names.mpiexec = mpiexec;
  names.processes = model::Trim(ctrl.NMPI);
  const std::string batch = (fs::path(folder) / (base + ".bat")).string();

  if (model::FileExists(names.output)) {
    const std::string text = jp ? names.output + "を上書きしますか ? "
                                : "Are you sure you want to overwrite " + names.output + "?";
    if (!hooks.askYesNo || !hooks.askYesNo(text)) {
      file = remembered;
      return "";
    }
  }
  std::vector<std::string> lines;
  try {
    lines = QEBatchLines(names);
  } catch (const platform::UnsafeBatchNameError& e) {
    return e.what();
  }
  std::string text;
  // CR LF, as a batch file's lines end.
  for (const std::string& line : lines) text += line + "\r\n";
  const bool toQueue = env.runWithJM;
  // A place taken since the first look still refuses the job before its batch is written and
  // the last run's output folder is cleaned or moved.
  if (toQueue)
    if (const auto place = model::QueuePlaceFor({env.queueFolder, env.appPath}); !place)
      return place.failure;
  try {
    fileio::writeFileAtomically(batch, text);
  } catch (const std::exception&) {
    return "Error: Failed to save batch file for QE.";
  }

  std::error_code ec;
  // The old output folder is touched only once the batch is written, so a failed save leaves the
  // earlier run's data as they were.
  if (!clean.empty() && fs::exists(clean, ec)) {
    if (!ctrl.Backup) {
      fs::remove_all(clean, ec);
      if (ec) return "ERROR: failed to clean " + clean;
    } else if (!suffix.empty()) {
      // A rename keeps the whole folder, <prefix>.save with the charge density and the wave
      // functions included; a one-level copy would leave those behind.
      fs::rename(clean, clean + suffix, ec);
      if (ec) return "ERROR: failed to backup previous output directory.";
    }
  }

  if (toQueue) {
    int cores = 1;
    // An MPI run occupies its processes' cores; the job manager must not fill them again.
    if (ctrl.MPI && !positiveInteger(ctrl.NMPI, cores)) cores = 1;
    if (const auto queued =
            model::SubmitJobToQueue(5, cores, env.userName, batch, {env.queueFolder, env.appPath});
        !queued)
      return queued.failure;
    return "";
  }
  try {
    model::execNoWaitIn(folder, "", "\"" + batch + "\"", 1);
  } catch (const platform::StartError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

QEStart TQE::Start(const std::string& path, const QEStartModel& window, QEKeywords& keywords,
                   const QENote& note) {
  std::string file = path;
  bool savedAs = false;
  QEStart start;
  try {
    start.failure = startRun(file, savedAs, start.workFolder, window, keywords, note);
  } catch (const md::RunError&) {
    throw;  // a check's own report, for the window to show
  } catch (const std::exception& e) {
    // The reason on the next line: without it the user cannot tell what to mend.
    start.failure = std::string("Error: Failed to execute QE.\r\n") + e.what();
  }
  // A file only when a Save As made another file current, for the window to take.
  if (savedAs) start.currentFile = file;
  return start;
}

}  // namespace solid
