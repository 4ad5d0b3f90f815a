// TFormCrystalRepeat: a small window with the crystal's repeat counts along a, b and c.
#pragma once

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace crystal::builder {

// The counts start at 1 and show only what was set here. Model and controller belong to
// the builder window and must outlive this one.
class TFormCrystalRepeat : public ui::Form {
 public:
  TFormCrystalRepeat(TCrystalModel& model, views::TCrystalViewController& viewController);

  // Counts held to 1 .. 20.
  void UpDownClick(ui::Component& Sender, bool up);

  ui::Edit* EditA = nullptr;
  ui::Edit* EditB = nullptr;
  ui::Edit* EditC = nullptr;
  ui::UpDown* UpDownA = nullptr;
  ui::UpDown* UpDownB = nullptr;
  ui::UpDown* UpDownC = nullptr;

  TCrystalModel* m_Model;
  views::TCrystalViewController* m_ViewController;
};

}  // namespace crystal::builder
