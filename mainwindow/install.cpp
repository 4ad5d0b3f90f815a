#include "mainwindow/install.h"

#include <string>
#include <system_error>

#include "engines/md/cell/forms/cell_window.h"
#include "engines/md/cell/md_cell.h"
#include "engines/qm/hooks.h"
#include "fileio/hooks.h"
#include "mainwindow/current_file.h"
#include "mainwindow/edit/mmff94_clean.h"
#include "mainwindow/engine_setup.h"
#include "mainwindow/form_main.h"
#include "mainwindow/startup.h"
#include "mainwindow/view/md_cell_seam.h"
#include "mainwindow/window_file.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/process_globals.h"
#include "model/store_cell.h"
#include "model/store_clean.h"
#include "registry/forms/output_commits.h"
#include "registry/registry.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace mainwindow {

namespace {

std::string chooseFile(ui::FileDialog&& dialog, const std::string& folder,
                       const std::string& fileName, const std::string& filter) {
  dialog.SetInitialDir(folder);
  dialog.SetFileName(fileName);
  dialog.SetFilter(filter);
  return dialog.Execute() ? dialog.FileName() : std::string();
}

// The cell the view draws: the store's MD cell with its corners in the display frame.
view::ShownCell storeCell() {
  view::ShownCell cell;
  cell.CellShown = model::MDCellSet;
  if (!cell.CellShown) return cell;
  cell.CellCorners = model::CellCorner;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // Only "p" is periodic: the view drops bonds that cross the cell along those axes.
    cell.periodic[axis] = model::MDCellPeriodic[axis] == "p";
    cell.CellVectors[axis] = model::MDCellVectors[axis];
  }
  return cell;
}

}  // namespace

void installQuorvalen() {
  registry::installRegistry();
  // What File > Open reads, the window stores: the engine outputs' records go in through these.
  registry::installOutputCommits();
  installOrbitalPlots();

  // The parameter file is installed beside the programs.
  model::SetCleanForceField(
      edit::mmff94CleanForceField([] { return model::AppPath + "MMFF94.mff"; }));
  model::Hooks& store = model::hooks();
  store.askYesNo = [](const std::string& question) {
    return ui::MessageDlg(question, ui::TMsgDlgType::Confirmation, ui::mbYesNo) == ui::mrYes;
  };
  store.chooseOpenFile = [](const std::string& folder, const std::string& fileName,
                            const std::string& filter) {
    return chooseFile(ui::OpenDialog("OpenDialog"), folder, fileName, filter);
  };
  store.chooseSaveFile = [](const std::string& folder, const std::string& fileName,
                            const std::string& filter) {
    return chooseFile(ui::SaveDialog("SaveDialog"), folder, fileName, filter);
  };
  // Long store work keeps the window answering through this.
  store.processMessages = [] { ui::app().ProcessMessages(); };

  view::MdCellSeam& cell = view::mdCellSeam();
  cell.PackPBC = [] { md::PackPBC(); };
  cell.shownCell = storeCell;
  // An engine import that read a molecule makes its file the one the window shows, and ends
  // in the window's finish as every molecule that arrives does.
  qm::hooks().moleculeReadFrom = [](const std::string& path) {
    setCurrentFile(path);
    // Some imports set the atoms in place rather than replace the molecule: the finish runs
    // whether or not the store was replaced.
    if (auto* main = ui::app().form<TFormMain>())
      main->finishArrival({.perceiveBonds = model::Store().BondCount == 0});
  };
  // An engine input written while the keyword text is another engine's opens the engine's
  // setup window, whichever door the input leaves by.
  installEngineSetups();

  fileio::Hooks& files = fileio::hooks();
  // A batch mode ends the program after its run; only this instance's ended runs lose
  // their work folders.
  files.removeEndedWorkFolders = [] { RemoveEndedWorkFolders(); };
  // The batch mode has cleared MoleculeChanged, so closing asks nothing; it saves the
  // settings and removes this instance's scratch folder as any close does.
  files.endProgram = [](int) {
    if (auto* form = dynamic_cast<TFormMain*>(ui::app().MainForm())) (void)form->FormCloseQuery();
    ui::app().Terminate();
  };
}

}  // namespace mainwindow
