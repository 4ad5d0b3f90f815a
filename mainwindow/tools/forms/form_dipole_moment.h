// The dipole listing window: the dipole and transition dipoles, one shown as the arrow.
#pragma once

#include <functional>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace mainwindow::tools {

class TFormDipoleMoment : public ui::Form {
 public:
  TFormDipoleMoment();

  void FormShow();
  void ListBox1Click();

  ui::RadioButton *unit_1, *unit_2;
  ui::ListBox* ListBox1;
  // The main window's redraw after the arrow changed.
  std::function<void()> RedrawMainView;

 private:
  void fillList();
};

}  // namespace mainwindow::tools
