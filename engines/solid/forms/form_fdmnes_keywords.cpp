#include "engines/solid/forms/form_fdmnes_keywords.h"

#include "engines/solid/forms/fdmnes_model.h"

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "model/run_time_text.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/list_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace solid {

namespace {

using ui::Kind;

// Multiple scattering is fast but takes a muffin-tin potential; finite differences take the
// full potential at a much higher cost.
const char* const kMethods[] = {"Full Multi Scattering + Muffin-Tin",
                                "Finite Difference Method + Full-Potential"};
// The range in eV relative to the edge, or as the photon's own energy.
const char* const kDefinitions[] = {"E_edge", "Photon Energy"};

// clang-format off
const ui::Row kRows[] = {
    {Kind::Label, "LabelTargetAtom", "", {8, 12, 80, 13}, "Target Atom"},
    {Kind::Edit, "EditTargetAtom", "", {104, 8, 96, 21}, "", {}, ui::kReadOnly},
    {Kind::Button, "ButtonSetAtom", "", {208, 6, 81, 25}, "Set Atom"},
    {Kind::Label, "LabelEdge", "", {8, 42, 80, 13}, "Edge"},
    {Kind::ComboBox, "ComboBoxEdge", "", {104, 38, 57, 21}, "", {}, ui::kDropDownList},
    {Kind::Label, "LabelRange", "", {8, 72, 80, 13}, "Range [eV]"},
    {Kind::Edit, "EditRangeLow", "", {104, 68, 57, 21}},
    {Kind::Label, "LabelRangeBar", "", {166, 72, 16, 13}, " - "},
    {Kind::Edit, "EditRangeHigh", "", {184, 68, 57, 21}},
    {Kind::Label, "LabelRadius", "", {8, 102, 112, 13}, "Cluster Radius [A]"},
    {Kind::Edit, "EditRadius", "", {124, 98, 57, 21}},
    {Kind::RadioGroup, "RadioGroupMethod", "", {8, 128, 281, 65}, "Method", kMethods},
    {Kind::CheckBox, "CheckBoxConvolution", "", {8, 202, 120, 17}, "Convolution"},
    {Kind::CheckBox, "CheckBoxLDOS", "", {150, 202, 120, 17}, "Calc LDOS"},
    {Kind::RadioGroup, "RadioGroupDefinition", "", {8, 228, 281, 68}, "Definition for Energy", kDefinitions},
    {Kind::CheckBox, "CheckBoxDebug", "", {8, 302, 120, 17}, "Debug Mode"},
    {Kind::Button, "ButtonDefault", "", {8, 344, 81, 25}, "Default"},
    {Kind::Button, "ButtonSet", "", {108, 344, 81, 25}, "Set"},
    {Kind::Button, "ButtonCancel", "", {208, 344, 81, 25}, "Cancel"},
};
// clang-format on

using P = TFDMNESParam;
// The settings the controls show; the target atom is shown with its symbol by its own code.
const ui::Field<P> kFields[] = {
    {"CheckBoxConvolution", &P::Convolution},
    {"CheckBoxLDOS", &P::LDOS},
    {"CheckBoxDebug", &P::Debug},
    {"ComboBoxEdge", &P::Edge},
    {"EditRangeLow", &P::RangeLow},
    {"EditRangeHigh", &P::RangeHigh},
    {"EditRadius", &P::Radius},
    {"RadioGroupDefinition", &P::Definition},
    {"RadioGroupMethod", &P::Method},
};

}  // namespace

FDMNESKeywords& fdmnesKeywords() {
  static FDMNESKeywords keywords;
  return keywords;
}

TFormFDMNESKeywords::TFormFDMNESKeywords()
    : ui::Form("FormFDMNESKeywords", "FDMNES Setup"),
      // The keywords' own settings, not copies, so the input writer sees what Set stored.
      ParamSave(fdmnesKeywords().ParamSave),
      bFirstTime(fdmnesKeywords().bFirstTime) {
  ui::Build(*this, kRows);
  QV_BIND(EditTargetAtom);
  QV_BIND(EditRangeLow);
  QV_BIND(EditRangeHigh);
  QV_BIND(EditRadius);
  QV_BIND(ButtonSetAtom);
  QV_BIND(ButtonDefault);
  QV_BIND(ButtonSet);
  QV_BIND(ButtonCancel);
  QV_BIND(ComboBoxEdge);
  QV_BIND(RadioGroupMethod);
  QV_BIND(RadioGroupDefinition);
  QV_BIND(CheckBoxConvolution);
  QV_BIND(CheckBoxLDOS);
  QV_BIND(CheckBoxDebug);
  SetClientSize(297, 381);
  SetBorderStyle(ui::TBorderStyle::Dialog);
  // Every change takes all the controls' values; the others already show ParamTemp.
  const auto take = [this] { changed([this] { ui::Fields<P>(*this, kFields).store(ParamTemp); }); };
  ui::OnClick(*this,
              {"RadioGroupDefinition", "RadioGroupMethod", "CheckBoxConvolution", "CheckBoxLDOS",
               "CheckBoxDebug"},
              take);
  ui::OnChange(*this, {"ComboBoxEdge", "EditRadius", "EditRangeLow", "EditRangeHigh"}, take);
  ui::OnClick(*this, "ButtonSetAtom", [this] { ButtonSetAtomClick(); });
  ui::OnClick(*this, "ButtonSet", [this] { ButtonSetClick(); });
  ui::OnClick(*this, "ButtonDefault", [this] { ButtonDefaultClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
}

void TFormFDMNESKeywords::SetDefaultParams() {
  solid::SetDefaultParams(ParamSave);
}

void TFormFDMNESKeywords::FillEdgeItems() {
  ComboBoxEdge->Items().Clear();
  ComboBoxEdge->Items().Add("K");
  ComboBoxEdge->Items().Add("L");
}

bool TFormFDMNESKeywords::IsDebugMode() const {
  return ParamSave.Debug;
}

void TFormFDMNESKeywords::Setup() {
  // The defaults go in at the first opening only; later openings show what was set.
  if (bFirstTime) {
    bFirstTime = false;
    SetDefaultParams();
  }
  if (ComboBoxEdge->Items().Count() == 0) FillEdgeItems();
  // Edits work on a copy, so Cancel leaves the saved settings as they were.
  ParamTemp = ParamSave;
  UpdateControls();
  Show();
}

void TFormFDMNESKeywords::MakeInputFile(const std::string& path) {
  if (ComboBoxEdge->Items().Count() == 0) FillEdgeItems();
  if (const std::string failure =
          solid::MakeInputFile(fdmnesKeywords(), fdmnesCrystalFor(fdmnesKeywords()), path);
      !failure.empty())
    ui::ShowMessage(failure);
}

void TFormFDMNESKeywords::UpdateControls() {
  // Showing values fires the controls' change events; the flag keeps them from storing back.
  m_updating = true;
  ui::Fields<P>(*this, kFields).show(ParamTemp);
  // An atom outside the model has no symbol to show; Set refuses it.
  const model::MoleculeStore& store = model::Store();
  const int atom = ParamTemp.TargetAtom;
  const std::string symbol =
      atom >= 1 && atom <= store.AtomCount ? model::ElementSymbol[store.AtomElement[atom]] : "?";
  EditTargetAtom->SetText(std::to_string(atom) + " (" + symbol + ")");
  m_updating = false;
}

void TFormFDMNESKeywords::changed(const std::function<void()>& copy) {
  if (m_updating) return;
  copy();
  UpdateControls();
}

void TFormFDMNESKeywords::ButtonSetAtomClick() {
  const std::string text = selectedAtomText ? model::Trim(selectedAtomText()) : "";
  // The atom picked in the main window, 1-based; a text that is no number gives -1, which Set
  // refuses.
  changed([this, &text] { ParamTemp.TargetAtom = model::StrToIntDef(text, -1); });
}

bool TFormFDMNESKeywords::IsValidParams() {
  const std::vector<std::string> errors = FDMNESParamErrors(ParamTemp, model::moleculeAtomCount());
  // Every problem is shown, not only the first, so one round of fixes is enough.
  for (const std::string& e : errors) ui::ShowMessage(e);
  return errors.empty();
}

void TFormFDMNESKeywords::ButtonSetClick() {
  if (!IsValidParams()) return;
  ParamSave = ParamTemp;
  Close();
}

void TFormFDMNESKeywords::ButtonDefaultClick() {
  const std::string text =
      model::Language == "JP" ? "設定をデフォルトに戻しますか?" : "Reset settings?";
  if (ui::MessageDlg(text, ui::TMsgDlgType::Warning, ui::mbYes | ui::mbCancel) != ui::mrYes) return;
  // The saved settings are reset too, so a Cancel after this keeps the defaults.
  SetDefaultParams();
  ParamTemp = ParamSave;
  UpdateControls();
}

}  // namespace solid
