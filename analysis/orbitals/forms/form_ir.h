// The vibrational spectrum window: the mode list, IR with Raman, depolarisation or VCD as
// sticks or Lorentzian curves, the normal-mode scenes for the 3D viewer and the exports.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "analysis/orbitals/vib_spectrum.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace orbitals {

class TFormIR : public ui::Form {
 public:
  TFormIR();

  // Shows the store's modes afresh (closes the window first when it is showing); with no
  // modes only closes it. `redrawMainView` is called after showing, when set.
  void ShowFormIR();
  void FormShow();
  void FillModeList();
  void ShowSelectedMode();
  // Recomputes the curve of each intensity present, unless the width is "0".
  void recomputeCurves();
  // Draw into the plot's bitmap and ask for it to be shown; the paint handler draws the
  // same without asking, since its paint shows it.
  void draw();
  void drawCurve(bool clear);
  void paintPlot();
  void paintCurve(bool clear);
  void VectorClick();
  void AnimClick();
  // "Excel": the CSV beside the current file, opened in its program.
  void ExcelClick();
  void SaveClick();
  void CopyClick();
  void FormResize();

  // The scale factor in use (first token of ScaleFact); throws model::ConvertError.
  double scaleFactor() const;
  const VibCurve& grid() const { return m_grid; }
  const VibCurve& curve(VibKind kind) const { return m_curves[static_cast<std::size_t>(kind)]; }
  // The main window's growth over its designed height (the layout takes a tenth of it).
  int fhdiff = 0;
  std::function<void()> redrawMainView;
  // The main window's current file, beside which the scenes, the CSV and the pictures go.
  // Empty: none (the working folder).
  std::function<std::string()> currentFile;

  ui::ListBox* ListBox1 = nullptr;
  ui::Edit* yfact = nullptr;
  ui::Edit* disfact = nullptr;
  ui::Edit* hwidth = nullptr;
  ui::Edit* frmax = nullptr;
  ui::Edit* frmin = nullptr;
  ui::Edit* intensity = nullptr;
  ui::Edit* irtxt = nullptr;
  ui::Edit* ramantxt = nullptr;
  ui::ComboBox* ScaleFact = nullptr;
  ui::ComboBox* ComboBox1 = nullptr;
  ui::ComboBox* ramvcd = nullptr;
  ui::CheckBox* irCheck = nullptr;
  ui::CheckBox* Revcheck = nullptr;
  ui::CheckBox* Xrev = nullptr;
  ui::ScrollBar* ScrollBar1 = nullptr;
  ui::ScrollBar* ScrollBar2 = nullptr;
  ui::ScrollBar* ScrollBar3 = nullptr;
  ui::PaintBox* PaintBox1 = nullptr;

 private:
  void readScaleTable();
  void clearSelection();
  void paintBoxMouseDown(int x, int y);
  VibAxes axes() const;
  // The second spectrum's kind, or none.
  bool secondKind(VibKind& kind) const;
  int selectedMode() const;
  // Runs a handler; a number that does not convert leaves the window as drawn.
  template <class F>
  void guarded(F&& handler);
  void writeScene(const std::string& text);
  std::string file() const;

  VibCurve m_grid{};
  std::array<VibCurve, 5> m_curves{};
  bool m_selectingLine = false;
};

}  // namespace orbitals
