#include "engines/md/cell/run_utilities.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "model/file_error.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "platform/batch_name.h"

namespace md {

namespace {

bool existence(bool exists, const std::string& path, bool mustNotExist) {
  if (mustNotExist && exists) throw RunError("ERROR: Delete or rename " + path + ".");
  if (!mustNotExist && !exists) throw RunError("ERROR: " + path + " was not found.");
  return exists;
}

}  // namespace

std::string RunCopyPath(const std::string& wanted, const std::string& opened,
                        const std::string& tag) {
  namespace fs = std::filesystem;
  std::error_code same;
  if (wanted != opened && !fs::equivalent(wanted, opened, same)) return wanted;
  const fs::path path(wanted);
  return (path.parent_path() / (path.stem().string() + tag + path.extension().string())).string();
}

void SaveMoleculeForRun(const RunContext& context, const std::string& path) {
  if (!context.saveMainMolecule) throw RunError("Failed to Save\n" + path);
  try {
    context.saveMainMolecule(path);
  } catch (const std::exception& e) {
    throw RunError(e.what());
  }
}

std::string batchBashPath(const std::string& path, const std::string& cygwinRoot) {
  return platform::batchName(model::WinPathToCygwin(path, cygwinRoot),
                             platform::BatchQuoting::Quoted);
}

bool CheckFileExistence(const std::string& file, bool mustNotExist) {
  std::error_code ec;
  return existence(std::filesystem::is_regular_file(file, ec), file, mustNotExist);
}

bool CheckDirectoryExistence(const std::string& folder, bool mustNotExist) {
  std::error_code ec;
  return existence(std::filesystem::is_directory(folder, ec), folder, mustNotExist);
}

bool DeleteFileChecked(const std::string& file) {
  std::error_code ec;
  // A dangling link counts as a file to delete too.
  if (!std::filesystem::is_regular_file(file, ec) && !std::filesystem::is_symlink(file, ec))
    return false;
  if (!std::filesystem::remove(file, ec) || ec) throw RunError("ERROR: failed to delete " + file);
  return true;
}

void OpenLogInEditor(const std::string& file, const std::string& editorPath) {
  std::string target = file;
  try {
    // Notepad shows a file with LF ends as one line, so it gets a CR LF copy.
    if (editorPath == "notepad" && model::GetLineEndKind(file) == 10) {
      target = file + ".win.txt";
      model::CopyFileCrlf(file, target);
    }
  } catch (const model::FileError&) {
    throw RunError("ERROR: failed to convert " + file);
  }
  try {
    model::OpenInEditor(target, editorPath);
  } catch (const std::runtime_error&) {
    throw RunError("ERROR: failed to open " + target);
  }
}

void CheckCygwinBash(const std::string& cygwinRoot) {
  (void)CheckFileExistence(cygwinRoot + "/bin/bash", false);
}

std::string GetCygwinBashCommand(const std::string& folder, const std::string& script,
                                 const std::string& log, const std::string& cygwinRoot) {
  // Each check throws its own message; bash is looked at first, so a wrong Cygwin folder is
  // reported alone.
  CheckCygwinBash(cygwinRoot);
  (void)CheckDirectoryExistence(folder, false);
  (void)CheckFileExistence(script, false);
  try {
    // --login has Cygwin's bash set up its PATH; tee keeps the log while the job's window shows
    // the output.
    return "\"" + platform::batchName(cygwinRoot, platform::BatchQuoting::Quoted) +
           "/bin/bash\" --login -c \" cd " + batchBashPath(folder, cygwinRoot) + "; bash " +
           batchBashPath(script, cygwinRoot) + " 2>&1 | tee " + batchBashPath(log, cygwinRoot) +
           "\"";
  } catch (const platform::UnsafeBatchNameError& e) {
    // The same text as the checks' refusals, which an engine's start passes on as they stand.
    throw RunError(e.what());
  }
}

void SubmitBashScriptJob(const std::string& script, const std::string& folder,
                         const std::string& /*title*/, int cores, const RunContext& context) {
  const std::string log = script + ".log", batch = script + ".bat";
  // A failed check throws before anything is written: a batch file without a command would
  // only queue a job that does nothing.
  const std::string command =
      GetCygwinBashCommand(folder, script, log, context.programPaths.CygwinPath);
  // The job manager's one switch, shared by every engine whatever its name says.
  if (!context.jobManager) throw RunError("ERROR: Please enable job manager.");
  // A queue without a place refuses the job before its batch is written.
  if (const auto place = model::QueuePlaceFor({context.queueFolder, context.appPath}); !place)
    throw RunError(place.failure);
  try {
    fileio::writeFileAtomically(batch, command + "\r\n");
  } catch (const model::FileError&) {
    throw RunError("ERROR: Failed to save " + batch);
  }
  model::JobSubmission queued;
  try {
    queued = model::SubmitJobToQueue(5, cores, context.userName, batch,
                                     {context.queueFolder, context.appPath});
  } catch (const std::exception&) {
    throw RunError("ERROR: Failed to submit job.");
  }
  if (!queued) throw RunError(queued.failure);
}

int CountSignificantDigits(double x) {
  const double a = std::fabs(x);
  // floor, not a cut toward zero: below 1 the exponent is negative (0.523 is 0.523 × 10^0).
  const double y = a / std::pow(10.0, std::floor(std::log10(a)) + 1);
  // y is 0.ddd, so the digits are its text less the "0.".
  return static_cast<int>(model::FloatToStrDot(y).size()) - 2;
}

double GetNumberResolution(const std::string& text) {
  // The place of the last digit written: 10^-decimals, or 10^(trailing zeros) for a whole number.
  const std::string s = model::FloatToStrDot(model::StrToFloatDotDef(text, 0.0));
  const std::size_t point = s.rfind('.');
  if (point != std::string::npos) return std::pow(10.0, -static_cast<double>(s.size() - point - 1));
  if (s == "0") return 0.0;
  int zeros = 0;
  for (auto it = s.rbegin(); it != s.rend() && *it == '0'; ++it) ++zeros;
  return std::pow(10.0, zeros);
}

double RoundToSignificantDigits(int n, double x) {
  const double c = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - (n - 1));
  return c * static_cast<double>(model::Round(x / c));
}

double RoundToMultiple(double x, double step) {
  return step * static_cast<double>(model::Round(x / step));
}

}  // namespace md
