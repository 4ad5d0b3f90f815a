// The LAMMPS and DPD items of the main menu: the keyword dialog, the run, the dump import, the
// DPD windows, and the animation player's reader of LAMMPS frames.
#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/dpd/forms/form_dpd_cell_builder.h"
#include "engines/md/dpd/forms/form_dpd_create_potential.h"
#include "engines/md/gromacs/forms/gromacs_record.h"
#include "engines/md/lammps/forms/form_lammps_keywords.h"
#include "engines/md/lammps/forms/lammps_record.h"
#include "engines/md/lammps/forms/lammps_start_window.h"
#include "engines/md/lammps/forms/lammps_trajectory.h"
#include "engines/md/lammps/lammps.h"
#include "engines/md/lammps/lammps_keywords.h"
#include "fileio/forms/program_paths_in_use.h"
#include "mainwindow/animation/frame_loaders.h"
#include "mainwindow/current_file.h"
#include "mainwindow/form_main.h"
#include "mainwindow/superimpose/forms/form_superimpose.h"
#include "mainwindow/window_file.h"
#include "model/process_globals.h"
#include "model/user_folder.h"
#include "ui/ui.h"

namespace mainwindow {

namespace {

// The windows are made on first use; the settings they show live in records of their own.
template <class Form>
Form& window() {
  auto* form = ui::app().form<Form>();
  return form ? *form : ui::app().CreateForm<Form>();
}

}  // namespace

void MdCommandGroup::addLammpsMenus(ui::MenuHandlers& handlers) {
  // A settings file that cannot be read is said, and the defaults stand.
  try {
    lammps::LoadDefaultSettings(lammps::lammpsKeywords(), model::AppPath, model::UserFolder(),
                                model::LammpsPath);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  // The dump import reads its frames into the MD cell's trajectory store.
  animation::setFrameLoader("LAMMPS", animation::LoadMdFrame);
  lammps::closeSuperimposeHook() = [] {
    if (auto* window = ui::app().form<superimpose::TFormSuperimpose>()) window->Close();
  };
  handlers["KeywordsSetupLammps"] = [] {
    auto& dialog = window<lammps::TFormLammpsKeywords>();
    dialog.SetCurrentFile(model::CurrentFile);
    dialog.Show();
  };
  handlers["LammpsRun"] = [this] {
    runGuarded([this] {
      lammps::Start(model::CurrentFile, lammps::lammpsKeywords(), gromacs::GetGroExeSuffix(),
                    mdRunContext(), ui::ShowMessage);
    });
  };
  handlers["ImportLammpsTrajectory"] = [] {
    const lammps::DumpImport imported = lammps::ImportDump(model::CurrentFile, ui::ShowMessage);
    // Shown while the import is under way, before the structure becomes the window's file.
    for (const std::string& message : imported.messages) ui::ShowMessage(message);
    if (imported.structure) setCurrentFile(*imported.structure);
  };
  handlers["DPDCellBuilder"] = [] {
    auto& builder = window<dpd::TFormDPDCellBuilder>();
    builder.SetCurrentFile(model::CurrentFile);
    builder.onCurrentFileChanged = [](const std::string& path) { setCurrentFile(path); };
    builder.Setup();
  };
  handlers["DPDCreatePotential"] = [] { window<dpd::TFormDPDCreatePotential>().Setup(); };
}

}  // namespace mainwindow
