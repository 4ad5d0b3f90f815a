// The dialog "Map Monomers": a monomer file for each bead species of the coarse-grained
// chain in the main window, mapped by Kestrovan and relaxed by Travenick through LAMMPS.
#pragma once

#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormKestrovans : public ui::Form {
 public:
  TFormKestrovans();

  // The main window's file: the particle model saved as .mol2 and the mapped model become it.
  WindowFile windowFile;

  // Fills the grid from the main molecule's atom labels and shows the dialog.
  void Setup();
  void StringGridMonomerClick();
  void ComboBoxMonomerChange();
  void ButtonBuildClick();

  int iSpeciesEdit = 0;
  ui::StringGrid* StringGridMonomer = nullptr;
  ui::ComboBox* ComboBoxMonomer = nullptr;
  ui::Edit* EditDensity = nullptr;

 private:
  // The particle file saved as MOL2 (the questions of a model not yet saved so); false
  // when the user declined or the save failed.
  bool saveParticleFile();
};

}  // namespace mdtools
