#include "engines/qm/run_pattern.h"

#include <filesystem>
#include <utility>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/job_size.h"
#include "fileio/atomic_file.h"
#include "fileio/input_type.h"
#include "model/file_error.h"
#include "model/hooks.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"
#include "model/run_time_text.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm {

namespace {

bool ownExtension(const EngineRun& engine, const std::string& ext) {
  const std::string lower = model::LowerCase(ext);
  for (const std::string& e : engine.extensions)
    if (lower == e) return true;
  return false;
}

}  // namespace

RunNames namesOf(const std::string& path) {
  RunNames n;
  model::SplitDirName(path, n.folder, n.fileName);
  std::string extension;
  model::SplitBaseExt(n.fileName, n.baseName, extension);
  n.workFolder = n.fileName + "_temp";
  n.batchFile = (std::filesystem::path(n.folder) / (n.fileName + ".bat")).string();
  return n;
}

std::string keywordDialogRefusalInBatch(bool batchMode, const std::string& path,
                                        const std::string& kind, const std::string& engine) {
  if (!batchMode) return {};
  return "ERROR: " + path + ": the keyword line reads as " + kind + " keywords, not " + engine +
         "'s, and a batch mode cannot ask for them";
}

std::optional<std::string> saveForRun(const RunHost& host, const std::string& proposed,
                                      bool edited) {
  // "The molecule has changed" would be untrue of a file only opened: it needs a new name.
  if (!edited && host.saveInputAs) return host.saveInputAs(proposed);
  return host.saveChangedMolecule ? host.saveChangedMolecule(proposed) : std::nullopt;
}

std::string superimposedRefusal(const RunHost& host) {
  if (!host.superimposeOn || !host.superimposeOn()) return {};
  return host.japanese ? "重ね合わせ中は計算できません" : "Cannot calculate";
}

bool keywordsThroughDialog(const KeywordDialog& dialog,
                           const std::function<bool(const std::string&)>& engines,
                           std::string& keywords, std::string& input, std::string& currentFile) {
  if (engines(keywords)) return true;
  if (dialog) {
    KeywordDialogResult set = dialog();
    keywords = std::move(set.keywords);
    if (!set.written.empty()) {
      input = set.written;
      currentFile = set.written;
    }
  }
  // Cancelled, or no dialog: the keyword text is still another engine's, so nothing runs.
  return engines(keywords);
}

bool savedForRun(const RunHost& host, bool renamed, std::string& input, std::string& currentFile) {
  const bool edited = host.moleculeEdited && host.moleculeEdited();
  if (!edited && !renamed) return true;
  const std::optional<std::string> saved = saveForRun(host, input, edited);
  if (!saved) return false;
  input = *saved;
  currentFile = input;
  return true;
}

std::string inputRefusal(const std::string& input, const std::string& missing) {
  if (!model::FileExists(input)) return missing;
  return inputSpinStateRefusal(input);
}

std::string jobSizeRefusal(const RunHost& host, const std::string& engine, const std::string& input,
                           const std::string& keywords) {
  std::vector<int> elements;
  if (host.runElements) {
    elements = host.runElements();
  } else if (const fileio::FormatRow* row = fileio::Formats().find(model::GetExtension(input));
             row && row->read && model::FileExists(input)) {
    try {
      for (const fileio::MoleculeAtom& atom : row->read(input).molecule.atoms)
        elements.push_back(atom.element);
    } catch (const std::exception&) {
      return {};  // a file this reader cannot take is the engine's to judge
    }
  }
  return engineJobSizeRefusal(engine, input, elements, keywords);
}

std::string copyInputForRun(const std::string& input, const std::filesystem::path& scratch,
                            const std::string& engine, bool dropCR) {
  try {
    if (dropCR)
      model::CopyFileDropCR(input, scratch.string());
    else
      model::CopyFileReplacing(input, scratch.string());
  } catch (const model::FileError& e) {
    // The scratch name is the engine's, not the user's: the message is of the input.
    return "ERROR: " + input + ": cannot be copied into " + engine + "'s work folder " +
           scratch.parent_path().string() + " (" + e.reason() + ")";
  }
  return {};
}

std::string batchText(const std::vector<std::string>& lines) {
  std::string out;
  // cmd.exe reads batch files with CR LF line ends.
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

RunStart startEngineRun(const std::string& path, const EngineRun& engine, const RunHost& host) {
  if (!model::FileExists(engine.programPath)) {
    if (host.showProgramNotFound) host.showProgramNotFound(engine.name);
    return {RunOutcome::Stopped, {}, {}};
  }
  if (std::string refusal = superimposedRefusal(host); !refusal.empty())
    return {RunOutcome::Stopped, {}, std::move(refusal)};
  // Before anything is asked or written: the batch lines could not name this file.
  if (std::string refusal = platform::batchPathRefusal(path); !refusal.empty())
    return {RunOutcome::Stopped, {}, std::move(refusal)};
  // A queue without a place refuses the job before the keyword window or a save is offered:
  // what they would write (the engine's input, maybe over an earlier one) is not wanted for a
  // job that cannot be queued.
  if (host.runWithJM)
    if (const model::JobSubmission place = model::QueuePlaceFor({host.queueFolder, host.appPath});
        !place)
      return {RunOutcome::Queued, {}, place.failure};
  std::string input = path;
  std::string keywords = host.keywordText;
  if (!isEngineHead(engine.inputType, keywords)) {
    const std::string kind = fileio::DetectInputType(keywords);
    // The keywords are another engine's (left from the last input read): this engine's must be
    // set first, in its dialog.
    if (std::string refusal = keywordDialogRefusalInBatch(host.batchMode, path, kind, engine.name);
        !refusal.empty())
      return {RunOutcome::Stopped, {}, std::move(refusal)};
    // The dialog's Set may have saved the molecule under the engine's extension: that is the
    // input now.
    std::string written;
    const auto engines = [&engine](const std::string& text) {
      return isEngineHead(engine.inputType, text);
    };
    if (!keywordsThroughDialog(engine.keywordDialog, engines, keywords, input, written))
      return {RunOutcome::NothingToStart, {}, {}};
  }
  if (engine.precheck) {
    std::string refusal = engine.precheck(input, keywords);
    if (!refusal.empty()) return {RunOutcome::Stopped, {}, std::move(refusal)};
  }
  // Sized before the save below writes the engine's input.
  if (std::string refusal = jobSizeRefusal(host, engine.inputType, input, keywords);
      !refusal.empty())
    return {RunOutcome::Stopped, {}, std::move(refusal)};
  // The batch starts where the molecule lies, before any Save As moves it.
  const RunNames names = namesOf(input);
  const std::string runFolder = names.folder;
  // A molecule from another format is saved under the engine's extension before the run.
  const bool convert = !ownExtension(engine, model::GetExtension(input));
  if (convert) input = model::ChangeFileExt(input, "." + engine.extensions.front());
  std::string saved;
  if (!savedForRun(host, convert, input, saved)) return {RunOutcome::NothingToStart, runFolder, {}};
  // The input as it is on disk is what runs: one its atoms cannot be is refused here.
  if (std::string refusal = inputRefusal(input, engine.inputMissing); !refusal.empty())
    return {RunOutcome::Stopped, runFolder, std::move(refusal)};
  // The work folder keeps the name the file had before any Save As renamed it.
  RunNames batch = namesOf(input);
  batch.workFolder = names.workFolder;
  std::string text;
  // The input a Save As gave the run is checked as the one it started from was.
  if (std::string refusal = platform::batchPathRefusal(input); !refusal.empty())
    return {RunOutcome::Stopped, runFolder, std::move(refusal)};
  try {
    text = batchText(engine.batchLines(batch, host));
  } catch (const platform::UnsafeBatchNameError& e) {
    return {RunOutcome::Stopped, runFolder, e.what()};
  }
  // A place taken since the first look still refuses the job before its batch is written.
  if (host.runWithJM)
    if (const model::JobSubmission place = model::QueuePlaceFor({host.queueFolder, host.appPath});
        !place)
      return {RunOutcome::Queued, runFolder, place.failure};
  fileio::writeFileAtomically(batch.batchFile, text);
  if (host.noteWorkFolder)
    host.noteWorkFolder((std::filesystem::path(batch.folder) / batch.workFolder).string());
  if (host.runWithJM) {
    // The job manager reserves the cores the engine will use.
    const model::JobSubmission queued =
        model::SubmitJobToQueue(5, engine.cores ? engine.cores() : 1, host.userName,
                                batch.batchFile, {host.queueFolder, host.appPath});
    return {RunOutcome::Queued, runFolder, queued.failure};
  }
  try {
    model::execNoWaitIn(runFolder, engine.consoleTitle, "\"" + batch.batchFile + "\"", 1);
  } catch (const platform::StartError& e) {
    return {RunOutcome::Started, runFolder, e.what()};
  }
  return {RunOutcome::Started, runFolder, {}};
}

}  // namespace qm
