// The main view's state: projection numbers, the display switches the redraw reads, and the
// main window's fields that the drawing layers take their numbers from.
#pragma once

#include <string>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "model/rgb.h"

namespace view {

// Pixels and scales of the projection. One instance lives in the main window.
struct ViewState {
  // Pixel position of the display origin on the bitmap.
  int ViewOffsetX = 0;
  int ViewOffsetY = 0;
  // Pixels per Å: zoom slider position × 34 / 100, 0.05 when that is 0.
  double ViewZoom = 34;
  // Perspective factor k: 0, or 0.3 while View > Perspective is checked.
  double PerspectiveStrength = 0;
  // Ball radius as a fraction of the element's display radius.
  double AtomSizeFactor = 0.25;
  // Radius of a charge disc per unit charge (Å).
  double ChargeScale = 1.2;
  // Length factor of the dipole arrow.
  double DipoleScale = 0.5;

  // The names the orbital plot and the other windows use for the same variables.
  int& ViewOriginX = ViewOffsetX;
  int& ViewOriginY = ViewOffsetY;
  double& ViewScale = ViewZoom;

  ViewState() = default;
  ViewState(const ViewState&) = delete;
  ViewState& operator=(const ViewState&) = delete;
};

// The colours of the view are those of the element and settings file.
inline model::TRGB& ViewTextColor = fileio::TextColor;

// Menu checks and check boxes of the main window that steer a redraw, by the names of their
// items; the main window copies its checks in before each redraw.
struct DisplayFlags {
  bool BS1 = false, BS2 = true, Wire = false;
  bool spaceFill = false;
  bool Check3 = true;   // marks
  bool Check1 = false;  // labels and charge discs
  bool Check2 = false;  // dummy atoms too
  bool Backbone = false;
  bool MultiBonds = true;
  bool Gradient = true;
  bool meSh = false;
  bool viewAxis = true;
  bool setDipoleOn = true;
  bool molinfo = true;
  bool superview = false;
  bool PDBEdit = false;
  bool chargeNum = true;
  bool chargeGraph = true;
  bool rotGroup2 = false;  // Partially Rotate: the measurement's first and third atoms swap
  bool orbitalMode = false;
  // The editing modes the overlay marks.
  bool groupMode = false;  // any mode that works on the AtomWork group
  bool Mark2Draw = false;
  bool changeDihedral = false;
  bool addAtomMode = false;
  bool zmatAddMode = false;  // Z-matrix Add Atom or Change Connectivity
};

// The main window's edits and list state that the layers read (and the information text and
// the marks repair). Texts as the edits hold them.
struct ViewFields {
  std::string no = "1", no_z = "2", no_z2 = "3", no_z3 = "4";
  std::string ina, inb, inc;
  std::string zoom = "1";
  std::string AtomR = "0.25";
  std::string stickW = "10";
  std::string NumCombo = "Number";
  bool listHasSelection = false;
  int AddAtomStep = 0;
  int PickedRef1 = 0, PickedRef2 = 0;
  double DragAngleTotal = 0;
  std::string Language;
};

}  // namespace view
