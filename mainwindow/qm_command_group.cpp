#include "mainwindow/qm_command_group.h"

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
namespace {

std::string upper(const std::string& text) {
  return model::UpperCase(text);
}

// The upper-cased file name of a program path without folder and extension.
std::string programName(const std::string& path) {
  return upper(model::GetBaseName(path));
}

}  // namespace

void QmCommandGroup::addMenus(ui::MenuHandlers& handlers) {
  // The four engine menus each carry a submission item; all open the one dialog.
  for (const char* name : {"JobSubmission1", "JobSubmission2", "JobSubmission3", "JobSubmission4"})
    handlers[name] = [this] { jobSubmissionClick(); };
}

void QmCommandGroup::UpdateStartMenuItems() {
  const bool jp = model::Language == "JP";
  auto exists = [](const std::string& path) { return !path.empty() && model::FileExists(path); };
  for (const fileio::EngineRow& engine : fileio::Engines().rows()) {
    for (const fileio::StartMenuItem& start : engine.startItems) {
      std::string& path = fileio::programPathInUse(start.programPathKey);
      // A path that is gone falls back to the engine shipped in the program folder, if any.
      if (!start.defaultProgram.empty() && !exists(path))
        path = model::AppPath + start.defaultProgram;
      ui::MenuItem& menuItem = m_main.item(start.itemName);
      bool enabled = exists(path);
      if (enabled) {
        const std::string name = programName(path);
        // The caption names the program actually set, so the user sees which one will run.
        menuItem.SetCaption(jp ? start.number + name + " 実行& " : "Start " + start.number + name);
        if (start.needsExecutable) {
          // A batch file stands for a set-up the front end cannot start; a program can.
          const std::string ext = upper(model::GetExtension(path));
          enabled = ext == "EXE" || (ext != "BAT" && ::access(path.c_str(), X_OK) == 0);
        }
      }
      menuItem.SetEnabled(enabled);
      for (const std::string& other : start.alsoEnabled) m_main.item(other).SetEnabled(enabled);
    }
  }
  m_main.item("jmol").SetEnabled(exists(model::JmolPath));
  m_main.item("Mercury").SetEnabled(exists(model::MercuryPath));
  m_main.item("MenuTutorial").SetVisible(jp);
}

void QmCommandGroup::jobSubmissionClick() {
  if (m_main.item("superview").Checked()) {
    ui::ShowMessage(ui::LangText("Cannot calculate", "重ね合わせ中は計算できません"));
    return;
  }
  if (auto* dialog = ui::app().form<remote::TFormSubmitJob>()) dialog->Show();
}

}  // namespace mainwindow
