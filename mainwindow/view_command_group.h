// The main window's display settings that the view menu changes through a dialog (the colour
// schemes and colours, the radii and scales, the keyword font, the picture export), the
// display check states of the settings file; and the controls of the view and beside it.
#pragma once

#include <string>

#include "ui/controls_fwd.h"

namespace model {
struct TRGB;
}
namespace ui {
class MenuHandlers;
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

  // The View menu's items and the drawing-method buttons (form_main_view.cpp).
  void addViewMenuHandlers(ui::MenuHandlers& handlers);
  void Slider1Change();
  void Slider2Change();
  void Slider3Change();
  void RadioBSClick(const char* method);
  void FullWindowClick();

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
  void quickPreview(bool wireWhenChecked);
  template <typename T>
  void sliderStep(T& latest, T& previous, T value, T reset, bool wireWhenChecked);
  void methodClick(const char* method);
  void methodSize(const char* method, int atomSize, int bondWidth);
  void showSliders(bool shown);
  // The element row of the symbol in atomi: the last row with it, row 0 for an unknown one.
  int elementOfAtomi() const;

  TFormMain& m_main;
  // The design font size of the keyword text boxes.
  int m_keywordFontSize = 10;
  // Slider preview bookkeeping.
  int slidercount = 0;
  std::string zoom1, zoom2;
  double atomrfac1 = 0, atomrfac2 = 0;
  int stickw1 = 0, stickw2 = 0;
};

}  // namespace mainwindow
