#include "engines/qm/cndos/cndos_run.h"

#include <filesystem>
#include <system_error>

#include "engines/qm/engine_inputs.h"
#include "fileio/central_io.h"
#include "fileio/input_type.h"
#include "model/debug_log.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "platform/file_masks.h"
#include "platform/process.h"

namespace qm::cndos {

namespace fs = std::filesystem;

CndosRunResult StartCNDOS(const std::string& path, const CndosRunHost& host) {
  CndosRunResult result;
  const RunHost& run = host.run;
  result.failure = superimposedRefusal(run);
  if (!result.failure.empty()) return result;
  std::string keywords = run.keywordText;
  const std::string kind = fileio::DetectInputType(keywords);
  // A batch mode has no one to fill the dialog: it says what is missing instead.
  if (run.batchMode && kind != "cndos") {
    if (!kind.empty() && !model::Trim(keywords).empty())
      result.failure = keywordDialogRefusalInBatch(true, path, kind, "CNDO/S");
    if (result.failure.empty())
      result.failure = path +
                       " is not a CNDO/S input: its keyword text holds no CNDO/S head (a .cnd "
                       "file gives one)";
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  std::string input = path;
  // Set may have saved the molecule under ".cnd": that is the input now.
  const auto cndosHead = [](const std::string& text) { return isEngineHead("cndos", text); };
  if (!keywordsThroughDialog(host.keywordDialog, cndosHead, keywords, input, result.currentFile)) {
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  // Sized before a save or a work folder, on every door to the run.
  result.failure = jobSizeRefusal(run, "cndos", path, keywords);
  if (!result.failure.empty()) {
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  // Renamed, the molecule must be saved under the new name before the run.
  const std::string ext = fileio::ExtensionToTake("cndos-input", input);
  if (!ext.empty()) input = model::ChangeFileExt(input, "." + ext);
  if (!savedForRun(run, !ext.empty(), input, result.currentFile)) {
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  result.failure = inputRefusal(input, "CNDO/S File(*.cnd) not found");
  if (!result.failure.empty()) return result;
  const RunNames names = namesOf(input);
  const fs::path folder = fs::absolute(names.folder.empty() ? "." : names.folder);
  const fs::path work = folder / names.workFolder;
  const fs::path listing = folder / (names.baseName + ".lst");
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec) {
    result.failure = "ERROR: failed to create " + work.string() + " (" + ec.message() + ")";
    return result;
  }
  if (run.noteWorkFolder) run.noteWorkFolder(work.string());
  // The engine reads its input as Fortran unit 4 (for004) and writes the listing as unit 6
  // (for006) in its working folder; unit files or a listing of an earlier run would pass for
  // this one's.
  (void)platform::deleteMatching(work, "for*");
  result.failure =
      copyInputForRun((folder / names.fileName).string(), work / "for004", "CNDO/S", false);
  if (!result.failure.empty()) return result;
  fs::remove(listing, ec);
  model::WriteDebugLog("cndos " + input);
  const std::optional<fs::path> engine =
      platform::findProgram("cndosw.exe", run.appPath, std::string_view());
  if (engine) {
    platform::WaitOptions wait;
    // The engine's console stays in view, so the user sees the run go on.
    wait.console = platform::Console::Shown;
    // The windows keep answering (and painting) while the engine runs.
    wait.onTick = [] {
      if (model::hooks().processMessages) model::hooks().processMessages();
    };
    try {
      (void)platform::startAndWait(platform::ProcessSpec(engine->string(), {}, work), wait);
    } catch (const platform::StartError& e) {
      result.failure = engine->string() + " (" + e.what() + ")";
    }
  } else {
    result.failure = run.appPath + "cndosw.exe Nothing";
  }
  // Fortran runtimes differ in the case they give the unit file's name.
  const fs::path for006 = platform::findNoCase(work / "for006");
  if (fs::exists(for006)) model::CopyFileReplacing(for006.string(), listing.string());
  result.workFolder = folder.string();
  if (host.noteRunEnded) host.noteRunEnded(work.string());
  result.outcome = RunOutcome::Started;
  if (!fs::exists(listing)) return result;
  result.listing = listing.string();
  // A batch run only leaves the listing; reading it into the molecule is for a user at the window.
  if (!run.batchMode && host.readListing && host.readListing(listing.string()))
    result.currentFile = listing.string();
  return result;
}

}  // namespace qm::cndos
