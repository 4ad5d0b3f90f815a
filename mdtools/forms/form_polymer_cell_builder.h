// The dialog "Polymer Cell Builder": copies of polymer files packed by Pallomir into a box of
// a given density or size and relaxed by Travenick through LAMMPS; the result opens in the
// main window.
#pragma once

#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormPolymerCellBuilder : public ui::Form {
 public:
  TFormPolymerCellBuilder();

  // The main window's file; a monomer or polymer shown in the main window becomes it.
  WindowFile windowFile;

  void FormShow();
  void ListBoxPolymerAvailableClick();
  void ButtonAddClick();
  void ButtonDeleteClick();
  void ButtonDisplayClick();
  void ButtonDeleteFileClick();
  void ButtonBuildClick();
  // The summed molar mass of the listed copies; -1 after a file's mass could not be read
  // (its message shown).
  void CalcTotalMass();
  void UpdateBox();
  void EnableBoxEdits();

  double mass = 0;  // g/mol

  ui::Edit* EditDensity = nullptr;
  ui::Edit* EditXAxisLength = nullptr;
  ui::Edit* EditYAxisLength = nullptr;
  ui::Edit* EditZAxisLength = nullptr;
  ui::RadioButton* RadioButtonDensity = nullptr;
  ui::RadioButton* RadioButtonXAxisLength = nullptr;
  ui::RadioButton* RadioButtonYAxisLength = nullptr;
  ui::RadioButton* RadioButtonZAxisLength = nullptr;
  ui::CheckBox* CheckBoxCubicCell = nullptr;
  ui::CheckBox* CheckBoxPBCX = nullptr;
  ui::CheckBox* CheckBoxPBCY = nullptr;
  ui::CheckBox* CheckBoxPBCZ = nullptr;
  ui::ListBox* ListBoxPolymerAvailable = nullptr;
  ui::Edit* EditNumber = nullptr;
  ui::ListView* ListViewPolymerUsed = nullptr;
  ui::CheckBox* CheckBoxMPI = nullptr;
  ui::Edit* EditProcs = nullptr;

 private:
  bool m_updating = false;
};

}  // namespace mdtools
