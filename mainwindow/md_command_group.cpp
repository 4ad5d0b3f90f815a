#include "mainwindow/md_command_group.h"

#include <string>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/forcefield/forms/form_md_cell_builder.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "engines/md/gromacs/gromacs.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "model/paths.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace mainwindow {

void MdCommandGroup::addMenus(ui::MenuHandlers& handlers) {
  for (const char* name : {"MenuPackPBC_None", "MenuPackPBC_Atom", "MenuPackPBC_Mol"}) {
    handlers[name] = [this, n = std::string(name)] { packPbcClick(n); };
  }
  // The molecule stays attached to the structure file and its folder, not to the run's output.
  handlers["ImportGRO"] = [] {
    runGuarded([] {
      const std::string structure = model::CurrentFile;
      if (!gromacs::ImportGRO(structure).empty())
        ui::EnterWorkingFolder(model::ExtractFilePath(structure));
    });
  };
  handlers["ImportTRR"] = [] {
    runGuarded([] {
      const std::string structure = model::CurrentFile;
      const gromacs::TrrImport imported = gromacs::ImportTRR(structure);
      if (!imported.failure.empty()) ui::ShowMessage(imported.failure);
      if (!imported.gro.empty()) ui::EnterWorkingFolder(model::ExtractFilePath(structure));
    });
  };
  handlers["CreateMDCell"] = [] { CreateMDCellClick(); };
}

void MdCommandGroup::CreateMDCellClick() {
  // Made on first use: each showing resets it, so nothing is lost by making it late.
  auto* builder = ui::app().form<forcefield::TFormMDCellBuilder>();
  if (!builder) builder = &ui::app().CreateForm<forcefield::TFormMDCellBuilder>();
  builder->SetCurrentFile(model::CurrentFile);
  builder->ShowModal();
}

void MdCommandGroup::packPbcClick(const std::string& name) {
  // An empty name only passes the menu's choice on, as at start-up.
  if (!name.empty()) {
    if (m_main.item(name).Checked()) return;
    for (const char* other : {"MenuPackPBC_None", "MenuPackPBC_Atom", "MenuPackPBC_Mol"}) {
      m_main.item(other).SetChecked(name == other);
    }
  }
  // The cell's wrapping reads the choice when the view draws.
  md::packMode = m_main.item("MenuPackPBC_Atom").Checked()  ? md::PackMode::Atom
                 : m_main.item("MenuPackPBC_Mol").Checked() ? md::PackMode::Molecule
                                                            : md::PackMode::None;
  if (!name.empty()) m_main.RedrawMainView();
}

}  // namespace mainwindow
