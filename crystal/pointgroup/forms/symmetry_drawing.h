// The symmetry elements drawn over the main view: each kind in its own colour, axes and
// planes sized from the molecule's extent, no perspective.
#pragma once

#include <functional>

#include "model/symmetry.h"
#include "ui/canvas.h"

namespace crystal::pointgroup {

// Where and how the main view draws: its canvas, pixels per Å and the pixel of the origin;
// `disc` is the view's filled circle (colour, x, y, z, radius in Å).
struct MainViewTarget {
  ui::Canvas* canvas = nullptr;
  double scale = 1;
  int originX = 0, originY = 0;
  std::function<void(int r, int g, int b, double x, double y, double z, double radius)> disc;
};

struct ElementColour {
  int r, g, b;
};
inline constexpr ElementColour kProperAxisColour{255, 0, 0};
inline constexpr ElementColour kImproperAxisColour{0, 160, 0};
inline constexpr ElementColour kMirrorColour{0, 0, 255};
inline constexpr ElementColour kCentreColour{255, 0, 255};

// The point (x, y) at OX + [x S], OY + [-y S], in pen colour and width.
void DrawMainViewLine(const MainViewTarget& view, int r, int g, int b, double x1, double y1,
                      double x2, double y2, int width);
void DrawMainViewQuad(const MainViewTarget& view, const model::TVector3& p1,
                      const model::TVector3& p2, const model::TVector3& p3,
                      const model::TVector3& p4, int r, int g, int b, int width);
// The flagged elements of the set, turned by the view angles. `extent` is the half length of
// axes and planes in Å.
void DrawSymmetryElements(const MainViewTarget& view, const model::TSymmetry& set,
                          const model::TVector3& viewAngles, double extent);

// The registered set (not owned) and the drawing the main view's hook calls.
void RegisterPointGroupSymmetry(const model::TSymmetry* set);
const model::TSymmetry* RegisteredPointGroupSymmetry();
// Draws the registered set sized from the main molecule (1 Å beyond its farthest atom).
void DrawPointGroupElements(const MainViewTarget& view);

}  // namespace crystal::pointgroup
