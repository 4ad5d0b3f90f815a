/*
 * Turns a CONFLEX input and its settings into a run. The input's folder receives an .ini with the
 * keyword line and a one-line batch file, and that batch is either handed to the job queue or
 * started directly. The engine, the queue and the names that go into the batch are checked before
 * any file is written or deleted. Refusals and start errors come back as text in the ConflexStart,
 * while a failed file write leaves as an exception.
 */
#include "engines/qm/conformer/conflex_run.h"

#include <filesystem>

#include "engines/qm/conformer/conflex_keywords.h"
#include "fileio/engine_table.h"
#include "model/job_queue.h"
#include "model/line_ends.h"
#include "model/messages.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "platform/batch_name.h"
#include "platform/process.h"

namespace qm::conformer {

namespace fs = std::filesystem;

std::string conflexBatchPath(const std::string& folder) {
  return folder + "/quorva_conflex.bat";
}

// Only works out the name and writes nothing: "/data/a.xyz" becomes "/data/a." plus the run
// extension in the engine table's conflex row.
ConflexInput conflexInputFor(const std::string& path) {
  if (fileio::HasRunExtension("conflex", path)) return {path, false};
  // A molecule read from another format is saved as CONFLEX input beside it before the run.
  std::string folder, name;
  model::SplitDirName(path, folder, name);
  return {
      folder + "/" + model::GetBaseName(path) + "." + fileio::Engines().row("conflex").runExtension,
      true};
}

std::optional<ConflexStart> RefusedConflexStart(const ConflexSettings& settings) {
  const std::string engine = conflexFolders(settings.conflexPath).engine;
  // A missing engine is what is said first.
  if (!model::FileExists(engine))
    return ConflexStart{ConflexOutcome::Stopped, {}, engine + " not found"};
  // The queue folder matters only to a queued job, so a direct run is not refused for lack of one.
  if (settings.runWithJM)
    if (const auto place = model::QueuePlaceFor({settings.queueFolder, settings.appPath}); !place)
      return ConflexStart{ConflexOutcome::Queued, {}, place.failure};
  return std::nullopt;
}

ConflexStart StartConflex(const std::string& input, const ConflexSettings& settings,
                          const std::function<void(const std::string& text)>& warn) {
  std::string folder, name;
  model::SplitDirName(input, folder, name);
  const std::string base = model::GetBaseName(input);
  // Neither the keywords are written nor the last results deleted for a job that cannot go.
  if (std::optional<ConflexStart> refused = RefusedConflexStart(settings)) return *refused;
  if (std::string refusal = platform::batchPathRefusal(input); !refusal.empty())
    return {ConflexOutcome::Stopped, {}, std::move(refusal)};
  const ConflexFolders folders = conflexFolders(settings.conflexPath);
  // Built ahead of the writes below because a base name with a blank, such as "my mol", throws
  // here, and the old .ini and .fxf must then still be in place.
  std::string line;
  try {
    line = conflexBatchLine(folders, base);
  } catch (const platform::UnsafeBatchNameError& e) {
    return {ConflexOutcome::Stopped, {}, e.what()};
  }
  if (const std::string refusal = SaveConflexIni(folder + "/" + base + ".ini", settings.keywordLine,
                                                 settings.appPath, settings.queueFolder);
      !refusal.empty() && warn)
    warn(refusal);
  if (settings.deleteFxf) {
    std::error_code ec;
    // The error code is not looked at: a .fxf that is absent or cannot be deleted does not stop
    // the run.
    fs::remove(folder + "/" + base + ".fxf", ec);
  }
  const std::string batch = conflexBatchPath(folder);
  // The batch runs in the input's folder, beside the .ini that carries the keywords.
  model::WriteFileReplacing(batch, line + "\r\n");
  if (settings.runWithJM) {
    return {ConflexOutcome::Queued, folder,
            model::SubmitJobToQueue(5, 1, settings.userName, batch,
                                    {settings.queueFolder, settings.appPath})
                .failure};
  }
  try {
    model::execNoWaitIn(folder, "CONFLEX", "\"" + batch + "\"", 1);
  } catch (const platform::StartError& e) {
    // The outcome tells which route was taken, not that it succeeded; callers have to look at the
    // failure text as well.
    return {ConflexOutcome::Started, folder, e.what()};
  }
  return {ConflexOutcome::Started, folder, {}};
}

}  // namespace qm::conformer
