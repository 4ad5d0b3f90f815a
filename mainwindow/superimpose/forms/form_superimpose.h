// The Superimpose window: the molecules of the superimpose set, their shifts in the combined
// view and the commands on the set. Closing it ends the view.
#pragma once

#include <array>
#include <functional>

#include "mainwindow/superimpose/superimpose_set.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace superimpose {

// What the window asks of the main window; empty slots do nothing.
struct SuperimposeWindowHost {
  std::function<void()> RedrawMainView, slimbsClick, defaultbsClick, N3DviewClick;
  // The atom panel's no, no_z and no_z2.
  std::function<std::array<int, 3>()> pickedAtoms;
  // The atom panel's fields kept and put back around a change of the shown atoms
  // (SaveAtomFields, RestoreAtomFields), and the short atom list.
  std::function<void()> SaveAtomFields, RestoreAtomFields, FillAtomListQuick;
  // After Delete: a kept selected atom beyond AtomCount becomes AtomCount, a kept first
  // reference beyond it 1; then the fields are put back.
  std::function<void()> restoreFieldsAfterDelete;
  // After One Mol.: the full atom list, each kept field brought into range, put back.
  std::function<void()> restoreFieldsAfterOneMol;
};

class TFormSuperimpose : public ui::Form {
 public:
  TFormSuperimpose();

  SuperimposeWindowHost host;

  ui::Label* Label1;
  ui::ComboBox* ComboBox1;
  ui::Edit *Edit1, *Edit2, *Edit3;
  ui::UpDown *UpDownX, *UpDownY, *UpDownZ;
  ui::Button *Button1, *Button2, *Button3, *reset, *datSave, *p1, *m1;

  // The shifts of the up-down controls, (position - 200) / 20 Å.
  Shift shift() const;
  // BuildSuperimposeView(order) with the window's shifts; shows the window and fills its
  // list when that opened the view.
  void BuildView(int order);
  void Button3Click();
  void Button2Click();
  void ComboBox1Change();
  void resetClick();
  void datSaveClick();

 private:
  void FormShow();
  void FormClose();
  void shiftEntered(ui::Edit& edit, ui::UpDown& upDown);
  void upDownPressed(ui::Edit& edit, ui::UpDown& upDown);
  void stepZ(int delta);
  void fillList(bool withNames);
  void redraw();
};

}  // namespace superimpose
