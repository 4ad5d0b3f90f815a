// Others > CONFLEX and the conformer generator, File > Import > SMILES and the NMR window:
// the windows, their seams into the main window and the start-up's reference file.
#include "mainwindow/conformer_menu.h"

#include <exception>

#include "engines/qm/conformer/forms/form_conflex.h"
#include "engines/qm/conformer/forms/form_vorlune.h"
#include "engines/qm/hooks.h"
#include "engines/qm/nmr/forms/form_nmr.h"
#include "engines/qm/nmr/nmr_reference.h"
#include "engines/qm/run_pattern.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/current_file.h"
#include "mainwindow/edit/edit_window_hooks.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file.h"
#include "model/debug_log.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "model/user_folder.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/std_controls.h"

namespace mainwindow {

namespace {

namespace cf = qm::conformer;

}  // namespace

// The prompts and dialogs both conformer front ends ask of the main window.
cf::VorluneHost TFormMain::conformerHost() {
  TFormMain& main = *this;
  cf::VorluneHost host;
  host.appPath = QmCommandGroup::runEnvironment().appPath;
  host.userFolder = model::UserFolder();
  host.editorPath = model::EditorPath;
  host.superimposeLocked = [&main] { return main.IsSuperimposeLocked(); };
  host.saveChangedMolecule = [&main](const std::string& proposed) {
    return main.qmGroup.saveBeforeRun(proposed);
  };
  host.currentFile = [] { return model::CurrentFile; };
  // A result read into the molecule (SMILES, a search, Open) is shown as an opened file is.
  host.makeCurrent = [&main](const std::string& path) {
    setCurrentFile(path);
    main.finishArrival({.internalCoordinatesBuilt = true});
  };
  host.askSave = [] {
    const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                      ui::mbYesNoCancel);
    return answer == ui::mrYes  ? cf::SaveAnswer::Yes
           : answer == ui::mrNo ? cf::SaveAnswer::No
                                : cf::SaveAnswer::Cancel;
  };
  host.saveAs = [&main] { return main.fileGroup.saveAsPrompt(); };
  // A run starts from the saved file and drops the undo history: the item follows.
  host.disableUndo = [&main] { main.item("undoEdit").SetEnabled(false); };
  host.closeAnimation = [] {
    if (auto* player = ui::app().form<animation::TFormAnimation>(); player && player->Visible())
      player->Close();
  };
  host.debugMode = [&main] { return main.toolGroup.debug->Visible(); };
  return host;
}

namespace {

void showNmrWindow() {
  auto* nmr = ui::app().form<qm::nmr::TFormNMR>();
  if (!nmr) return;
  if (auto* main = ui::app().form<TFormMain>()) {
    // The NMR window sizes its plot by the same frame allowance as the main window.
    nmr->wdiff = main->wdiff;
    nmr->fhdiff = main->fhdiff;
  }
  nmr->resetAndShow();
}

}  // namespace

void WriteNmrReferenceWhenMissing(const std::string& appPath) {
  const std::string path = appPath + "xj_nmr.ref";
  // The file may hold the user's own references: it is never written over.
  if (model::FileExists(path)) return;
  try {
    qm::nmr::WriteNmrReference(path);
  } catch (const std::exception& e) {
    // A program folder the user cannot write: the NMR window works without references.
    model::WriteDebugLog(e.what());
  }
}

void createConformerWindows(ui::Application& app, TFormMain& main) {
  auto& nmr = app.CreateForm<qm::nmr::TFormNMR>();
  // A peak picked in the NMR window selects its atom in the main window.
  nmr.selectAtom = [&main](int atom) {
    if (model::hooks().selectAtom) model::hooks().selectAtom(atom);
    main.RedrawMainView();
  };
  nmr.csvFolder = [] { return model::CurrentFolder; };
  edit::EditWindowHooks& edits = edit::editWindowHooks();
  edits.nmrShowing = [&nmr] { return nmr.Visible(); };
  edits.nmrSelectAtom = [&nmr](int atom) {
    nmr.Show();
    nmr.nselect = atom;
    nmr.drawClick();
  };
  qm::hooks().ShowFormNMR = showNmrWindow;
  // The hooks outlive the windows; a later program (a test's) installs its own.
  ui::OnDestroy(nmr, [] {
    edit::editWindowHooks().nmrShowing = nullptr;
    edit::editWindowHooks().nmrSelectAtom = nullptr;
    qm::hooks().ShowFormNMR = nullptr;
  });

  auto& conflex = app.CreateForm<cf::TFormConflex>();
  const cf::VorluneHost host = main.conformerHost();
  conflex.files = host;
  conflex.run.superimposeLocked = host.superimposeLocked;
  conflex.run.saveChangedMolecule = host.saveChangedMolecule;
  conflex.run.disableUndo = host.disableUndo;
  // The queue only when the job manager is there to take it.
  conflex.runWithJM = [&main] {
    return main.item("RunWithJM").Checked() && main.item("RunWithJM").Enabled();
  };
  auto& vorlune = app.CreateForm<cf::TFormVorlune>();
  vorlune.host = host;
  vorlune.host.loadConflexIni = [&conflex](const std::string& path) {
    conflex.LoadConflexIni(path);
  };
  // An SD file opened while the CONFLEX dialog shows brings its keyword line.
  const int afterRead = fileio::afterReadHandlers().add([&conflex](const std::string& path) {
    if (!conflex.Visible() || !fileio::HasResultExtension("conflex", path)) return;
    // The keywords of a CONFLEX run sit in the .ini of the same base name.
    conflex.LoadConflexIni(model::ChangeFileExt(path, ".ini"));
  });
  // The handler refers to the window, so it goes with it.
  ui::OnDestroy(conflex, [afterRead] { fileio::afterReadHandlers().remove(afterRead); });
}

void QmCommandGroup::addConformerMenus(ui::MenuHandlers& handlers) {
  handlers["conflex"] = [] {
    if (!model::FileExists(model::ConflexPath)) {
      ShowProgramNotFound("CONFLEX");
      return;
    }
    if (auto* conflex = ui::app().form<cf::TFormConflex>()) conflex->Show();
  };
  handlers["ConformerSearch"] = [] {
    if (auto* vorlune = ui::app().form<cf::TFormVorlune>()) {
      vorlune->showSearchMode();
      vorlune->Show();
    }
  };
  // SMILES import is the generator's other mode: a 3D structure made from the string.
  for (const char* name : {"SMILES1", "importSMILES"})
    handlers[name] = [] {
      if (auto* vorlune = ui::app().form<cf::TFormVorlune>()) {
        vorlune->showSmilesMode();
        vorlune->Show();
      }
    };
}

}  // namespace mainwindow
