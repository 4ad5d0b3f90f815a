#include "engines/qm/gamess/forms/form_easy_gamess.h"

#include <algorithm>

#include "engines/qm/engine_inputs.h"
#include "engines/qm/forms/keyword_texts.h"
#include "engines/qm/gamess/forms/form_gamess_setup.h"
#include "model/molecule_store.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/ui.h"

namespace qm::gamess {
namespace {

using ui::Kind;

const char* const kHamiltonians[] = {"HF", "B3LYP"};

// A narrow window (216 wide) that opens beside the setup dialog and edits the same record.
const ui::Row kRows[] = {
    {Kind::GroupBox, "Method", "", {8, 8, 200, 110}, "Method"},
    {Kind::RadioButton, "RunType_0", "Method", {8, 18, 90, 17}, "Energy"},
    {Kind::RadioButton, "RunType_1", "Method", {104, 18, 90, 17}, "Optimize"},
    {Kind::RadioButton, "RunType_2", "Method", {8, 46, 90, 17}, "IR(Hessian)"},
    {Kind::RadioButton, "RunType_3", "Method", {104, 46, 90, 17}, "Raman"},
    {Kind::RadioButton, "RunType_4", "Method", {8, 74, 90, 17}, "TDDFT"},
    {Kind::RadioButton, "RunType_RESPESP", "Method", {104, 74, 90, 17}, "RESP/ESP"},
    {Kind::Label, "Label1", "", {8, 128, 70, 14}, "Hamiltonian"},
    {Kind::ComboBox, "hamilt", "", {90, 126, 118, 21}, "", kHamiltonians, ui::kDropDownList},
    {Kind::Label, "Label2", "", {8, 156, 70, 14}, "Basis"},
    {Kind::ComboBox, "Basis", "", {90, 154, 118, 21}, "", {}, ui::kDropDownList},
    {Kind::GroupBox, "GroupBox1", "", {8, 184, 200, 44}},
    {Kind::RadioButton, "gamesstype_1", "GroupBox1", {8, 18, 90, 17}, "GAMESS"},
    {Kind::RadioButton, "gamesstype_2", "GroupBox1", {104, 18, 90, 17}, "Firefly"},
    {Kind::Button, "Quit", "", {68, 238, 80, 25}, "Quit"},
};

}  // namespace

TFormEasyGamess::TFormEasyGamess(TFormGamessSetup& setup)
    : ui::Form("FormEasyGamess", "Easy Setup"), m_setup(setup) {
  SetClientSize(216, 272);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kRows);
  QV_BIND(hamilt);
  QV_BIND(Basis);
  QV_BIND(RunType_0);
  QV_BIND(RunType_1);
  QV_BIND(RunType_2);
  QV_BIND(RunType_3);
  QV_BIND(RunType_4);
  QV_BIND(RunType_RESPESP);
  QV_BIND(gamesstype_1);
  QV_BIND(gamesstype_2);
  hamilt->SetItemIndex(0);
  ui::OnShow(*this, [this] { FormShow(); });
  const char* const presets[] = {"RunType_0", "RunType_1", "RunType_2",
                                 "RunType_3", "RunType_4", "RunType_RESPESP"};
  // The preset number is the radio button's place in this list, which applyGamessPreset counts.
  for (int i = 0; i < 6; ++i) ui::OnClick(*this, presets[i], [this, i] { RunTypeClick(i); });
  ui::OnChange(*this, {"hamilt"}, [this] { hamiltChange(); });
  ui::OnChange(*this, {"Basis"}, [this] { BasisChange(); });
  ui::OnClick(*this, {"gamesstype_1", "gamesstype_2"}, [this] { gamesstypeClick(); });
  ui::OnClick(*this, "Quit", [this] { Close(); });
}

EasyGamess TFormEasyGamess::state() const {
  EasyGamess e = m_state;
  e.hamilt = hamilt->Text();
  e.Basis = Basis->Text();
  e.firefly = gamesstype_2->Checked();
  return e;
}

void TFormEasyGamess::FormShow() {
  // At the setup dialog's top edge, directly left of it, never off the screen's left edge.
  SetLeft(std::max(0, m_setup.Left() - Width()));
  SetTop(m_setup.Top());
  // Filling the controls below fires their change events; the handlers stay quiet meanwhile.
  m_showing = true;
  GamessSetup d = m_setup.values();
  // Opening may set the record (and the second text), so the setup dialog shows it back at once.
  m_state = showEasyGamess(d, TailText, model::Store().MolTitle);
  m_setup.showValues(d);
  // Cleared first: the list is filled on each show, and must not grow by a copy each time.
  Basis->Items().Clear();
  for (const char* name : kBasisItems) Basis->Items().Add(name);
  // A basis outside the short list shows the first name.
  Basis->SetItemIndex(std::max(0, Basis->Items().IndexOf(m_state.Basis)));
  (m_state.firefly ? gamesstype_2 : gamesstype_1)->SetChecked(true);
  hamilt->SetItemIndex(m_state.hamilt == "B3LYP" ? 1 : 0);
  for (ui::RadioButton* r :
       {RunType_0, RunType_1, RunType_2, RunType_3, RunType_4, RunType_RESPESP})
    // No preset is ticked: one applies only when the user picks it.
    r->SetChecked(false);
  m_showing = false;
}

void TFormEasyGamess::RunTypeClick(int preset) {
  if (m_showing) return;
  EasyGamess e = state();
  GamessSetup d = m_setup.values();
  applyGamessPreset(e, preset, d, TailText);
  m_state = e;
  m_setup.showValues(d);
  m_showing = true;
  // The preset may change the Hamiltonian; showing it must not apply it a second time.
  hamilt->SetItemIndex(e.hamilt == "B3LYP" ? 1 : 0);
  m_showing = false;
}

void TFormEasyGamess::hamiltChange() {
  if (m_showing) return;
  // The record is taken from the setup dialog each time: the user may have edited it there.
  GamessSetup d = m_setup.values();
  applyHamiltonian(state(), d);
  m_setup.showValues(d);
}

void TFormEasyGamess::BasisChange() {
  if (m_showing) return;
  GamessSetup d = m_setup.values();
  d.Basis = Basis->Text();
  // The setup's own basis step: a basis picked here sets $BASIS as one picked there does.
  BasisClick(d);
  m_setup.showValues(d);
}

void TFormEasyGamess::gamesstypeClick() {
  if (m_showing) return;
  // TDDFT and CITYP follow the program.
  if (RunType_4->Checked()) RunTypeClick(4);
}

}  // namespace qm::gamess
