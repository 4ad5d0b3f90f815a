// TFormKPath: the "K Path Editer" window, which puts together an ordered path of the named
// points of a Bravais lattice's Brillouin zone.
#pragma once

#include <functional>
#include <vector>

#include "engines/solid/brillouin_zone.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace solid {

class TFormKPath : public ui::Form {
 public:
  TFormKPath();

  // Refills the path list from m_Path: "X 0 0.5 0" per row.
  void FillInForm();

  TBrillouinZone m_BZ;
  std::vector<TString4> m_Path;
  // Called by OK before the window closes; nothing sets it yet, so the path stays here.
  std::function<void()> m_Func;
  TBRAVAIS_LATTICE m_Brav = SIMPLE_CUBIC;

  ui::ListView* List;
  ui::ListBox* ListBox;
  ui::ComboBox* ComboBox;
  ui::Button *ButtonAdd, *ButtonDel, *ButtonOK, *ButtonCancel;

 private:
  void ComboBoxChange();
  void ComboBoxEnter();
  void ButtonAddClick();
  void ButtonDelClick();
  void clearPath();
};

}  // namespace solid
