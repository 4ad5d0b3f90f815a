#include "engines/md/amber/forms/form_amber_keywords.h"

#include <algorithm>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "engines/md/amber/amber_run.h"
#include "engines/md/amber/amber_settings.h"
#include "engines/md/amber/forms/amber_record.h"
#include "model/field_checks.h"
#include "model/hooks.h"
#include "model/molecule_store.h"
#include "model/paths.h"
#include "model/store_molecules.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace amber {
namespace {

using ui::Kind;

constexpr unsigned kList = ui::kDropDownList;
constexpr unsigned kHint = ui::kShowHint;

// clang-format off
// Each label is the mdin keyword its control sets; the tool tip says what it does.
const ui::Row kSanderRows[] = {
    {Kind::Label, "LabelTopology", "", {8, 10, 130, 16}, "Topology File (prmtop)"},
    {Kind::Edit, "EditTopology", "", {140, 8, 240, 21}},
    {Kind::Button, "ButtonTopology", "", {388, 6, 75, 25}, "Select..."},
    {Kind::PageControl, "PageControl1", "", {8, 40, 456, 250}},
    {Kind::TabSheet, "TabSheetBasic", "PageControl1", {}, "Basic"},
    {Kind::TabSheet, "TabSheetAdvance", "PageControl1", {}, "Advance"},
    {Kind::TabSheet, "TabSheetQmmm", "PageControl1", {}, "QM/MM"},
    {Kind::TabSheet, "TabSheetMisc", "PageControl1", {}, "Misc"},
    {Kind::Label, "LabelImin", "TabSheetBasic", {8, 12, 60, 16}, "imin", {}, kHint, -1, "Flag to run minimization"},
    {Kind::ComboBox, "ComboBoxImin", "TabSheetBasic", {80, 8, 80, 21}, "", IminStrArray, kList},
    {Kind::Label, "LabelNtb", "TabSheetBasic", {8, 42, 60, 16}, "ntb", {}, kHint, -1, "Flag for boundary condition and volume control"},
    {Kind::ComboBox, "ComboBoxNtb", "TabSheetBasic", {80, 38, 80, 21}, "", NtbStrArray, kList},
    {Kind::Label, "LabelIgb", "TabSheetBasic", {8, 72, 60, 16}, "igb", {}, kHint, -1, "Flag for using GBSA"},
    {Kind::ComboBox, "ComboBoxIgb", "TabSheetBasic", {80, 68, 80, 21}, "", IgbStrArray, kList},
    {Kind::Label, "LabelNtt", "TabSheetBasic", {8, 102, 60, 16}, "ntt", {}, kHint, -1, "Flag for temperature control"},
    {Kind::ComboBox, "ComboBoxNtt", "TabSheetBasic", {80, 98, 80, 21}, "", NttStrArray, kList},
    {Kind::Label, "LabelTemp0", "TabSheetBasic", {220, 12, 60, 16}, "temp0", {}, kHint, -1, "Reference temperature"},
    {Kind::Edit, "EditTemp0", "TabSheetBasic", {300, 8, 80, 21}},
    {Kind::Label, "LabelTempi", "TabSheetBasic", {220, 42, 60, 16}, "tempi", {}, kHint, -1, "Initial temperature"},
    {Kind::Edit, "EditTempi", "TabSheetBasic", {300, 38, 80, 21}},
    {Kind::Label, "LabelNstlim", "TabSheetBasic", {220, 72, 60, 16}, "nstlim", {}, kHint, -1, "# of MD steps"},
    {Kind::Edit, "EditNstlim", "TabSheetBasic", {300, 68, 80, 21}},
    {Kind::Label, "LabelMaxcyc", "TabSheetAdvance", {8, 12, 70, 16}, "maxcyc", {}, kHint, -1, "Max # of cycles of minimization"},
    {Kind::Edit, "EditMaxcyc", "TabSheetAdvance", {90, 8, 80, 21}},
    {Kind::Label, "LabelNcyc", "TabSheetAdvance", {8, 42, 70, 16}, "ncyc", {}, kHint, -1, "Minimization method will be switched from sd to cg after ncyc cycles"},
    {Kind::Edit, "EditNcyc", "TabSheetAdvance", {90, 38, 80, 21}},
    {Kind::Label, "LabelNtpr", "TabSheetAdvance", {8, 72, 70, 16}, "ntpr", {}, kHint, -1, "Initerval for energy output"},
    {Kind::Edit, "EditNtpr", "TabSheetAdvance", {90, 68, 80, 21}},
    {Kind::Label, "LabelNtwx", "TabSheetAdvance", {8, 102, 70, 16}, "ntwx", {}, kHint, -1, "Interval for mdcrd output"},
    {Kind::Edit, "EditNtwx", "TabSheetAdvance", {90, 98, 80, 21}},
    {Kind::Label, "LabelGamma_ln", "TabSheetAdvance", {220, 12, 70, 16}, "gamma_ln", {}, kHint, -1, "Collision freqeuncy [ps-1]"},
    {Kind::Edit, "EditGamma_ln", "TabSheetAdvance", {300, 8, 80, 21}},
    {Kind::Label, "LabelDt", "TabSheetAdvance", {220, 42, 70, 16}, "dt", {}, kHint, -1, "Time step [psec]"},
    {Kind::Edit, "EditDt", "TabSheetAdvance", {300, 38, 80, 21}},
    {Kind::Label, "LabelCut", "TabSheetAdvance", {220, 72, 70, 16}, "cut", {}, kHint, -1, "Nonbonded cutoff [A]"},
    {Kind::Edit, "EditCut", "TabSheetAdvance", {300, 68, 80, 21}},
    {Kind::CheckBox, "CheckBoxUseqmmm", "TabSheetQmmm", {8, 8, 100, 17}, "Use qmmm", {}, kHint, -1, "set ifqnt=1 and write qmmm namelist"},
    {Kind::Label, "LabelQmtheory", "TabSheetQmmm", {8, 42, 70, 16}, "qm_theory", {}, kHint, -1, "Level of theory to use for the QM region"},
    {Kind::ComboBox, "ComboBoxQmtheory", "TabSheetQmmm", {90, 38, 100, 21}, "", QmtheoryStrArray, kList},
    {Kind::Label, "LabelQmcharge", "TabSheetQmmm", {8, 72, 70, 16}, "qmcharge", {}, kHint, -1, "Charge on QM region"},
    {Kind::Edit, "EditQmcharge", "TabSheetQmmm", {90, 68, 100, 21}},
    {Kind::Label, "LabelQmshake", "TabSheetQmmm", {220, 42, 70, 16}, "qmshake", {}, kHint, -1, "Constrain QM H atoms or not"},
    {Kind::ComboBox, "ComboBoxQmshake", "TabSheetQmmm", {300, 38, 80, 21}, "", QmshakeStrArray, kList},
    {Kind::Label, "LabelQmewald", "TabSheetQmmm", {220, 72, 70, 16}, "qm_ewald", {}, kHint, -1, "Flag for electrostatic potential calculation on QM region"},
    {Kind::ComboBox, "ComboBoxQmewald", "TabSheetQmmm", {300, 68, 80, 21}, "", QmewaldStrArray, kList},
    {Kind::Label, "LabelQmpme", "TabSheetQmmm", {220, 102, 70, 16}, "qm_pme", {}, kHint, -1, "Use pme for QM region or not"},
    {Kind::ComboBox, "ComboBoxQmpme", "TabSheetQmmm", {300, 98, 80, 21}, "", QmpmeStrArray, kList},
    {Kind::Label, "LabelQmmask", "TabSheetQmmm", {8, 132, 70, 16}, "qmmask"},
    {Kind::Edit, "EditQmmask", "TabSheetQmmm", {90, 128, 260, 21}},
    {Kind::Button, "ButtonSetqmmask", "TabSheetQmmm", {360, 126, 60, 25}, "Set", {}, kHint, -1, "Set selected atoms in main window as qmmask"},
    {Kind::Label, "LabelOtherSander", "TabSheetMisc", {8, 8, 100, 16}, "Other Settings"},
    {Kind::Memo, "MemoOtherSander", "TabSheetMisc", {8, 28, 432, 180}},
    {Kind::Button, "ButtonOK", "", {300, 300, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {388, 300, 75, 25}, "Cancel"},
};
// clang-format on

// The sander table's rows; its numbers are checked in the order of the mdin text.
std::span<const ui::Field<TAmberSanderSettings>> sanderFields() {
  static const std::vector<ui::Field<TAmberSanderSettings>> list = [] {
    std::vector<ui::Field<TAmberSanderSettings>> out;
    // The headless table holds each member pointer in a variant; each becomes a typed row here.
    for (const SanderField& f : SanderFields()) {
      std::visit(
          [&](auto member) {
            out.push_back({f.control, member, f.check, f.shown});
          },
          f.member);
    }
    return out;
  }();
  return list;
}

const ui::Row kLeapRows[] = {
    {Kind::Label, "LabelForceField", "", {8, 12, 80, 16}, "Force Field"},
    {Kind::ComboBox, "ComboBoxForceField", "", {100, 8, 140, 21}, "", ForceFieldStrArray, kList},
    // A count of 0 makes tLEaP's addions add as many as neutralise the model.
    {Kind::CheckBox, "CheckBoxAddNa", "", {8, 42, 80, 17}, "Add Na+"},
    {Kind::Edit, "EditAddNa", "", {100, 40, 60, 21}},
    {Kind::Label, "LabelAddNa", "", {168, 42, 100, 16}, "(0 for Neutral)"},
    {Kind::CheckBox, "CheckBoxAddCl", "", {8, 72, 80, 17}, "Add Cl-"},
    {Kind::Edit, "EditAddCl", "", {100, 70, 60, 21}},
    {Kind::Label, "LabelAddCl", "", {168, 72, 100, 16}, "(0 for Neutral)"},
    {Kind::CheckBox, "CheckBoxSolvate", "", {8, 102, 80, 17}, "Solvate"},
    // Box and Octahedron choose tLEaP's solvatebox or solvateoct; the distance is its buffer in Å.
    {Kind::RadioButton, "RadioButtonSolvatebox", "", {100, 102, 60, 17}, "Box"},
    {Kind::RadioButton, "RadioButtonSolvateoct", "", {168, 102, 90, 17}, "Octahedron"},
    {Kind::Label, "LabelSolvent", "", {24, 132, 70, 16}, "Solvent"},
    {Kind::ComboBox, "ComboBoxSolvent", "", {100, 128, 140, 21}, "", SolventStrArray, kList},
    {Kind::Label, "LabelDistance", "", {24, 162, 70, 16}, "Distance"},
    {Kind::Edit, "EditDistance", "", {100, 158, 60, 21}},
    {Kind::Label, "LabelOtherLEaP", "", {8, 192, 150, 16}, "Other LEaP Commands"},
    {Kind::Memo, "MemoOtherLEaP", "", {8, 210, 300, 120}},
    {Kind::Button, "ButtonOK", "", {150, 340, 75, 25}, "OK"},
    {Kind::Button, "ButtonCancel", "", {233, 340, 75, 25}, "Cancel"},
};

const ui::Field<TAmberLeapSettings> kLeapFields[] = {
    {"EditAddNa", &TAmberLeapSettings::strAddNa, model::InvalidInteger, "Add Na+"},
    {"EditAddCl", &TAmberLeapSettings::strAddCl, model::InvalidInteger, "Add Cl-"},
    {"EditDistance", &TAmberLeapSettings::strDistance, model::InvalidFloat, "Distance"},
    {"ComboBoxForceField", &TAmberLeapSettings::strForceField},
    {"CheckBoxAddNa", &TAmberLeapSettings::bAddNa},
    {"CheckBoxAddCl", &TAmberLeapSettings::bAddCl},
    {"CheckBoxSolvate", &TAmberLeapSettings::bSolvate},
    {"RadioButtonSolvatebox", &TAmberLeapSettings::bSolvateBox},
    {"RadioButtonSolvateoct", &TAmberLeapSettings::bSolvateOct},
    {"ComboBoxSolvent", &TAmberLeapSettings::strSolvent},
    {"MemoOtherLEaP", &TAmberLeapSettings::strOtherLEaP},
};

// The Fields' check shows nothing itself; the first failure is the dialog's message.
template <class Record>
bool fieldsValid(const ui::Fields<Record>& fields) {
  const auto invalid = fields.validate();
  if (!invalid) return true;
  ui::ShowMessage(invalid->message);
  return false;
}

}  // namespace

TFormAmberKeywords::TFormAmberKeywords() : ui::Form("FormAmberKeywords", "Amber Setup") {
  SetClientSize(472, 334);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kSanderRows);
  QV_BIND(EditTopology);
  QV_BIND(CheckBoxUseqmmm);
  QV_BIND(PageControl1);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "ButtonOK", [this] { ButtonOKClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnClick(*this, "CheckBoxUseqmmm", [this] { UpdateQmmmControls(); });
  ui::OnClick(*this, "ButtonTopology", [this] { ButtonTopologyClick(); });
  ui::OnClick(*this, "ButtonSetqmmask", [this] { ButtonSetqmmaskClick(); });
}

void TFormAmberKeywords::FormShow() {
  AmberKeywords& k = amberKeywords();
  // Once shown, the keywords count as set; sander refuses to start before that.
  k.bFirstTime = false;
  ui::Fields<TAmberSanderSettings>(*this, sanderFields()).show(k.sander);
  EditTopology->SetText(k.EditTopology);
  PageControl1->SetActivePageIndex(0);
  UpdateQmmmControls();
}

void TFormAmberKeywords::UpdateQmmmControls() {
  // The QM/MM keywords mean something only with ifqnt=1, which the check box writes.
  for (const SanderField& f : SanderFields())
    if (f.qmmm) find<ui::Control>(f.control).SetEnabled(CheckBoxUseqmmm->Checked());
  find<ui::Control>("ButtonSetqmmask").SetEnabled(CheckBoxUseqmmm->Checked());
}

void TFormAmberKeywords::ButtonOKClick() {
  const ui::Fields<TAmberSanderSettings> fields(*this, sanderFields());
  // Nothing is stored until every number has passed, so a refusal leaves the keywords as they
  // were.
  if (!fieldsValid(fields)) return;
  // What the run would refuse is refused here, before the keywords take it.
  TAmberSanderSettings edited = amberKeywords().sander;
  fields.store(edited);
  if (const std::optional<std::string> problem = SanderSettingsProblem(edited)) {
    ui::ShowMessage(*problem);
    return;
  }
  AmberKeywords& k = amberKeywords();
  k.sander = edited;
  k.EditTopology = EditTopology->Text();
  Close();
}

void TFormAmberKeywords::SetTopologyFile(const std::string& topfile) {
  EditTopology->SetText(topfile);
  // Stored at once as well: sander reads the stored name, whether or not the dialog is opened.
  amberKeywords().EditTopology = topfile;
}

void TFormAmberKeywords::ButtonTopologyClick() {
  // No file chooser is installed where no window can open one.
  if (!model::hooks().chooseOpenFile) return;
  const std::string chosen =
      // Opens beside the structure, proposing the topology named now.
      model::hooks().chooseOpenFile(model::ExtractFilePath(m_currentFile), EditTopology->Text(),
                                    "Amber topology file(*.prmtop)|*.prmtop|All(*.*)|*.*");
  if (!chosen.empty()) EditTopology->SetText(chosen);
}

void TFormAmberKeywords::ButtonSetqmmaskClick() {
  int start = 0, stop = 0;
  // Without atoms picked in the main window the mask is left as it stands.
  if (!atomRange || !atomRange(start, stop)) return;
  model::MoleculeStore& s = model::Store();
  // Marked atoms win; without them the group is what is bonded to start, cut off at stop.
  (void)model::MarkGroup(stop, start);
  std::string mask;
  for (int i = 1; i <= s.AtomCount; ++i) {
    // MarkGroup leaves 1 in AtomWork for each atom of the group.
    if (s.AtomWork[i] != 1) continue;
    if (!mask.empty()) mask += ",";
    mask += std::to_string(i);
  }
  // "@" starts an Amber mask of atom numbers, 1-based in the model's (and the prmtop's) order.
  find<ui::Edit>("EditQmmask").SetText(mask.empty() ? mask : "@" + mask);
}

TFormAmberLeapKeywords::TFormAmberLeapKeywords() : ui::Form("FormAmberLeapKeywords", "LEaP Setup") {
  SetClientSize(316, 374);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  ui::Build(*this, kLeapRows);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "ButtonOK", [this] { ButtonOKClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnClick(*this, {"CheckBoxAddNa", "CheckBoxAddCl", "CheckBoxSolvate"},
              [this] { UpdateLeapControls(); });
}

void TFormAmberLeapKeywords::FormShow() {
  AmberKeywords& k = amberKeywords();
  k.bLeapFirstTime = false;
  ui::Fields<TAmberLeapSettings>(*this, kLeapFields).show(k.leap);
  UpdateLeapControls();
}

void TFormAmberLeapKeywords::UpdateLeapControls() {
  const auto on = [this](const char* name) { return find<ui::CheckBox>(name).Checked(); };
  // Each edit matters only with its box ticked: the LEaP text leaves it out otherwise.
  find<ui::Control>("EditAddNa").SetEnabled(on("CheckBoxAddNa"));
  find<ui::Control>("EditAddCl").SetEnabled(on("CheckBoxAddCl"));
  for (const char* name :
       {"RadioButtonSolvatebox", "RadioButtonSolvateoct", "ComboBoxSolvent", "EditDistance"})
    find<ui::Control>(name).SetEnabled(on("CheckBoxSolvate"));
}

void TFormAmberLeapKeywords::ButtonOKClick() {
  const ui::Fields<TAmberLeapSettings> fields(*this, kLeapFields);
  // Stored only once every number has passed, as for sander.
  if (!fieldsValid(fields)) return;
  fields.store(amberKeywords().leap);
  Close();
}

}  // namespace amber
