#include "mdtools/forms/polymer_form_common.h"

#include <filesystem>
#include <system_error>

#include "fileio/atomic_file.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/settings_file.h"
#include "mdtools/polymer_jobs.h"
#include "model/file_error.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "platform/batch_name.h"
#include "platform/process.h"
#include "ui/dialogs.h"
#include "ui/failure_box.h"

namespace mdtools {

namespace fs = std::filesystem;

std::vector<std::string> listPolymerFiles(const std::string& folder, const std::string& ext) {
  std::vector<std::string> files, names;
  model::ListFiles(files, folder + "/*." + ext);
  // Bare names, as the user typed them; monomerPath and polymerPath put folder and extension back.
  for (const std::string& file : files) names.push_back(model::GetBaseName(file));
  return names;
}

std::string monomerPath(const std::string& name) {
  return fileio::MonomerFolder + "/" + name + ".xjo";
}
std::string polymerPath(const std::string& name) {
  return fileio::PolymerFolder + "/" + name + ".zpq";
}

bool openInMainWindow(WindowFile& windowFile, const std::string& file) {
  // The molecule on screen is the user's work: it is not replaced without the question.
  if (model::Store().MoleculeChanged > 0) {
    const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                      ui::mbYesNoCancel);
    if (answer == ui::mrCancel) return false;
    // A failed save stops here, so the unsaved molecule is never replaced.
    if (answer == ui::mrYes && !fileio::saveFile(windowFile.path)) return false;
  }
  if (!fileio::readFile(file)) return false;
  // Only after a good read, so a failed one leaves the dialog naming its old file.
  windowFile.adopt(file);
  return true;
}

bool deleteFileAsked(const std::string& file) {
  const std::string question =
      model::Language == "JP" ? file + "を削除しますか？" : "Delete " + file + "?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::Confirmation, ui::mbYesNo) != ui::mrYes)
    return false;
  std::error_code ec;
  // A file already gone counts as deleted; only a real failure is reported.
  if (!fs::remove(file, ec) && ec) {
    ui::ShowMessage("ERROR: failed to delete " + file);
    return false;
  }
  return true;
}

bool askOverwrite(const std::string& path) {
  const std::string question = model::Language == "JP" ? path + "は既に存在します。上書きしますか？"
                                                       : path + " already exists. Overwrite?";
  return ui::MessageDlg(question, ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
}

void removeFiles(const std::vector<std::string>& files) {
  std::error_code ec;
  // Errors are ignored: a file that is not there is what the caller wants.
  for (const std::string& file : files) fs::remove(file, ec);
}

bool writeJobFiles(const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [file, text] : files) {
    try {
      // Atomic, so a failed save never leaves half an input for the batch to run.
      fileio::writeFileAtomically(file, text);
    } catch (const model::FileError&) {
      ui::ShowMessage("ERROR: Failed to save " + file);
      return false;
    }
  }
  return true;
}

void runJobBatch(const std::string& batch) {
  // Quoted, for a folder with spaces in its path; the batch runs in a terminal (1) and the
  // dialog waits for its end.
  ui::ShowingFailure<platform::StartError>(
      [&batch] { model::ExecAndWait("\"" + batch + "\"", 1, 1000); });
}

void removeTravenickFiles(const std::string& folder) {
  std::vector<std::string> files;
  // What the LAMMPS repositioning step leaves in the job's folder.
  for (const char* name : {"log.lammps", "reposition.data", "reposition.dump", "reposition.in",
                           "reposition_template.in"})
    files.push_back(folder + "/" + name);
  removeFiles(files);
}

void buildPolymerChain(const std::string& typedName, const std::function<bool()>& checks,
                       const std::function<std::string(const std::string& zpq)>& inputText) {
  const std::string P = model::Trim(typedName);
  if (P.empty()) {
    ui::ShowMessage("Name the polymer.");
    return;
  }
  const std::string base = fileio::PolymerFolder + "/" + P;
  const std::string zpq = base + ".zpq", inp = base + ".inp", log = base + ".log",
                    bat = base + ".bat";
  if (model::FileExists(zpq) && !askOverwrite(zpq)) return;
  if (!checks()) return;
  std::string batch;
  try {
    // Built before any file is touched: a name unsafe in a batch line stops here with nothing
    // removed.
    platform::refuseBatchPath(bat);
    batch = tandrelBatch(model::AppPath, inp, log);
  } catch (const platform::UnsafeBatchNameError& e) {
    ui::ShowMessage(e.what());
    return;
  }
  std::error_code ec;
  if (!fs::is_directory(fileio::PolymerFolder, ec) &&
      !fs::create_directory(fileio::PolymerFolder, ec)) {
    ui::ShowMessage(fileio::PolymerFolder + ": cannot create the folder: " + ec.message());
    return;
  }
  // Removed first, so only this run's output counts as a result.
  removeFiles({zpq, inp, log, bat});
  if (!writeJobFiles({{inp, inputText(zpq)}, {bat, batch}})) return;
  runJobBatch(bat);
  // The wait gives no exit code, so the fresh .zpq is the only sign that the build worked.
  ui::ShowMessage(model::FileExists(zpq) ? zpq + " saved successfully."
                                         : "Failed to build polymer.");
}

}  // namespace mdtools
