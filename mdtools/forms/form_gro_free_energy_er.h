// The window "Solvation Free Energy (ER)": the solvation energy and free energy that ERmod's
// slvfe left in a work folder, in kcal/mol or kJ/mol.
#pragma once

#include <functional>
#include <string>

#include "mdtools/ermod_energy.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormGroFreeEnergyER : public ui::Form {
 public:
  TFormGroFreeEnergyER();

  // Asks for a work folder (starting at the set-up dialog's), reads it and shows the window
  // modally.
  void Setup();
  // Reads the file into ERmodEnergy; false, after "ERROR: failed to load ERmod file." with
  // the place of the fault, and with ERmodEnergy unchanged, when it cannot be read.
  [[nodiscard]] bool ReadSlvfeOutput(const std::string& file);
  void ShowErmodEnergies();
  void FormCreate();

  std::string strDirnameWork;
  bool bUnitKj = false;
  TERmodEnergy ERmodEnergy;
  // Which blocks the last file held; a missing one is shown empty.
  bool bHasSolvEnergy = false;
  bool bHasSolvFreeEnergy = false;
  // Opens the log (md::OpenLogInEditor by default).
  std::function<void(const std::string& file)> openLog;

  ui::Edit* EditPath = nullptr;
  ui::Edit* EditSolvEnergy = nullptr;
  ui::Edit* EditErrSolvEnergy = nullptr;
  ui::Edit* EditSolvFreeEnergy = nullptr;
  ui::Edit* EditErrSolvFreeEnergy = nullptr;
  ui::RadioButton* RadioButtonKcal = nullptr;
  ui::RadioButton* RadioButtonKj = nullptr;
};

}  // namespace mdtools
