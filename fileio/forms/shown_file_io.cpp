#include "fileio/forms/shown_file_io.h"

#include <exception>

#include "fileio/forms/main_molecule_io.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"

namespace fileio {

namespace {

// The one box of the forms below.
void showText(const std::string& text) {
  model::ShowMessage(text);
}

template <class Call>
bool showingFailure(Call call) {
  try {
    return call();
  } catch (const std::exception& e) {
    showText(e.what());
    return false;
  }
}

// The notes shown as the failure is, when the caller has no place for them.
model::ReadProgress showingNotes(const model::ReadProgress& progress) {
  model::ReadProgress shown = progress;
  if (!shown.note) shown.note = showText;
  return shown;
}

}  // namespace

bool readFile(const std::string& path, const model::ReadProgress& progress) {
  const model::ReadProgress shown = showingNotes(progress);
  return showingFailure([&] { return readMolecule(path, shown); });
}

bool readFile(const std::string& path) {
  // A read inside a read tells the outer one's caller.
  if (readProgress()) return showingFailure([&] { return readMolecule(path); });
  return readFile(path, model::ReadProgress{});
}

bool saveFile(const std::string& path) {
  // Inside a read, the writer's notes go to the read's caller.
  const model::ReadProgress* outer = readProgress();
  const model::ReadProgress notes = showingNotes({});
  return showingFailure([&] {
    saveMolecule(path, outer ? *outer : notes);
    return true;
  });
}

namespace {

enum class EngineInputOutcome { Written, NotAsked, Failed };

EngineInputOutcome saveEngineInputTo(const std::string& path, const std::string& extension,
                                     std::string& target) {
  std::string folder, name, base, ext;
  model::SplitDirName(path, folder, name);
  model::SplitBaseExt(name, base, ext);
  // The engine input takes the molecule file's name with the engine's extension.
  target = (folder.empty() ? std::string() : folder + "/") + base + "." + extension;
  EngineInputOutcome outcome = EngineInputOutcome::Written;
  if (base.empty() ||
      (model::FileExists(target) && !model::askYesNo(target + " already exists. Overwrite?")))
    outcome = EngineInputOutcome::NotAsked;
  else if (!saveFile(target))
    outcome = EngineInputOutcome::Failed;
  // Nothing was written, so the molecule still differs from every file.
  if (outcome != EngineInputOutcome::Written) model::Store().MoleculeChanged = 1;
  return outcome;
}

}  // namespace

std::optional<std::string> SaveEngineInput(const std::string& path, const std::string& extension) {
  std::string target;
  if (saveEngineInputTo(path, extension, target) != EngineInputOutcome::Written)
    return std::nullopt;
  return target;
}

bool SaveEngineInputForSet(const std::string& path, const std::string& extension,
                           std::string& written) {
  std::string target;
  const EngineInputOutcome outcome = saveEngineInputTo(path, extension, target);
  written = outcome == EngineInputOutcome::Written ? target : std::string();
  return outcome != EngineInputOutcome::Failed;
}

}  // namespace fileio
