#include "engines/qm/nwchem/forms/form_easy_nwchem.h"

#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"
#include "ui/ui.h"

namespace qm::nwchem {
namespace {

const char* const kHamiltonians[] = {"HF", "B3LYP"};
const char* const kFollowUps[] = {"None", "IR", "IR/Raman", "TDDFT", "NMR"};

// Made when the dialog is, as the setup's basis list is another file's.
qm::EasySetupLayout layout() {
  return {"FormEasyNWChem", kHamiltonians, kBasisItems, {}, "method", kFollowUps};
}

}  // namespace

TFormEasyNWChem::TFormEasyNWChem(TFormNwChemKeywords& setup)
    : qm::TFormEasySetup(layout()), m_setup(setup) {
  method_0 = methods[0];
  method_1 = methods[1];
  method_2 = methods[2];
  method_3 = methods[3];
  method_4 = methods[4];
}

EasyNWChem TFormEasyNWChem::choices() const {
  EasyNWChem e;
  e.hamilt = hamilt->Text();
  e.Basis = Basis->Text();
  e.basisIndex = Basis->ItemIndex();
  e.opt = optChoice();
  e.method = methodChoice(e.method);
  return e;
}

void TFormEasyNWChem::FormShow() {
  placeLeftOf(m_setup);
  m_showing = true;
  const EasyNWChem e = showEasyNWChem(m_setup.values(), m_setup.ComboBoxBasis->ItemIndex());
  // A basis the short list lacks is still shown by its name.
  Basis->SetText(e.Basis);
  if (e.basisIndex >= 0) Basis->SetItemIndex(e.basisIndex);
  if (!e.hamilt.empty()) hamilt->SetItemIndex(e.hamilt == "HF" ? 0 : 1);
  if (e.opt == 1) opten_1->SetChecked(true);
  if (e.opt == 2) opten_2->SetChecked(true);
  m_showing = false;
}

void TFormEasyNWChem::changed(const std::string& choice) {
  if (m_showing) return;
  EasyNWChem e = choices();
  NWChemSetup d = m_setup.values();
  easyNWChemChanged(e, choice, d);
  m_setup.showValues(d);
  // Both lists hold the same basis names, so an index picks the same one in the setup's list.
  if (choice == "Basis" && e.basisIndex >= 0) m_setup.ComboBoxBasis->SetItemIndex(e.basisIndex);
  // A rule may change the Hamiltonian (TDDFT runs on B3LYP); showing it must not apply it again.
  if (hamilt->Text() != e.hamilt) {
    m_showing = true;
    hamilt->SetItemIndex(e.hamilt == "HF" ? 0 : 1);
    m_showing = false;
  }
}

}  // namespace qm::nwchem
