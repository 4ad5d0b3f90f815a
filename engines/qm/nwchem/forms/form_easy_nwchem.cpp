#include "engines/qm/nwchem/forms/form_easy_nwchem.h"

#include <algorithm>

#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/ui.h"

namespace qm::nwchem {
namespace {

using ui::Kind;

const char* const kHamiltonians[] = {"HF", "B3LYP"};

const ui::Row kEasyRows[] = {
    {Kind::Label, "Label1", "", {8, 10, 72, 16}, "Hamiltonian"},
    {Kind::ComboBox, "hamilt", "", {80, 8, 90, 21}, "", kHamiltonians, ui::kDropDownList},
    {Kind::Label, "Label2", "", {8, 40, 60, 16}, "Basis"},
    {Kind::ComboBox, "Basis", "", {80, 38, 120, 21}, "", kBasisItems},
    {Kind::GroupBox, "optGroup", "", {8, 70, 190, 45}},
    {Kind::RadioButton, "opten_1", "optGroup", {8, 16, 80, 17}, "Optimize"},
    {Kind::RadioButton, "opten_2", "optGroup", {95, 16, 80, 17}, "Energy"},
    {Kind::GroupBox, "method", "", {8, 120, 190, 95}, "Method"},
    {Kind::RadioButton, "method_0", "method", {8, 16, 80, 17}, "None"},
    {Kind::RadioButton, "method_1", "method", {95, 16, 80, 17}, "IR"},
    {Kind::RadioButton, "method_2", "method", {8, 40, 80, 17}, "IR/Raman"},
    {Kind::RadioButton, "method_3", "method", {95, 40, 80, 17}, "TDDFT"},
    {Kind::RadioButton, "method_4", "method", {8, 64, 80, 17}, "NMR"},
    {Kind::Button, "Quit", "", {60, 225, 80, 25}, "Quit"},
};

}  // namespace

TFormEasyNWChem::TFormEasyNWChem(TFormNwChemKeywords& setup)
    : ui::Form("FormEasyNWChem", "Easy Setup"), m_setup(setup) {
  SetClientSize(210, 260);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kEasyRows);
  QV_BIND(hamilt);
  QV_BIND(Basis);
  QV_BIND(opten_1);
  QV_BIND(opten_2);
  QV_BIND(method_0);
  QV_BIND(method_1);
  QV_BIND(method_2);
  QV_BIND(method_3);
  QV_BIND(method_4);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, {"opten_1", "opten_2"}, [this] { changed("opt"); });
  ui::OnClick(*this, {"method_0", "method_1", "method_2", "method_3", "method_4"},
              [this] { changed("method"); });
  ui::OnChange(*this, {"hamilt"}, [this] { changed("hamilt"); });
  ui::OnChange(*this, {"Basis"}, [this] { changed("Basis"); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

EasyNWChem TFormEasyNWChem::choices() const {
  EasyNWChem e;
  e.hamilt = hamilt->Text();
  e.Basis = Basis->Text();
  e.basisIndex = Basis->ItemIndex();
  e.opt = opten_1->Checked() ? 1 : opten_2->Checked() ? 2 : 0;
  const ui::RadioButton* methods[] = {method_0, method_1, method_2, method_3, method_4};
  for (int i = 0; i < 5; ++i)
    if (methods[i]->Checked()) e.method = i;
  return e;
}

void TFormEasyNWChem::FormShow() {
  // Placed to the left of the setup dialog, never off the screen's left edge.
  SetLeft(std::max(0, m_setup.Left() - Width()));
  SetTop(m_setup.Top());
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
