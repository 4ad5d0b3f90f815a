// The controls of the main window's view and its display settings beside it: the paint box in
// its panel, the sliders and their edits, the drawing-method buttons and checks.
#pragma once

#include "ui/controls_fwd.h"

namespace mainwindow {

class ViewCommandGroup {
 public:
  ui::Panel* Panel1 = nullptr;
  ui::PaintBox* Picture1 = nullptr;
  // Zoom (shown as position/100), atom size (position/max) and bond width in pixels.
  ui::TrackBar *Slider1 = nullptr, *Slider2 = nullptr, *Slider3 = nullptr;
  ui::Edit *zoom = nullptr, *AtomR = nullptr, *stickW = nullptr;
  ui::ComboBox* NumCombo = nullptr;
  ui::RadioButton *RadioBS1 = nullptr, *RadioBS2 = nullptr;
  ui::CheckBox *Check1 = nullptr, *Check3 = nullptr, *Mark2Draw = nullptr;
  ui::Button* wideButton = nullptr;
};

}  // namespace mainwindow
