#include "engines/md/amber/amber_run.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engines/md/amber/amber_import.h"
#include "engines/md/amber/amber_settings.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "fileio/central_io.h"
#include "model/file_error.h"
#include "model/hooks.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/program_paths.h"
#include "model/store_symbols.h"
#include "platform/process.h"

namespace amber {

namespace {

namespace fs = std::filesystem;

// Longest wait for a program the runs and imports wait for.
// Ten minutes; a program still running then is left to finish and its output is not read.
constexpr std::chrono::milliseconds kRunLimit{600000};

bool superimposeGuard() {
  // No hook means no window that can superimpose, so the run goes ahead.
  if (!amberHooks().superimposeOn || !amberHooks().superimposeOn()) return true;
  model::ShowMessage(model::Language == "JP" ? "重ね合わせ中は計算できません" : "Cannot calculate");
  return false;
}

bool networkPathGuard(const std::string& file) {
  // A UNC path (\\server\share) cannot be the working folder of a run.
  if (file.rfind("\\\\", 0) != 0) return true;
  model::ShowMessage("invalid(" + file + ")");
  return false;
}

bool ask(const std::string& text) {
  // With no window to ask, the answer is No.
  return amberHooks().askYes && amberHooks().askYes(text);
}

// Anything but Yes stops; Yes saves the molecule under its name first.
bool saveChangedMolecule(const std::string& file) {
  if (model::Store().MoleculeChanged <= 0) return true;
  if (!ask(model::GetMoleculeChangedPrompt())) return false;
  return fileio::saveFile(file);
}

// A result left by an earlier run must never be taken for this run's.
void removeOutputs(const std::string& work, std::initializer_list<const char*> names) {
  std::error_code ec;
  for (const char* name : names) fs::remove(inFolder(work, name), ec);
}

bool writeText(const std::string& path, const std::string& text) {
  try {
    model::WriteFileReplacing(path, text);
    return true;
  } catch (const model::FileError& e) {
    model::ShowMessage(e.what());
    return false;
  }
}

bool createFolder(const std::string& folder, const std::string& failure) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Judged by the folder being there afterwards, the one thing the run needs; one left by an
  // earlier run will do.
  if (model::DirectoryExists(folder)) return true;
  model::ShowMessage(failure);
  return false;
}

// The structure path and the QM mask go into tLEaP's and sander's own input languages.
bool inputsSafe(const std::string& pdbfile, bool withLeap, bool withSander) {
  if (withLeap && !IsSafeAmberWord(pdbfile)) {
    model::ShowMessage("ERROR: tLEaP cannot read the path \"" + pdbfile +
                       "\": move or rename it without blanks, quotes or control characters.");
    return false;
  }
  const TAmberSanderSettings& s = amberKeywords().sander;
  if (withSander && s.bUseqmmm && !s.strQmmask.empty() && !IsSafeAmberWord(s.strQmmask)) {
    model::ShowMessage(
        "ERROR: Invalid qmmask: an Amber atom mask holds no blanks, quotes or "
        "control characters.");
    return false;
  }
  return true;
}

std::vector<std::string> teLeapArguments() {
  const std::string leap = model::AmberHome + "/dat/leap/";
  // -s skips the default leaprc; -I names the standard folders the leapin's sources are in.
  return {"-s",         "-f", "leapin",      "-I", leap + "prep", "-I",
          leap + "lib", "-I", leap + "parm", "-I", leap + "cmd"};
}

// A copy, never over the user's file unless the copy is complete.
bool copyResult(const std::string& from, const std::string& to) {
  try {
    model::WriteFileReplacing(to, model::ReadFileBytes(from));
    return true;
  } catch (const model::FileError& e) {
    model::ShowMessage(e.what());
    return false;
  }
}

}  // namespace

// Named after the structure, so the runs of several structures in one folder keep apart.
std::string GetAmberWorkDir(const std::string& file) {
  return model::ExtractFilePath(file) + model::GetBaseName(file) + "_amb_tmp";
}

std::string GetSanderLogPath(const std::string& file) {
  return GetAmberWorkDir(file) + "/sander.log";
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return model::IncludeTrailingPathDelimiter(folder) + name;
}

bool amberHomeReady() {
  if (model::DirectoryExists(model::AmberHome)) return true;
  model::ShowMessage("Set path to Amber (AMBERHOME) appropriately");
  return false;
}

AmberHooks& amberHooks() {
  static AmberHooks hooks;
  return hooks;
}

bool IsSafeAmberWord(const std::string& text) {
  // A blank or quote ends a word in tLEaP and sander input; ; # { } $ \ and ` mean something to
  // tLEaP or to a shell.
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == ' ' || c == '"' || c == '\'' || c == ';' || c == '#' ||
        c == '{' || c == '}' || c == '$' || c == '\\' || c == '`')
      return false;
  }
  return true;
}

RunOutcome runAmberProgram(const std::string& work, const std::string& program,
                           const std::vector<std::string>& args, const std::string& input,
                           const std::string& output, const std::string& errors) {
  // Every outside text is a positional parameter of this fixed line, so no shell parses it.
  // "amber" stands as $0, so the three file names are $1 to $3 and the program follows.
  std::vector<std::string> words = {
      "-c",
      "in=$1 out=$2 err=$3; shift 3; "
      "if [ -n \"$err\" ]; then exec \"$@\" <\"$in\" >\"$out\" 2>\"$err\"; "
      "else exec \"$@\" <\"$in\" >\"$out\" 2>&1; fi",
      "amber",
      input.empty() ? "/dev/null" : input,
      output.empty() ? "/dev/null" : output,
      errors,
      model::AmberHome + "/bin/" + program};
  words.insert(words.end(), args.begin(), args.end());
  platform::WaitOptions wait;
  wait.onTick = model::ProcessMessages;
  wait.timeout = kRunLimit;
  try {
    const platform::WaitResult result = platform::startAndWait(
        platform::ProcessSpec("/bin/bash", words, work, {{"AMBERHOME", model::AmberHome}}), wait);
    if (result.timedOut) {
      model::ShowMessage(program + " is still running after 600 s: its output is not read.");
      return RunOutcome::StillRunning;
    }
  } catch (const std::exception& e) {
    model::ShowMessage("Failed to exec " + program + ": " + e.what());
    return RunOutcome::NotStarted;
  }
  return RunOutcome::Ended;
}

void TAmber::StartAmber(const std::string& file) {
  if (!superimposeGuard() || !networkPathGuard(file) || !saveChangedMolecule(file)) return;
  if (!model::FileExists(file)) {
    model::ShowMessage("Amber input file not found");
    return;
  }
  if (!fileio::HasPrimaryExtension("pdb", file)) {
    model::ShowMessage("Amber is supported only for PDB file");
    return;
  }
  if (!amberHomeReady() || !inputsSafe(file, true, true)) return;
  // The sander folder of the same structure is set aside, not deleted: it may hold a run the
  // user still wants.
  // An empty suffix means there is no earlier folder to set aside.
  const std::string old = GetAmberWorkDir(file);
  if (const std::string suffix = md::TMD::GetSuffixBackupWorkDir(old); !suffix.empty()) {
    std::error_code ec;
    fs::rename(old, old + suffix, ec);
    if (model::DirectoryExists(old)) model::ShowMessage("Failed to remove working directory.");
  }
  std::string folder, name;
  model::SplitDirName(file, folder, name);
  const std::string work = inFolder(folder, "amb_tmp");
  if (!createFolder(work, "Failed to create working directory.")) return;
  removeOutputs(work, {"prmtop", "inpcrd", "restrt", "amb_tmp_output.crd", "stdout", "mdinfo"});
  const AmberKeywords& k = amberKeywords();
  if (!writeText(inFolder(work, "leapin"), GetSettingLEaP(k.leap, file))) return;
  // No error file: tLEaP's errors go into teleap.log with its output, where the user reads both.
  if (runAmberProgram(work, "teLeap", teLeapArguments(), "", "teleap.log", "") != RunOutcome::Ended)
    return;
  // No exit code comes back from runAmberProgram; the files leapin saves show whether tLEaP
  // worked.
  if (!model::FileExists(inFolder(work, "prmtop"))) {
    model::ShowMessage("Failed to make the topology file.");
    return;
  }
  if (!model::FileExists(inFolder(work, "inpcrd"))) {
    model::ShowMessage("Failed to make the coordinate file.");
    return;
  }
  if (!writeText(inFolder(work, "mdin"), GetSettingMDIN(k.sander))) return;
  // sander's files: -i input, -o output, -c start coordinates, -p topology, -r restart, -x
  // trajectory.
  if (runAmberProgram(work, "sander",
                      // -O lets sander overwrite the outputs of the run before.
                      {"-O", "-i", "mdin", "-o", "stdout", "-c", "inpcrd", "-p", "prmtop", "-r",
                       "restrt", "-x", "amb_tmp_output.crd"},
                      "", "sander.log", "") != RunOutcome::Ended)
    return;
  // As for tLEaP, the restart sander leaves at the end shows whether it ran.
  if (!model::FileExists(inFolder(work, "restrt"))) model::ShowMessage("Failed to run SANDER.");
}

std::optional<std::string> TAmber::StartLeap(const std::string& file) {
  AmberKeywords& k = amberKeywords();
  k.bLeapFirstTime = false;
  if (!superimposeGuard() || !networkPathGuard(file)) return std::nullopt;
  if (!fileio::HasPrimaryExtension("pdb", file)) {
    model::ShowMessage("ERROR: PDB file must be specified.");
    return std::nullopt;
  }
  if (!saveChangedMolecule(file) || !md::CheckFileExistence(file, false)) return std::nullopt;
  if (!amberHomeReady() || !inputsSafe(file, true, false)) return std::nullopt;
  const auto chooseTarget = [](const std::string& shown, const std::string& extension,
                               const std::string& folder, const std::string& base) {
    if (!model::hooks().chooseSaveFile) return std::string();
    const model::DialogFilter filter = {{shown, extension}};
    std::string name = model::hooks().chooseSaveFile(folder, base, model::MakeDialogFilter(filter));
    if (name.empty()) return name;
    // The filter's extension is added to a name typed without one, before the overwrite check
    // sees it. A file is never overwritten without asking.
    name = model::AddFilterExtension(filter, 1, name);
    if (model::FileExists(name) &&
        !ask(model::Language == "JP" ? name + "を上書きしますか ? "
                                     : "Are you sure you want to overwrite " + name + "?"))
      return std::string();
    return name;
  };
  const std::string crd = chooseTarget("Amber Coordinate File (*.crd)", "crd",
                                       model::ExtractFilePath(file), model::GetBaseName(file));
  if (crd.empty()) return std::nullopt;
  // The topology is offered beside the coordinates and under their name, so the pair stays
  // together.
  const std::string top = chooseTarget("Amber Topology File (*.prmtop)", "prmtop",
                                       model::ExtractFilePath(crd), model::GetBaseName(crd));
  if (top.empty()) return std::nullopt;
  // A folder of its own, apart from the sander one, so building a topology leaves an earlier
  // run's results alone.
  const std::string work = model::ExtractFilePath(file) + model::GetBaseName(file) + "_leap_tmp";
  if (!createFolder(work, "ERROR: Failed to create working directory.")) return std::nullopt;
  removeOutputs(work, {"prmtop", "inpcrd"});
  if (!writeText(inFolder(work, "leapin"), GetSettingLEaP(k.leap, file))) return std::nullopt;
  if (runAmberProgram(work, "teLeap", teLeapArguments(), "", "teleap.log", "") != RunOutcome::Ended)
    return std::nullopt;
  // Only this run's results reach the chosen files, so an old pair is never loaded as new.
  if (!md::CheckFileExistence(inFolder(work, "prmtop"), false) ||
      !md::CheckFileExistence(inFolder(work, "inpcrd"), false))
    return std::nullopt;
  if (!copyResult(inFolder(work, "prmtop"), top) || !copyResult(inFolder(work, "inpcrd"), crd))
    return std::nullopt;
  // The sander setup and run then start from the topology just built.
  k.EditTopology = top;
  // A pair that cannot be shown throws its error for the window to show.
  TAmberImport::LoadAmberStructure(crd);
  return crd;
}

void TAmber::StartSander(const std::string& file) {
  AmberKeywords& k = amberKeywords();
  if (k.bFirstTime) {
    model::ShowMessage(model::Language == "JP" ? "ERROR: 実行前にキーワードを設定してください。"
                                               : "ERROR: set keywords for Leap.");
    return;
  }
  if (!superimposeGuard()) return;
  if (k.EditTopology.empty() || !model::FileExists(k.EditTopology)) {
    model::ShowMessage(
        "ERROR: Topology file was not properly specified. Select from \"MD>Amber>sander "
        "Keywords Setup\"");
    return;
  }
  if (!amberHomeReady() || !inputsSafe("", false, true)) return;
  const std::string work = GetAmberWorkDir(file);
  if (const std::string suffix = md::TMD::GetSuffixBackupWorkDir(work); !suffix.empty()) {
    if (const auto failure = model::CopyDirectoryFailure(work, work + suffix)) {
      model::ShowMessage(*failure);
      model::ShowMessage("ERROR: failed to backup previous output directory.");
      return;
    }
  }
  if (!createFolder(work, "Failed to create working directory.")) return;
  // Copies under fixed names, so the script holds no path of the user's.
  const std::string crd = inFolder(work, "amb_tmp.crd"), top = inFolder(work, "amb_tmp.prmtop");
  std::error_code ec;
  fs::copy_file(file, crd, fs::copy_options::overwrite_existing, ec);
  fs::copy_file(k.EditTopology, top, fs::copy_options::overwrite_existing, ec);
  if (!md::CheckFileExistence(crd, false) || !md::CheckFileExistence(top, false)) return;
  removeOutputs(work, {"restrt", "amb_tmp_output.crd", "stdout", "mdvel", "mden", "mdinfo"});
  if (!writeText(inFolder(work, "mdin"), GetSettingMDIN(k.sander))) return;
  // The queued job does not inherit our environment, so the script names Amber itself; the
  // folder is quoted for sh with every ' written as '\''.
  std::string home = "'";
  for (const char c : model::AmberHome)
    home += c == '\'' ? std::string("'\\''") : std::string(1, c);
  home += "'";
  const std::string script = inFolder(work, "sander.sh");
  // LF line ends, as sh would read a CR as part of the last word. -v, -e and -inf name the
  // velocity, energy and progress files; sander keeps mdinfo current while it runs.
  if (!model::SaveStringListLf(
          {"#!/bin/sh", "AMBERHOME=" + home + "; export AMBERHOME",
           "\"$AMBERHOME/bin/sander\" -O -i mdin -o stdout -c amb_tmp.crd -p amb_tmp.prmtop -r "
           "restrt -x amb_tmp_output.crd -v mdvel -e mden -inf mdinfo"},
          script))
    return;
  const std::string command = md::GetCygwinBashCommand(work, script, inFolder(work, "sander.log"));
  if (command.empty()) return;
  if (amberHooks().runWithJM && amberHooks().runWithJM()) {
    const std::string batch = inFolder(work, "sander.bat");
    if (!writeText(batch, command + "\r\n")) return;
    try {
      if (const auto queued = model::SubmitJobToQueue(5, 1, model::UserName, batch); !queued)
        model::ShowMessage(queued.failure);
    } catch (const std::exception&) {
      model::ShowMessage("Failed to exec sander");
    }
    return;
  }
  // A run may take hours, so it is not waited for; sander.log in the work folder follows it.
  model::ExecNoWait("sander Run", command, 1);
}

}  // namespace amber
