// The GAMESS presets dialog "Easy Setup": six kinds of run, the Hamiltonian, the basis set and
// the program, applied to the setup dialog's controls.
#pragma once

#include <string>

#include "engines/qm/gamess/gamess_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::gamess {

class TFormGamessSetup;

class TFormEasyGamess : public ui::Form {
 public:
  explicit TFormEasyGamess(TFormGamessSetup& setup);

  void FormShow();
  // A preset button clicked (0 Energy ... 5 RESP/ESP).
  void RunTypeClick(int preset);
  void hamiltChange();
  void BasisChange();
  void gamesstypeClick();

  ui::ComboBox *hamilt, *Basis;
  ui::RadioButton *RunType_0, *RunType_1, *RunType_2, *RunType_3, *RunType_4, *RunType_RESPESP;
  ui::RadioButton *gamesstype_1, *gamesstype_2;

 private:
  EasyGamess state() const;
  TFormGamessSetup& m_setup;
  EasyGamess m_state;
  bool m_showing = false;
};

}  // namespace qm::gamess
