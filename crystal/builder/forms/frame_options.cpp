/*
 * Lets the user shift the crystal along a, b and c and repeat it along each of them, writing each
 * change straight into the model's crystal and then calling the controller's OnUpdateModel. A
 * shift appears both as text and as a slider position, so the handler of one control also sets the
 * other, and the up-down buttons work by moving the slider. A repeat count is changed only by its
 * plus and minus buttons, because its edit is read-only. One handler serves all three axes of a
 * control type and finds its axis from the sender's name.
 */
#include "crystal/builder/forms/frame_options.h"

#include <algorithm>
#include <cstdint>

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

// The handlers read these names: the last letter selects the axis, and in the repeat buttons the
// letter after "Repeat" selects plus or minus. A renamed control must keep both letters in place.
const ui::Row kOptionRows[] = {
    {ui::Kind::GroupBox, "GroupBox2", "", {4, 4, 360, 110}, "Shift"},
    {ui::Kind::Label, "LabelShiftA", "GroupBox2", {8, 24, 16, 13}, "a:"},
    {ui::Kind::Label, "LabelShiftB", "GroupBox2", {8, 52, 16, 13}, "b:"},
    {ui::Kind::Label, "LabelShiftC", "GroupBox2", {8, 80, 16, 13}, "c:"},
    {ui::Kind::Edit, "EditShiftA", "GroupBox2", {28, 20, 60, 21}, "0.0000"},
    {ui::Kind::Edit, "EditShiftB", "GroupBox2", {28, 48, 60, 21}, "0.0000"},
    {ui::Kind::Edit, "EditShiftC", "GroupBox2", {28, 76, 60, 21}, "0.0000"},
    {ui::Kind::UpDown, "UpDownA", "GroupBox2", {90, 20, 16, 21}},
    {ui::Kind::UpDown, "UpDownB", "GroupBox2", {90, 48, 16, 21}},
    {ui::Kind::UpDown, "UpDownC", "GroupBox2", {90, 76, 16, 21}},
    {ui::Kind::TrackBar, "SliderA", "GroupBox2", {110, 18, 240, 25}},
    {ui::Kind::TrackBar, "SliderB", "GroupBox2", {110, 46, 240, 25}},
    {ui::Kind::TrackBar, "SliderC", "GroupBox2", {110, 74, 240, 25}},
    {ui::Kind::GroupBox, "GroupBox1", "", {4, 120, 360, 110}, "Repeat"},
    {ui::Kind::Label, "Label13", "GroupBox1", {8, 24, 16, 13}, "a:"},
    {ui::Kind::Label, "Label14", "GroupBox1", {8, 52, 16, 13}, "b:"},
    {ui::Kind::Label, "Label15", "GroupBox1", {8, 80, 16, 13}, "c:"},
    {ui::Kind::Edit, "RepeatA", "GroupBox1", {28, 20, 40, 21}, "1", {}, ui::kReadOnly},
    {ui::Kind::Edit, "RepeatB", "GroupBox1", {28, 48, 40, 21}, "1", {}, ui::kReadOnly},
    {ui::Kind::Edit, "RepeatC", "GroupBox1", {28, 76, 40, 21}, "1", {}, ui::kReadOnly},
    {ui::Kind::Button, "RepeatPA", "GroupBox1", {72, 20, 24, 21}, "+"},
    {ui::Kind::Button, "RepeatPB", "GroupBox1", {72, 48, 24, 21}, "+"},
    {ui::Kind::Button, "RepeatPC", "GroupBox1", {72, 76, 24, 21}, "+"},
    {ui::Kind::Button, "RepeatMA", "GroupBox1", {100, 20, 24, 21}, "-"},
    {ui::Kind::Button, "RepeatMB", "GroupBox1", {100, 48, 24, 21}, "-"},
    {ui::Kind::Button, "RepeatMC", "GroupBox1", {100, 76, 24, 21}, "-"},
};

const char* const kShiftMask = "###0.000";

}  // namespace

// Keeps plain pointers to the controller and the model, so both must outlive the frame.
TFrameOptions::TFrameOptions(std::string name, views::TCrystalViewController& viewController,
                             TCrystalModel& model)
    : ui::Frame(std::move(name)), m_ViewController(&viewController), m_Model(&model) {
  // Just the rows: the Repeat box ends at 364 across and 230 down.
  SetBounds(0, 0, 370, 240);
  ui::Build(*this, kOptionRows);
  // The controls exist only once Build has run, and these members must be set before the slider
  // loop and FillInForm use them.
  QV_BIND(EditShiftA);
  QV_BIND(EditShiftB);
  QV_BIND(EditShiftC);
  QV_BIND(SliderA);
  QV_BIND(SliderB);
  QV_BIND(SliderC);
  QV_BIND(UpDownA);
  QV_BIND(UpDownB);
  QV_BIND(UpDownC);
  QV_BIND(RepeatA);
  QV_BIND(RepeatB);
  QV_BIND(RepeatC);
  for (ui::TrackBar* slider : {SliderA, SliderB, SliderC}) {
    // The sliders cover shifts of 0 to 1 cell, in hundredths.
    slider->SetRange(0, 100);
    slider->SetFrequency(0);
  }
  // Filled before the handlers are wired, so setting the texts changes nothing in the model.
  FillInForm();
  for (const char* button :
       {"RepeatPA", "RepeatPB", "RepeatPC", "RepeatMA", "RepeatMB", "RepeatMC"}) {
    ui::Component& sender = find<ui::Button>(button);
    // The buttons live as long as the frame, so the handler may keep the reference.
    ui::OnClick(*this, button, [this, &sender] { RepeatClick(sender); });
  }
  for (ui::Edit* edit : {EditShiftA, EditShiftB, EditShiftC})
    ui::OnChange(*edit, [this](ui::Component& s) { EditChange(s); });
  for (ui::TrackBar* slider : {SliderA, SliderB, SliderC})
    ui::OnChange(*slider, [this](ui::Component& s) { SliderChange(s); });
  for (ui::UpDown* upDown : {UpDownA, UpDownB, UpDownC})
    ui::OnClick(*upDown, [this](ui::Component& s, ui::TUDBtnType button) {
      UpDownClick(s, button == ui::TUDBtnType::Next);
    });
}

// The control's last letter names its axis.
int TFrameOptions::axisOf(const ui::Component& sender) {
  // The name must not be empty, since back() needs a character. "SliderB" gives 1; any ending
  // other than A or B counts as axis c.
  const char last = sender.Name().back();
  return last == 'A' ? 0 : last == 'B' ? 1 : 2;
}

// Returns a reference into the model's crystal, so assigning to the result changes the shift
// itself.
double& TFrameOptions::shift(int axis) {
  model::TVector3& v = m_Model->m_Crystal.m_vShift;
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Once the edit handlers are wired, filling a shift edit can run EditChange, which moves the
// slider and updates the model.
void TFrameOptions::FillInForm() {
  const model::TCrystal& c = m_Model->m_Crystal;
  RepeatA->SetText(std::to_string(c.m_nA));
  RepeatB->SetText(std::to_string(c.m_nB));
  RepeatC->SetText(std::to_string(c.m_nC));
  EditShiftA->SetText(model::FormatFloat(kShiftMask, c.m_vShift.x));
  EditShiftB->SetText(model::FormatFloat(kShiftMask, c.m_vShift.y));
  EditShiftC->SetText(model::FormatFloat(kShiftMask, c.m_vShift.z));
}

// Counts from the number shown in the edit, so the edit must agree with the model beforehand. At
// the limits the count stays put: minus at 1 gives max(0, 1) = 1, plus at 20 gives min(21, 20) =
// 20.
void TFrameOptions::RepeatClick(ui::Component& Sender) {
  const int axis = axisOf(Sender);
  ui::Edit* edit = axis == 0 ? RepeatA : axis == 1 ? RepeatB : RepeatC;
  int n = 1;
  if (!model::TryStrToInt(edit->Text(), n)) n = 1;
  // "RepeatP?" adds a cell, "RepeatM?" takes one away, within 1 to 20.
  // Index 6 is the letter after "Repeat".
  n = Sender.Name()[6] == 'P' ? std::min(n + 1, 20) : std::max(n - 1, 1);
  edit->SetText(std::to_string(n));
  model::TCrystal& c = m_Model->m_Crystal;
  (axis == 0 ? c.m_nA : axis == 1 ? c.m_nB : c.m_nC) = n;
  m_ViewController->OnUpdateModel();
}

// The slider takes the nearest hundredth, limited while still a 64-bit value so that the cast to
// int stays in range: 0.25 gives position 25, and 1.5 gives 150, cut to 100.
void TFrameOptions::EditChange(ui::Component& Sender) {
  const int axis = axisOf(Sender);
  const auto& edit = static_cast<const ui::Edit&>(Sender);
  double v = 0;
  // A text that is no number keeps the shift as it was.
  if (!model::TryStrToFloat(edit.Text(), v)) v = shift(axis);
  shift(axis) = v;
  ui::TrackBar* slider = axis == 0 ? SliderA : axis == 1 ? SliderB : SliderC;
  // A shift outside 0-1 keeps its slider at the end; the edit keeps the real value.
  slider->SetPosition(static_cast<int>(
      std::clamp<std::int64_t>(model::Round(100 * v), slider->Min(), slider->Max())));
  m_ViewController->OnUpdateModel();
}

void TFrameOptions::SliderChange(ui::Component& Sender) {
  const int axis = axisOf(Sender);
  // Dividing by 100.0 keeps the fraction that integer division would drop: position 37 becomes
  // 0.37.
  const double v = static_cast<const ui::TrackBar&>(Sender).Position() / 100.0;
  ui::Edit* edit = axis == 0 ? EditShiftA : axis == 1 ? EditShiftB : EditShiftC;
  // The mask's three decimals hold a hundredth in full, so "0.370" reads back as the same shift
  // and leads to the same slider position.
  edit->SetText(model::FormatFloat(kShiftMask, v));
  shift(axis) = v;
  m_ViewController->OnUpdateModel();
}

// One click is one slider step, a hundredth of a cell: from position 37, up gives 38 and a shift
// of 0.38.
void TFrameOptions::UpDownClick(ui::Component& Sender, bool up) {
  const int axis = axisOf(Sender);
  ui::TrackBar* slider = axis == 0 ? SliderA : axis == 1 ? SliderB : SliderC;
  // Through the slider, whose change handler writes the edit and the shift.
  slider->SetPosition(slider->Position() + (up ? 1 : -1));
}

}  // namespace crystal::builder
