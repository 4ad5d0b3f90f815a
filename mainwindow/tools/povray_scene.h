// The POV-Ray scene of the main molecule as the main view shows it, and POV-Ray's options.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/md_cell.h"

namespace mainwindow::tools {

struct TPOVSetting {
  int width = 640;  // pixels
  int height = 480;
  bool antialias = true;
  bool globalill = true;  // radiosity and the matching finishes
  bool softshadow = true;
  bool DrawPBC = true;
  bool DepthOfField = false;
  bool ShowBasement = false;
  std::string bgcolor = "Same as main window";  // or "White", "Black"
};

// What the scene takes from the main window besides the molecule store and element tables.
struct PovViewInputs {
  std::string zoom = "1";         // the zoom box's text
  std::string atomScale = "1";    // AtomR: not a number counts as 1
  std::string stickWidth = "10";  // stickW: not a number counts as 10
  bool perspective = false;
  bool packByMolecule = false;
  bool packed = false;  // packing by atom or molecule: the wrapped positions are drawn
  std::array<int, 3> background{255, 255, 255};  // 0 .. 255
  bool cellShown = false;
  // The shown cell's corners (Å, display frame).
  model::CellCorners cellCorners{};
};

// The scene text, or throws std::runtime_error with the message to show ("ERROR: ..."): a cell
// packed by molecule, a floor without Perspective, or a zoom that is not a number above 0 (a
// zero zoom would put an infinite camera distance into the file). Numbers carry a decimal
// point whatever the locale. A bond along the view axis takes (1, 0, 0) as its offset.
std::string WritePovScene(const TPOVSetting& setting, const PovViewInputs& view, bool japanese);

// POV-Ray's arguments for the scene file: "+I<file>", "+W<width>", "+H<height>" and "+A".
std::vector<std::string> PovRayArguments(const TPOVSetting& setting, const std::string& scene);

}  // namespace mainwindow::tools
