// TFormCrystalViewSetting: the crystal builder's display switches (labels, bonds, cell,
// boundary images, hatched images).
#pragma once

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace crystal::builder {

// Acts on the builder's current model at once; model, parameters and controller belong to
// the builder window and must outlive this one.
class TFormCrystalViewSetting : public ui::Form {
 public:
  TFormCrystalViewSetting(TCrystalModel& model, views::TCrystalViewParam& viewParam,
                          views::TCrystalViewController& viewController);

  ui::CheckBox* Element = nullptr;
  ui::CheckBox* DisplayBond = nullptr;
  ui::CheckBox* DisplayUnitCell = nullptr;
  ui::CheckBox* DisplayBoundary = nullptr;
  ui::CheckBox* Translucent = nullptr;

  TCrystalModel* m_Model;
  views::TCrystalViewParam* m_ViewParam;
  views::TCrystalViewController* m_ViewController;
};

}  // namespace crystal::builder
