#include "engines/qm/gaussian/forms/form_easy_gaussian.h"

#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "ui/ui.h"

namespace qm::gaussian {
namespace {

const char* const kMethods[] = {"hf", "b3lyp"};
const char* const kFollowUps[] = {"None", "IR/Raman", "TDDFT", "NMR"};

// Made when the dialog is, as the setup's lists are another file's.
qm::EasySetupLayout layout() {
  return {"FormEasyGaussian", kMethods, kBasisItems, kNprocItems, "methodGroup", kFollowUps};
}

}  // namespace

TFormEasyGaussian::TFormEasyGaussian(TFormGaussianSetup& setup)
    : qm::TFormEasySetup(layout()), m_setup(setup) {
  method_0 = methods[0];
  method_1 = methods[1];
  method_2 = methods[2];
  method_3 = methods[3];
}

EasyGaussian TFormEasyGaussian::choices() const {
  EasyGaussian e;
  e.hamilt = hamilt->Text();
  e.Basis = Basis->Text();
  e.basisIndex = Basis->ItemIndex();
  e.nproc = nproc->Text();
  e.nprocIndex = nproc->ItemIndex();
  e.opt = optChoice();
  e.method = methodChoice(e.method);
  return e;
}

void TFormEasyGaussian::FormShow() {
  placeLeftOf(m_setup);
  m_showing = true;
  for (ui::RadioButton* r : {opten_1, opten_2, method_0, method_1, method_2, method_3})
    // No choice is ticked until the setup's keywords say which.
    r->SetChecked(false);
  GaussianSetup d = m_setup.values();
  const EasyGaussian e = showEasyGaussian(d);
  m_setup.showValues(d);
  TFormGaussianSetup::selectText(*nproc, e.nproc, e.nprocIndex);
  TFormGaussianSetup::selectText(*Basis, e.Basis, e.basisIndex);
  hamilt->SetItemIndex(e.hamilt == "hf" ? 0 : e.hamilt == "b3lyp" ? 1 : -1);
  m_showing = false;
  // Checking a radio button from code runs its rule, as a click does.
  if (e.opt == 1) opten_1->SetChecked(true);
  if (e.opt == 2) opten_2->SetChecked(true);
}

void TFormEasyGaussian::changed(const std::string& choice) {
  if (m_showing) return;
  EasyGaussian e = choices();
  GaussianSetup d = m_setup.values();
  easyGaussianChanged(e, choice, d);
  m_setup.showValues(d);
  if (hamilt->Text() != e.hamilt) hamilt->SetItemIndex(e.hamilt == "hf" ? 0 : 1);
}

}  // namespace qm::gaussian
