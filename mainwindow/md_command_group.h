// The main window's MD commands of its own: the cell builder, the packing of the cell the view
// draws and the GROMACS imports.
#pragma once

#include <string>

namespace md {
struct RunContext;
}
namespace ui {
class MenuHandlers;
}

namespace mainwindow {

class TFormMain;

class MdCommandGroup {
 public:
  explicit MdCommandGroup(TFormMain& main) : m_main(main) {}

  void addMenus(ui::MenuHandlers& handlers);
  // MD > "Solvate/Build MD Cell...": the cell builder, modal, when bash is there.
  static void CreateMDCellClick();
  // Checks the packing item `name` alone and passes the choice to the cell; an empty name
  // only passes the menu's choice on, as at start-up.
  void packPbcClick(const std::string& name);

  // Edit > Create/Edit Cell..., MD > rDock (mdtools_menu.cpp).
  void addCellToolMenus(ui::MenuHandlers& handlers);
  // Energy plots, trajectory analyses, solubility and solvent (md_analysis_menu.cpp).
  void addMDAnalysisMenus(ui::MenuHandlers& handlers);
  // Start BAR and Import BAR (free_energy_bar_menu.cpp).
  void addFreeEnergyBarMenus(ui::MenuHandlers& handlers);

  // The GROMACS set-up and run (gromacs_menu.cpp).
  void addGromacsMenus(ui::MenuHandlers& handlers);
  // The LAMMPS and DPD items (lammps_menu.cpp).
  void addLammpsMenus(ui::MenuHandlers& handlers);
  // The Amber dialogs, runs and imports (amber_menu.cpp).
  void addAmberMenus(ui::MenuHandlers& handlers);
  // What an MD run (Amber, GROMACS, LAMMPS) is told: runContextFromWindow with the window's
  // "Run with JM" check and superimpose view (gromacs_menu.cpp).
  md::RunContext mdRunContext();

 private:
  TFormMain& m_main;
};

}  // namespace mainwindow
