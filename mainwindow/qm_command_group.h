// The main window's engine commands that every engine shares: the Start items of the engine
// table, the remote-job submission; and the keyword memos with the All Atoms box.
#pragma once

#include <string>

#include "ui/controls_fwd.h"

namespace ui {
class MenuHandlers;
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

  // The keyword text and the text after the molecule.
  ui::Memo *Text1 = nullptr, *Text2 = nullptr;
  ui::CheckBox* Check2 = nullptr;  // "All Atoms", one setting with the menu item

 private:
  void jobSubmissionClick();

  TFormMain& m_main;
};

}  // namespace mainwindow
