// The dialogs "Block Polymer Builder" (blocks of given lengths in list order) and "Random
// Polymer Builder" (units drawn by ratio), with optional end groups, built by Tandrel.
#pragma once

#include "mdtools/forms/window_file.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

// What the two dialogs share; `random` picks the ratio column and the random checks.
class CopolymerBuilder : public ui::Form {
 public:
  // The main window's file; a monomer or polymer shown in the main window becomes it.
  WindowFile windowFile;

  void FormShow();
  void ButtonDisplayClick();
  void ButtonDeleteClick();
  void ButtonAddClick();
  void ButtonDeleteFromListClick();
  void ButtonBuildClick();
  // The block dialog's UpdateDegree, the random dialog's UpdateRatioSum.
  void Recompute();

  ui::Edit* EditPolymerName = nullptr;
  ui::Edit* EditDegree = nullptr;
  ui::ComboBox* ComboBoxInternalMonomer = nullptr;
  ui::ComboBox* ComboBoxFirstMonomer = nullptr;
  ui::ComboBox* ComboBoxLastMonomer = nullptr;
  ui::Edit* EditValue = nullptr;  // EditNumber or EditRatio
  ui::ListView* ListViewInternalMonomerUsed = nullptr;
  ui::Button* ButtonDeleteFromList = nullptr;
  ui::Edit* EditRatioSum = nullptr;  // random only
  ui::RadioButton* RadioButtonProbability = nullptr;

 protected:
  CopolymerBuilder(const char* name, const char* caption, bool random);

 private:
  bool m_random;
};

class TFormBlockPolymerBuilder : public CopolymerBuilder {
 public:
  TFormBlockPolymerBuilder();
};

class TFormRandomPolymerBuilder : public CopolymerBuilder {
 public:
  TFormRandomPolymerBuilder();
};

}  // namespace mdtools
