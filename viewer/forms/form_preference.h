// sentrel's preferences window: rotation axis, boundary handling, display groups, colours,
// filters, sizes, surfaces, grid slices and stereo settings.
#pragma once

#include <array>
#include <string>

#include "ui/controls_fwd.h"
#include "ui/form.h"

namespace viewer {

class TglFormMain;

class TFormPreference : public ui::Form {
 public:
  explicit TFormPreference(TglFormMain& main);

  // The side shift and eye offset factors of stereo pictures.
  float psfact() const;
  float prfact() const;
  void UpdateColorControls();
  void UpdateStereoControls();
  void FormShow();
  void EditShiftExit();
  void EditRotExit();
  // Mouse press on a slice box, before the click toggles it: axis 0, 1, 2.
  void sliceCheckMouseDown(int axis);
  void sliceBarChange(int axis);
  // Copies the controls into the main window's settings; run before each picture.
  void applyTo();

  ui::RadioButton *rot_free, *rot_x, *rot_y, *rot_z;
  ui::RadioButton *bc_none, *bc_atom, *bc_mol;
  ui::CheckBox *Rainbow, *gold;
  ui::RadioButton *RadioByTurn, *radioMolWeight;
  std::array<ui::CheckBox*, 10> groupBox{};   // CheckBox1 .. CheckBox9 at 1 .. 9
  std::array<ui::ComboBox*, 10> modelBox{};   // model1 .. model9
  std::array<ui::ComboBox*, 10> colourBox{};  // color1 .. color9
  ui::CheckBox *Stereo, *enantiomer;
  ui::RadioButton *RadioPara, *RadioCross, *RadioAnag;
  ui::Label* LabelShift;
  ui::ScrollBar* ShiftBar;
  ui::Edit* EditShift;
  ui::Label* LabelRot;
  ui::ScrollBar* RotBar;
  ui::Edit* EditRot;
  ui::CheckBox *hydrogens, *Dummy, *BackBone;
  ui::ScrollBar* ballbar;
  ui::Edit* ball;
  ui::ScrollBar* stickbar;
  ui::Edit* stick;
  ui::ScrollBar* znearBar;
  ui::Edit* znear;
  ui::ComboBox* MOFormat;
  ui::ComboBox *mocol1, *mocol2;
  ui::ScrollBar* transBar;
  ui::Edit* transp;
  std::array<ui::CheckBox*, 3> sliceCheck{};  // nxCheck, nyCheck, nzCheck
  std::array<ui::ScrollBar*, 3> sliceBar{};   // nxBar, nyBar, nzBar
  std::array<ui::Edit*, 3> sliceEdit{};       // nx, ny, nz
  ui::Button* Quit;

 private:
  void rebuild();
  void redraw();
  void factorEditExit(ui::Edit& edit, ui::ScrollBar& bar, const char* negative,
                      const char* notANumber);

  TglFormMain& m_main;
};

}  // namespace viewer
