#include "engines/md/amber/amber_run.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engines/md/amber/amber_settings.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/cell/run_utilities.h"
#include "fileio/central_io.h"
#include "model/file_error.h"
#include "model/hooks.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"
#include "model/store_symbols.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace amber {

namespace {

namespace fs = std::filesystem;

// Longest wait for a program the runs and imports wait for.
// Ten minutes; a program still running then is left to finish and its output is not read.
constexpr std::chrono::milliseconds kRunLimit{600000};

void superimposeGuard(const md::RunContext& context) {
  if (!context.superimposed) return;
  throw std::runtime_error(context.japanese() ? "重ね合わせ中は計算できません"
                                              : "Cannot calculate");
}

void networkPathGuard(const std::string& file) {
  // A UNC path (\\server\share) cannot be the working folder of a run.
  if (file.rfind("\\\\", 0) == 0) throw std::runtime_error("invalid(" + file + ")");
  // Nor can a batch line name a file whose own name holds a backslash.
  if (const std::string refusal = platform::batchPathRefusal(file); !refusal.empty())
    throw std::runtime_error(refusal);
}

bool ask(const std::string& text) {
  // With no window to ask, the answer is No.
  return amberHooks().askYes && amberHooks().askYes(text);
}

// Anything but Yes stops; Yes saves the molecule under its name first, and a failed save
// throws its box's text.
bool saveChangedMolecule(const std::string& file, const md::RunContext& context) {
  if (context.moleculeChanged <= 0) return true;
  if (!ask(model::GetMoleculeChangedPrompt())) return false;
  md::SaveMoleculeForRun(context, file);
  return true;
}

// A result left by an earlier run must never be taken for this run's.
void removeOutputs(const std::string& work, std::initializer_list<const char*> names) {
  std::error_code ec;
  for (const char* name : names) fs::remove(inFolder(work, name), ec);
}

void createFolder(const std::string& folder, const std::string& failure) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Judged by the folder being there afterwards, the one thing the run needs; one left by an
  // earlier run will do.
  if (!model::DirectoryExists(folder)) throw std::runtime_error(failure);
}

// The structure path and the QM mask go into tLEaP's and sander's own input languages.
void requireSafeInputs(const TAmberSanderSettings& s, const std::string& pdbfile, bool withLeap,
                       bool withSander) {
  if (withLeap && !IsSafeAmberWord(pdbfile))
    throw std::runtime_error("ERROR: tLEaP cannot read the path \"" + pdbfile +
                             "\": move or rename it without blanks, quotes or control "
                             "characters.");
  if (withSander)
    if (const std::optional<std::string> problem = SanderSettingsProblem(s))
      throw std::runtime_error(*problem);
}

std::vector<std::string> teLeapArguments(const std::string& amberHome) {
  const std::string leap = amberHome + "/dat/leap/";
  // -s skips the default leaprc; -I names the standard folders the leapin's sources are in.
  return {"-s",         "-f", "leapin",      "-I", leap + "prep", "-I",
          leap + "lib", "-I", leap + "parm", "-I", leap + "cmd"};
}

// A copy, never over the user's file unless the copy is complete.
void copyResult(const std::string& from, const std::string& to) {
  model::WriteFileReplacing(to, model::ReadFileBytes(from));
}

}  // namespace

std::optional<std::string> SanderSettingsProblem(const TAmberSanderSettings& s) {
  if (s.bUseqmmm && !s.strQmmask.empty() && !IsSafeAmberWord(s.strQmmask))
    return "ERROR: Invalid qmmask: an Amber atom mask holds no blanks, quotes or control "
           "characters.";
  return std::nullopt;
}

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

void requireAmberHome(const std::string& amberHome) {
  if (!model::DirectoryExists(amberHome))
    throw std::runtime_error("Set path to Amber (AMBERHOME) appropriately");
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

void runAmberProgram(const std::string& amberHome, const std::string& work,
                     const std::string& program, const std::vector<std::string>& args,
                     const std::string& input, const std::string& output,
                     const std::string& errors) {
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
      amberHome + "/bin/" + program};
  words.insert(words.end(), args.begin(), args.end());
  platform::WaitOptions wait;
  wait.onTick = model::ProcessMessages;
  wait.timeout = kRunLimit;
  platform::WaitResult result;
  try {
    result = platform::startAndWait(
        platform::ProcessSpec("/bin/bash", words, work, {{"AMBERHOME", amberHome}}), wait);
  } catch (const std::exception& e) {
    throw std::runtime_error("Failed to exec " + program + ": " + e.what());
  }
  if (result.timedOut)
    throw std::runtime_error(program + " is still running after 600 s: its output is not read.");
}

namespace {

// The leapin for the structure. tLEaP makes no disulfide by itself: a structure that has some
// goes to it as a copy in the work folder, its linked cysteines named CYX, with the bonds
// made once it is loaded.
std::string leapInput(const AmberKeywords& k, const std::string& file, const std::string& work) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const LeapDisulfides disulfides = FindLeapDisulfides(text.str());
  if (disulfides.bonds.empty()) return GetSettingLEaP(k.leap, file);
  const std::string copy = inFolder(work, "leap_input.pdb");
  model::WriteFileReplacing(copy, disulfides.pdb);
  return GetSettingLEaP(k.leap, copy, disulfides.bonds);
}

}  // namespace

void TAmber::StartAmber(const std::string& file, const AmberKeywords& k,
                        const md::RunContext& context,
                        const std::function<void(const std::string&)>& warnings) {
  superimposeGuard(context);
  networkPathGuard(file);
  if (!saveChangedMolecule(file, context)) return;
  if (!model::FileExists(file)) throw std::runtime_error("Amber input file not found");
  if (!fileio::HasPrimaryExtension("pdb", file))
    throw std::runtime_error("Amber is supported only for PDB file");
  requireAmberHome(context.programPaths.AmberPath);
  requireSafeInputs(k.sander, file, true, true);
  // The sander folder of the same structure is set aside, not deleted: it may hold a run the
  // user still wants.
  // An empty suffix means there is no earlier folder to set aside.
  const std::string old = GetAmberWorkDir(file);
  if (const std::string suffix = md::TMD::GetSuffixBackupWorkDir(old); !suffix.empty()) {
    std::error_code ec;
    fs::rename(old, old + suffix, ec);
    // The run goes on in a fresh amb_tmp; only the old folder stays where it was.
    if (model::DirectoryExists(old) && warnings) warnings("Failed to remove working directory.");
  }
  std::string folder, name;
  model::SplitDirName(file, folder, name);
  const std::string work = inFolder(folder, "amb_tmp");
  createFolder(work, "Failed to create working directory.");
  removeOutputs(work, {"prmtop", "inpcrd", "restrt", "amb_tmp_output.crd", "stdout", "mdinfo"});
  model::WriteFileReplacing(inFolder(work, "leapin"), leapInput(k, file, work));
  // No error file: tLEaP's errors go into teleap.log with its output, where the user reads both.
  runAmberProgram(context.programPaths.AmberPath, work, "teLeap",
                  teLeapArguments(context.programPaths.AmberPath), "", "teleap.log", "");
  // No exit code comes back from runAmberProgram; the files leapin saves show whether tLEaP
  // worked.
  if (!model::FileExists(inFolder(work, "prmtop")))
    throw std::runtime_error("Failed to make the topology file.");
  if (!model::FileExists(inFolder(work, "inpcrd")))
    throw std::runtime_error("Failed to make the coordinate file.");
  model::WriteFileReplacing(inFolder(work, "mdin"), GetSettingMDIN(k.sander));
  // sander's files: -i input, -o output, -c start coordinates, -p topology, -r restart, -x
  // trajectory.
  runAmberProgram(context.programPaths.AmberPath, work, "sander",
                  // -O lets sander overwrite the outputs of the run before.
                  {"-O", "-i", "mdin", "-o", "stdout", "-c", "inpcrd", "-p", "prmtop", "-r",
                   "restrt", "-x", "amb_tmp_output.crd"},
                  "", "sander.log", "");
  // As for tLEaP, the restart sander leaves at the end shows whether it ran.
  if (!model::FileExists(inFolder(work, "restrt")))
    throw std::runtime_error("Failed to run SANDER.");
}

std::optional<std::string> TAmber::StartLeap(const std::string& file, AmberKeywords& k,
                                             const md::RunContext& context) {
  k.bLeapFirstTime = false;
  superimposeGuard(context);
  networkPathGuard(file);
  if (!fileio::HasPrimaryExtension("pdb", file))
    throw std::runtime_error("ERROR: PDB file must be specified.");
  if (!saveChangedMolecule(file, context) || !md::CheckFileExistence(file, false))
    return std::nullopt;
  requireAmberHome(context.programPaths.AmberPath);
  requireSafeInputs(k.sander, file, true, false);
  const auto chooseTarget = [&context](const std::string& shown, const std::string& extension,
                                       const std::string& folder, const std::string& base) {
    if (!model::hooks().chooseSaveFile) return std::string();
    const model::DialogFilter filter = {{shown, extension}};
    std::string name = model::hooks().chooseSaveFile(folder, base, model::MakeDialogFilter(filter));
    if (name.empty()) return name;
    // The filter's extension is added to a name typed without one, before the overwrite check
    // sees it. A file is never overwritten without asking.
    name = model::AddFilterExtension(filter, 1, name);
    if (model::FileExists(name) &&
        !ask(context.japanese() ? name + "を上書きしますか ? "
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
  createFolder(work, "ERROR: Failed to create working directory.");
  removeOutputs(work, {"prmtop", "inpcrd"});
  model::WriteFileReplacing(inFolder(work, "leapin"), leapInput(k, file, work));
  runAmberProgram(context.programPaths.AmberPath, work, "teLeap",
                  teLeapArguments(context.programPaths.AmberPath), "", "teleap.log", "");
  // Only this run's results reach the chosen files, so an old pair is never loaded as new.
  if (!md::CheckFileExistence(inFolder(work, "prmtop"), false) ||
      !md::CheckFileExistence(inFolder(work, "inpcrd"), false))
    return std::nullopt;
  copyResult(inFolder(work, "prmtop"), top);
  copyResult(inFolder(work, "inpcrd"), crd);
  // The sander setup and run then start from the topology just built, and the window shows
  // the pair.
  k.EditTopology = top;
  return crd;
}

void TAmber::StartSander(const std::string& file, const AmberKeywords& k,
                         const md::RunContext& context) {
  if (k.bFirstTime)
    throw std::runtime_error(context.japanese() ? "ERROR: 実行前にキーワードを設定してください。"
                                                : "ERROR: set keywords for Leap.");
  superimposeGuard(context);
  if (k.EditTopology.empty() || !model::FileExists(k.EditTopology))
    throw std::runtime_error(
        "ERROR: Topology file was not properly specified. Select from \"MD>Amber>sander "
        "Keywords Setup\"");
  requireAmberHome(context.programPaths.AmberPath);
  requireSafeInputs(k.sander, "", false, true);
  // A queue without a place, or no bash to run the script, refuses the job before the last
  // run's folder is copied aside and its outputs removed.
  if (context.jobManager)
    if (const auto place = model::QueuePlaceFor({context.queueFolder, context.appPath}); !place)
      throw std::runtime_error(place.failure);
  md::CheckCygwinBash(context.programPaths.CygwinPath);
  const std::string work = GetAmberWorkDir(file);
  if (const std::string suffix = md::TMD::GetSuffixBackupWorkDir(work); !suffix.empty()) {
    if (const auto failure = model::CopyDirectoryFailure(work, work + suffix)) {
      // The copy's own reason is shown first, then what it stops.
      try {
        throw std::runtime_error(*failure);
      } catch (const std::runtime_error&) {
        std::throw_with_nested(
            std::runtime_error("ERROR: failed to backup previous output directory."));
      }
    }
  }
  createFolder(work, "Failed to create working directory.");
  // Copies under fixed names, so the script holds no path of the user's.
  const std::string crd = inFolder(work, "amb_tmp.crd"), top = inFolder(work, "amb_tmp.prmtop");
  // A copy that fails leaves no file of its name, or an old one whole; the checks below tell.
  for (const auto& [from, to] : {std::pair{file, crd}, std::pair{k.EditTopology, top}}) {
    try {
      model::CopyFileReplacing(from, to);
    } catch (const model::FileError&) {
      std::error_code ignored;
      fs::remove(to, ignored);
    }
  }
  if (!md::CheckFileExistence(crd, false) || !md::CheckFileExistence(top, false)) return;
  removeOutputs(work, {"restrt", "amb_tmp_output.crd", "stdout", "mdvel", "mden", "mdinfo"});
  model::WriteFileReplacing(inFolder(work, "mdin"), GetSettingMDIN(k.sander));
  // The queued job does not inherit our environment, so the script names Amber itself; the
  // folder is quoted for sh with every ' written as '\''.
  std::string home = "'";
  for (const char c : context.programPaths.AmberPath)
    home += c == '\'' ? std::string("'\\''") : std::string(1, c);
  home += "'";
  const std::string script = inFolder(work, "sander.sh");
  // LF line ends, as sh would read a CR as part of the last word. -v, -e and -inf name the
  // velocity, energy and progress files; sander keeps mdinfo current while it runs.
  model::WriteStringListLf(
      {"#!/bin/sh", "AMBERHOME=" + home + "; export AMBERHOME",
       "\"$AMBERHOME/bin/sander\" -O -i mdin -o stdout -c amb_tmp.crd -p amb_tmp.prmtop -r "
       "restrt -x amb_tmp_output.crd -v mdvel -e mden -inf mdinfo"},
      script);
  const std::string command = md::GetCygwinBashCommand(work, script, inFolder(work, "sander.log"),
                                                       context.programPaths.CygwinPath);
  if (command.empty()) return;
  if (context.jobManager) {
    const std::string batch = inFolder(work, "sander.bat");
    model::WriteFileReplacing(batch, command + "\r\n");
    model::JobSubmission queued;
    try {
      queued = model::SubmitJobToQueue(5, 1, context.userName, batch,
                                       {context.queueFolder, context.appPath});
    } catch (const std::exception&) {
      throw std::runtime_error("Failed to exec sander");
    }
    if (!queued) throw std::runtime_error(queued.failure);
    return;
  }
  // A run may take hours, so it is not waited for; sander.log in the work folder follows it.
  model::ExecNoWait("sander Run", command, 1);
}

}  // namespace amber
