// TFrameInsertVacuum: the single step of the vacuum mode: the axis, the vacuum thickness and
// where the crystal sits in the lengthened cell; "OK" makes the slab the crystal.
#pragma once

#include <string>

#include "crystal/builder/forms/builder_fwd.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::builder {

// Writes the model's slab directly and rebuilds through the controller; both must outlive
// the frame.
class TFrameInsertVacuum : public ui::Frame {
 public:
  TFrameInsertVacuum(std::string name, views::TCrystalViewController& viewController,
                     TCrystalModel& model);

  void Show();
  void Close() { SetVisible(false); }
  void UpdateView();
  void UpdateModel();
  void RadioButtonAxisClick(int axis);
  void RadioGroupReferenceClick();
  void CheckBoxShiftClick();
  void SliderShiftChange();
  void EditShiftExit();
  void UpDownClick(bool up);
  void EditVacuumExit();
  void UpDownVacuumClick(bool up);
  // Atoms of the far face that now lie on the bottom ones (no vacuum) are dropped first.
  void ButtonOKClick();

  ui::RadioButton* RadioButtonAxisX = nullptr;
  ui::RadioButton* RadioButtonAxisY = nullptr;
  ui::RadioButton* RadioButtonAxisZ = nullptr;
  ui::Edit* EditBulk = nullptr;
  ui::Edit* EditVacuum = nullptr;
  ui::UpDown* UpDownVacuum = nullptr;
  ui::Edit* EditTotal = nullptr;
  ui::CheckBox* CheckBoxShift = nullptr;
  ui::TrackBar* SliderShift = nullptr;
  ui::Edit* EditShift = nullptr;
  ui::UpDown* UpDown = nullptr;
  ui::RadioGroup* RadioGroupReference = nullptr;
  ui::Button* ButtonOK = nullptr;

  views::TCrystalViewController* m_ViewController;
  TCrystalModel* m_Model;

 private:
  void calcPos();
};

}  // namespace crystal::builder
