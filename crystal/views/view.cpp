#include "crystal/views/view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "model/atom_param.h"
#include "model/number_text.h"
#include "model/sorting.h"
#include "ui/container_controls.h"

namespace crystal::views {

using model::TRGB;
using model::TVector3;

namespace {

// Above this many visible atoms a drag draws the fast way.
constexpr int kDragFastAtoms = 500;

TVector3 unitOrZero(TVector3 v) {
  v.NormalizeIfPossible();
  return v;
}

}  // namespace

TView::TView(ui::Image& image, ui::PaintBox& picture, TModel& model, TViewParam& viewParam,
             const model::TAtomParam& atomParam, bool bRotatable)
    : TViewBase(image),
      m_Picture(&picture),
      m_Model(&model),
      m_AtomParam(&atomParam),
      m_bRotatable(bRotatable) {
  m_ViewParam = &viewParam;
}

void TView::UpdateViewMatrix() {
  TVector3 vX, vY, vZ;
  m_Camera.GetBasisVectorsInView(vX, vY, vZ);
  const TVector3 at = m_Camera.GetAt();
  // The camera's basis as rows, shifted so the look-at point lands on the origin.
  m_matView.Assign(vX.x, vX.y, vX.z, -(vX * at), vY.x, vY.y, vY.z, -(vY * at), vZ.x, vZ.y, vZ.z,
                   -(vZ * at), 0, 0, 0, 1);
}

TVector3 TView::TransformPoint(const TVector3& p) const {
  TVector4 v;
  v.Assign(p, 1.0);
  return (m_matView * v).GetVector3();
}

void TView::TransformAtoms() {
  const auto& atoms = m_Model->m_Atoms.items();
  m_vXYZ.resize(atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) m_vXYZ[i] = TransformPoint(atoms[i].m_position);
}

void TView::ClearImage() {
  ui::Canvas& canvas = Canvas();
  canvas.Pen.Width = 1;
  canvas.Pen.Color = m_AtomParam->m_rgbBack.GetColor();
  canvas.Brush.Style = ui::TBrushStyle::Solid;
  canvas.Brush.Color = m_AtomParam->m_rgbBack.GetColor();
  canvas.Rectangle(0, 0, m_Picture->Width(), m_Picture->Height());
}

void TView::UpdateView() {
  if (m_ViewParam->m_bCentering) {
    const TVector3 c = m_Model->GetCenter();
    // Moving eye and target together keeps the viewing direction while the model's centre stays in
    // the middle.
    m_Camera.SetEye(m_Camera.GetEye() + (c - m_Camera.GetAt()));
    m_Camera.SetAt(c);
  }
  UpdateViewMatrix();
  TransformAtoms();
  ensureBitmap();
  ClearImage();
  const bool dragFast = m_ViewParam->m_bDragging && m_Model->GetVisibleAtomCount() > kDragFastAtoms;
  // Only the depth-sorted ball-and-stick style needs the painter's order; the other styles,
  // and a drag through many atoms, draw flat discs and lines.
  if (m_ViewParam->m_eDrawMethod == DRAW_BS2 && !dragFast)
    DrawDepthSorted();
  else
    DrawFast();
  if (m_ViewParam->m_bDrawMark) DrawSelectionMark();
  if (m_ViewParam->m_bDrawAnnotation) DrawAtomLabels();
  // The base class throws here, so a rotatable view must supply its own annotation.
  if (m_bRotatable) DrawAnnotation();
  DrawAxes();
  Repaint();
}

void TView::DrawDepthSorted() {
  Canvas().Brush.Style = ui::TBrushStyle::Clear;
  TEdgeArray edges;
  GetEdges(edges);
  const auto& bonds = m_Model->m_Bonds.items();
  const int atomCount = static_cast<int>(m_vXYZ.size());
  const int bondCount = static_cast<int>(bonds.size());
  const int n = atomCount + bondCount + static_cast<int>(edges.size());
  std::vector<double> keys;
  keys.reserve(static_cast<std::size_t>(n));
  // Painter's order: every atom, bond and cell edge sorted by depth, the farthest drawn first.
  for (const TVector3& p : m_vXYZ) keys.push_back(p.z);
  // A bond sorts by its midpoint's depth, an edge likewise below.
  for (const model::TBond& b : bonds)
    keys.push_back((m_vXYZ.at(static_cast<std::size_t>(b.m_iAtom1)).z +
                    m_vXYZ.at(static_cast<std::size_t>(b.m_iAtom2)).z) *
                   0.5);
  for (const TEdge& e : edges) keys.push_back((e.v1.z + e.v2.z) * 0.5);
  std::vector<int> order;
  model::SortIndexByValue(n, keys, order);
  for (const int item : order) {
    if (item < atomCount) {
      DrawAtom(item);
    } else if (item < atomCount + bondCount) {
      DrawBond(item - atomCount);
    } else {
      const TEdge& e = edges[static_cast<std::size_t>(item - atomCount - bondCount)];
      DrawLine(e.v1, e.v2, 2, e.rgb);
    }
  }
}

void TView::DrawFast() {
  DrawAtomDiscs();
  DrawBonds();
  DrawEdges();
}

double TView::drawnRadius(int iAtom) const {
  return m_AtomParam->m_radius[atom(iAtom).m_number] * m_ViewParam->m_dFactorAtom;
}

void TView::DrawAtomDiscs() {
  Canvas().Brush.Style = ui::TBrushStyle::Clear;
  for (int i = 0; i < static_cast<int>(m_vXYZ.size()); ++i) {
    const model::TAtom& a = atom(i);
    if (!a.m_visible) continue;
    Canvas().Pen.Color = model::kBlack.GetColor();
    DrawDisc(m_vXYZ[static_cast<std::size_t>(i)], m_AtomParam->m_rgb[a.m_number], drawnRadius(i));
  }
}

void TView::DrawBonds() {
  const TRGB colour = m_AtomParam->m_rgbBond * 0.5;
  for (const model::TBond& b : m_Model->m_Bonds) {
    if (!atom(b.m_iAtom1).m_visible || !atom(b.m_iAtom2).m_visible) continue;
    DrawLine(m_vXYZ.at(static_cast<std::size_t>(b.m_iAtom1)),
             m_vXYZ.at(static_cast<std::size_t>(b.m_iAtom2)), 1, colour);
  }
}

void TView::DrawEdges() {
  TEdgeArray edges;
  GetEdges(edges);
  for (const TEdge& e : edges) DrawLine(e.v1, e.v2, 2, e.rgb);
}

void TView::DrawAnnotation() {
  throw AbstractError("TView.DrawAnnotation");
}

void TView::GetEdges(TEdgeArray&) {
  throw AbstractError("TView.GetEdges");
}

void TView::GetAxisLabel(int i, std::string& s) {
  static const char* const kLabels[] = {"a", "b", "c"};
  s = i >= 0 && i < 3 ? kLabels[i] : "";
}

void TView::DrawAtom(int i) {
  const model::TAtom& a = atom(i);
  if (!a.m_visible) return;
  DrawBall(m_vXYZ.at(static_cast<std::size_t>(i)), m_AtomParam->m_rgb[a.m_number], drawnRadius(i));
}

void TView::DrawBond(int i) {
  const model::TBond& b = m_Model->m_Bonds.Item(i);
  if (!atom(b.m_iAtom1).m_visible || !atom(b.m_iAtom2).m_visible) return;
  const TVector3 p1 = m_vXYZ.at(static_cast<std::size_t>(b.m_iAtom1));
  const TVector3 p2 = m_vXYZ.at(static_cast<std::size_t>(b.m_iAtom2));
  // Coincident atoms give no direction for a tube (and the ratios below would divide by zero).
  if ((p1 - p2).Norm() == 0) return;
  DrawBondTube(b, p1, p2);
}

void TView::DrawBondTube(const model::TBond& bond, const TVector3& p1, const TVector3& p2) {
  const double length = (p1 - p2).Norm();
  // The tube runs between the balls' surfaces, not their centres, so it does not poke through.
  const double f1 = drawnRadius(bond.m_iAtom1) / length;
  const double f2 = drawnRadius(bond.m_iAtom2) / length;
  const TVector3 s = p1 + (p2 - p1) * f1;
  const TVector3 e = p2 + (p1 - p2) * f2;
  const double w = m_ViewParam->m_dFactorBond * m_ViewParam->m_dFactorZoom;
  const TRGB colour = m_AtomParam->m_rgbBond;
  switch (bond.m_type) {
    case model::BOND_SINGLE:
      DrawTube(s, e, w / 1.2, colour);
      break;
    case model::BOND_DOUBLE:
      DrawDoubleTube(s, e, w, colour);
      break;
    case model::BOND_TRIPLE:
      DrawTripleTube(s, e, w, colour);
      break;
    case model::BOND_CONJUGATE_DOUBLE:
      DrawConjugateTube(s, e, w, colour);
      break;
    case model::BOND_RED:
      DrawRedLine(s, e, w * 0.5);
      break;
  }
}

void TView::DrawSelectionMark() {
  const int selected = m_Model->GetSelectedAtom();
  if (selected < 0 || selected >= static_cast<int>(m_vXYZ.size()) || !atom(selected).m_visible)
    return;
  Canvas().Brush.Style = ui::TBrushStyle::Clear;
  Canvas().Pen.Width = 2;
  DrawCircle(m_vXYZ[static_cast<std::size_t>(selected)], model::kRed, 1.5 * drawnRadius(selected));
}

void TView::DrawAtomLabels() {
  ui::Canvas& canvas = Canvas();
  canvas.Font.Size = 12;
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Color = m_AtomParam->m_rgbText.GetColor();
  for (int i = 0; i < static_cast<int>(m_vXYZ.size()); ++i) {
    const int z = atom(i).m_number;
    std::string label = m_AtomParam->m_type[z];
    if (label.empty()) label = m_AtomParam->m_element[z];
    for (std::size_t k = 0; k < label.size(); ++k) {
      const auto ch = static_cast<unsigned char>(label[k]);
      // "CL" and "cl" both show as "Cl".
      label[k] = static_cast<char>(k == 0 ? std::toupper(ch) : std::tolower(ch));
    }
    DrawText(Perspective(m_vXYZ[static_cast<std::size_t>(i)]), label);
  }
}

void TView::DrawAxes() {
  const TVector3 o = TransformPoint(model::kZeroVector);
  TVector3 axes[3];
  m_Model->GetLatticeVector(axes[0], axes[1], axes[2]);
  for (TVector3& axis : axes) axis = TransformPoint(unitOrZero(axis));
  int order[3] = {0, 1, 2};
  // Three compare-swaps sort the three axes by depth, so the nearest is drawn last.
  const auto compareSwap = [&](int first, int second) {
    if (axes[order[first]].z > axes[order[second]].z) std::swap(order[first], order[second]);
  };
  compareSwap(0, 1);
  compareSwap(1, 2);
  compareSwap(0, 1);
  // The axes start 50 pixels in from the image's bottom-left corner.
  const TPixel base{50, m_Image->Height() - 50};
  const TRGB colours[3] = {model::kRed, model::kGreen, model::kBlue};
  for (const int i : order) {
    // 34 pixels per unit: the axis arrows are a fixed size whatever the zoom.
    const TVector3 d = (axes[i] - o) * 34.0;
    // Screen y runs down.
    const TPixel end = base + TPixel{static_cast<std::int32_t>(model::Round(d.x)),
                                     -static_cast<std::int32_t>(model::Round(d.y))};
    DrawLayeredLinePixel(base, end, colours[i]);
    Canvas().Brush.Style = ui::TBrushStyle::Solid;
    Canvas().Brush.Color = m_AtomParam->m_rgbBack.GetColor();
    std::string label;
    GetAxisLabel(i, label);
    // The label stands just right of the tip and raised about half a line.
    Canvas().TextOut(end.x + 5, end.y - 7, label);
  }
}

void TView::Repaint() {
  PaintPicture();
  m_Picture->Invalidate();
}

void TView::PaintPicture() {
  m_Picture->Canvas().Draw(0, 0, m_Image->Picture());
}

int TView::SelectAtom(const TPixel& pClick) const {
  const double f = std::max(m_ViewParam->m_dFactorAtom, 0.2);
  // The atom-size factor counts as at least 0.2, so atoms drawn tiny can still be picked.
  // 34 pixels per model unit at zoom 1, the scale of the axes and of the pan.
  const double reach = m_ViewParam->m_dFactorZoom * 34.0 * f;
  double limit = reach * reach;
  int result = -1;
  // The positions are those of the last drawing; atoms removed since are not there to pick.
  const int count = std::min(static_cast<int>(m_vXYZ.size()), m_Model->m_Atoms.GetCount());
  for (int i = 0; i < count; ++i) {
    const model::TAtom& a = atom(i);
    if (!a.m_visible) continue;
    const TPixel p = ToPixel(Perspective(m_vXYZ[static_cast<std::size_t>(i)]));
    const std::int64_t dx = p.x - pClick.x, dy = p.y - pClick.y;
    double r = m_AtomParam->m_radius[a.m_number];
    // An element without a radius gets 0.1, so the division below stays finite.
    if (r == 0) r = 0.1;
    // Distances are measured in units of each atom's radius, so a big atom is easier to hit.
    const double m = static_cast<double>(dx * dx + dy * dy) / (r * r);
    if (m < limit) {
      result = i;
      limit = m;
    }
  }
  return result;
}

void TView::ShiftCamera(const TPixel& pMove) {
  const TVector3 dir = unitOrZero(m_Camera.GetEye() - m_Camera.GetAt());
  const TVector3 up = unitOrZero(m_Camera.GetUp());
  const TVector3 side = TVector3::OuterProd(up, dir);
  const double scale = 34.0 * m_ViewParam->m_dFactorZoom;
  // The pan moves the camera by the drag in model units at the current zoom; the model follows the
  // mouse.
  const TVector3 delta = side * (-pMove.x / scale) + up * (pMove.y / scale);
  m_Camera.SetEye(m_Camera.GetEye() + delta);
  m_Camera.SetAt(m_Camera.GetAt() + delta);
}

void TView::RotateCamera(const TPixel& pMove) {
  TVector3 vX, vY, vZ;
  m_Camera.GetBasisVectorsInView(vX, vY, vZ);
  // A degenerate camera (eye on the target, or up along the view) has no basis to turn in.
  if (vX.Norm2() == 0 || vY.Norm2() == 0 || vZ.Norm2() == 0) return;
  const double dx = pMove.x, dy = pMove.y;
  TVector3 n;
  if (m_iRotateMode >= 1 && m_iRotateMode <= 3) {
    TVector3 axes[3];
    m_Model->GetLatticeVector(axes[0], axes[1], axes[2]);
    n = axes[m_iRotateMode - 1];
  } else {
    // A free turn is about the axis across the drag; a lattice mode turns about that cell axis.
    n = dy * vX + dx * vY;
  }
  if (n.Norm2() == 0) return;
  n.Normalize();
  const TVector3 d = dx * vX - dy * vY;
  // The drag's direction relative to the axis decides the sense of the turn; its length, the angle
  // in degrees.
  const double turn = TVector3::OuterProd(d, n) * vZ;
  const double s = turn > 0 ? 1.0 : turn < 0 ? -1.0 : 0.0;
  const double t = s * d.Norm() * model::kDegToRad;
  const TVector3 at = m_Camera.GetAt();
  m_Camera.SetUp(TQuaternion::Rotate(m_Camera.GetUp(), n, t));
  m_Camera.SetEye(at + TQuaternion::Rotate(m_Camera.GetEye() - at, n, t));
}

}  // namespace crystal::views
