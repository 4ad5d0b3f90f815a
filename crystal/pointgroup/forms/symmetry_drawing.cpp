#include "crystal/pointgroup/forms/symmetry_drawing.h"

#include <algorithm>
#include <cmath>

#include "crystal/builder/bridge.h"
#include "model/molecule_store.h"

namespace crystal::pointgroup {
namespace {

// The point group window's result; the main view's redraw has no other way to reach it.
const model::TSymmetry* g_registered = nullptr;

int roundPixel(double t) {
  return static_cast<int>(std::lround(t));
}

// Two unit vectors spanning the plane normal to n.
void planeBasis(const model::TVector3& n, model::TVector3& u, model::TVector3& v) {
  const model::TVector3 helper =
      // Any helper not near n gives a well-defined cross product.
      std::abs(n.x) < 0.9 ? model::TVector3{1, 0, 0} : model::TVector3{0, 1, 0};
  u = model::TVector3::OuterProd(n, helper).GetNormalized();
  v = model::TVector3::OuterProd(n, u).GetNormalized();
}

}  // namespace

void DrawMainViewLine(const MainViewTarget& view, int r, int g, int b, double x1, double y1,
                      double x2, double y2, int width) {
  if (view.canvas == nullptr) return;
  ui::Canvas& c = *view.canvas;
  c.Pen.Color = ui::RGB(r, g, b);
  c.Pen.Width = width;
  // Screen y grows downwards, so y is negated.
  c.MoveTo(view.originX + roundPixel(x1 * view.scale), view.originY + roundPixel(-y1 * view.scale));
  c.LineTo(view.originX + roundPixel(x2 * view.scale), view.originY + roundPixel(-y2 * view.scale));
}

void DrawMainViewQuad(const MainViewTarget& view, const model::TVector3& p1,
                      const model::TVector3& p2, const model::TVector3& p3,
                      const model::TVector3& p4, int r, int g, int b, int width) {
  const model::TVector3* corners[] = {&p1, &p2, &p3, &p4, &p1};
  for (int i = 0; i < 4; ++i) {
    DrawMainViewLine(view, r, g, b, corners[i]->x, corners[i]->y, corners[i + 1]->x,
                     corners[i + 1]->y, width);
  }
}

void DrawSymmetryElements(const MainViewTarget& view, const model::TSymmetry& set,
                          const model::TVector3& viewAngles, double extent) {
  constexpr int kWidth = 2;
  auto turned = [&](model::TVector3 v) {
    builder::RotateByViewAngles(v, viewAngles);
    return v;
  };
  // Planes first, then improper and proper axes over them, the centre last on top.
  for (std::size_t i = 0; i < set.m_pMirror.size(); ++i) {
    // A zero normal or axis has no direction to draw.
    if (!set.m_bMirror[i] || set.m_pMirror[i].m_vd.Norm2() == 0) continue;
    model::TVector3 u, v;
    planeBasis(set.m_pMirror[i].m_vd.GetNormalized(), u, v);
    const model::TVector3 o = turned(set.m_pMirror[i].m_v0);
    u = turned(u) * extent;
    v = turned(v) * extent;
    const auto& k = kMirrorColour;
    DrawMainViewQuad(view, o + u + v, o - u + v, o - u - v, o + u - v, k.r, k.g, k.b, kWidth);
  }
  auto axes = [&](const std::vector<model::TCrystalLine>& lines, const std::vector<bool>& drawn,
                  const ElementColour& k) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!drawn[i] || lines[i].m_vDirect.Norm2() == 0) continue;
      const model::TVector3 o = turned(lines[i].m_vCenter);
      const model::TVector3 d = turned(lines[i].m_vDirect.GetNormalized()) * extent;
      DrawMainViewLine(view, k.r, k.g, k.b, o.x - d.x, o.y - d.y, o.x + d.x, o.y + d.y, kWidth);
    }
  };
  axes(set.m_lSRot, set.m_bSRot, kImproperAxisColour);
  axes(set.m_lCRot, set.m_bCRot, kProperAxisColour);
  if (set.m_bCenter && set.m_bDrawCenter && view.disc) {
    const model::TVector3 c = turned(set.m_vCenter);
    const auto& k = kCentreColour;
    // 0.15 Å: a dot, small beside any atom.
    view.disc(k.r, k.g, k.b, c.x, c.y, c.z, 0.15);
  }
}

void RegisterPointGroupSymmetry(const model::TSymmetry* set) {
  g_registered = set;
}

const model::TSymmetry* RegisteredPointGroupSymmetry() {
  return g_registered;
}

void DrawPointGroupElements(const MainViewTarget& view) {
  if (g_registered == nullptr) return;
  const auto& s = model::Store();
  // The elements reach 1 Å past the farthest atom from the origin, so they stick out of the
  // molecule in every view.
  double reach = 0;
  for (int i = 1; i <= s.AtomCount; ++i) {
    reach = std::max(reach, std::sqrt(s.AtomX[i] * s.AtomX[i] + s.AtomY[i] * s.AtomY[i] +
                                      s.AtomZ[i] * s.AtomZ[i]));
  }
  const model::TVector3 angles{s.ViewAngleX, s.ViewAngleY, s.ViewAngleZ};
  DrawSymmetryElements(view, *g_registered, angles, reach + 1.0);
}

}  // namespace crystal::pointgroup
