// The window "Chi/Solubility Parameters": cohesive energies and solubility parameters of two
// substances from liquid and vapour GROMACS runs, their chi parameter and DPD repulsions.
#pragma once

#include <string>

#include "mdtools/forms/tool_wait.h"
#include "mdtools/forms/window_file.h"
#include "mdtools/gro_ave_energy.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormSolubilityParam : public ui::Form {
 public:
  TFormSolubilityParam();
  // The main window's file, beside whose run folder the files are asked for.
  WindowFile windowFile;
  void FormShow();
  void ButtonResetClick();
  void ComboBoxDensityChange();
  void ButtonALiquidEdrClick() { liquidEdrClick(0); }
  void ButtonALiquidGroClick() { liquidGroClick(0); }
  void ButtonAVaporEdrClick() { vaporEdrClick(0); }
  void ButtonBLiquidEdrClick() { liquidEdrClick(1); }
  void ButtonBLiquidGroClick() { liquidGroClick(1); }
  void ButtonBVaporEdrClick() { vaporEdrClick(1); }

  // Each species' averages as gmx energy printed them: molar volume, liquid potential energy,
  // temperature and isothermal compressibility, and the vapour's potential energy; the kappa K = Vm
  // / (R T Kt) and the pair's chi are what the tables last worked out.
  std::string sAMolarVolume, sALiquidEnergy, sALiquidTemp, sALiquidKt, sAVaporEnergy;
  double dALiquidKappa = 0;
  std::string sBMolarVolume, sBLiquidEnergy, sBLiquidTemp, sBLiquidKt, sBVaporEnergy;
  double dBLiquidKappa = 0;
  double dChi = 0;

  ToolRunner runner;

  ui::PageControl* PageControl1 = nullptr;
  ui::Edit* EditALiquidEdr = nullptr;
  ui::Edit* EditALiquidGro = nullptr;
  ui::Edit* EditAVaporEdr = nullptr;
  ui::Edit* EditBLiquidEdr = nullptr;
  ui::Edit* EditBLiquidGro = nullptr;
  ui::Edit* EditBVaporEdr = nullptr;
  ui::StringGrid* StringGridA = nullptr;
  ui::StringGrid* StringGridB = nullptr;
  ui::StringGrid* StringGridChiAij = nullptr;
  ui::ComboBox* ComboBoxDensity = nullptr;
  ui::Button* ButtonCancel = nullptr;

 private:
  void ResetSelections();
  void UpdateTables();
  bool IsALiquidSelected() const;
  bool IsAVaporSelected() const;
  bool IsBLiquidSelected() const;
  bool IsBVaporSelected() const;
  std::string SelectEdrFile();
  std::string SelectGroFile(const std::string& edr);
  void liquidEdrClick(int species);
  void liquidGroClick(int species);
  void vaporEdrClick(int species);
  // Reads the liquid averages of the species when both liquid files are chosen; false (with
  // the edit `failed` returned to "(not selected)") when they are refused.
  bool readLiquid(int species, ui::Edit& failed);
  AveEnergyHost aveHost();
  SubstanceValues values(int species) const;
};

}  // namespace mdtools
