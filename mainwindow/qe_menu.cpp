// The main window's Quantum ESPRESSO and FDMNES items: the keyword dialogs, the runs, the
// output file and the results of finished runs.
#include <optional>
#include <string>
#include <vector>

#include "engines/md/cell/run_utilities.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/solid/fdmnes.h"
#include "engines/solid/forms/fdmnes_model.h"
#include "engines/solid/forms/form_fdmnes_keywords.h"
#include "engines/solid/forms/form_fdmnes_xafs.h"
#include "engines/solid/forms/form_kpath.h"
#include "engines/solid/forms/form_qe_band_structure.h"
#include "engines/solid/forms/form_qe_keywords.h"
#include "engines/solid/forms/qe_keywords_record.h"
#include "engines/solid/forms/qe_main_window.h"
#include "engines/solid/qe.h"
#include "engines/solid/qe_post.h"
#include "engines/solid/qe_run.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/redraw.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {

namespace {

// A file a run or import opened in the main window becomes the window's file.
void makeCurrent(const std::optional<std::string>& file) {
  if (!file) return;
  setCurrentFile(*file);
}

// The result windows are made on first use, one instance each for the program's life.
template <typename Window>
Window& resultWindow() {
  if (auto* form = ui::app().form<Window>()) return *form;
  return ui::app().CreateForm<Window>();
}

// The charges of the main molecule's atoms into its Löwdin set, shown as labels at once:
// labels on, "Lowdin Charge" chosen.
void showLowdinCharges(TFormMain& main, const std::vector<double>& charges) {
  model::MoleculeStore& store = model::Store();
  if (store.LowdinCharge.size() <= store.AtomCount) store.LowdinCharge.resize(store.AtomCount + 1);
  for (int i = 1; i <= store.AtomCount; ++i) store.LowdinCharge[i] = charges[i - 1];
  store.LowdinCount = store.AtomCount;
  main.viewGroup.Check1->SetChecked(true);
  main.viewGroup.NumCombo->SetItemIndex(main.viewGroup.NumCombo->Items().IndexOf("Lowdin Charge"));
  model::Redraw();
}

void addQEResultMenus(TFormMain& main, ui::MenuHandlers& handlers) {
  solid::QEPostHooks& post = solid::qePostHooks();
  post.chooseFolder = [](const std::string& caption, const std::string& initialDir) {
    return ui::app().dialogs().folderDialog(caption, initialDir);
  };
  post.chooseOpenFile = [&main](const std::string& title, const std::string& initialDir,
                                const std::string& fileName, const std::string& filter) {
    main.fileGroup.OpenDialog1->SetTitle(title);
    main.fileGroup.OpenDialog1->SetInitialDir(initialDir);
    main.fileGroup.OpenDialog1->SetFileName(fileName);
    main.fileGroup.OpenDialog1->SetFilter(filter);
    main.fileGroup.OpenDialog1->SetFilterIndex(1);
    return main.fileGroup.OpenDialog1->Execute() ? main.fileGroup.OpenDialog1->FileName()
                                                 : std::string();
  };
  post.readIntoMainMolecule = [](const std::string& path) { return fileio::readMolecule(path); };
  post.confirmOverwrite = [](const std::string& path) {
    return model::askYesNo(ui::LangText("Are you sure you want to overwrite " + path + "?",
                                        path + "を上書きしますか ? "));
  };
  handlers["impQEElectronDensity"] = [] {
    runGuarded([] {
      makeCurrent(solid::TQE::ElectronDensity(model::CurrentFile, ui::ShowMessage, model::QEPath));
    });
  };
  handlers["impQELowdinCharge"] = [&main] {
    runGuarded([&main] {
      const std::optional<solid::QELowdinCharges> read = solid::TQE::LowdinCharge(
          model::CurrentFile, [] { return model::Store().AtomCount; }, ui::ShowMessage,
          model::QEPath);
      if (!read) return;
      if (!read->charges.empty()) showLowdinCharges(main, read->charges);
      makeCurrent(read->file);
    });
  };
  const std::pair<const char*, solid::TQEAnalysis> analyses[] = {
      {"impQEband", solid::QEAnalysisBand},
      {"impQEdos", solid::QEAnalysisDOS},
      {"impQEpotential", solid::QEAnalysisPotential},
      {"impQEesm1", solid::QEAnalysisESM1}};
  for (const auto& entry : analyses) {
    const solid::TQEAnalysis kind = entry.second;
    handlers[entry.first] = [kind] {
      runGuarded(
          [kind] { resultWindow<solid::TFormQEBandStructure>().Setup(kind, model::CurrentFile); });
    };
  }
  handlers["FDMNESParam"] = [&main] {
    auto& dialog = resultWindow<solid::TFormFDMNESKeywords>();
    // Asked when the dialog needs it, so it takes the atom selected at that moment.
    dialog.selectedAtomText = [&main] { return main.editGroup.no->Text(); };
    dialog.Setup();
  };
  handlers["FDMNESRun"] = [] {
    runGuarded([] {
      if (const std::string failure = solid::StartFDMNES(
              model::CurrentFile, solid::fdmnesKeywords(), model::FDMNESPath, ui::ShowMessage);
          !failure.empty())
        ui::ShowMessage(failure);
    });
  };
  handlers["impFDMNESxafs"] = [] {
    runGuarded([] { resultWindow<solid::TFormFDMNESxafs>().Setup(model::CurrentFile); });
  };
}

}  // namespace

void QmCommandGroup::addQEMenus(ui::MenuHandlers& handlers) {
  const auto run = [] {
    runGuarded([] {
      const solid::QEStart start = solid::TQE::Start(
          model::CurrentFile, solid::mainWindowStartModel(), solid::qeKeywords(), ui::ShowMessage);
      // Shown first, as the start's other boxes are, before the window takes the new file.
      if (!start.failure.empty()) ui::ShowMessage(start.failure);
      ui::EnterWorkingFolder(start.workFolder);
      makeCurrent(start.currentFile);
    });
  };
  // The dialog is made after the main window, so it is looked up when used, and it is given
  // the current file each time.
  const auto dialog = [run]() -> solid::TFormQEKeywords* {
    auto* form = ui::app().form<solid::TFormQEKeywords>();
    if (!form) return form;
    if (!form->FormKPath) form->FormKPath = ui::app().form<solid::TFormKPath>();
    // "Set" rewrites both keyword texts: keep them first for their "undo".
    if (!form->beforeKeywordWrite) form->beforeKeywordWrite = qm::undotextStack;
    form->SetCurrentFile(model::CurrentFile);
    form->onCurrentFileChanged = [](const std::string& path) { makeCurrent(path); };
    form->startRun = run;
    return form;
  };
  solid::QEStartHooks& hooks = solid::qeStartHooks();
  hooks.setupAndStart = [dialog] {
    if (auto* form = dialog()) form->SetupAndStartQE();
  };
  hooks.saveMainMolecule = [](const std::string& path) { fileio::saveMolecule(path); };
  hooks.readIntoMainMolecule = [](const std::string& path) -> std::optional<fileio::MoleculeData> {
    if (!fileio::readMolecule(path)) return std::nullopt;
    return fileio::moleculeFromStore();
  };
  hooks.askYesNo = [](const std::string& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYesNo) == ui::mrYes;
  };
  hooks.askYesCancel = [](const std::string& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) == ui::mrYes;
  };
  hooks.saveAs = [this](const std::string& proposed) {
    // Nothing saved: the molecule keeps the edited mark it had.
    const int changed = model::Store().MoleculeChanged;
    std::optional<std::string> saved = saveAsProposing(proposed);
    if (!saved) model::Store().MoleculeChanged = changed;
    return saved;
  };
  hooks.environment = [this] {
    qm::RunHost host = runEnvironment();
    host.runWithJM = m_main.item("RunWithJM").Checked();
    host.superimposeOn = [this] { return m_main.item("superview").Checked(); };
    return host;
  };
  handlers["QEParam"] = [dialog] {
    if (auto* form = dialog()) form->Setup();
  };
  handlers["QERun"] = run;
  addQEResultMenus(m_main, handlers);
}

}  // namespace mainwindow
