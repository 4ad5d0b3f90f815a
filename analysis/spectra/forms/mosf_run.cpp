#include "analysis/spectra/forms/mosf_run.h"

#include <exception>
#include <filesystem>

#include "analysis/spectra/forms/form_uvvis.h"
#include "analysis/spectra/mosf.h"
#include "engines/qm/run_pattern.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_routines.h"
#include "model/replacing_file.h"
#include "model/store_symbols.h"
#include "platform/process.h"
#include "ui/dialogs.h"
#include "ui/std_controls.h"

namespace spectra {

namespace fs = std::filesystem;

bool ReadMosfOutput(TFormUVVIS& window, const std::string& path) {
  std::string file = path;
  if (file.empty()) {
    const std::string current = window.currentFile ? window.currentFile() : std::string();
    ui::OpenDialog& dialog = *window.OpenDialog1;
    dialog.SetInitialDir(model::ExcludeTrailingPathDelimiter(model::ExtractFilePath(current)));
    // MOSF's own results go to .oms; .mut is the run's printed output kept beside it.
    dialog.SetFileName(model::GetBaseName(current) + ".oms");
    dialog.SetFilter("MOSF OutFile(*.oms,*.mut)|*.mut*;*.oms|All(*.*)|*.*");
    dialog.SetFilterIndex(1);
    if (!dialog.Execute()) return false;
    file = dialog.FileName();
  }
  // Cleared first, so a file that fails to read shows no table of the last one.
  window.Text1->SetText("");
  MosfTable table;
  try {
    table = readMosfTable(file);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return false;
  }
  // The spectrum is drawn from the store's transitions: they are the file's from now on.
  model::MoleculeStore& s = model::Store();
  for (int k = 1; k <= table.count; ++k) {
    const UvTransition& t = table.transitions[static_cast<std::size_t>(k - 1)];
    s.ExcTransition[k] = t.lambda;
    s.ExcStrength[k] = t.strength;
  }
  s.ExcCount = table.count;
  window.Text1->SetText(table.memo);
  window.Label5->SetCaption(std::to_string(table.count));
  window.Label1->SetCaption(file);
  window.Label7->SetCaption(model::ExtractFileName(file));
  // Only the first rows of a longer table were read; the user is told so.
  if (table.truncated) ui::ShowMessage(mosfTruncatedMessage(file));
  return true;
}

namespace {

// Throws model::FileError; an old `to` stays whole.
void copyOver(const fs::path& from, const fs::path& to) {
  model::CopyFileReplacing(from.string(), to.string());
}

}  // namespace

void StartMosf(TFormUVVIS& window, const MosfRunHost& host) {
  model::MoleculeStore& s = model::Store();
  std::string path = window.currentFile ? window.currentFile() : std::string();
  // A molecule read from another format becomes a .mos input only by being saved as one.
  if (const std::optional<std::string> renamed =
          fileio::PathWithFormatExtension("mosf-input", path)) {
    path = *renamed;
    s.MoleculeChanged = 1;
  }
  if (s.MoleculeChanged > 0) {
    if (ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning, ui::mbYesNo) !=
        ui::mrYes)
      return;
    const std::optional<std::string> saved = host.saveAs ? host.saveAs(path) : std::nullopt;
    if (!saved) return;
    path = *saved;
  }
  if (!model::FileExists(path)) {
    ui::ShowMessage("Mosf File(*.mos) not found");
    return;
  }
  const fs::path input = fs::absolute(path);
  const fs::path home = input.parent_path();
  const std::string name = input.filename().string();
  const std::string base = input.stem().string();
  // MOSF reads for005 and writes for006 in its working folder, so it runs in a folder of its
  // own and its results are copied back beside the input.
  const fs::path run = mosfRunFolder(input.string());
  const fs::path mut = home / (base + ".mut");
  fs::path result = mut;
  try {
    prepareMosfRunFolder(run.string());
    // The copies are MOSF's names for the input: a failure to make them is told of the input.
    for (const fs::path& scratch : {run / "for005", run / name})
      if (const std::string refusal = qm::copyInputForRun(input.string(), scratch, "MOSF", false);
          !refusal.empty()) {
        ui::ShowMessage(refusal);
        return;
      }
    // An old listing must not pass for this run's.
    fs::remove(mut);
    if (!model::MosfProgramPath.empty() && model::FileExists(model::MosfProgramPath)) {
      platform::WaitOptions wait;
      // The windows keep painting while MOSF runs; its console shows its progress.
      wait.onTick = model::ProcessMessages;
      wait.console = platform::Console::Shown;
      (void)platform::startAndWait(platform::ProcessSpec(model::MosfProgramPath, {name}, run),
                                   wait);
    } else {
      ui::ShowMessage(model::MosfProgramPath + " Nothing");
    }
    if (fs::exists(run / "for006")) copyOver(run / "for006", mut);
    if (fs::exists(run / (base + ".oms"))) {
      result = home / (base + ".oms");
      copyOver(run / (base + ".oms"), result);
    }
    if (fs::exists(run / (base + ".xjs"))) copyOver(run / (base + ".xjs"), home / (base + ".xjs"));
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    return;
  }
  // No result: the run failed or never started, and its console or a message said so.
  if (!fs::exists(result)) return;
  if (ReadMosfOutput(window, result.string())) window.reshow("MOSF");
}

}  // namespace spectra
