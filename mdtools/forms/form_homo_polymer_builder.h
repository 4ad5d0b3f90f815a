// The dialog "Homo Polymer Builder": one monomer repeated with a tacticity and a head/tail
// order, built by Tandrel into a polymer file.
#pragma once

#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormHomoPolymerBuilder : public ui::Form {
 public:
  TFormHomoPolymerBuilder();

  // The main window's file; a monomer or polymer shown in the main window becomes it.
  WindowFile windowFile;

  void FormShow();
  void ListBoxMonomerClick();
  void UpdateRacemoRatio();
  void ButtonDisplayClick();
  void ButtonDeleteClick();
  void ButtonBuildClick();

  ui::Edit* EditPolymerName = nullptr;
  ui::Edit* EditDegree = nullptr;
  ui::ListBox* ListBoxMonomer = nullptr;
  ui::RadioButton* RadioButtonIsotactic = nullptr;
  ui::RadioButton* RadioButtonSyndiotactic = nullptr;
  ui::RadioButton* RadioButtonAtactic = nullptr;
  ui::Edit* EditRacemoRatio = nullptr;
  ui::RadioButton* RadioButtonHeadToTail = nullptr;
  ui::RadioButton* RadioButtonHeadToHead = nullptr;
  ui::Button* ButtonDisplay = nullptr;
  ui::Button* ButtonDelete = nullptr;
};

}  // namespace mdtools
