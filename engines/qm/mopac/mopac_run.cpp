#include "engines/qm/mopac/mopac_run.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/mopac/mopac_mgf.h"
#include "engines/qm/mopac/mopac_scan.h"
#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/input_type.h"
#include "model/debug_log.h"
#include "model/file_error.h"
#include "model/hooks.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/mopac_listing_verdict.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "platform/batch_name.h"
#include "platform/file_masks.h"
#include "platform/process.h"

namespace qm::mopac {

namespace fs = std::filesystem;

namespace {

using platform::batchName;
using platform::BatchQuoting;

std::string baseNameOf(const std::string& path) {
  return fs::path(path).stem().string();
}

// An engine's fixed name as it is on disk: older builds write "FOR013" and "<B>.OUT".
fs::path onDisk(const fs::path& folder, const std::string& name) {
  return platform::findNoCase(folder / name);
}

// A copy that fails is told, and the run goes on without that file.
void copyIfThere(const fs::path& from, const fs::path& to, const Tell& tell) {
  if (!fs::exists(from)) return;
  try {
    model::CopyFileReplacing(from.string(), to.string());
  } catch (const model::FileError& e) {
    if (tell) tell("ERROR: failed to copy " + from.string() + " (" + e.reason() + ")");
  }
}

void removeIfThere(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// Saves the molecule as `input` through the window's save; a save that fails is told ("Failed
// to Save" with the writer's reason on the next line) and the run goes on without it.
bool savedOrTold(const std::string& input, const MopacRunHost& host) {
  if (!host.saveMainMolecule) return false;
  const Tell& tell = host.tell;
  try {
    host.saveMainMolecule(input);
    return true;
  } catch (const std::exception& e) {
    if (tell) tell(e.what());
    return false;
  }
}

// Why the job could not be queued; empty when it was.
std::string WriteMopacJobBatch(const std::string& executable, const std::string& input,
                               const RunNames& names, const RunHost& run) {
  // cmd.exe cannot make a UNC path (\\server\share) its current folder.
  if (input.rfind("\\\\", 0) == 0) return "invalid(" + input + ")";
  std::string text;
  try {
    text = batchText(mopacBatchLines(executable, names,
                                     fs::exists(fs::path(names.folder) / "rm1.rm1"), run.appPath));
  } catch (const platform::UnsafeBatchNameError& e) {
    return e.what();
  }
  // A place taken since the first look still refuses the job before its batch is written.
  if (const model::JobSubmission place = model::QueuePlaceFor({run.queueFolder, run.appPath});
      !place)
    return place.failure;
  fileio::writeFileAtomically(names.batchFile, text);
  return model::SubmitJobToQueue(5, 1, run.userName, names.batchFile,
                                 {run.queueFolder, run.appPath})
      .failure;
}

// The direct run's copy-back, every name absolute: the wait ran the event loop, and another
// command may have changed the current folder meanwhile.
void copyBack(const fs::path& work, const fs::path& folder, const std::string& B,
              const Tell& tell) {
  const auto there = [&folder, &B](const char* ext) { return folder / (B + ext); };
  // Older builds write Fortran unit files: 12 the archive, 6 the listing, 13 the graphics,
  // 23 the MGF, 21 the ESP charges.
  copyIfThere(onDisk(work, "for012"), there(".arc"), tell);
  copyIfThere(onDisk(work, "for006"), there(".out"), tell);
  const fs::path for023 = onDisk(work, "for023");
  if (fs::exists(for023)) {
    // An MGF replaces the older .gpt graphics file; its d exponents are cleared for the grid tools.
    removeIfThere(there(".gpt"));
    if (!ClearMgfDExponents(for023.string(), there(".mgf").string()))
      copyIfThere(for023, there(".mgf"), tell);
  } else {
    copyIfThere(onDisk(work, "for013"), there(".gpt"), tell);
  }
  copyIfThere(onDisk(work, "for021"), there(".esp"), tell);
  // gfortran builds name unit 13 "fort.13".
  copyIfThere(onDisk(work, "fort.13"), there(".gpt"), tell);
  copyIfThere(onDisk(work, "for098"), there(".wrl"), tell);
  copyIfThere(onDisk(work, "for099"), there(".avs"), tell);
  // Newer builds name their files after the input; copied after the unit files, they win where
  // both are there.
  copyIfThere(onDisk(work, B + ".arc"), there(".arc"), tell);
  copyIfThere(onDisk(work, B + ".txt"), there(".arc"), tell);
  for (const char* ext : {".out", ".gpt", ".mgf", ".esp", ".syb", ".brz"})
    copyIfThere(onDisk(work, B + ext), there(ext), tell);
  copyIfThere(onDisk(work, "ump"), there(".ump"), tell);
  copyIfThere(onDisk(work, B + ".ump"), there(".ump"), tell);
  copyIfThere(onDisk(work, B + ".aux"), there(".aux"), tell);
  // MOPAC 22 writes the geometries of an IRC or DRC path to <B>.xyz; a molecule file of the
  // user's by that name stays, and the path is read from the work folder.
  const fs::path path = onDisk(work, B + ".xyz");
  if (fs::exists(path)) {
    if (!fs::exists(there(".xyz")) || isMopacPathFile(there(".xyz").string()))
      copyIfThere(path, there(".xyz"), tell);
    else if (tell)
      tell(there(".xyz").string() + " is not MOPAC's and stays: the path's geometries are in " +
           path.string());
  }
  removeIfThere(onDisk(work, "for013"));
}

}  // namespace

std::string mopacListingFault(const std::string& listing) {
  std::ifstream in(listing);
  if (!in) return {};
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return model::mopacListingFailure(lines);
}

std::string mopacArgument(const std::string& executable, const RunNames& names) {
  // RM1 builds want the input's own file name and MOPAC 7's scripts (run_mopac7) the base
  // name; the current MOPAC gets the work folder's copy <base>.dat by its whole name, as its
  // own search for <base>.mop or <base>.dat fails on names it does not take apart as it
  // expects (a letter beyond ASCII in them, for one).
  const std::string program = model::LowerCase(baseNameOf(executable));
  if (program.find("rm1") != std::string::npos) return names.fileName;
  if (program.find("mopac7") != std::string::npos) return names.baseName;
  return names.baseName + ".dat";
}

std::vector<std::string> mopacBatchHead(const std::string& workFolder) {
  // Files an earlier run left in the work folder would be read as this one's; a left-over
  // Shutdown file would make MOPAC stop the job at once.
  return {"rem ---MOPAC---",
          "echo off",
          "echo ***************************************",
          "echo ***         MOPAC START             ***",
          "echo ***************************************",
          "if not exist " + workFolder + " mkdir " + workFolder,
          "cd " + workFolder,
          "if exist for* del for*",
          "if exist mopac*.tmp del mopac*.tmp",
          "if exist tmp.* del tmp.*",
          "if exist geolog.dat del geolog.dat",
          "if exist Shutdown del Shutdown",
          "if exist ump del ump",
          "if exist *.ump del *.ump",
          "if exist *.aux del *.aux"};
}

std::vector<std::string> mopacCopyBackLines(const std::string& base) {
  std::vector<std::string> lines;
  for (const char* line :
       {"if exist for012 copy for012 ..\\<B>.arc /Y", "if exist for006 copy for006 ..\\<B>.out /Y",
        "if exist for013 copy for013 ..\\<B>.gpt /Y", "if exist for023 copy for023 ..\\<B>.mgf /Y",
        "if exist for023 del ..\\<B>.gpt", "if exist for021 copy for021 ..\\<B>.esp /Y",
        "if exist fort.13 copy fort.13 ..\\<B>.gpt /Y",
        "if exist for098 copy for098 ..\\<B>.wrl /Y",
        "if exist for099 copy for099 ..\\<B>.avs /Y"}) {
    std::string l = line;
    for (std::size_t at; (at = l.find("<B>")) != std::string::npos;) l.replace(at, 3, base);
    lines.push_back(std::move(l));
  }
  return lines;
}

std::vector<std::string> mopacBatchLines(const std::string& executable, const RunNames& names,
                                         bool folderHasRm1, const std::string& appPath) {
  const std::string N = batchName(names.fileName, BatchQuoting::Unquoted);
  const std::string B = batchName(names.baseName, BatchQuoting::Unquoted);
  // B stands in "del B.*": a wildcard in it would delete other inputs' files.
  if (B.find_first_of("*?") != std::string::npos)
    throw platform::UnsafeBatchNameError("the name \"" + B +
                                         "\" holds a wildcard and cannot stand in a batch line");
  // The program paths may hold blanks, so they stand quoted.
  const std::string E = batchName(executable, BatchQuoting::Quoted);
  const std::string A = batchName(appPath + "rm1_0.rm1", BatchQuoting::Quoted);
  const std::string chosen = mopacArgument(executable, names);
  const std::string argument = chosen == names.fileName   ? N
                               : chosen == names.baseName ? B
                                                          : B + ".dat";
  // The work folder is one below the input's, so the lines reach the input's side as "..\".
  std::vector<std::string> lines = mopacBatchHead(N + "_temp");
  lines.push_back("if exist " + B + ".* del " + B + ".*");
  // Old builds read unit 5 (for005), newer ones <B>.dat: both get the input.
  lines.push_back("copy ..\\" + N + " for005");
  lines.push_back("copy ..\\" + N + " " + B + ".dat");
  // The RM1 parameters: the input folder's own file, else the one we ship.
  lines.push_back(folderHasRm1 ? "copy ..\\rm1.rm1 rm1.rm1" : "copy \"" + A + "\" rm1.rm1 /Y");
  // With no old archive or listing beside the input, one found after the run is this run's.
  lines.push_back("if exist ..\\" + B + ".arc del ..\\" + B + ".arc");
  lines.push_back("if exist ..\\" + B + ".out del ..\\" + B + ".out");
  lines.push_back("\"" + E + "\" " + argument);
  for (std::string& line : mopacCopyBackLines(B)) lines.push_back(std::move(line));
  for (const char* ext : {"arc", "txt", "out", "gpt", "mgf", "esp", "syb", "brz"})
    lines.push_back("if exist " + B + "." + ext + " copy " + B + "." + ext + " ..\\" + B + "." +
                    ext + " /Y");
  lines.push_back("if exist ump copy ump ..\\" + B + ".ump");
  lines.push_back("if exist " + B + ".ump copy " + B + ".ump ..\\" + B + ".ump /Y");
  lines.push_back("if exist " + B + ".aux copy " + B + ".aux ..\\" + B + ".aux /Y");
  lines.push_back("cd ..\\");
  // MOPAC ends with status 0 also when it refused the job, and says so only in its listing: a
  // run without an archive (a refused one, or a FORCE, IRC or DRC run) shows the listing
  // between the lines the job manager finds it by.
  const std::string noArchive = "if exist " + B + ".out if not exist " + B + ".arc ";
  lines.push_back("if not exist " + B + ".out echo ERROR: MOPAC wrote no listing for " + N);
  lines.push_back(noArchive + "echo " + model::kMopacListingOpening + " " + B + ".out");
  lines.push_back(noArchive + "type " + B + ".out");
  lines.push_back(noArchive + "echo " + model::kMopacListingClosing);
  return lines;
}

MopacRunResult StartMopac(const std::string& path, const std::string& executable,
                          const MopacRunHost& host) {
  MopacRunResult result;
  const RunHost& run = host.run;
  result.refusal = superimposedRefusal(run);
  if (!result.refusal.empty()) return result;
  // A queue without a place refuses the job before the keyword window or a save is offered.
  if (run.runWithJM)
    if (const model::JobSubmission place = model::QueuePlaceFor({run.queueFolder, run.appPath});
        !place) {
      result.refusal = place.failure;
      result.outcome = RunOutcome::Queued;
      return result;
    }
  const bool batch = run.batchMode;
  if (!batch && host.closeKeywordDialog) host.closeKeywordDialog();
  std::string keywords = run.keywordText;
  const std::string kind = fileio::DetectInputType(keywords);
  // A batch mode has no one to fill the dialog: it says what is missing instead.
  if (batch && kind != "mopac") {
    result.refusal = keywordDialogRefusalInBatch(batch, path, kind, "MOPAC");
    if (!result.refusal.empty()) return result;
  }
  if (batch && model::Trim(keywords).empty()) {
    result.refusal = path +
                     " gives no MOPAC keywords to run with: a batch run needs a MOPAC input "
                     "(.mop, .dat, .arc) or a file whose keyword text is MOPAC's";
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  std::string input = path;
  // MOPAC is the engine an empty keyword text falls to: empty, it is no head to run with.
  const auto mopacHead = [](const std::string& text) { return isEngineHead("mopac", text); };
  // Set may have saved the molecule under ".dat": that is the input now.
  if (!keywordsThroughDialog(host.keywordDialog, mopacHead, keywords, input, result.currentFile)) {
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  // Sized before a save, a work folder or a queued batch: every door to a MOPAC run (the menu,
  // the batch modes, the job manager's queue) comes through here.
  result.refusal = jobSizeRefusal(run, "mopac", path, keywords);
  if (!result.refusal.empty()) {
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  bool convert = false;
  if (!fileio::HasRunExtension("mopac", input)) {
    input = model::ChangeFileExt(input, "." + fileio::Engines().row("mopac").runExtension);
    convert = true;
    // A batch mode's "-y" saves it under the run's extension first.
    if (run.saveAsked && savedOrTold(input, host)) {
      result.currentFile = input;
      convert = false;
    }
  }
  if (!savedForRun(run, convert, input, result.currentFile)) {
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  if (!model::FileExists(input)) {
    result.refusal = "Mopac File(*.dat) not found";
    return result;
  }
  // The input on disk is what MOPAC runs: one its atoms cannot be is refused here rather than
  // by a "CORRECT FAULT" in the listing.
  result.refusal = inputSpinStateRefusal(input);
  if (!result.refusal.empty()) {
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  const RunNames names = namesOf(input);
  if (run.runWithJM) {
    // The job manager starts the batch later; nothing here waits for it or reads its result.
    result.refusal = WriteMopacJobBatch(executable, input, names, run);
    result.outcome = RunOutcome::Queued;
    return result;
  }

  const fs::path folder = fs::absolute(names.folder.empty() ? "." : names.folder);
  const fs::path work = folder / names.workFolder;
  const fs::path absoluteInput = folder / names.fileName;
  const std::string& B = names.baseName;
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec) {
    result.refusal = "ERROR: failed to create " + work.string() + " (" + ec.message() + ")";
    return result;
  }
  if (run.noteWorkFolder) run.noteWorkFolder(work.string());
  // The batch head's clean-up, done here without cmd.
  for (const std::string& mask :
       {std::string("for*"), std::string("mopac*.tmp"), std::string("tmp.*"),
        std::string("geolog.dat"), std::string("Shutdown"), std::string("ump"),
        std::string("*.ump"), std::string("*.aux"), B + ".*"})
    (void)platform::deleteMatching(work, mask);
  // MOPAC's Fortran reads stumble over CR line ends.
  for (const fs::path& scratch : {work / "for005", work / (B + ".dat")}) {
    result.refusal = copyInputForRun(absoluteInput.string(), scratch, "MOPAC", true);
    if (!result.refusal.empty()) return result;
  }
  const fs::path ownRm1 = folder / "rm1.rm1";
  copyIfThere(fs::exists(ownRm1) ? ownRm1 : fs::path(run.appPath + "rm1_0.rm1"), work / "rm1.rm1",
              host.tell);
  model::WriteDebugLog("datpath:" + model::IncludeTrailingPathDelimiter(folder.string()));
  // As in the batch: an archive or listing found after the run must be this run's.
  removeIfThere(folder / (B + ".arc"));
  removeIfThere(folder / (B + ".out"));
  if (model::FileExists(executable)) {
    platform::WaitOptions wait;
    wait.console = platform::Console::Shown;
    wait.onTick = [] {
      if (model::hooks().processMessages) model::hooks().processMessages();
    };
    try {
      (void)platform::startAndWait(
          platform::ProcessSpec(executable, {mopacArgument(executable, names)}, work), wait);
    } catch (const platform::StartError& e) {
      if (host.tell) host.tell(executable + " (" + e.what() + ")");
    }
  } else if (host.tell) {
    host.tell(executable + " Nothing");
  }
  copyBack(work, folder, B, host.tell);
  result.workFolder = folder.string();
  if (host.noteRunEnded) host.noteRunEnded(work.string());

  const fs::path archive = folder / (B + ".arc");
  const fs::path listing = folder / (B + ".out");
  result.outcome = RunOutcome::Started;
  if (fs::exists(listing)) result.listing = listing.string();
  // MOPAC ends with status 0 and "JOB ENDED NORMALLY" also when it refused the job. A run
  // with an archive has a result; FORCE, IRC and DRC runs write none, and their listing says
  // whether they ran.
  if (!fs::exists(listing)) {
    result.failure = executable + " wrote no listing for " + absoluteInput.string();
  } else if (!fs::exists(archive)) {
    if (const std::string fault = mopacListingFault(listing.string()); !fault.empty())
      result.failure = "MOPAC gave no result for " + absoluteInput.string() + " (no " +
                       archive.filename().string() + "): " + fault;
  }
  if (fs::exists(archive)) {
    if (run.moleculeEdited && run.moleculeEdited() &&
        model::askYesNo(model::GetMoleculeChangedPrompt()))
      (void)savedOrTold(input, host);
    // A batch mode reads nothing: the archive is current for what the mode does next.
    if (batch || (host.readArchive && host.readArchive(archive.string())))
      result.currentFile = archive.string();
  }
  if (!batch && fs::exists(listing) && host.openListing) host.openListing(listing.string());
  return result;
}

}  // namespace qm::mopac
