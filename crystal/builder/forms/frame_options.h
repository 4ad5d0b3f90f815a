// TFrameOptions: step 3 of the crystal wizard: how many cells are shown along a, b and c and
// the shift of the atoms within the cell.
#pragma once

#include <string>

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::builder {

// Writes the model's crystal directly and rebuilds through the controller; both must outlive
// the frame.
class TFrameOptions : public ui::Frame {
 public:
  TFrameOptions(std::string name, views::TCrystalViewController& viewController,
                TCrystalModel& model);

  void FillInForm();
  // Repeats held to 1 .. 20.
  void RepeatClick(ui::Component& Sender);
  // A typed shift (fractions of the cell, not limited to 0 .. 1); no number keeps the shift.
  void EditChange(ui::Component& Sender);
  void SliderChange(ui::Component& Sender);
  void UpDownClick(ui::Component& Sender, bool up);

  ui::Edit* EditShiftA = nullptr;
  ui::Edit* EditShiftB = nullptr;
  ui::Edit* EditShiftC = nullptr;
  ui::TrackBar* SliderA = nullptr;
  ui::TrackBar* SliderB = nullptr;
  ui::TrackBar* SliderC = nullptr;
  ui::UpDown* UpDownA = nullptr;
  ui::UpDown* UpDownB = nullptr;
  ui::UpDown* UpDownC = nullptr;
  ui::Edit* RepeatA = nullptr;
  ui::Edit* RepeatB = nullptr;
  ui::Edit* RepeatC = nullptr;

  views::TCrystalViewController* m_ViewController;
  TCrystalModel* m_Model;

 private:
  // 0, 1 or 2 by the last letter of the sender's name.
  static int axisOf(const ui::Component& sender);
  double& shift(int axis);
};

}  // namespace crystal::builder
