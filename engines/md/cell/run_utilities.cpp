#include "engines/md/cell/run_utilities.h"

#include <cmath>
#include <filesystem>

#include "fileio/atomic_file.h"
#include "model/file_error.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/program_paths.h"
#include "platform/batch_name.h"

namespace md {

namespace {

bool existence(bool exists, const std::string& path, bool mustNotExist) {
  if (mustNotExist && exists) model::ShowMessage("ERROR: Delete or rename " + path + ".");
  if (!mustNotExist && !exists) model::ShowMessage("ERROR: " + path + " was not found.");
  return exists;
}

}  // namespace

std::string batchBashPath(const std::string& path) {
  return platform::batchName(model::WinPathToCygwin(path), platform::BatchQuoting::Quoted);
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
  if (!std::filesystem::remove(file, ec) || ec)
    model::ShowMessage("ERROR: failed to delete " + file);
  // True when the file was there, removed or not; a failed removal has said so.
  return true;
}

void OpenLogInEditor(const std::string& file) {
  std::string target = file;
  try {
    // Notepad shows a file with LF ends as one line, so it gets a CR LF copy.
    if (model::EditorPath == "notepad" && model::GetLineEndKind(file) == 10) {
      target = file + ".win.txt";
      model::CopyFileCrlf(file, target);
    }
  } catch (const model::FileError&) {
    model::ShowMessage("ERROR: failed to convert " + file);
    return;
  }
  try {
    model::OpenInEditor(target);
  } catch (const std::runtime_error&) {
    model::ShowMessage("ERROR: failed to open " + target);
  }
}

std::string GetCygwinBashCommand(const std::string& folder, const std::string& script,
                                 const std::string& log) {
  const std::string bash = model::CygwinPath + "/bin/bash";
  if (!CheckFileExistence(bash, false) || !CheckDirectoryExistence(folder, false) ||
      !CheckFileExistence(script, false))
    return "";
  try {
    // --login has Cygwin's bash set up its PATH; tee keeps the log while the job's window shows
    // the output.
    return "\"" + platform::batchName(model::CygwinPath, platform::BatchQuoting::Quoted) +
           "/bin/bash\" --login -c \" cd " + batchBashPath(folder) + "; bash " +
           batchBashPath(script) + " 2>&1 | tee " + batchBashPath(log) + "\"";
  } catch (const platform::UnsafeBatchNameError& e) {
    model::ShowMessage(e.what());
    return "";
  }
}

bool SubmitBashScriptJob(const std::string& script, const std::string& folder,
                         const std::string& /*title*/, int cores) {
  const std::string log = script + ".log", batch = script + ".bat";
  const std::string command = GetCygwinBashCommand(folder, script, log);
  // The failed check has said why; a batch file without a command would only queue a job
  // that does nothing.
  if (command.empty()) return false;
  // The job manager's one switch, shared by every engine whatever its name says.
  if (model::RunMopacWithJM == 0) {
    model::ShowMessage("ERROR: Please enable job manager.");
    return false;
  }
  try {
    fileio::writeFileAtomically(batch, command + "\r\n");
  } catch (const model::FileError&) {
    model::ShowMessage("ERROR: Failed to save " + batch);
    return false;
  }
  try {
    if (const auto queued = model::SubmitJobToQueue(5, cores, model::UserName, batch); !queued) {
      model::ShowMessage(queued.failure);
      return false;
    }
  } catch (const std::exception&) {
    model::ShowMessage("ERROR: Failed to submit job.");
    return false;
  }
  return true;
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
