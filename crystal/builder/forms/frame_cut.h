// TFrameCut: step 1 of the cleave mode: the cleave plane by its Miller indices and its place
// between the cell's two extreme corners along the plane normal.
#pragma once

#include <string>

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace model {
class TCrystal;
}

namespace crystal::builder {

// Writes the crystal's plane directly and rebuilds through the controller; model,
// controller and parameters must outlive the frame.
class TFrameCut : public ui::Frame {
 public:
  TFrameCut(std::string name, views::TCrystalViewController& viewController,
            views::TCrystalViewParam& viewParam, TCrystalModel& model);

  // Visible, the views draw the plane and the cell; then FillInForm.
  void Show();
  void Close();
  void FillInForm();
  void SearchRange();
  // An integer becomes the index, unless all three would be 0 (no plane): then, like any
  // other text that is no integer, the edit shows the index in force. Empty text waits.
  void EditMillerChange(ui::Component& Sender);
  void UpDownMillerClick(ui::Component& Sender, bool up);
  void EditOffsetChange();
  void SliderOffsetChange();
  void UpDownOffsetClick(bool up);

  ui::Edit* EditMiller1 = nullptr;
  ui::Edit* EditMiller2 = nullptr;
  ui::Edit* EditMiller3 = nullptr;
  ui::UpDown* UpDownMiller1 = nullptr;
  ui::UpDown* UpDownMiller2 = nullptr;
  ui::UpDown* UpDownMiller3 = nullptr;
  ui::Edit* EditOffset = nullptr;
  ui::TrackBar* SliderOffset = nullptr;
  ui::UpDown* UpDownOffset = nullptr;

  TCrystalModel* m_Model;
  views::TCrystalViewParam* m_ViewParam;
  views::TCrystalViewController* m_ViewController;

 private:
  // 0, 1 or 2 by the last digit of the sender's name.
  static int axisOf(const ui::Component& sender);
  ui::Edit* millerEdit(int axis) const;
  model::TCrystal& crystal() const;
  bool m_bReverting = false;
};

}  // namespace crystal::builder
