#include "crystal/builder/forms/frame_insert_vacuum.h"

#include <algorithm>
#include <cstdint>

#include "crystal/builder/periodic_duplicates.h"
#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "model/number_text.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

const char* const kReferenceItems[] = {"Base", "Center"};

// clang-format off
const ui::Row kVacuumRows[] = {
    {ui::Kind::Label, "Label4", "", {8, 8, 40, 13}, "Axis"},
    {ui::Kind::RadioButton, "RadioButtonAxisX", "", {56, 6, 40, 17}, "X"},
    {ui::Kind::RadioButton, "RadioButtonAxisY", "", {100, 6, 40, 17}, "Y"},
    {ui::Kind::RadioButton, "RadioButtonAxisZ", "", {144, 6, 40, 17}, "Z", {}, ui::kChecked},
    {ui::Kind::Label, "Label1", "", {8, 36, 70, 13}, "Bulk [A]"},
    {ui::Kind::Edit, "EditBulk", "", {8, 52, 70, 21}, "", {}, ui::kReadOnly},
    {ui::Kind::Label, "Label2", "", {84, 56, 10, 13}, "+"},
    {ui::Kind::Label, "LabelVacuum", "", {100, 36, 70, 13}, "Vacuum [A]"},
    {ui::Kind::Edit, "EditVacuum", "", {100, 52, 70, 21}, ""},
    {ui::Kind::UpDown, "UpDownVacuum", "", {170, 52, 16, 21}},
    {ui::Kind::Label, "Label6", "", {192, 56, 10, 13}, "="},
    {ui::Kind::Label, "Label5", "", {208, 36, 100, 13}, "Total Width [A]"},
    {ui::Kind::Edit, "EditTotal", "", {208, 52, 70, 21}, "", {}, ui::kReadOnly},
    {ui::Kind::CheckBox, "CheckBoxShift", "", {8, 84, 240, 17}, "Automatically shift to center"},
    {ui::Kind::Label, "LabelShift", "", {8, 112, 40, 13}, "Shift"},
    {ui::Kind::TrackBar, "SliderShift", "", {50, 106, 200, 25}},
    {ui::Kind::Edit, "EditShift", "", {256, 108, 60, 21}, "0.0000"},
    {ui::Kind::UpDown, "UpDown", "", {316, 108, 16, 21}},
    {ui::Kind::RadioGroup, "RadioGroupReference", "", {8, 140, 240, 44}, "Reference plane", kReferenceItems},
    {ui::Kind::Button, "ButtonOK", "", {280, 196, 75, 25}, "OK"},
};
// clang-format on

const char* const kMask = "###0.000";

// Clamped before the cast, so an absurd typed value cannot overflow the slider position.
int nearest(double v) {
  return static_cast<int>(std::clamp<std::int64_t>(model::Round(v), -1000000, 1000000));
}

// Atoms closer than this across the cell's faces are one atom.
constexpr double kSameAtom = 0.001;

}  // namespace

TFrameInsertVacuum::TFrameInsertVacuum(std::string name,
                                       views::TCrystalViewController& viewController,
                                       TCrystalModel& model)
    : ui::Frame(std::move(name)), m_ViewController(&viewController), m_Model(&model) {
  SetBounds(0, 0, 370, 230);
  ui::Build(*this, kVacuumRows);
  QV_BIND(RadioButtonAxisX);
  QV_BIND(RadioButtonAxisY);
  QV_BIND(RadioButtonAxisZ);
  QV_BIND(EditBulk);
  QV_BIND(EditVacuum);
  QV_BIND(UpDownVacuum);
  QV_BIND(EditTotal);
  QV_BIND(CheckBoxShift);
  QV_BIND(SliderShift);
  QV_BIND(EditShift);
  QV_BIND(UpDown);
  QV_BIND(RadioGroupReference);
  QV_BIND(ButtonOK);
  // The slider is the plane position in hundredths of the new cell length.
  SliderShift->SetRange(0, 100);
  SliderShift->SetFrequency(0);
  RadioGroupReference->SetColumns(2);
  // "Center", as the slab starts.
  RadioGroupReference->SetItemIndex(1);
  ui::OnExit(*this, {"EditVacuum"}, [this] { EditVacuumExit(); });
  ui::OnKeyPress(*EditVacuum, [this](char32_t& key) {
    if (key != 13) return;
    key = 0;
    EditVacuumExit();
  });
  ui::OnExit(*this, {"EditShift"}, [this] { EditShiftExit(); });
  ui::OnKeyPress(*EditShift, [this](char32_t& key) {
    if (key != 13) return;
    key = 0;
    EditShiftExit();
  });
  ui::OnClick(*this, "RadioButtonAxisX", [this] { RadioButtonAxisClick(1); });
  ui::OnClick(*this, "RadioButtonAxisY", [this] { RadioButtonAxisClick(2); });
  ui::OnClick(*this, "RadioButtonAxisZ", [this] { RadioButtonAxisClick(3); });
  ui::OnClick(*this, "CheckBoxShift", [this] { CheckBoxShiftClick(); });
  ui::OnClick(*this, "ButtonOK", [this] { ButtonOKClick(); });
  ui::OnClick(*UpDownVacuum,
              [this](ui::TUDBtnType b) { UpDownVacuumClick(b == ui::TUDBtnType::Next); });
  ui::OnClick(*UpDown, [this](ui::TUDBtnType b) { UpDownClick(b == ui::TUDBtnType::Next); });
  ui::OnChange(*this, {"SliderShift"}, [this] { SliderShiftChange(); });
  ui::OnClick(*this, "RadioGroupReference", [this] { RadioGroupReferenceClick(); });
}

// Rebuilds the slab from the crystal, so bulk, limits and atoms follow every change.
void TFrameInsertVacuum::calcPos() {
  m_Model->m_Slab.CalcPos(m_Model->m_Crystal);
}

void TFrameInsertVacuum::Show() {
  SetVisible(true);
  UpdateView();
}

void TFrameInsertVacuum::UpdateView() {
  const TSlab& slab = m_Model->m_Slab;
  EditBulk->SetText(model::FormatFloat(kMask, slab.m_dBulk));
  EditVacuum->SetText(model::FormatFloat(kMask, slab.m_dVacuum));
  EditTotal->SetText(model::FormatFloat(kMask, slab.m_dBulk + slab.m_dVacuum));
  CheckBoxShift->SetChecked(slab.m_bAutoCellCenter);
  const int axis = slab.m_iXYZ;
  (axis == 1   ? RadioButtonAxisX
   : axis == 2 ? RadioButtonAxisY
               : RadioButtonAxisZ)
      ->SetChecked(true);
  EditShift->SetText(model::FormatFloat(kMask, m_Model->m_Slab.m_dPlanePos));
  // A plane position past the cell's faces leaves the slider at its end.
  SliderShift->SetPosition(std::clamp(nearest(100 * m_Model->m_Slab.m_dPlanePos),
                                      SliderShift->Min(), SliderShift->Max()));
}

void TFrameInsertVacuum::UpdateModel() {
  TSlab& slab = m_Model->m_Slab;
  double v = 0;
  // A text that is no number, or a negative gap, keeps the last good value.
  if (model::TryStrToFloat(EditVacuum->Text(), v) && v >= 0) slab.m_dVacuum = v;
  slab.m_iReference = RadioGroupReference->ItemIndex();
  slab.m_iXYZ = RadioButtonAxisX->Checked() ? 1 : RadioButtonAxisY->Checked() ? 2 : 3;
  if (model::TryStrToFloat(EditShift->Text(), v)) slab.m_dPlanePos = v;
  calcPos();
  m_ViewController->OnUpdateModel();
}

void TFrameInsertVacuum::RadioButtonAxisClick(int axis) {
  m_Model->m_Slab.m_iXYZ = axis;
  // Another axis means another bulk width and other limits, so the edits are refilled.
  calcPos();
  UpdateView();
  m_ViewController->OnUpdateModel();
}

void TFrameInsertVacuum::RadioGroupReferenceClick() {
  TSlab& slab = m_Model->m_Slab;
  slab.m_iReference = RadioGroupReference->ItemIndex();
  calcPos();
  // A new reference plane starts where it makes sense: the lower face at the lowest position
  // allowed, the middle plane at the cell's middle.
  slab.m_dPlanePos = slab.m_iReference == 0 ? slab.m_dMin : 0.5;
  UpdateView();
  m_ViewController->OnUpdateModel();
}

void TFrameInsertVacuum::CheckBoxShiftClick() {
  // The slider and the reference go back to the middle; then only what the automatic shift
  // leaves free stays enabled.
  SliderShift->SetEnabled(true);
  EditShift->SetEnabled(true);
  RadioGroupReference->SetEnabled(true);
  SliderShift->SetPosition(50);
  RadioGroupReference->SetItemIndex(1);
  const bool free = !CheckBoxShift->Checked();
  SliderShift->SetEnabled(free);
  EditShift->SetEnabled(free);
  UpDown->SetEnabled(free);
  RadioGroupReference->SetEnabled(free);
  m_Model->m_Slab.m_bAutoCellCenter = CheckBoxShift->Checked();
}

void TFrameInsertVacuum::SliderShiftChange() {
  TSlab& slab = m_Model->m_Slab;
  calcPos();
  // The slab may not move past the cell's faces: the slider snaps back into its limits.
  const double v = std::clamp(SliderShift->Position() / 100.0, slab.m_dMin, slab.m_dMax);
  SliderShift->SetPosition(nearest(100 * v));
  EditShift->SetText(model::FormatFloat(kMask, v));
  // UpdateModel reads the edit just set, so the slab and the display agree.
  UpdateModel();
  m_ViewController->OnUpdateModel();
}

void TFrameInsertVacuum::EditShiftExit() {
  TSlab& slab = m_Model->m_Slab;
  double v = 0;
  if (!model::TryStrToFloat(EditShift->Text(), v)) {
    EditShift->SetText(model::FormatFloat(kMask, SliderShift->Position() / 100.0));
    return;
  }
  v = std::clamp(v, slab.m_dMin, slab.m_dMax);
  slab.m_dPlanePos = v;
  const int before = SliderShift->Position();
  SliderShift->SetPosition(nearest(100 * v));
  if (SliderShift->Position() != before) return;  // the slider's handler took over
  EditShift->SetText(model::FormatFloat(kMask, v));
  UpdateModel();
  m_ViewController->OnUpdateModel();
}

void TFrameInsertVacuum::UpDownClick(bool up) {
  // A thousandth of the cell per click, finer than the slider's steps.
  EditShift->SetText(model::FloatToStr(m_Model->m_Slab.m_dPlanePos + (up ? 0.001 : -0.001)));
  EditShiftExit();
}

void TFrameInsertVacuum::EditVacuumExit() {
  double v = 0;
  if (!model::TryStrToFloat(EditVacuum->Text(), v)) {
    EditVacuum->SetText(model::FloatToStr(m_Model->m_Slab.m_dVacuum));
    return;
  }
  if (v < 0) {
    v = 0;
    EditVacuum->SetText("0");
  }
  m_Model->m_Slab.m_dVacuum = v;
  UpdateModel();
  m_ViewController->OnUpdateModel();
  // Last, so bulk and total show the slab as rebuilt with the new gap.
  UpdateView();
}

void TFrameInsertVacuum::UpDownVacuumClick(bool up) {
  double v = 0;
  // A text that is no number is put right as leaving the edit would.
  if (!model::TryStrToFloat(EditVacuum->Text(), v)) {
    EditVacuumExit();
    return;
  }
  // Half an ångström per click, never below no gap.
  v = std::max(v + (up ? 0.5 : -0.5), 0.0);
  EditVacuum->SetText(model::FormatFloat(kMask, v));
  UpdateModel();
  m_ViewController->OnUpdateModel();
  UpdateView();
}

void TFrameInsertVacuum::ButtonOKClick() {
  // Atoms that meet across the new cell's faces are one atom; one of each is kept.
  DropPeriodicDuplicates(m_Model->m_Slab, kSameAtom);
  m_ViewController->OnFrameInserVacuumButtonOK();
}

}  // namespace crystal::builder
