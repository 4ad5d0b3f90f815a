#include "crystal/builder/forms/frame_cut.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "crystal/views/view_param.h"
#include "model/number_text.h"
#include "ui/events.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

const ui::Row kCutRows[] = {
    {ui::Kind::Label, "LabelMiller", "", {8, 12, 140, 13}, "Cleave Plane (h k l) :"},
    {ui::Kind::Edit, "EditMiller1", "", {150, 8, 40, 21}, "0"},
    {ui::Kind::UpDown, "UpDownMiller1", "", {190, 8, 16, 21}},
    {ui::Kind::Edit, "EditMiller2", "", {212, 8, 40, 21}, "0"},
    {ui::Kind::UpDown, "UpDownMiller2", "", {252, 8, 16, 21}},
    {ui::Kind::Edit, "EditMiller3", "", {274, 8, 40, 21}, "1"},
    {ui::Kind::UpDown, "UpDownMiller3", "", {314, 8, 16, 21}},
    {ui::Kind::Label, "LabelOffset", "", {8, 44, 40, 13}, "Offset:"},
    {ui::Kind::Edit, "EditOffset", "", {52, 40, 80, 21}, "100.000000"},
    {ui::Kind::UpDown, "UpDownOffset", "", {132, 40, 16, 21}},
    {ui::Kind::TrackBar, "SliderOffset", "", {152, 38, 210, 25}},
};

const char* const kOffsetMask = "###0.000000";

int nearest(double v) {
  // Clamped before the cast, so a huge typed offset cannot overflow the int.
  return static_cast<int>(std::clamp<std::int64_t>(model::Round(v), -1000000, 1000000));
}

}  // namespace

TFrameCut::TFrameCut(std::string name, views::TCrystalViewController& viewController,
                     views::TCrystalViewParam& viewParam, TCrystalModel& model)
    : ui::Frame(std::move(name)),
      m_Model(&model),
      m_ViewParam(&viewParam),
      m_ViewController(&viewController) {
  // Just the rows: the slider ends at 362 across and 63 down.
  SetBounds(0, 0, 370, 80);
  ui::Build(*this, kCutRows);
  QV_BIND(EditMiller1);
  QV_BIND(EditMiller2);
  QV_BIND(EditMiller3);
  QV_BIND(UpDownMiller1);
  QV_BIND(UpDownMiller2);
  QV_BIND(UpDownMiller3);
  QV_BIND(EditOffset);
  QV_BIND(SliderOffset);
  QV_BIND(UpDownOffset);
  // The offset is the plane's place along the normal in per cent, from the cell's lowest corner
  // to its highest.
  SliderOffset->SetRange(0, 100);
  SliderOffset->SetFrequency(0);
  UpDownOffset->SetMin(0);
  UpDownOffset->SetMax(100);
  FillInForm();
  ui::OnChange(*this, {"SliderOffset"}, [this] { SliderOffsetChange(); });
  for (ui::Edit* edit : {EditMiller1, EditMiller2, EditMiller3})
    ui::OnChange(*edit, [this](ui::Component& s) { EditMillerChange(s); });
  ui::OnChange(*this, {"EditOffset"}, [this] { EditOffsetChange(); });
  ui::OnClick(*UpDownOffset,
              [this](ui::TUDBtnType button) { UpDownOffsetClick(button == ui::TUDBtnType::Next); });
  for (ui::UpDown* upDown : {UpDownMiller1, UpDownMiller2, UpDownMiller3})
    ui::OnClick(*upDown, [this](ui::Component& s, ui::TUDBtnType button) {
      UpDownMillerClick(s, button == ui::TUDBtnType::Next);
    });
}

model::TCrystal& TFrameCut::crystal() const {
  return m_Model->m_Crystal;
}

// The control's last digit names the index it holds, h k l as 1 2 3.
int TFrameCut::axisOf(const ui::Component& sender) {
  const char last = sender.Name().back();
  return last == '1' ? 0 : last == '2' ? 1 : 2;
}

ui::Edit* TFrameCut::millerEdit(int axis) const {
  return axis == 0 ? EditMiller1 : axis == 1 ? EditMiller2 : EditMiller3;
}

void TFrameCut::Show() {
  SetVisible(true);
  // The plane is drawn over the cell while the frame shows; no reform cell competes with it.
  m_ViewParam->m_bDrawMiller = true;
  m_ViewParam->m_bDrawCell = true;
  m_ViewParam->m_bDrawReformCell = false;
  FillInForm();
}

void TFrameCut::Close() {
  SetVisible(false);
}

void TFrameCut::FillInForm() {
  const model::TMiller& m = crystal().m_Miller;
  EditMiller1->SetText(std::to_string(m.m_m1));
  EditMiller2->SetText(std::to_string(m.m_m2));
  EditMiller3->SetText(std::to_string(m.m_m3));
  SearchRange();
  const int position = nearest(crystal().m_Miller.m_dPlanePos);
  UpDownOffset->SetPosition(position);
  // An offset typed outside 0-100 keeps the slider at its end, and the edit shows the real value.
  SliderOffset->SetPosition(std::clamp(position, SliderOffset->Min(), SliderOffset->Max()));
  EditOffset->SetText(model::FormatFloat(kOffsetMask, crystal().m_Miller.m_dPlanePos));
}

// The two cell corners farthest apart along the normal bound the plane's travel: 0 % and 100 %.
void TFrameCut::SearchRange() {
  model::TCrystal& c = crystal();
  const model::TVector3 o{0, 0, 0};
  // Its own list, not the MD cell's corner type: of corners equally far along the normal the
  // first in this order bounds the travel, so the order is part of where the plane can go.
  const std::array<model::TVector3, 8> corners{o,
                                               c.m_vA,
                                               c.m_vB,
                                               c.m_vC,
                                               c.m_vA + c.m_vB,
                                               c.m_vB + c.m_vC,
                                               c.m_vC + c.m_vA,
                                               c.m_vA + c.m_vB + c.m_vC};
  std::size_t lo = 0;
  std::size_t hi = 0;
  double best = 0;
  for (std::size_t i = 0; i < corners.size(); ++i)
    for (std::size_t j = i + 1; j < corners.size(); ++j) {
      const double x = (corners[j] - corners[i]) * c.m_Miller.m_vMiller;
      if (x > best) {
        best = x;
        lo = i;
        hi = j;
      }
    }
  c.m_Miller.m_vMin = corners[lo];
  c.m_Miller.m_vMax = corners[hi];
  c.CalcExtra();
}

void TFrameCut::EditMillerChange(ui::Component& Sender) {
  const int axis = axisOf(Sender);
  model::TMiller& m = crystal().m_Miller;
  int& index = axis == 0 ? m.m_m1 : axis == 1 ? m.m_m2 : m.m_m3;
  ui::Edit* edit = millerEdit(axis);
  if (m_bReverting) return;
  // Writing the index in force back is no new choice: the plane stays where it was.
  const auto revert = [this, edit, index] {
    m_bReverting = true;
    edit->SetText(std::to_string(index));
    m_bReverting = false;
  };
  int v = 0;
  if (!model::TryStrToInt(edit->Text(), v)) {
    // An emptied edit is left alone while the user types the new index.
    if (!edit->Text().empty()) revert();
    return;
  }
  // With all three indices 0 there is no plane to cut along.
  const std::array<int, 3> next{axis == 0 ? v : m.m_m1, axis == 1 ? v : m.m_m2,
                                axis == 2 ? v : m.m_m3};
  if (next == std::array<int, 3>{0, 0, 0}) {
    revert();
    return;
  }
  index = v;
  // A new plane starts at the top of its travel, where the default plane lies.
  SliderOffset->SetPosition(100);
  crystal().CalcExtra();
  SearchRange();
  m_ViewController->OnUpdateModel();
}

// Through the edit, so its change handler checks the new index as if typed.
void TFrameCut::UpDownMillerClick(ui::Component& Sender, bool up) {
  const int axis = axisOf(Sender);
  const model::TMiller& m = crystal().m_Miller;
  const int index = axis == 0 ? m.m_m1 : axis == 1 ? m.m_m2 : m.m_m3;
  millerEdit(axis)->SetText(std::to_string(index + (up ? 1 : -1)));
}

void TFrameCut::EditOffsetChange() {
  model::TMiller& m = crystal().m_Miller;
  double v = m.m_dPlanePos;
  // A text that is no number keeps the plane where it was.
  if (!model::TryStrToFloat(EditOffset->Text(), v)) v = m.m_dPlanePos;
  m.m_dPlanePos = v;
  SliderOffset->SetPosition(std::clamp(nearest(v), SliderOffset->Min(), SliderOffset->Max()));
  crystal().CalcExtra();
  SearchRange();
  m_ViewController->OnUpdateModel();
}

void TFrameCut::SliderOffsetChange() {
  const int position = SliderOffset->Position();
  // Whole per cents from the slider; the edit's change handler then moves the plane.
  crystal().m_Miller.m_dPlanePos = position;
  EditOffset->SetText(std::to_string(position));
}

void TFrameCut::UpDownOffsetClick(bool up) {
  // Through the slider, whose change handler then writes the edit and moves the plane.
  SliderOffset->SetPosition(SliderOffset->Position() + (up ? 1 : -1));
}

}  // namespace crystal::builder
