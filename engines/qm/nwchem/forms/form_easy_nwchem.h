// The NWChem quick-choice dialog "Easy Setup": method, basis, optimisation or energy, and a
// follow-up task, applied to the setup dialog.
#pragma once

#include <string>

#include "engines/qm/forms/form_easy_setup.h"
#include "engines/qm/nwchem/nwchem_setup.h"

namespace qm::nwchem {

class TFormNwChemKeywords;

class TFormEasyNWChem : public qm::TFormEasySetup {
 public:
  explicit TFormEasyNWChem(TFormNwChemKeywords& setup);

  void FormShow() override;
  void changed(const std::string& choice) override;

  ui::RadioButton *method_0, *method_1, *method_2, *method_3, *method_4;

 private:
  EasyNWChem choices() const;
  TFormNwChemKeywords& m_setup;
  bool m_showing = false;
};

}  // namespace qm::nwchem
