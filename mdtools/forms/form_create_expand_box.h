// The dialog "Create/Edit Cell": the MD cell as LAMMPS box limits and tilts, created around
// the molecule, grown along an axis or typed, and applied to the cell.
#pragma once

#include <functional>

#include "mdtools/cell_box.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mdtools {

class TFormCreateExpandBox : public ui::Form {
 public:
  TFormCreateExpandBox();

  void FormShow();
  void ButtonCreateClick();
  void ButtonExpandClick();
  void ButtonApplyClick();
  void ButtonResetClick() { FormShow(); }
  void CheckBoxManualClick();
  // A ticked axis unticks the other two.
  void RadioButtonExpandClick(int axis);

  // Reset goes back to the dialog as it opened, the cell untouched.
  std::function<void()> RedrawMainView;

  ui::Edit *EditXlo = nullptr, *EditYlo = nullptr, *EditZlo = nullptr;
  ui::Edit *EditXhi = nullptr, *EditYhi = nullptr, *EditZhi = nullptr;
  ui::Edit *EditXY = nullptr, *EditXZ = nullptr, *EditYZ = nullptr;
  ui::Edit* EditCreate = nullptr;
  ui::Edit* EditExpand = nullptr;
  ui::RadioButton *RadioButtonExpandX = nullptr, *RadioButtonExpandY = nullptr,
                  *RadioButtonExpandZ = nullptr;
  ui::CheckBox* CheckBoxShift = nullptr;
  ui::CheckBox* CheckBoxManual = nullptr;
  ui::Button *ButtonCreate = nullptr, *ButtonExpand = nullptr, *ButtonApply = nullptr;

 private:
  void showBox(const CellBox& box, bool withTilts);
  // The low and high edits of an axis and its label, enabled and editable or not.
  void enableAxis(int axis, bool on);
  void enableCreate(bool on);
  void enableExpand(bool on);
  ui::RadioButton* radio(int axis) const;
  ui::Edit* low(int axis) const;
  ui::Edit* high(int axis) const;
};

}  // namespace mdtools
