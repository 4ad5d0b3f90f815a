/*
 * Ties five check boxes to the crystal's display state, so that a click takes effect at once. Four
 * of them set a flag in the shared view parameters and ask for a redraw; the fifth changes the
 * crystal itself and asks for a model update. The handlers store the new state first and call the
 * controller after, so that the update finds it.
 */
#include "crystal/builder/forms/form_crystal_view_setting.h"

#include "crystal/crystal_model.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "crystal/views/view_param.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::builder {

namespace {

// clang-format off
const ui::Row kRows[] = {
    {ui::Kind::GroupBox, "GroupBox1", "", {8, 8, 264, 64}, "Atoms and Molecules"},
    {ui::Kind::CheckBox, "Element", "GroupBox1", {12, 18, 240, 17}, "Element"},
    {ui::Kind::CheckBox, "DisplayBond", "GroupBox1", {12, 38, 240, 17}, "Display Bond", {}, ui::kChecked},
    {ui::Kind::GroupBox, "GroupBox2", "", {8, 80, 264, 84}, "Symmetry and Periodic condition"},
    {ui::Kind::CheckBox, "DisplayUnitCell", "GroupBox2", {12, 18, 240, 17}, "Display Unit Cell", {}, ui::kChecked},
    {ui::Kind::CheckBox, "DisplayBoundary", "GroupBox2", {12, 38, 240, 17}, "Display Replicated Atom on Boundary", {}, ui::kChecked},
    {ui::Kind::CheckBox, "Translucent", "GroupBox2", {12, 58, 240, 17}, "Mesh for Replicated Atom"},
};
// clang-format on

}  // namespace

TFormCrystalViewSetting::TFormCrystalViewSetting(TCrystalModel& model,
                                                 views::TCrystalViewParam& viewParam,
                                                 views::TCrystalViewController& viewController)
    : ui::Form("FormCrystalViewSetting", "Setting"),
      m_Model(&model),
      m_ViewParam(&viewParam),
      m_ViewController(&viewController) {
  SetClientSize(280, 172);
  SetBorderStyle(ui::TBorderStyle::ToolWindow);
  ui::Build(*this, kRows);
  QV_BIND(Element);
  QV_BIND(DisplayBond);
  QV_BIND(DisplayUnitCell);
  QV_BIND(DisplayBoundary);
  QV_BIND(Translucent);
  // These boxes change only how the crystal is drawn, so a redraw is enough.
  auto redrawOn = [this](ui::CheckBox* box, bool views::TCrystalViewParam::*flag) {
    // The handler runs after the constructor has returned, so box and flag are captured by value;
    // references to redrawOn's parameters would dangle.
    ui::OnClick(*box, [this, box, flag] {
      // The flag is a pointer to member, which lets one handler body serve four boxes: for
      // DisplayBond this line sets m_bDrawBond.
      m_ViewParam->*flag = box->Checked();
      m_ViewController->OnUpdateViewParam();
    });
  };
  redrawOn(Element, &views::TCrystalViewParam::m_bDrawAnnotation);
  redrawOn(DisplayBond, &views::TCrystalViewParam::m_bDrawBond);
  redrawOn(DisplayUnitCell, &views::TCrystalViewParam::m_bDrawCell);
  redrawOn(Translucent, &views::TCrystalViewParam::m_bTranslucent);
  // The box says show while the flag says delete, so the value is turned round: a ticked box
  // stores false and keeps the images.
  ui::OnClick(*this, "DisplayBoundary", [this] {
    // The boundary images are atoms of the model, so the crystal is built again.
    m_Model->m_Crystal.m_bDeleteBoundary = !DisplayBoundary->Checked();
    m_ViewController->OnUpdateModel();
  });
}

}  // namespace crystal::builder
