// The window "Sterimol Parameters": L, B1 .. B5 and the atom count of the selected group, and
// its side and front views.
#pragma once

#include <functional>

#include "analysis/sterimol/sterimol.h"
#include "ui/canvas.h"
#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace sterimol {

// What the window needs of the main window.
struct SterimolHost {
  std::function<int()> StartAtom;  // the "no" field
  std::function<int()> StopAtom;   // the "no_z" field
  std::function<void(bool)> SetMark2Draw;
  std::function<void()> RedrawMainView;
};

// A world rectangle and the pixel size of the image it is drawn into.
struct SterimolView {
  double xmin = 0, ymin = 0, xmax = 1, ymax = 1;
  int width = 1, height = 1;
  ui::TPoint map(const TVector2& p) const;
};

class TFormSterimolParam : public ui::Form {
 public:
  TFormSterimolParam();

  // The menu's entry: the window when the group is valid; else the warning, whose Ignore
  // shows it anyway.
  void Setup();
  void ButtonCalcClick();
  void FormDeactivate();
  void FormResize();
  // Shows the reason when the selected atoms do not form a group that can be measured.
  bool CheckTargetGroup();
  // Sizes the two graphs to the window and fills the edits; the graphs only after a calculation.
  void ShowResults();
  void DrawGraphs();

  const TSterimol& result() const { return m_calc; }

  SterimolHost host;

  ui::Edit* EditL = nullptr;
  ui::Edit* EditB1 = nullptr;
  ui::Edit* EditB2 = nullptr;
  ui::Edit* EditB3 = nullptr;
  ui::Edit* EditB4 = nullptr;
  ui::Edit* EditB5 = nullptr;
  ui::Edit* EditNatom = nullptr;
  ui::Button* ButtonCalc = nullptr;
  ui::Image* ImageGraph0 = nullptr;  // front view
  ui::Image* ImageGraph1 = nullptr;  // side view

 private:
  int start() const { return host.StartAtom ? host.StartAtom() : 0; }
  int stop() const { return host.StopAtom ? host.StopAtom() : 0; }
  // The group of the main molecule the start and stop atoms give, as the main window marks it.
  SterimolGroup markedGroup() const;
  static bool japanese();

  TSterimol m_calc;
};

}  // namespace sterimol
