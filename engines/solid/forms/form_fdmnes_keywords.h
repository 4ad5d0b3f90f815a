// TFormFDMNESKeywords: the "FDMNES Setup" dialog over the program's one set of FDMNES
// settings (fdmnesKeywords()).
#pragma once

#include <functional>

#include "engines/solid/fdmnes.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace solid {

// The program's one set of FDMNES settings, the record this dialog edits; the window hands it
// to the input writer and to the start.
FDMNESKeywords& fdmnesKeywords();

class TFormFDMNESKeywords : public ui::Form {
 public:
  TFormFDMNESKeywords();

  // Shows the dialog without blocking, on a working copy of the settings in force.
  void Setup();
  // See MakeInputFile of fdmnes.h.
  void MakeInputFile(const std::string& path);
  bool IsDebugMode() const;

  TFDMNESParam& ParamSave;
  TFDMNESParam ParamTemp;
  bool& bFirstTime;
  // The main window's atom-number field `no`, for "Set Atom". Empty: no atom.
  std::function<std::string()> selectedAtomText;

  ui::Edit *EditTargetAtom, *EditRangeLow, *EditRangeHigh, *EditRadius;
  ui::Button *ButtonSetAtom, *ButtonDefault, *ButtonSet, *ButtonCancel;
  ui::ComboBox* ComboBoxEdge;
  ui::RadioGroup *RadioGroupMethod, *RadioGroupDefinition;
  ui::CheckBox *CheckBoxConvolution, *CheckBoxLDOS, *CheckBoxDebug;

  void UpdateControls();

 private:
  void SetDefaultParams();
  void FillEdgeItems();
  bool IsValidParams();
  // Runs the copy into ParamTemp and shows all controls again; nothing while they are shown.
  void changed(const std::function<void()>& copy);
  void ButtonSetAtomClick();
  void ButtonSetClick();
  void ButtonDefaultClick();
  bool m_updating = false;
};

}  // namespace solid
