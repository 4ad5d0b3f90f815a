// The main window's display settings that the view menu changes through a dialog (the colour
// schemes and colours, the radii and scales, the keyword font, the picture export), the
// display check states of the settings file; and the controls of the view and beside it.
#pragma once

#include <string>

#include "ui/controls_fwd.h"

namespace model {
struct TRGB;
}

namespace mainwindow {

class TFormMain;

class ViewCommandGroup {
 public:
  explicit ViewCommandGroup(TFormMain& main) : m_main(main) {}

  // A developer's switch: shows the test button and the batch field, and updates the start
  // items.
  void Picture2Click();
  // The colour scheme of the program folder's `setFile`; the user's display radii stay.
  void loadColorSet(const std::string& setFile);
  void PatentClick();
  void AtomColorClick();
  void pickColor(model::TRGB& colour);
  void vdwClick();
  void scaleInput(const std::string& caption, double& scale);
  void KeytxtClick();
  void ApplyKeywordFontSize();
  void FileExportImageClick();
  // The nine display check states of the settings file, from its third field on: Gradient,
  // Multi. Bonds, Space-Filling Model, Mesh, the atom-size slider, the bond-width slider,
  // the zoom slider, Backbone and Infomation.
  void applyDisplayCheckStates();
  void storeDisplayCheckStates();

  ui::Panel* Panel1 = nullptr;
  ui::PaintBox* Picture1 = nullptr;
  // Zoom (shown as position/100), atom size (position/max) and bond width in pixels.
  ui::TrackBar *Slider1 = nullptr, *Slider2 = nullptr, *Slider3 = nullptr;
  ui::Edit *zoom = nullptr, *AtomR = nullptr, *stickW = nullptr;
  ui::ComboBox* NumCombo = nullptr;
  ui::RadioButton *RadioBS1 = nullptr, *RadioBS2 = nullptr;
  ui::CheckBox *Check1 = nullptr, *Check3 = nullptr, *Mark2Draw = nullptr;
  ui::Button* wideButton = nullptr;

 private:
  // The element row of the symbol in atomi: the last row with it, row 0 for an unknown one.
  int elementOfAtomi() const;

  TFormMain& m_main;
  // The design font size of the keyword text boxes.
  int m_keywordFontSize = 10;
};

}  // namespace mainwindow
