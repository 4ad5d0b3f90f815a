#include "engines/qm/gaussian/forms/form_easy_gaussian.h"

#include <algorithm>

#include "engines/qm/gaussian/forms/form_gaussian_setup.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/ui.h"

namespace qm::gaussian {
namespace {

using ui::Kind;

const char* const kMethods[] = {"hf", "b3lyp"};

const ui::Row kEasyRows[] = {
    {Kind::Label, "Label1", "", {8, 10, 72, 16}, "Hamiltonian"},
    {Kind::ComboBox, "hamilt", "", {80, 8, 90, 21}, "", kMethods, ui::kDropDownList},
    {Kind::Label, "Label2", "", {8, 40, 60, 16}, "Basis"},
    {Kind::ComboBox, "Basis", "", {80, 38, 120, 21}, "", kBasisItems},
    {Kind::Label, "Label3", "", {8, 70, 60, 16}, "%nproc"},
    {Kind::ComboBox, "nproc", "", {80, 68, 60, 21}, "", kNprocItems},
    {Kind::GroupBox, "optGroup", "", {8, 100, 190, 45}},
    {Kind::RadioButton, "opten_1", "optGroup", {8, 16, 80, 17}, "Optimize"},
    {Kind::RadioButton, "opten_2", "optGroup", {95, 16, 80, 17}, "Energy"},
    {Kind::GroupBox, "methodGroup", "", {8, 150, 190, 70}, "Method"},
    {Kind::RadioButton, "method_0", "methodGroup", {8, 16, 80, 17}, "None"},
    {Kind::RadioButton, "method_1", "methodGroup", {95, 16, 80, 17}, "IR/Raman"},
    {Kind::RadioButton, "method_2", "methodGroup", {8, 40, 80, 17}, "TDDFT"},
    {Kind::RadioButton, "method_3", "methodGroup", {95, 40, 80, 17}, "NMR"},
    {Kind::Button, "Quit", "", {60, 230, 80, 25}, "Quit"},
};

}  // namespace

TFormEasyGaussian::TFormEasyGaussian(TFormGaussianSetup& setup)
    : ui::Form("FormEasyGaussian", "Easy Setup"), m_setup(setup) {
  SetClientSize(210, 265);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kEasyRows);
  QV_BIND(hamilt);
  QV_BIND(Basis);
  QV_BIND(nproc);
  QV_BIND(opten_1);
  QV_BIND(opten_2);
  QV_BIND(method_0);
  QV_BIND(method_1);
  QV_BIND(method_2);
  QV_BIND(method_3);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, {"opten_1", "opten_2"}, [this] { changed("opt"); });
  ui::OnClick(*this, {"method_0", "method_1", "method_2", "method_3"},
              [this] { changed("method"); });
  ui::OnChange(*this, {"hamilt"}, [this] { changed("hamilt"); });
  ui::OnChange(*this, {"Basis"}, [this] { changed("Basis"); });
  ui::OnChange(*this, {"nproc"}, [this] { changed("nproc"); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

EasyGaussian TFormEasyGaussian::choices() const {
  EasyGaussian e;
  e.hamilt = hamilt->Text();
  e.Basis = Basis->Text();
  e.basisIndex = Basis->ItemIndex();
  e.nproc = nproc->Text();
  e.nprocIndex = nproc->ItemIndex();
  e.opt = opten_1->Checked() ? 1 : opten_2->Checked() ? 2 : 0;
  const ui::RadioButton* methods[] = {method_0, method_1, method_2, method_3};
  for (int i = 0; i < 4; ++i)
    if (methods[i]->Checked()) e.method = i;
  return e;
}

void TFormEasyGaussian::FormShow() {
  // Placed to the left of the setup dialog, never off the screen's left edge.
  SetLeft(std::max(0, m_setup.Left() - Width()));
  SetTop(m_setup.Top());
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
