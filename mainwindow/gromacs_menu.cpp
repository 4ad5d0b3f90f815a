// The GROMACS items of the main menu: the keyword dialog and the run.
#include <optional>
#include <string>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/forcefield/forms/frame_force_field.h"
#include "engines/md/gromacs/forms/form_gromacs_keywords.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/md/gromacs/gromacs_run.h"
#include "engines/md/gromacs/gromacs_settings.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/window_file.h"
#include "model/redraw.h"
#include "model/store_symbols.h"
#include "ui/ui.h"

namespace mainwindow {

md::RunContext MdCommandGroup::mdRunContext() {
  return md::runContextFromWindow(m_main.item("RunWithJM").Checked(),
                                  m_main.item("superview").Checked());
}

void MdCommandGroup::addGromacsMenus(ui::MenuHandlers& handlers) {
  // The run goes on with the file Save As chose.
  const auto saveAs = [this](const std::string& proposed) {
    return m_main.qmGroup.saveAsProposing(proposed);
  };
  // The dialog is made after the main window, so it is looked up when used, and it is given
  // the current file each time.
  const auto dialog = [saveAs]() -> gromacs::TFormGromacsKeywords* {
    auto* form = ui::app().form<gromacs::TFormGromacsKeywords>();
    if (!form) return form;
    form->SetCurrentFile(model::CurrentFile);
    form->FrameForceField->saveAsDialog = [saveAs] { return saveAs(model::CurrentFile); };
    form->FrameForceField->onCurrentFileChanged = [](const std::string& path) {
      setCurrentFile(path);
    };
    return form;
  };
  gromacs::StartHooks& hooks = gromacs::startHooks();
  hooks.superimposeOn = [this] { return m_main.item("superview").Checked(); };
  hooks.askYesCancel = [](const std::string& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) == ui::mrYes;
  };
  hooks.saveAs = saveAs;
  hooks.redraw = [] { model::Redraw(); };
  // The structure and trajectory imports (GROMACS and LAMMPS) replace the molecule.
  gromacs::ImportHooks& imports = gromacs::importHooks();
  imports.askSaveChanges = [] {
    const int answer = ui::MessageDlg(model::GetMoleculeChangedPrompt(), ui::TMsgDlgType::Warning,
                                      ui::mbYesNoCancel);
    return answer == ui::mrYes  ? gromacs::ImportHooks::Answer::Yes
           : answer == ui::mrNo ? gromacs::ImportHooks::Answer::No
                                : gromacs::ImportHooks::Answer::Cancel;
  };
  imports.orbitalPlotShown = [this] { return m_main.item("impMopacMO").Checked(); };
  hooks.saveTopAndGro = [dialog]() -> std::optional<std::string> {
    auto* form = dialog();
    if (!form || !form->FrameForceField->SaveTopAndGro()) return std::nullopt;
    form->syncControls();
    return form->FrameForceField->GetFnameGro();
  };
  handlers["KeywordsSetupGromacs"] = [dialog] {
    if (auto* form = dialog()) form->Setup();
  };
  handlers["GromacsRun"] = [this] {
    runGuarded([this] {
      gromacs::TGromacs::Start(model::CurrentFile, gromacs::gromacsKeywords(), mdRunContext());
    });
  };
}

}  // namespace mainwindow
