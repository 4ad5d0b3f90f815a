// The main window's engine commands that every engine shares: the Start items of the engine
// table, the remote-job submission; and the keyword memos with the All Atoms box.
#pragma once

#include <optional>
#include <string>

#include "ui/controls_fwd.h"

namespace ui {
class MenuHandlers;
}
namespace qm {
struct RunHost;
}
namespace qm::mopac {
struct MopacRunHost;
}

namespace mainwindow {

class TFormMain;

class QmCommandGroup {
 public:
  explicit QmCommandGroup(TFormMain& main) : m_main(main) {}

  // The Remote Job Submission items of the four engine menus.
  void addMenus(ui::MenuHandlers& handlers);
  // Each engine's Start items: enabled when the program set for them is there, captioned
  // after it; the viewer items likewise.
  void UpdateStartMenuItems();
  // The orbital plots (orbital_plot_menu.cpp), the spectra (spectrum_menu.cpp), Others >
  // CONFLEX, Conformation Search and the SMILES imports (conformer_menu.cpp).
  void addOrbitalPlotMenus(ui::MenuHandlers& handlers);
  void addSpectrumMenus(ui::MenuHandlers& handlers);
  void addConformerMenus(ui::MenuHandlers& handlers);
  // In an orbital mode with the plot window made: has the plot write its isosurface scene for
  // the viewer and returns the scene's path; else empty, and nothing is written.
  std::string exportOrbitalScene();

  // The Gaussian items (gaussian_menu.cpp).
  void addGaussianMenus(ui::MenuHandlers& handlers);
  void importGaussianKeywordsClick();
  void editGaussianLogClick();
  // The output dialog proposing the current file's listing, or <base> + the extension.
  std::string chooseLog(const std::string& proposedExtension);
  // "Edit .out(log) File": the chosen output in the text editor.
  void editLogFile(const std::string& proposedExtension);
  void formChkClick();
  // The Quantum ESPRESSO animation imports (qe_import_menu.cpp).
  void impQEAnimationClick();
  void impQEAnimationMDClick();
  bool askSaveChangedMolecule();
  // The MOPAC items (mopac_menu.cpp), and the host of their runs.
  void addMopacMenus(ui::MenuHandlers& handlers);
  qm::mopac::MopacRunHost mopacRunHost();
  // The GAMESS items (gamess_menu.cpp).
  void addGamessMenus(ui::MenuHandlers& handlers);
  void importGamessKeywordsClick();
  void importRespChargesClick();
  // The CNDO/S items (cndos_menu.cpp).
  void addCndosMenus(ui::MenuHandlers& handlers);
  // The NWChem items (nwchem_menu.cpp).
  void addNWChemMenus(ui::MenuHandlers& handlers);
  void importNWChemKeywordsClick();
  // The engine output an import reads: a changed molecule is saved first (and nothing
  // imported), then the output is chosen, proposed with `extension` (gaussian_menu.cpp).
  std::string chooseOutputToImport(bool mustExist, const std::string& extension);
  // The file an import reads, proposed in the current file's folder as its base name with
  // `extension`; empty when cancelled or missing (then named in the message `missingPrefix` +
  // path + `missingSuffix`) (gaussian_menu.cpp).
  std::string chooseInputToImport(const std::string& extension, const std::string& filter,
                                  const std::string& missingPrefix = "",
                                  const std::string& missingSuffix = " not found");
  // What the windows give an engine run (gaussian_menu.cpp).
  qm::RunHost engineRunHost();
  // What every engine's start is told of the process, the one place it is read: the batch
  // mode, the language, whether the molecule was edited and the user the job queue files the
  // run under (gaussian_menu.cpp).
  static qm::RunHost runEnvironment();
  // An engine run's save prompt, Save As proposing `proposed`: the path written, which is
  // then the current file; nothing after No or Cancel (gaussian_menu.cpp).
  std::optional<std::string> saveBeforeRun(const std::string& proposed);
  // The same Save As without the question first (the GROMACS and QE runs ask their own).
  std::optional<std::string> saveAsProposing(const std::string& proposed);
  // Solid > Quantum ESPRESSO: Setup, Start and the .pwout file (qe_menu.cpp).
  void addQEMenus(ui::MenuHandlers& handlers);

  // The keyword text and the text after the molecule.
  ui::Memo *Text1 = nullptr, *Text2 = nullptr;
  ui::CheckBox* Check2 = nullptr;  // "All Atoms", one setting with the menu item

 private:
  void jobSubmissionClick();

  TFormMain& m_main;
};

}  // namespace mainwindow
