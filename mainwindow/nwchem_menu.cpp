// The NWChem items of the main menu: keyword setup and import, the run, the output imports,
// the output in the editor and the program path.
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"
#include "engines/qm/nwchem/forms/nwchem_animation_import.h"
#include "engines/qm/nwchem/forms/nwchem_output_import.h"
#include "engines/qm/nwchem/nwchem_animation.h"
#include "engines/qm/nwchem/nwchem_run.h"
#include "engines/qm/nwchem/nwchem_setup.h"
#include "fileio/central_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/recent_files.h"
#include "mainwindow/current_file.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_main.h"
#include "mainwindow/form_program_path.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/undo_redo.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {
namespace {

namespace n = qm::nwchem;

// The run goes on with the keyword text the dialog leaves.
qm::KeywordDialogResult showSetup() {
  std::string written = showEngineSetup("nwchem", model::CurrentFile);
  return {std::move(written), qm::KeywordText};
}

}  // namespace

void QmCommandGroup::addNWChemMenus(ui::MenuHandlers& handlers) {
  const auto animation = [this] {
    // Nothing while the orbital-plot mode is on.
    if (m_main.item("impMopacMO").Checked()) return;
    const std::string file = chooseOutputToImport(true, ".out");
    if (!file.empty()) runGuarded([&] { n::ImportNWChemAnimation(file); });
    m_main.showKeywordTexts();
  };
  const auto orbitals = [this] {
    const std::string file = chooseOutputToImport(true, ".out");
    if (file.empty()) return;
    model::AddRecentFile(file);
    runGuarded([&] { (void)n::importNWChemMO(file); });
    m_main.showKeywordTexts();
  };
  const auto frequencies = [this] {
    const std::string file = chooseOutputToImport(false, ".out");
    if (!file.empty()) runGuarded([&] { (void)n::ImportNWChemFrequencies(file); });
    m_main.showKeywordTexts();
  };
  for (const char* name : {"impNWChemAnime", "importNWChemAnime"}) handlers[name] = animation;
  for (const char* name : {"impNWchemMO", "importNWchemMO"}) handlers[name] = orbitals;
  for (const char* name : {"FreqRaman", "importFreqRaman"}) handlers[name] = frequencies;

  handlers["NWChemParam"] = [this] {
    (void)showSetup();
    m_main.showKeywordTexts();
  };
  handlers["impNWChemPar"] = [this] { importNWChemKeywordsClick(); };
  handlers["NWChemRun"] = [this] {
    const qm::RunHost host = engineRunHost();
    runGuarded([&] {
      const qm::RunStart start = n::StartNWChem(model::CurrentFile, host, showSetup);
      if (!start.failure.empty()) ui::ShowMessage(start.failure);
      ui::EnterWorkingFolder(start.workFolder);
    });
    m_main.showKeywordTexts();
  };
  handlers["nwchemLog"] = [this] {
    m_main.fileGroup.EditOutputFile(".out",
                                    "LogFile(*.out)|*.out*|LogFile(*.log)|*.log*|All(*.*)|*.*");
  };
  handlers["NwChemProgLoc"] = [this] {
    auto* dialog = ui::app().form<TFormProgramPath>();
    if (!dialog) return;
    dialog->Label1->SetCaption("*.exe|*.exe|All(*.*)|*.*");
    (void)EditProgramPath(*dialog, "NWChem Program Path", model::NWChemPath,
                          [this] { UpdateStartMenuItems(); });
  };
}

void QmCommandGroup::importNWChemKeywordsClick() {
  const std::string file = chooseInputToImport(".nw", "*.nw|*.nw|All(*.*)|*.*");
  if (file.empty()) return;
  runGuarded([&] {
    // The whole input is read first: an unreadable file changes nothing.
    const std::string text = n::importNWChemKeywords(file);
    model::RemoveDipoleArrow();
    qm::KeywordText = text;
    // The NWChem keywords all go in the head: a tail left by another engine is dropped.
    qm::TailText.clear();
    renameCurrentFileFor("nwchem-input");
    m_main.showKeywordTexts();
    model::Redraw();
  });
}

}  // namespace mainwindow
