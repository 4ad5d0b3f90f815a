#include "mdtools/forms/form_create_expand_box.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "fileio/molecule_data.h"
#include "model/field_checks.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/store_cell.h"
#include "model/store_main_molecule.h"
#include "model/view_frame.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/failure_box.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace mdtools {

namespace {

using ui::Kind;

const ui::Row kRows[] = {
    {Kind::Label, "LabelLow", "", {40, 8, 80, 16}, "Low [A]"},
    {Kind::Label, "LabelHigh", "", {130, 8, 80, 16}, "High [A]"},
    {Kind::Label, "LabelX", "", {12, 30, 20, 16}, "X"},
    {Kind::Edit, "EditXlo", "", {40, 28, 84, 21}},
    {Kind::Edit, "EditXhi", "", {130, 28, 84, 21}},
    {Kind::Label, "LabelY", "", {12, 56, 20, 16}, "Y"},
    {Kind::Edit, "EditYlo", "", {40, 54, 84, 21}},
    {Kind::Edit, "EditYhi", "", {130, 54, 84, 21}},
    {Kind::Label, "LabelZ", "", {12, 82, 20, 16}, "Z"},
    {Kind::Edit, "EditZlo", "", {40, 80, 84, 21}},
    {Kind::Edit, "EditZhi", "", {130, 80, 84, 21}},
    {Kind::Label, "LabelXY", "", {12, 112, 24, 16}, "XY"},
    // The tilts are shown, never typed: a box is made or grown with the tilts it has.
    {Kind::Edit, "EditXY", "", {40, 110, 60, 21}, "", {}, ui::kDisabled | ui::kReadOnly},
    {Kind::Label, "LabelXZ", "", {106, 112, 24, 16}, "XZ"},
    {Kind::Edit, "EditXZ", "", {130, 110, 60, 21}, "", {}, ui::kDisabled | ui::kReadOnly},
    {Kind::Label, "LabelYZ", "", {196, 112, 24, 16}, "YZ"},
    {Kind::Edit, "EditYZ", "", {220, 110, 60, 21}, "", {}, ui::kDisabled | ui::kReadOnly},
    {Kind::GroupBox, "GroupBoxCreate", "", {8, 140, 140, 80}, "Create Cell"},
    {Kind::Label, "LabelCreate", "GroupBoxCreate", {8, 22, 80, 16}, "Distance [A]"},
    {Kind::Edit, "EditCreate", "GroupBoxCreate", {8, 42, 60, 21}, "5."},
    {Kind::Button, "ButtonCreate", "GroupBoxCreate", {74, 40, 58, 25}, "Create"},
    {Kind::GroupBox, "GroupBoxExpand", "", {156, 140, 180, 80}, "Insert Vacuum"},
    {Kind::RadioButton, "RadioButtonExpandX", "GroupBoxExpand", {8, 18, 36, 17}, "X"},
    {Kind::RadioButton, "RadioButtonExpandY", "GroupBoxExpand", {48, 18, 36, 17}, "Y"},
    {Kind::RadioButton, "RadioButtonExpandZ", "GroupBoxExpand", {88, 18, 36, 17}, "Z"},
    {Kind::Label, "LabelExpand", "GroupBoxExpand", {8, 40, 70, 16}, "Width [A]"},
    {Kind::Edit, "EditExpand", "GroupBoxExpand", {8, 56, 60, 21}, "10."},
    {Kind::Button, "ButtonExpand", "GroupBoxExpand", {112, 48, 58, 25}, "Insert"},
    {Kind::CheckBox, "CheckBoxShift", "", {156, 226, 120, 17}, "Shift to center", {}, ui::kChecked},
    {Kind::CheckBox, "CheckBoxManual", "", {8, 226, 120, 17}, "Manual Entry"},
    {Kind::Button, "ButtonReset", "", {8, 256, 75, 25}, "Reset"},
    {Kind::Button, "ButtonCancel", "", {176, 256, 75, 25}, "Cancel"},
    {Kind::Button, "ButtonApply", "", {260, 256, 75, 25}, "Apply"},
};

const char* const kLowNames[] = {"Xlo", "Ylo", "Zlo"};
const char* const kHighNames[] = {"Xhi", "Yhi", "Zhi"};
const char* const kAxisLabels[] = {"LabelX", "LabelY", "LabelZ"};

std::string shown(double value) {
  return model::Format("%.4f", {value});
}

}  // namespace

TFormCreateExpandBox::TFormCreateExpandBox() : ui::Form("FormCreateExpandBox", "Create/Edit Cell") {
  ui::Build(*this, kRows);
  QV_BIND(EditXlo);
  QV_BIND(EditYlo);
  QV_BIND(EditZlo);
  QV_BIND(EditXhi);
  QV_BIND(EditYhi);
  QV_BIND(EditZhi);
  QV_BIND(EditXY);
  QV_BIND(EditXZ);
  QV_BIND(EditYZ);
  QV_BIND(EditCreate);
  QV_BIND(EditExpand);
  QV_BIND(RadioButtonExpandX);
  QV_BIND(RadioButtonExpandY);
  QV_BIND(RadioButtonExpandZ);
  QV_BIND(CheckBoxShift);
  QV_BIND(CheckBoxManual);
  QV_BIND(ButtonCreate);
  QV_BIND(ButtonExpand);
  QV_BIND(ButtonApply);
  // The Apply button ends at 335 across and 281 down.
  SetClientSize(344, 290);
  ui::OnShow(*this, [this] { FormShow(); });
  ui::OnClick(*this, "ButtonCreate", [this] { ButtonCreateClick(); });
  ui::OnClick(*this, "ButtonExpand", [this] { ButtonExpandClick(); });
  ui::OnClick(*this, "ButtonApply", [this] { ButtonApplyClick(); });
  ui::OnClick(*this, "ButtonReset", [this] { ButtonResetClick(); });
  ui::OnClick(*this, "ButtonCancel", [this] { Close(); });
  ui::OnClick(*this, "CheckBoxManual", [this] { CheckBoxManualClick(); });
  for (int axis = 0; axis < 3; ++axis)
    ui::OnClick(*radio(axis), [this, axis] { RadioButtonExpandClick(axis); });
}

ui::RadioButton* TFormCreateExpandBox::radio(int axis) const {
  return axis == 0 ? RadioButtonExpandX : axis == 1 ? RadioButtonExpandY : RadioButtonExpandZ;
}
ui::Edit* TFormCreateExpandBox::low(int axis) const {
  return axis == 0 ? EditXlo : axis == 1 ? EditYlo : EditZlo;
}
ui::Edit* TFormCreateExpandBox::high(int axis) const {
  return axis == 0 ? EditXhi : axis == 1 ? EditYhi : EditZhi;
}

void TFormCreateExpandBox::enableAxis(int axis, bool on) {
  for (ui::Edit* edit : {low(axis), high(axis)}) {
    edit->SetEnabled(on);
    edit->SetReadOnly(!on);
  }
  find<ui::Label>(kAxisLabels[axis]).SetEnabled(on);
}

void TFormCreateExpandBox::enableCreate(bool on) {
  for (const char* name : {"GroupBoxCreate", "LabelCreate", "EditCreate", "ButtonCreate"})
    find<ui::Control>(name).SetEnabled(on);
}

void TFormCreateExpandBox::enableExpand(bool on) {
  for (const char* name : {"GroupBoxExpand", "LabelExpand", "EditExpand", "ButtonExpand"})
    find<ui::Control>(name).SetEnabled(on);
}

void TFormCreateExpandBox::showBox(const CellBox& box, bool withTilts) {
  for (int k = 0; k < 3; ++k) {
    low(k)->SetText(shown(box.lo[static_cast<std::size_t>(k)]));
    high(k)->SetText(shown(box.hi[static_cast<std::size_t>(k)]));
  }
  if (!withTilts) return;
  EditXY->SetText(shown(box.xy));
  EditXZ->SetText(shown(box.xz));
  EditYZ->SetText(shown(box.yz));
}

void TFormCreateExpandBox::FormShow() {
  // Each showing starts from the default distance and width.
  EditCreate->SetText("5.");
  EditExpand->SetText("10.");
  for (int k = 0; k < 3; ++k) {
    // An axis's edges open only once that axis is made, grown or typed.
    enableAxis(k, false);
    radio(k)->SetChecked(false);
  }
  CheckBoxShift->SetChecked(true);
  // Nothing to apply until a box is made, grown or typed.
  ButtonApply->SetEnabled(false);
  const bool cell = model::MDCellSet;
  // No cell yet: only creating one is offered; with a cell, only growing or a manual entry.
  enableCreate(!cell);
  enableExpand(cell);
  CheckBoxShift->SetEnabled(cell);
  CheckBoxManual->SetEnabled(cell);
  const CellBox box = cellBoxOf(model::cellFromStore());
  // Vacuum can go only along an axis no tilt leans into.
  for (int k = 0; k < 3; ++k) radio(k)->SetEnabled(cell && axisWithoutTilt(box, k));
  if (cell)
    // The last such axis, z first, is the one offered.
    for (int k = 2; k >= 0; --k)
      if (radio(k)->Enabled()) {
        radio(k)->SetChecked(true);
        break;
      }
  CheckBoxManual->SetChecked(false);
  // A cell that is no axis-aligned box with tilts cannot be shown in these edits.
  if (!cell || !md::TMD::IsTiltCell(md::mainCell())) {
    for (ui::Edit* edit :
         {EditXlo, EditYlo, EditZlo, EditXhi, EditYhi, EditZhi, EditXY, EditXZ, EditYZ})
      edit->SetText("N/A");
    return;
  }
  showBox(box, true);
}

void TFormCreateExpandBox::ButtonCreateClick() {
  double check = 0;
  if (!model::TryStrToFloat(EditCreate->Text(), check)) {
    ui::ShowMessage("ERROR: invalid value for Distance.");
    return;
  }
  // The box is measured in the molecule's own frame with atom 1 at its anchor, not in the
  // turned view, on copies of the positions: the shown molecule does not move.
  fileio::MoleculeData own = fileio::moleculeFromStore();
  const std::vector<model::TVector3> framed =
      model::StoredOrientationPositions(static_cast<int>(own.atoms.size()));
  for (std::size_t i = 0; i < framed.size(); ++i) {
    own.atoms[i].x = framed[i].x;
    own.atoms[i].y = framed[i].y;
    own.atoms[i].z = framed[i].z;
  }
  const CellBox box = boundingCellBox(own, model::StrToFloatDotDef(EditCreate->Text(), 0));
  showBox(box, true);
  ButtonApply->SetEnabled(true);
  // The made box may be adjusted by hand before it is applied.
  for (int k = 0; k < 3; ++k) enableAxis(k, true);
}

void TFormCreateExpandBox::ButtonExpandClick() {
  double check = 0;
  if (!model::TryStrToFloat(EditExpand->Text(), check)) {
    ui::ShowMessage("ERROR: invalid value for Width.");
    return;
  }
  const double width = model::StrToFloatDotDef(EditExpand->Text(), 0);
  CellBox box = cellBoxOf(model::cellFromStore());
  for (int k = 0; k < 3; ++k)
    if (radio(k)->Checked()) {
      box = expandedCellBox(box, k, width, CheckBoxShift->Checked());
      // Only the grown axis opens, so its new edges can still be adjusted.
      enableAxis(k, true);
    }
  // The tilts stay as shown: vacuum goes only along an axis no tilt leans into.
  showBox(box, false);
  ButtonApply->SetEnabled(true);
}

void TFormCreateExpandBox::CheckBoxManualClick() {
  if (!CheckBoxManual->Checked()) {
    // Leaving manual entry goes back to the cell as it is.
    FormShow();
    return;
  }
  // Typing replaces growing: the vacuum controls close and every edge opens.
  enableExpand(false);
  for (int k = 0; k < 3; ++k) {
    radio(k)->SetChecked(false);
    enableAxis(k, true);
  }
  CheckBoxShift->SetEnabled(false);
  ButtonApply->SetEnabled(true);
}

void TFormCreateExpandBox::RadioButtonExpandClick(int axis) {
  if (!radio(axis)->Checked()) return;
  for (int k = 0; k < 3; ++k)
    if (k != axis) radio(k)->SetChecked(false);
}

void TFormCreateExpandBox::ButtonApplyClick() {
  for (int k = 0; k < 3; ++k)
    if (!ui::Passes(model::InvalidFloat(low(k)->Text(), kLowNames[k]))) return;
  for (int k = 0; k < 3; ++k)
    if (!ui::Passes(model::InvalidFloat(high(k)->Text(), kHighNames[k]))) return;
  // A cell outside the restricted form shows no tilts: its box cannot be written back.
  double tilt = 0;
  for (ui::Edit* edit : {EditXY, EditXZ, EditYZ})
    if (!model::TryStrToFloat(edit->Text(), tilt)) {
      ui::ShowMessage(
          "The cell is not an axis-aligned box with tilts (they show N/A); it is left as it is.");
      return;
    }
  CellBox box;
  for (int k = 0; k < 3; ++k) {
    box.lo[static_cast<std::size_t>(k)] = model::StrToFloat(low(k)->Text());
    box.hi[static_cast<std::size_t>(k)] = model::StrToFloat(high(k)->Text());
  }
  // A box must have room along every axis.
  for (int k = 0; k < 3; ++k)
    if (!(box.hi[static_cast<std::size_t>(k)] > box.lo[static_cast<std::size_t>(k)])) {
      ui::ShowMessage(std::string("Invalid ") + kHighNames[k]);
      return;
    }
  box.xy = model::StrToFloat(EditXY->Text());
  box.xz = model::StrToFloat(EditXZ->Text());
  box.yz = model::StrToFloat(EditYZ->Text());
  // Applied in the molecule's own frame, as the box was measured; only the cell's shown
  // corners are put into the view, the molecule does not move.
  model::storeCell(cellOfBox(box));
  model::TurnCellCornersFromCellFrame();
  model::Store().MoleculeChanged = 1;
  if (RedrawMainView) RedrawMainView();
  Close();
}

}  // namespace mdtools
