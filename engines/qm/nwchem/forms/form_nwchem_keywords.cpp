#include "engines/qm/nwchem/forms/form_nwchem_keywords.h"

#include <algorithm>

#include "engines/qm/engine_inputs.h"
#include "fileio/input_type.h"
#include "model/current_file.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/process_globals.h"
#include "model/redraw.h"
#include "model/run_time_text.h"
#include "model/undo_redo.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/rows.h"
#include "ui/ui.h"

namespace qm::nwchem {
namespace {

using ui::Kind;

const ui::Row kSetupRows[] = {
    {Kind::Label, "LabelTitle", "", {8, 10, 60, 16}, "Title"},
    {Kind::Edit, "EditTitle", "", {80, 8, 370, 21}},
    {Kind::Label, "LabelBasis", "", {8, 40, 60, 16}, "Basis"},
    {Kind::ComboBox, "ComboBoxBasis", "", {80, 38, 130, 21}, "", kBasisItems},
    {Kind::Label, "LabelCharge", "", {230, 40, 50, 16}, "Charge"},
    {Kind::ComboBox, "ComboBoxCharge", "", {290, 38, 60, 21}, "", kChargeItems},
    {Kind::Label, "LabelTask", "", {8, 70, 60, 16}, "Task"},
    {Kind::ComboBox, "ComboBoxTaskTheory", "", {80, 68, 110, 21}, "", kTheoryItems},
    {Kind::ComboBox, "ComboBoxTaskOperation", "", {200, 68, 130, 21}, "", kOperationItems},
    {Kind::GroupBox, "GroupBoxDFT", "", {8, 100, 220, 110}, "DFT"},
    {Kind::Label, "LabelExchange", "GroupBoxDFT", {8, 20, 80, 16}, "Exchange"},
    {Kind::ComboBox, "ComboBoxExchange", "GroupBoxDFT", {95, 18, 115, 21}, "", kExchangeItems},
    {Kind::Label, "LabelCorrelation", "GroupBoxDFT", {8, 50, 80, 16}, "Correlation"},
    {Kind::ComboBox,
     "ComboBoxCorrelation",
     "GroupBoxDFT",
     {95, 48, 115, 21},
     "",
     kCorrelationItems},
    {Kind::Label, "LabelDftMult", "GroupBoxDFT", {8, 80, 80, 16}, "Multiplicity"},
    {Kind::ComboBox, "ComboBoxDftMult", "GroupBoxDFT", {95, 78, 60, 21}, "", kDftMultItems},
    {Kind::GroupBox, "GroupBoxSCF", "", {236, 100, 214, 80}, "SCF"},
    {Kind::Label, "LabelScfMult", "GroupBoxSCF", {8, 20, 80, 16}, "Multiplicity"},
    {Kind::ComboBox, "ComboBoxScfMult", "GroupBoxSCF", {95, 18, 105, 21}, "", kScfMultItems},
    {Kind::Label, "LabelWaveFunction", "GroupBoxSCF", {8, 50, 85, 16}, "Wave Function"},
    {Kind::ComboBox,
     "ComboBoxWaveFunction",
     "GroupBoxSCF",
     {95, 48, 105, 21},
     "",
     kWaveFunctionItems},
    {Kind::GroupBox, "GroupBoxProperty", "", {236, 184, 214, 45}, "Property"},
    {Kind::CheckBox, "CheckBoxMulliken", "GroupBoxProperty", {8, 18, 65, 17}, "Mulliken"},
    {Kind::CheckBox, "CheckBoxDipole", "GroupBoxProperty", {75, 18, 60, 17}, "Dipole"},
    {Kind::CheckBox, "CheckBoxShielding", "GroupBoxProperty", {137, 18, 72, 17}, "Shielding"},
    {Kind::Label, "LabelOtherSettings", "", {8, 236, 100, 16}, "Other Settings"},
    {Kind::Memo, "MemoOtherSettings", "", {8, 254, 442, 150}},
    {Kind::Button, "ButtonSet", "", {8, 414, 75, 25}, "Set"},
    {Kind::Button, "ButtonCancel", "", {90, 414, 75, 25}, "Cancel"},
    {Kind::Button, "EasySetup", "", {370, 414, 80, 25}, "EasySetup"},
};

const ui::Field<NWChemSetup> kSetupFields[] = {
    {"EditTitle", &NWChemSetup::EditTitle},
    {"ComboBoxBasis", &NWChemSetup::ComboBoxBasis},
    {"ComboBoxCharge", &NWChemSetup::ComboBoxCharge},
    {"ComboBoxTaskTheory", &NWChemSetup::ComboBoxTaskTheory},
    {"ComboBoxTaskOperation", &NWChemSetup::ComboBoxTaskOperation},
    {"ComboBoxExchange", &NWChemSetup::ComboBoxExchange},
    {"ComboBoxCorrelation", &NWChemSetup::ComboBoxCorrelation},
    {"ComboBoxDftMult", &NWChemSetup::ComboBoxDftMult},
    {"ComboBoxScfMult", &NWChemSetup::ComboBoxScfMult},
    {"ComboBoxWaveFunction", &NWChemSetup::ComboBoxWaveFunction},
    {"CheckBoxMulliken", &NWChemSetup::CheckBoxMulliken},
    {"CheckBoxDipole", &NWChemSetup::CheckBoxDipole},
    {"CheckBoxShielding", &NWChemSetup::CheckBoxShielding},
    {"MemoOtherSettings", &NWChemSetup::MemoOtherSettings},
};

const char* const kDftControls[] = {"LabelExchange",       "ComboBoxExchange", "LabelCorrelation",
                                    "ComboBoxCorrelation", "LabelDftMult",     "ComboBoxDftMult"};
const char* const kScfControls[] = {"LabelScfMult", "ComboBoxScfMult", "LabelWaveFunction",
                                    "ComboBoxWaveFunction"};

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

TFormNwChemKeywords::TFormNwChemKeywords() : ui::Form("FormNwChemKeywords", "NwChem Setup") {
  SetClientSize(460, 448);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kSetupRows);
  QV_BIND(ComboBoxBasis);
  QV_BIND(ComboBoxCharge);
  QV_BIND(ComboBoxTaskTheory);
  QV_BIND(ComboBoxTaskOperation);
  QV_BIND(ComboBoxExchange);
  QV_BIND(ComboBoxCorrelation);
  QV_BIND(ComboBoxDftMult);
  QV_BIND(ComboBoxScfMult);
  QV_BIND(ComboBoxWaveFunction);
  QV_BIND(CheckBoxMulliken);
  QV_BIND(CheckBoxDipole);
  QV_BIND(CheckBoxShielding);
  QV_BIND(EditTitle);
  QV_BIND(MemoOtherSettings);
  OnShow = [this](ui::Component&) { UpdateTheoryGroups(); };
  ui::OnClick(*this, "ButtonSet", [this] { ButtonSetClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnClick(*this, "EasySetup", [this] {
    if (easy) (void)easy->ShowModal();
  });
  ui::OnChange(*this, {"ComboBoxTaskTheory"}, [this] { UpdateTheoryGroups(); });
}

NWChemSetup TFormNwChemKeywords::values() const {
  NWChemSetup d;
  ui::Fields<NWChemSetup>(*this, kSetupFields).store(d);
  d.dftEnabled = ComboBoxExchange->Enabled();
  d.scfEnabled = ComboBoxScfMult->Enabled();
  return d;
}

void TFormNwChemKeywords::showValues(const NWChemSetup& d) {
  ui::Fields<NWChemSetup>(*this, kSetupFields).show(d);
  UpdateTheoryGroups();
}

void TFormNwChemKeywords::Setup(const std::string& deck) {
  NWChemSetup d;
  nwchem::Setup(deck, d);
  showValues(d);
}

void TFormNwChemKeywords::UpdateTheoryGroups() {
  NWChemSetup d;
  d.ComboBoxTaskTheory = ComboBoxTaskTheory->Text();
  nwchem::UpdateTheoryGroups(d);
  for (const char* name : kDftControls) find<ui::Control>(name).SetEnabled(d.dftEnabled);
  for (const char* name : kScfControls) find<ui::Control>(name).SetEnabled(d.scfEnabled);
}

void TFormNwChemKeywords::ButtonSetClick() {
  model::RemoveDipoleArrow();
  KeywordText = buildNWChemDeck(values());
  if (model::LowerCase(model::GetExtension(model::CurrentFile)) != "nw") {
    model::SplitCurrentFile();
    model::CurrentFile = model::CurrentFolder + model::PathDelim + model::CurrentBaseName + ".nw";
    model::SplitCurrentFile();
    model::Redraw();
  }
  SetModalResult(ui::mrOk);
}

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
  OnShow = [this](ui::Component&) { FormShow(); };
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
  if (choice == "Basis" && e.basisIndex >= 0) m_setup.ComboBoxBasis->SetItemIndex(e.basisIndex);
  if (hamilt->Text() != e.hamilt) {
    m_showing = true;
    hamilt->SetItemIndex(e.hamilt == "HF" ? 0 : 1);
    m_showing = false;
  }
}

std::string setupDeck() {
  return fileio::DetectInputType(KeywordText) == "nwchem" ? KeywordText : LoadNWChemDefault();
}

bool ShowNWChemSetup(TFormNwChemKeywords& dialog) {
  const std::string deck = setupDeck();
  if (!model::BatchMode.empty()) return false;
  dialog.Setup(deck);
  return dialog.ShowModal() == ui::mrOk;
}

}  // namespace qm::nwchem
