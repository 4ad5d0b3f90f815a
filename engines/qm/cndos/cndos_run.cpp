#include "engines/qm/cndos/cndos_run.h"

#include <filesystem>
#include <system_error>

#include "engines/qm/engine_inputs.h"
#include "fileio/central_io.h"
#include "fileio/input_type.h"
#include "model/current_file.h"
#include "model/debug_log.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "platform/file_masks.h"
#include "platform/process.h"

namespace qm::cndos {

namespace fs = std::filesystem;

CndosRunResult StartCNDOS(const CndosRunHost& host) {
  CndosRunResult result;
  const RunHost& run = host.run;
  if (run.superimposeOn && run.superimposeOn()) {
    model::ShowMessage(model::Language == "JP" ? "重ね合わせ中は計算できません"
                                               : "Cannot calculate");
    return result;
  }
  const std::string kind = fileio::DetectInputType(KeywordText);
  // A batch mode has no one to fill the dialog: it says what is missing instead.
  if (!model::BatchMode.empty() && kind != "cndos") {
    if (kind.empty() || model::Trim(KeywordText).empty() ||
        !refuseKeywordDialogInBatch(kind, "CNDO/S")) {
      model::ShowMessage(model::CurrentFile +
                         " is not a CNDO/S input: its keyword text holds no CNDO/S head (a .cnd "
                         "file gives one)");
    }
    result.outcome = RunOutcome::NothingToStart;
    return result;
  }
  if (kind != "cndos") {
    if (host.keywordDialog) host.keywordDialog();
    if (fileio::DetectInputType(KeywordText) != "cndos") {
      result.outcome = RunOutcome::NothingToStart;
      return result;
    }
  }
  model::SplitCurrentFile();
  model::MoleculeStore& s = model::Store();
  // Renamed, the molecule must be saved under the new name before the run.
  if (fileio::RenameCurrentFileFor("cndos-input")) s.MoleculeChanged = 1;
  if (s.MoleculeChanged > 0) {
    if (!run.saveChangedMolecule || !run.saveChangedMolecule()) {
      result.outcome = RunOutcome::NothingToStart;
      return result;
    }
    model::SplitCurrentFile();
  }
  if (!model::FileExists(model::CurrentFile)) {
    model::ShowMessage("CNDO/S File(*.cnd) not found");
    return result;
  }
  if (const std::string refusal = inputSpinStateRefusal(model::CurrentFile); !refusal.empty()) {
    model::ShowMessage(refusal);
    return result;
  }
  const RunNames names = currentNames();
  const fs::path folder = fs::absolute(names.folder.empty() ? "." : names.folder);
  const fs::path work = folder / names.workFolder;
  const fs::path listing = folder / (names.baseName + ".lst");
  std::error_code ec;
  fs::create_directories(work, ec);
  if (ec) {
    model::ShowMessage("ERROR: failed to create " + work.string() + " (" + ec.message() + ")");
    return result;
  }
  if (run.noteWorkFolder) run.noteWorkFolder(work.string());
  (void)platform::deleteMatching(work, "for*");
  fs::copy_file(folder / names.fileName, work / "for004", fs::copy_options::overwrite_existing);
  fs::remove(listing, ec);
  model::WriteDebugLog("cndos " + model::CurrentFile);
  const std::optional<fs::path> engine =
      platform::findProgram("cndosw.exe", model::AppPath, std::string_view());
  if (engine) {
    platform::WaitOptions wait;
    wait.console = platform::Console::Shown;
    wait.onTick = [] {
      if (model::hooks().processMessages) model::hooks().processMessages();
    };
    try {
      (void)platform::startAndWait(platform::ProcessSpec(engine->string(), {}, work), wait);
    } catch (const platform::StartError& e) {
      model::ShowMessage(engine->string() + " (" + e.what() + ")");
    }
  } else {
    model::ShowMessage(model::AppPath + "cndosw.exe Nothing");
  }
  const fs::path for006 = platform::findNoCase(work / "for006");
  if (fs::exists(for006)) fs::copy_file(for006, listing, fs::copy_options::overwrite_existing);
  model::workInFolder(folder.string());
  if (host.noteRunEnded) host.noteRunEnded(work.string());
  result.outcome = RunOutcome::Started;
  if (!fs::exists(listing)) return result;
  result.listing = listing.string();
  if (model::BatchMode.empty()) {
    model::SavedCurrentFile = model::CurrentFile;
    model::CurrentFile = listing.string();
    model::SplitCurrentFile();
    if (host.readListing) host.readListing(listing.string());
  }
  return result;
}

}  // namespace qm::cndos
