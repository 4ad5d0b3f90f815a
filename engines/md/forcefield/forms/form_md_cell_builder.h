// TFormMDCellBuilder: the "Solvate/Build MD Cell" dialog, which lists the species of a periodic
// cell, sizes its box and has GROMACS assemble it in place of the main molecule.
#pragma once

#include <string>
#include <vector>

#include "engines/md/forcefield/cell_builder.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace forcefield {

class TFormMDCellBuilder : public ui::Form {
 public:
  TFormMDCellBuilder();

  // "WATER", then every name in the program folder's GmxMolecules folder with a .gro, .itp
  // and .smi file of its own.
  static std::vector<std::string> GetMolList();

  void FormShow();
  void ResetSettings();
  void UpdateBox();
  void UpdateDensityColumn();
  void RefreshList();
  // Copies the enabled edits into settings after checking each holds a number.
  [[nodiscard]] bool ReadSettings();

  // The main window's current file, beside which the cell is built; the window sets it
  // before it shows the dialog.
  void SetCurrentFile(const std::string& path) { m_currentFile = path; }

  std::vector<TMDMol> MDmol;
  CellBuildSettings settings;

  ui::RadioGroup* RadioGroupMethod;
  ui::ListView* ListViewSelected;
  ui::ComboBox *ComboBoxDensity, *ComboBoxBoxType, *ComboBoxWaterModel;
  ui::Label *LabelNatom, *LabelWaterModel, *LabelAngles;
  ui::RadioButton *RadioButtonDistance, *RadioButtonBoxSize, *RadioButtonDensity;
  ui::Edit *EditDistance, *EditBoxA, *EditBoxB, *EditBoxC, *EditAnglesBC, *EditAnglesCA,
      *EditAnglesAB, *EditDensity;
  ui::Button* ButtonImportBox;

 private:
  void AddSolute();
  void RemoveSolute();
  void methodChanged();
  void addWaterClick();
  void addMol2Click();
  void deleteClick();
  void importClick();
  void buildClick();
  // A species count typed into the input box; false when cancelled or invalid (message shown).
  bool askCount(std::string& count);
  std::string boxText(const ui::Edit& edit) const;
  CellBuildSettings boxSettings() const;
  void setProgramText(ui::Edit& edit, const std::string& text);
  bool m_updating = false;
  bool bEditingEditDistance = false;
  std::string m_currentFile;
};

}  // namespace forcefield
