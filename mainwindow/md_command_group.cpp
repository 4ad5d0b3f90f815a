#include "mainwindow/md_command_group.h"

#include <filesystem>
#include <system_error>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "engines/md/dpd/dpd_cell.h"
#include "engines/md/dpd/forms/dpd_cell_commit.h"
#include "engines/md/forcefield/forms/form_md_cell_builder.h"
#include "engines/md/gromacs/forms/gromacs_import.h"
#include "engines/md/gromacs/gromacs.h"
#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/gamess_input_door.h"
#include "engines/qm/gamess/gamess_input_writer.h"
#include "engines/qm/gaussian/forms/gaussian_link0_state.h"
#include "engines/qm/gaussian/gaussian_run.h"
#include "engines/qm/mopac/forms/form_mopac_setup.h"
#include "engines/qm/mopac/mopac_run.h"
#include "fileio/animation_source.h"
#include "fileio/central_io.h"
#include "fileio/engine_table.h"
#include "fileio/format_registry.h"
#include "fileio/forms/main_molecule_io.h"
#include "fileio/forms/program_paths_in_use.h"
#include "fileio/forms/program_settings.h"
#include "fileio/forms/shown_file_io.h"
#include "fileio/hooks.h"
#include "fileio/settings_file.h"
#include "mainwindow/animation/forms/form_animation.h"
#include "mainwindow/conformer_menu.h"
#include "mainwindow/current_file.h"
#include "mainwindow/ermod_menu.h"
#include "mainwindow/file_commands.h"
#include "mainwindow/form_main.h"
#include "mainwindow/help_menu.h"
#include "mainwindow/menu_prerequisites.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/polymer_menu.h"
#include "mainwindow/user_folder.h"
#include "mainwindow/view/view_hooks.h"
#include "mainwindow/window_file.h"
#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/hooks.h"
#include "model/messages.h"
#include "model/molecule_arrival.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/process_routines.h"
#include "model/process_start.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/settings_location.h"
#include "model/store_symbols.h"
#include "model/text_routines.h"
#include "model/undo_redo.h"
#include "model/view_frame.h"
#include "platform/desktop.h"
#include "platform/system_info.h"
#include "remote/forms/form_submit_job.h"
#include "ui/events.h"
#include "ui/tool_bar.h"
#include "ui/ui.h"
#include "ui/working_folder.h"

namespace fs = std::filesystem;
using model::WriteDebugLog;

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
