// The orbital energy-level window "Energy Level Diagram": the alpha and beta lists, the level
// diagram, the unit choice and the CSV export.
#pragma once

#include <functional>
#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace orbitals {

class TFormEnergyLevel : public ui::Form {
 public:
  TFormEnergyLevel();

  // Both lists from the orbital-energy store, in the checked unit; keeps the selections.
  void FillEnergyLevelLists();
  void FormResize();
  void drawLevel();
  // What the diagram's paint draws, without asking for a paint.
  void paintLevel();
  // "Excel": the energies in hartree as CSV beside the current file, opened in its program.
  void excelClick();

  // A list line was picked: the orbital and whether it is a beta one.
  std::function<void(int orbital, bool beta)> onOrbitalPicked;
  // The main window's current file. Empty: none (the CSV goes to the working folder).
  std::function<std::string()> currentFile;

  ui::ListBox* Alpha = nullptr;
  ui::ListBox* Beta = nullptr;
  ui::Label* Label1 = nullptr;
  ui::Label* Label2 = nullptr;
  ui::PaintBox* PaintBox1 = nullptr;
  ui::ScrollBar* ScaleBar = nullptr;
  ui::ScrollBar* ShiftBar = nullptr;
  ui::RadioButton* const_0 = nullptr;
  ui::RadioButton* const_1 = nullptr;

 private:
  void listClick(bool beta);
};

}  // namespace orbitals
