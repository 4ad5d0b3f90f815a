// The CNDO/S items of the main menu: the head import, the run and its batch mode "-cndos",
// and the listing in the editor.
#include <exception>
#include <filesystem>
#include <optional>

#include "engines/qm/cndos/cndos_run.h"
#include "engines/qm/cndos/forms/cndos_listing_import.h"
#include "engines/qm/cndos/forms/form_cndos_setup.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "fileio/central_io.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/hooks.h"
#include "fileio/text_fields.h"
#include "mainwindow/current_file.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_main.h"
#include "mainwindow/startup.h"
#include "mainwindow/window_file.h"
#include "model/messages.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/store_symbols.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {
namespace {

namespace c = qm::cndos;

std::string chosenFile(ui::OpenDialog& dialog, const std::string& name, const char* filter) {
  dialog.SetInitialDir(model::CurrentFolder);
  dialog.SetFileName(name);
  dialog.SetFilter(filter);
  dialog.SetFilterIndex(1);
  if (!dialog.Execute()) return {};
  const std::string file = dialog.FileName();
  if (!model::FileExists(file)) {
    ui::ShowMessage(file + " not found");
    return {};
  }
  return file;
}

// The run goes on with the keyword text the dialog leaves.
qm::KeywordDialogResult showSetup() {
  std::string written = showEngineSetup("cndos", model::CurrentFile);
  return {std::move(written), qm::KeywordText};
}

}  // namespace

void QmCommandGroup::addCndosMenus(ui::MenuHandlers& handlers) {
  // A fresh host for each run, so it reads the menu as it stands at that moment.
  const auto host = [this] {
    c::CndosRunHost h;
    h.run = runEnvironment();
    h.run.superimposeOn = [this] { return m_main.item("superview").Checked(); };
    h.run.saveChangedMolecule = [this](const std::string& proposed) -> std::optional<std::string> {
      // A batch mode has no one to answer.
      if (!model::BatchMode.empty()) {
        model::ShowMessage(proposed + " is not saved");
        return std::nullopt;
      }
      return saveBeforeRun(proposed);
    };
    h.run.saveInputAs = [this, asked = h.run.saveChangedMolecule](
                            const std::string& proposed) -> std::optional<std::string> {
      if (!model::BatchMode.empty()) return asked(proposed);
      return saveAsProposing(proposed);
    };
    h.run.noteWorkFolder = NoteWorkFolder;
    h.noteRunEnded = NoteRunEnded;
    h.readListing = [](const std::string& path) { return fileio::readFile(path); };
    h.keywordDialog = showSetup;
    return h;
  };
  handlers["CNDOS"] = [this, host] {
    try {
      const c::CndosRunResult r = c::StartCNDOS(model::CurrentFile, host());
      if (!r.failure.empty()) ui::ShowMessage(r.failure);
      ui::EnterWorkingFolder(r.workFolder);
      // The run may have saved the molecule under a new name first.
      if (!r.currentFile.empty()) setCurrentFile(r.currentFile);
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
    }
    m_main.showKeywordTexts();
  };
  handlers["CNDOSparam"] = [this] {
    (void)showSetup();
    m_main.showKeywordTexts();
  };
  handlers["impcndospar"] = [this] {
    const std::string file = chosenFile(
        *m_main.fileGroup.OpenDialog1, model::CurrentBaseName + ".cnd", "*.cnd|*.cnd|All(*.*)|*.*");
    if (file.empty()) return;
    try {
      fileio::LineSource in(file);
      // The head is the input's first four lines: title, keywords, parameters and counts; the
      // title is the molecule's too.
      std::string head = in.require("the title line");
      model::Store().MolTitle = model::Trim(head);
      for (const char* what : {"the keyword line", "the parameter line", "the count line"})
        head += "\r\n" + in.require(what);
      // The keyword text changes only once all four lines were read.
      qm::KeywordText = head;
      renameCurrentFileFor("cndos-input");
      model::Redraw();
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
    }
    m_main.showKeywordTexts();
  };
  handlers["cndosSpec"] = [this] {
    const std::string file =
        chosenFile(*m_main.fileGroup.OpenDialog1, model::CurrentBaseName + ".lst",
                   "logfile(*.lst)|*.lst*|All(*.*)|*.*");
    if (file.empty()) return;
    try {
      // The import makes the listing's folder the current one: its plot files go there, where
      // the MO plot window then looks for them.
      (void)c::ImportCNDOSSpectrum(file, [](const std::string& note) { ui::ShowMessage(note); });
    } catch (const std::exception& e) {
      ui::ShowMessage(e.what());
    }
    m_main.showKeywordTexts();
  };
  handlers["editlst"] = [this] {
    const std::string file =
        chosenFile(*m_main.fileGroup.OpenDialog1, model::CurrentBaseName + ".lst",
                   "CNDO/S OutFile(*.lst)|*.lst*|All(*.*)|*.*");
    if (!file.empty()) model::OpenInEditor(file, model::EditorPath);
  };
  // The batch mode "-cndos"; a run that gave no listing ends it with an error.
  fileio::hooks().StartCNDOS = [host](const std::string& path) {
    c::CndosRunResult r;
    try {
      r = c::StartCNDOS(model::CurrentFile, host());
    } catch (const std::exception& e) {
      model::ShowMessage(e.what());
    }
    if (!r.failure.empty()) model::ShowMessage(r.failure);
    ui::EnterWorkingFolder(r.workFolder);
    if (!r.currentFile.empty()) setCurrentFile(r.currentFile);
    if (r.outcome == qm::RunOutcome::Started && r.listing.empty())
      model::ShowMessage("CNDO/S gave no listing (for006) for " + path);
    if (r.listing.empty()) fileio::BatchExitCode = 1;
  };
}

}  // namespace mainwindow
