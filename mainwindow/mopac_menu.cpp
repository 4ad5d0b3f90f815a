// The MOPAC items of the main menu: keyword import, the three runs and their batch modes, the
// listing and archive in the editor, the output imports and the program paths.
#include <exception>
#include <optional>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "engines/qm/mopac/forms/mopac_graphics_import.h"
#include "engines/qm/mopac/forms/mopac_listing_import.h"
#include "engines/qm/mopac/forms/mopac_scan_import.h"
#include "engines/qm/mopac/mopac_run.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/hooks.h"
#include "mainwindow/current_file.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_program_path.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_file.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/redraw.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {
namespace {

namespace m = qm::mopac;

// The run goes on with the keyword text the dialog leaves.
qm::KeywordDialogResult showSetup() {
  std::string written = showEngineSetup("mopac", model::CurrentFile);
  return {std::move(written), qm::KeywordText};
}

}  // namespace

qm::mopac::MopacRunHost QmCommandGroup::mopacRunHost() {
  m::MopacRunHost host;
  host.run = runEnvironment();
  host.run.superimposeOn = [this] { return m_main.item("superview").Checked(); };
  host.run.saveChangedMolecule = [this, saveAsked = host.run.saveAsked](
                                     const std::string& proposed) -> std::optional<std::string> {
    // A batch mode has no one to answer; "-y" has tried to save already when it was given,
    // and the save said why it failed.
    if (!model::BatchMode.empty()) {
      model::ShowMessage(proposed + (saveAsked
                                         ? " could not be saved, so MOPAC has no input to run"
                                         : " is not saved: give -y after the mode to save it"));
      return std::nullopt;
    }
    return saveBeforeRun(proposed);
  };
  host.run.saveInputAs = [this, asked = host.run.saveChangedMolecule](
                             const std::string& proposed) -> std::optional<std::string> {
    // A batch mode has no one to choose a name: it says why as above.
    if (!model::BatchMode.empty()) return asked(proposed);
    return saveAsProposing(proposed);
  };
  // The queue only when the job manager is there to take it.
  host.run.runWithJM = m::RunMopacWithJM == 1 && m_main.item("jobmanager").Enabled();
  host.run.noteWorkFolder = NoteWorkFolder;
  host.noteRunEnded = NoteRunEnded;
  host.readArchive = [](const std::string& path) { return fileio::readFile(path); };
  // Through the message layer, which a batch mode prints rather than shows.
  host.tell = [](const std::string& message) { model::ShowMessage(message); };
  host.saveMainMolecule = [](const std::string& path) { fileio::saveMolecule(path); };
  host.openListing = [](const std::string& path) { model::OpenInEditor(path, model::EditorPath); };
  host.closeKeywordDialog = [] {
    if (auto* dialog = ui::app().form<m::TFormMopacSetup>()) dialog->Close();
  };
  host.keywordDialog = showSetup;
  return host;
}

void QmCommandGroup::addMopacMenus(ui::MenuHandlers& handlers) {
  // The importers' common start: a changed molecule is saved first, then the file chosen.
  const auto chooseFile = [this](const std::string& ext, const char* filter,
                                 bool saveGoesOn) -> std::string {
    if (model::Store().MoleculeChanged > 0) {
      const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                        ui::mbYesNoCancel);
      if (answer == ui::mrCancel) return {};
      if (answer == ui::mrYes) {
        // Without saveGoesOn, Yes saves under a new name and leaves the import for another try.
        if (!saveGoesOn) {
          (void)m_main.fileGroup.saveAsPrompt();
          return {};
        }
        (void)fileio::saveFile(model::CurrentFile);
      }
    }
    return chooseInputToImport(ext, filter);
  };
  const auto orbitals = [this, chooseFile] {
    const std::string file = chooseFile(".mgf", "MGF(*.mgf*)|*.mgf*|All(*.*)|*.*", false);
    if (!file.empty())
      // The import makes the file's folder the current one, where the plot files lie.
      runGuarded([&] { (void)m::impMopacMOC(file); });
    m_main.showKeywordTexts();
  };
  const auto charges = [chooseFile] {
    const std::string file = chooseFile(".arc", "MOPAC(*.arc)|*.arc|All(*.*)|*.*", true);
    if (file.empty()) return;
    // The archive opens as a molecule file: its charges and dipole come with it.
    runGuarded([&] { (void)openAsCurrentFile(file); });
  };
  const auto anime = [chooseFile] {
    const std::string file =
        chooseFile(".arc", "MOPAC(*.arc)|*.arc|MOPAC(*.out,*.arc)|*.out;*.arc|All(*.*)|*.*", true);
    if (!file.empty()) runGuarded([&] { m::impMopacAnimeC(file); });
  };
  const auto irc = [chooseFile] {
    const std::string file =
        chooseFile(".out", "MOPAC(*.out)|*.out|MOPAC(*.out,*.arc)|*.out;*.arc|All(*.*)|*.*", true);
    if (!file.empty()) runGuarded([&] { m::impMopacIRCC(file); });
  };
  const auto force = [chooseFile] {
    const std::string file =
        chooseFile(".out", "MOPAC(*.out)|*.out|MOPAC(*.out,*.arc)|*.out;*.arc|All(*.*)|*.*", false);
    if (!file.empty()) runGuarded([&] { (void)m::ImportMopacFrequencies(file); });
  };
  for (const char* name : {"impMopacMO", "importMopacMO"}) handlers[name] = orbitals;
  for (const char* name : {"impMopacCharge", "importMopacCharge"}) handlers[name] = charges;
  for (const char* name : {"impMopacAnime", "importMopacAnime"}) handlers[name] = anime;
  for (const char* name : {"impMopacIRC", "importMopacIRC"}) handlers[name] = irc;
  for (const char* name : {"impMopacForce", "importMopacForce"}) handlers[name] = force;

  handlers["mopacParam"] = [this] {
    (void)showSetup();
    m_main.showKeywordTexts();
  };
  handlers["impMopacPar"] = [this] {
    const std::string file = chooseInputToImport(".dat", "*.dat|*.dat|*.mop|*.mop|All(*.*)|*.*");
    if (file.empty()) return;
    runGuarded([&] {
      const std::string head = m::ImportMopacParameters(file);
      model::RemoveDipoleArrow();
      qm::KeywordText = head;
      renameCurrentFileFor("mopac-input");
    });
    m_main.showKeywordTexts();
  };
  handlers["runMopacJM"] = [this] {
    ui::MenuItem& jm = m_main.item("runMopacJM");
    jm.SetChecked(!jm.Checked());
    m::RunMopacWithJM = jm.Checked() ? 1 : 0;
  };
  // The path is read at the click, so a path set later in the Path menu takes effect.
  const auto start = [this](const std::string* path) {
    return [this, path] {
      runGuarded([&] {
        const m::MopacRunResult r = m::StartMopac(model::CurrentFile, *path, mopacRunHost());
        if (!r.refusal.empty()) ui::ShowMessage(r.refusal);
        // MOPAC ends with status 0 when it refused the job: the run's failure says so and why.
        if (!r.failure.empty()) ui::ShowMessage(r.failure);
        ui::EnterWorkingFolder(r.workFolder);
        // The run may have saved the molecule under a new name first, or read its archive: the
        // header names the file the window now holds.
        if (!r.currentFile.empty()) {
          setCurrentFile(r.currentFile);
          m_main.RedrawMainView();
        }
      });
      m_main.showKeywordTexts();
    };
  };
  handlers["Mopac6"] = start(&model::MopacPath1);
  handlers["Mopac7"] = start(&model::MopacPath2);
  handlers["Mopac93"] = start(&model::MopacPath3);
  handlers["mopacLog"] = [this] {
    m_main.fileGroup.EditOutputFile(".out", "OutFile(*.out)|*.out*|All(*.*)|*.*");
  };
  handlers["mopacArc"] = [this] {
    m_main.fileGroup.EditOutputFile(".arc", "ArcFile(*.arc)|*.arc*|All(*.*)|*.*");
  };
  const auto programPath = [this](const char* caption, const std::string* path) {
    return [this, caption, path] {
      auto* dialog = ui::app().form<TFormProgramPath>();
      if (!dialog) return;
      // The path dialog takes its file filter from its hidden label.
      dialog->Label1->SetCaption("*.exe|*.exe|All(*.*)|*.*");
      (void)EditProgramPath(*dialog, caption, *path, [this] { UpdateStartMenuItems(); });
    };
  };
  handlers["mop6ProgLoc"] = programPath("MOPAC(1) Program Path", &model::MopacPath1);
  handlers["mop7ProgLoc"] = programPath("MOPAC(2) Program Path", &model::MopacPath2);
  handlers["mop93ProgLoc"] = programPath("MOPAC(3) Program Path", &model::MopacPath3);

  // The batch modes "-mopac1" to "-mopac3".
  // The batch read made `path` the current file, which the run takes.
  fileio::hooks().StartMopac = [this](const std::string& program, const std::string&) {
    m::MopacRunResult r;
    // No box can be answered in a batch mode: messages go to the standard error.
    try {
      r = m::StartMopac(model::CurrentFile, program, mopacRunHost());
    } catch (const std::exception& e) {
      model::ShowMessage(e.what());
    }
    if (!r.refusal.empty()) model::ShowMessage(r.refusal);
    ui::EnterWorkingFolder(r.workFolder);
    if (!r.currentFile.empty()) setCurrentFile(r.currentFile);
    if (!r.failure.empty()) model::ShowMessage(r.failure);
    // MOPAC exits with 0 even when it fails: only a listing without a failure counts as a run.
    if (r.listing.empty() || !r.failure.empty()) fileio::BatchExitCode = 1;
  };
}

}  // namespace mainwindow
