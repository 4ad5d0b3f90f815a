// The NWChem quick-choice dialog "Easy Setup": method, basis, optimisation or energy, and a
// follow-up task, applied to the setup dialog.
#pragma once

#include <string>

#include "engines/qm/nwchem/nwchem_setup.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace qm::nwchem {

class TFormNwChemKeywords;

class TFormEasyNWChem : public ui::Form {
 public:
  explicit TFormEasyNWChem(TFormNwChemKeywords& setup);

  void FormShow();
  // A choice changed: the setup dialog follows the rules.
  void changed(const std::string& choice);

  ui::ComboBox *hamilt, *Basis;
  ui::RadioButton *opten_1, *opten_2, *method_0, *method_1, *method_2, *method_3, *method_4;

 private:
  EasyNWChem choices() const;
  TFormNwChemKeywords& m_setup;
  bool m_showing = false;
};

}  // namespace qm::nwchem
