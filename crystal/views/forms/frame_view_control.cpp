/*
 * Turns three sliders and a pair of radio buttons into drawing settings for the builder's views.
 * Data flows one way: a slider's position becomes a factor, which is written to its edit and
 * passed to the controller, and the controller stores it and redraws. Nothing reads the edits
 * back. The zoom slider is also moved from outside, by the controller's StepZoom for the wheel and
 * right drags, and then runs through the same change handler. Construction has a fixed order:
 * build the rows, bind the members, set the positions, and attach the handlers last.
 */
#include "crystal/views/forms/frame_view_control.h"

#include <stdexcept>

#include "crystal/views/forms/crystal_view_controller.h"
#include "model/number_text.h"
#include "model/process_globals.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::views {

namespace {

// The names tie each row to its member and to its event handler, so a renamed row needs the same
// change in the constructor.
const ui::Row kRows[] = {
    {ui::Kind::RadioButton, "RadioBS1", "", {8, 6, 45, 17}, "BS1"},
    {ui::Kind::RadioButton, "RadioBS2", "", {60, 6, 45, 17}, "BS2", {}, ui::kChecked},
    {ui::Kind::Label, "LabelZoom", "", {8, 32, 30, 13}, "Zoom"},
    {ui::Kind::Edit, "EditZoom", "", {44, 29, 33, 21}},
    {ui::Kind::TrackBar, "SliderZoom", "", {80, 27, 178, 25}},
    {ui::Kind::Label, "LabelAtom", "", {8, 59, 30, 13}, "Atom"},
    {ui::Kind::Edit, "EditAtom", "", {44, 56, 33, 21}},
    {ui::Kind::TrackBar, "SliderAtom", "", {80, 54, 178, 25}},
    {ui::Kind::Label, "LabeBond", "", {8, 85, 30, 13}, "Bond"},
    {ui::Kind::Edit, "EditBond", "", {44, 82, 33, 21}},
    {ui::Kind::TrackBar, "SliderBond", "", {80, 80, 178, 25}},
    {ui::Kind::Image, "Image", "", {264, 8, 100, 100}},
};

}  // namespace

TFrameViewControl::TFrameViewControl(std::string name, TCrystalViewParam& viewParam,
                                     TCrystalViewController& viewController)
    : ui::Frame(std::move(name)), m_ViewController(&viewController) {
  SetBounds(0, 0, 370, 112);
  ui::Build(*this, kRows);
  QV_BIND(LabelZoom);
  QV_BIND(EditZoom);
  QV_BIND(SliderZoom);
  QV_BIND(LabelAtom);
  QV_BIND(EditAtom);
  QV_BIND(SliderAtom);
  QV_BIND(LabeBond);
  QV_BIND(EditBond);
  QV_BIND(SliderBond);
  QV_BIND(RadioBS1);
  QV_BIND(RadioBS2);
  QV_BIND(Image);
  for (ui::TrackBar* slider : {SliderZoom, SliderAtom, SliderBond}) slider->SetFrequency(0);
  // The texts come from the parameters, but Init sets the positions from constants. The two agree
  // only while the defaults are 1.0, 0.25 and 10, so a new default needs a new position as well.
  EditZoom->SetText(model::FloatToStr(viewParam.m_dFactorZoom));
  EditAtom->SetText(model::FloatToStr(viewParam.m_dFactorAtom));
  EditBond->SetText(model::FloatToStr(viewParam.m_dFactorBond));
  Init();
  // Bound only now, so that Init's positions fire nothing.
  ui::OnClick(*this, "RadioBS1", [this] { RadioBS1Click(); });
  ui::OnClick(*this, "RadioBS2", [this] { RadioBS2Click(); });
  ui::OnChange(*this, {"SliderZoom"}, [this] { SliderZoomChange(); });
  ui::OnChange(*this, {"SliderAtom"}, [this] { SliderAtomChange(); });
  ui::OnChange(*this, {"SliderBond"}, [this] { SliderBondChange(); });
  // The builder's own background, so the frame does not stand out.
  SetColor(ui::clSkyBlue);
}

void TFrameViewControl::Init() {
  SliderZoom->SetRange(0, 300);
  // The positions the view's start factors stand for: zoom 1.0, atoms 0.25, bonds 10.
  SliderZoom->SetPosition(95);
  // The maximum is also the divisor in SliderAtomChange, so position 25 gives 0.25.
  SliderAtom->SetRange(0, 100);
  SliderAtom->SetPosition(25);
  SliderBond->SetRange(1, 20);
  SliderBond->SetPosition(10);
  SetImage();
}

void TFrameViewControl::SetImage() {
  try {
    // The path is joined without a separator, so AppPath must end with a slash.
    Image->SetPicture(
        ui::Bitmap::LoadFromPng(model::AppPath + "icons/hicolor/48x48/apps/quorvalen.png"));
  } catch (const std::runtime_error&) {
    // The logo (the suite's icon) is optional: without a readable file the picture stays empty.
    Image->SetPicture(ui::Bitmap());
  }
}

void TFrameViewControl::RadioBS1Click() {
  m_ViewController->OnFrameViewControlRadioBSClick(DRAW_BS1);
}

void TFrameViewControl::RadioBS2Click() {
  m_ViewController->OnFrameViewControlRadioBSClick(DRAW_BS2);
}

void TFrameViewControl::SliderZoomChange() {
  // 0.05 keeps the zoom above 0 at the slider's left end.
  const double zoom = SliderZoom->Position() / 100.0 + 0.05;
  EditZoom->SetText(model::FloatToStr(zoom));
  m_ViewController->OnFrameViewControlZoomChange(zoom);
}

void TFrameViewControl::SliderAtomChange() {
  // The cast keeps the fraction: 25 / 100 in integers would be 0.
  const double factor = static_cast<double>(SliderAtom->Position()) / SliderAtom->Max();
  EditAtom->SetText(model::FloatToStr(factor));
  m_ViewController->OnFrameViewControlAtomChange(factor);
}

void TFrameViewControl::SliderBondChange() {
  const double factor = SliderBond->Position();
  EditBond->SetText(model::FloatToStr(factor));
  m_ViewController->OnFrameViewControlBondChange(factor);
}

}  // namespace crystal::views
