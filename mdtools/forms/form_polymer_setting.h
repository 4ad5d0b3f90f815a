// The dialogs "Polymer Setting" (the monomer and polymer folders) and "Register Monomer"
// (the name of a new monomer).
#pragma once

#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormPolymerSetting : public ui::Form {
 public:
  TFormPolymerSetting();
  void FormShow();
  void ButtonBrowseXjoClick();
  void ButtonBrowseZpqClick();
  void ButtonOKClick();

  ui::Edit* EditMonomerFolder = nullptr;
  ui::Edit* EditPolymerFolder = nullptr;
};

class TFormRegisterMonomer : public ui::Form {
 public:
  TFormRegisterMonomer();
  // Shows head and tail, asks modally and returns the name (empty when cancelled); the edit
  // is emptied for the next time.
  std::string Setup(int head, int tail);
  void ButtonOKClick();
  void ButtonCancelClick();

  ui::Label* LabelHead = nullptr;
  ui::Label* LabelTail = nullptr;
  ui::Edit* EditName = nullptr;
};

}  // namespace mdtools
