// The GAMESS items of the main menu: keyword setup and import, processors and nodes, the two
// runs, the listing in the editor, the listing and punch imports, RESP charges and the
// program paths.
#include <exception>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/gamess_animation_import.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/form_gamess_setup.h"
#include "engines/qm/gamess/forms/gamess_listing_import.h"
#include "engines/qm/gamess/forms/gamess_resp_import.h"
#include "engines/qm/gamess/gamess_run.h"
#include "engines/qm/gamess/gamess_setup.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/current_file.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_program_path.h"
#include "mainwindow/startup.h"
#include "mainwindow/view/view_services.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/recent_files.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "model/undo_redo.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {
namespace {

namespace g = qm::gamess;

// The open dialog in the current file's folder; the chosen path, empty when cancelled.
std::string chooseFile(ui::OpenDialog& dialog, const std::string& proposed, const char* filter) {
  dialog.SetInitialDir(model::CurrentFolder);
  dialog.SetFileName(proposed);
  dialog.SetFilter(filter);
  dialog.SetFilterIndex(1);
  return dialog.Execute() ? dialog.FileName() : std::string();
}

// The run goes on with the keyword text the dialog leaves.
qm::KeywordDialogResult showSetup() {
  std::string written = showEngineSetup("gamess", model::CurrentFile);
  return {std::move(written), qm::KeywordText};
}

}  // namespace

void QmCommandGroup::addGamessMenus(ui::MenuHandlers& handlers) {
  // "Save As xyz" follows the keyword text the dialog leaves.
  const auto syncXyz = [this] {
    if (auto* xyz = m_main.tryFind<ui::MenuItem>("xyzSave")) xyz->SetChecked(qm::SaveAsXyz);
  };
  handlers["gamessParam"] = [this, syncXyz] {
    (void)showSetup();
    syncXyz();
    m_main.showKeywordTexts();
  };
  handlers["impgamesspar"] = [this, syncXyz] {
    importGamessKeywordsClick();
    syncXyz();
  };
  handlers["NCPUGAMESS"] = [] {
    // An unset count of 0 is shown as 1, the least a run can use.
    if (model::GamessNCpus == 0) model::GamessNCpus = 1;
    std::string value = std::to_string(model::GamessNCpus);
    if (!view::InputValueDialog("GAMESS NCPUS", "NCPUS？", value)) return;
    int cpus = 0;
    if (!model::TryStrToInt(model::Trim(value), cpus)) {
      ui::ShowMessage("'" + value + "' is not a valid integer value");
      return;
    }
    model::GamessNCpus = cpus;
  };
  handlers["NODEgamess"] = [] {
    if (model::GamessNCpus == 0) model::GamessNCpus = 1;
    std::string value = model::GamessNodes;
    if (view::InputValueDialog("Firefly NODES", "NODES？", value))
      model::GamessNodes = model::Trim(value);
  };
  const auto run = [this](const std::string& executable) {
    const qm::RunHost host = engineRunHost();
    runGuarded([&] {
      const g::GamessRunSettings parallel{model::GamessNCpus, model::GamessNodes};
      const qm::RunStart start =
          g::StartGamess(model::CurrentFile, executable, parallel, host, showSetup);
      if (!start.failure.empty()) ui::ShowMessage(start.failure);
      ui::EnterWorkingFolder(start.workFolder);
    });
    m_main.showKeywordTexts();
  };
  // Two GAMESS programs may be installed (GAMESS and Firefly), each with its own path.
  handlers["gamessRun1"] = [run] { run(model::GamessPath1); };
  handlers["gamessRun2"] = [run] { run(model::GamessPath2); };
  handlers["gamessLog"] = [this] { editLogFile(".out"); };
  for (const char* name : {"impGamessHess", "importGamessHess"})
    handlers[name] = [this] {
      const std::string file = chooseOutputToImport(false, ".out");
      if (!file.empty()) runGuarded([&] { (void)g::ImportGamessFrequencies(file); });
      m_main.showKeywordTexts();
    };
  // Asks for the listing, except while an orbital plot is shown, whose source it would replace.
  for (const char* name : {"impGamessAnime", "importGamessAnime"})
    handlers[name] = [this] {
      if (m_main.item("impMopacMO").Checked()) return;
      const std::string file = chooseOutputToImport(true, ".out");
      if (!file.empty()) runGuarded([&] { qm::impGamessAnimeC(file); });
      m_main.showKeywordTexts();
    };
  const auto punchGroups = [this](const char* group) {
    const std::string file =
        chooseFile(*m_main.fileGroup.OpenDialog1, model::CurrentBaseName + ".pun",
                   "LogFile(*.pun)|*.pun*|All(*.*)|*.*");
    if (file.empty() || !model::FileExists(file)) return;
    runGuarded([&] { (void)g::ImportPunchGroups(file, group); });
    m_main.showKeywordTexts();
  };
  for (const char* name : {"impVECpunch", "importVECpun"})
    handlers[name] = [punchGroups] { punchGroups("$VEC"); };
  for (const char* name : {"impHESSpunch", "importHESSpun"})
    handlers[name] = [punchGroups] { punchGroups("$HESS"); };
  handlers["impRESPpunch"] = [this] { importRespChargesClick(); };
  const auto programPath = [this](const char* caption, const std::string& path) {
    auto* dialog = ui::app().form<TFormProgramPath>();
    if (!dialog) return;
    // The path dialog takes its file filter from its hidden label.
    dialog->Label1->SetCaption("*.exe|*.exe|All(*.*)|*.*");
    (void)EditProgramPath(*dialog, caption, path, [this] { UpdateStartMenuItems(); });
  };
  handlers["gamessprogLoc"] = [programPath] {
    programPath("GAMESS Program Path", model::GamessPath1);
  };
  handlers["gamessprogLoc2"] = [programPath] {
    programPath("GAMESS Program Path(2)", model::GamessPath2);
  };
  // An FMO listing carries no geometry; its input is asked for when it is not beside it.
  g::gamessImportHooks().chooseFmoInput = [this](const std::string& proposed) {
    m_main.fileGroup.OpenDialog1->SetTitle("corresponding GAMESS input file");
    const std::string file =
        chooseFile(*m_main.fileGroup.OpenDialog1, proposed, "inp(*.inp)|*.inp|All(*.*)|*.*");
    // Cleared again, so later open dialogs do not carry this title.
    m_main.fileGroup.OpenDialog1->SetTitle("");
    if (file.empty() || model::FileExists(file)) return file;
    // A name typed for no file: the fragments are then shown on an empty molecule.
    ui::ShowMessage(file + " not found");
    return std::string();
  };
}

void QmCommandGroup::importGamessKeywordsClick() {
  // Split first, so the proposed name is the current file's own.
  model::SplitCurrentFile();
  const std::string file =
      chooseFile(*m_main.fileGroup.OpenDialog1, model::CurrentBaseName + ".inp",
                 "*.inp|*.inp|*.gms|*.gms|All(*.*)|*.*");
  if (file.empty()) return;
  if (!model::FileExists(file)) {
    ui::ShowMessage(file + " not found");
    return;
  }
  runGuarded([&] {
    // The file is read whole first: a file that cannot be read changes nothing.
    const g::GamessKeywordImport k = g::importGamessKeywords(file);
    model::RemoveDipoleArrow();
    qm::KeywordText = k.keywordText;
    qm::TailText = k.tail;
    if (!k.title.empty()) model::Store().MolTitle = k.title;
    qm::SaveAsXyz = k.saveAsXyz;
    renameCurrentFileFor("gamess-input");
    m_main.showKeywordTexts();
    model::Redraw();
  });
}

void QmCommandGroup::importRespChargesClick() {
  // The scripts run under this system's bash.
  if (!model::FileExists("/bin/bash")) {
    ShowProgramNotFound("bash");
    return;
  }
  const std::string punch =
      chooseFile(*m_main.fileGroup.OpenDialog1, model::CurrentBaseName + ".pun",
                 "GAMESS Punch File(*.pun)|*.pun*|All(*.*)|*.*");
  if (punch.empty()) return;
  g::RespHost host;
  host.confirmOverwrite = [](const std::string& name) {
    return ui::MessageDlg(ui::LangText("Are you sure you want to overwrite " + name + "?",
                                       name + "を上書き保存しますか?"),
                          ui::TMsgDlgType::Warning, ui::mbYesNoCancel) == ui::mrYes;
  };
  host.showUserCharges = [this] {
    // The fitted charges show as labels at once: labels on, "User Charge" chosen.
    m_main.viewGroup.Check1->SetChecked(true);
    m_main.viewGroup.NumCombo->SetItemIndex(
        m_main.viewGroup.NumCombo->Items().IndexOf("User Charge"));
    model::Redraw();
  };
  host.tell = [](const std::string& note) { ui::ShowMessage(note); };
  runGuarded([&] { (void)g::ImportRespCharges(punch, host); });
  m_main.showKeywordTexts();
}

}  // namespace mainwindow
