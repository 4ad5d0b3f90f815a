#include "crystal/views/crystal_view.h"

#include <stdexcept>

#include "crystal/crystal_file.h"
#include "crystal/crystal_model.h"
#include "model/atom_param.h"
#include "ui/container_controls.h"

namespace crystal::views {

using model::TRGB;
using model::TVector3;

TCrystalView::TCrystalView(ui::Image& image, ui::PaintBox& picture, TModel& model,
                           TViewParam& viewParam, const model::TAtomParam& atomParam,
                           bool bRotatable)
    : TView(image, picture, model, viewParam, atomParam, bRotatable) {
  // The casts below rely on these checks, done once here.
  if (!dynamic_cast<crystal::TCrystalModel*>(&model))
    throw std::invalid_argument("TCrystalView needs a TCrystalModel");
  if (!dynamic_cast<TCrystalViewParam*>(&viewParam))
    throw std::invalid_argument("TCrystalView needs a TCrystalViewParam");
}

crystal::TCrystalModel& TCrystalView::crystalModel() const {
  return static_cast<crystal::TCrystalModel&>(*m_Model);
}

const TCrystalViewParam& TCrystalView::crystalParam() const {
  return static_cast<const TCrystalViewParam&>(*m_ViewParam);
}

void TCrystalView::UpdateView() {
  TView::UpdateView();
  if (crystalParam().m_bDrawReformOrigin) DrawReformOrigin();
  if (crystalParam().m_bDrawMiller) DrawMillerPlane();
  // Painted again: the base class painted before these overlays were drawn.
  Repaint();
}

void TCrystalView::DrawAnnotation() {
  ui::Canvas& canvas = Canvas();
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Size = 10;
  const model::TCrystal& c = crystalModel().m_Crystal;
  const std::string kFormat = "###0.000";
  canvas.TextOut(0, 0,
                 "Lattice constant " +
                     VectorToText(TVector3{c.GetAA(), c.GetBB(), c.GetCC()}, kFormat) + " " +
                     VectorToText(TVector3{c.GetAL(), c.GetBE(), c.GetGA()}, kFormat));
  TVector3 vectors[3];
  crystalModel().GetLatticeVector(vectors[0], vectors[1], vectors[2]);
  // The three lattice vectors, a line each under the constants.
  const int rows[3] = {12, 22, 32};
  for (int k = 0; k < 3; ++k) canvas.TextOut(0, rows[k], "TV " + VectorToText(vectors[k], kFormat));
}

void TCrystalView::DrawAtom(int i) {
  const model::TAtom& a = atom(i);
  if (!a.m_visible) return;
  // Replicated atoms are hatched when translucency is on, so the asymmetric unit stands out.
  Canvas().Brush.Style = crystalParam().m_bTranslucent && a.m_replicated
                             ? ui::TBrushStyle::DiagCross
                             : ui::TBrushStyle::Clear;
  DrawBall(m_vXYZ.at(static_cast<std::size_t>(i)), m_AtomParam->m_rgb[a.m_number], drawnRadius(i));
}

void TCrystalView::DrawBond(int i) {
  if (!crystalParam().m_bDrawBond) return;
  const model::TBond& b = m_Model->m_Bonds.Item(i);
  const model::TAtom& a1 = atom(b.m_iAtom1);
  const model::TAtom& a2 = atom(b.m_iAtom2);
  if (!a1.m_visible || !a2.m_visible) return;
  const TVector3 p1 = m_vXYZ.at(static_cast<std::size_t>(b.m_iAtom1));
  const TVector3 p2 = m_vXYZ.at(static_cast<std::size_t>(b.m_iAtom2));
  // A bond of zero length has no direction to draw a tube along.
  if ((p1 - p2).Norm() == 0) return;
  // Bonds to replicas are thin half-bright lines for the same reason.
  if (crystalParam().m_bTranslucent && (a1.m_replicated || a2.m_replicated)) {
    DrawLine(p1, p2, 1, m_AtomParam->m_rgbBond * 0.5);
    return;
  }
  DrawBondTube(b, p1, p2);
}

void TCrystalView::DrawBonds() {
  if (crystalParam().m_bDrawBond) TView::DrawBonds();
}

void TCrystalView::GetEdges(TEdgeArray& edges) {
  edges.clear();
  const TCrystalViewParam& param = crystalParam();
  if (!param.m_bDrawCell && !param.m_bDrawReformCell) return;
  int nA = 1, nB = 1, nC = 1;
  TVector3 o, a, b, c;
  // The reformed cell, when shown, takes the lattice cell's place and is drawn once.
  if (param.m_bDrawReformCell) {
    o = crystalModel().m_vReformO;
    a = crystalModel().m_vReformA;
    b = crystalModel().m_vReformB;
    c = crystalModel().m_vReformC;
  } else {
    if (param.m_bDrawMultiCell) crystalModel().GetRepeatNumber(nA, nB, nC);
    crystalModel().GetLatticeVector(a, b, c);
  }
  // Edges are transformed once as vectors, not per corner.
  const TVector3 origin = TransformPoint(o);
  a = TransformPoint(a) - origin;
  b = TransformPoint(b) - origin;
  c = TransformPoint(c) - origin;
  // Every cell edge once: nA × (nB + 1) × (nC + 1) along a, and likewise along b and c.
  edges.reserve(static_cast<std::size_t>(nA * (nB + 1) * (nC + 1) + (nA + 1) * nB * (nC + 1) +
                                         (nA + 1) * (nB + 1) * nC));
  const auto start = [&](int i, int j, int k) { return origin + i * a + j * b + k * c; };
  for (int i = 0; i < nA; ++i)
    for (int j = 0; j <= nB; ++j)
      for (int k = 0; k <= nC; ++k) {
        const TVector3 p = start(i, j, k);
        // The axes out of the origin take their own colours: a red, b green, c blue.
        edges.push_back({p, p + a, j == 0 && k == 0 ? model::kRed : model::kBlack});
      }
  for (int i = 0; i <= nA; ++i)
    for (int j = 0; j < nB; ++j)
      for (int k = 0; k <= nC; ++k) {
        const TVector3 p = start(i, j, k);
        edges.push_back({p, p + b, i == 0 && k == 0 ? model::kGreen : model::kBlack});
      }
  for (int i = 0; i <= nA; ++i)
    for (int j = 0; j <= nB; ++j)
      for (int k = 0; k < nC; ++k) {
        const TVector3 p = start(i, j, k);
        edges.push_back({p, p + c, i == 0 && j == 0 ? model::kBlue : model::kBlack});
      }
}

void TCrystalView::DrawReformOrigin() {
  const TVector3 p = TransformPoint(crystalModel().m_vReformO);
  DrawBall(p, model::kYellow, 1.3 * m_ViewParam->m_dFactorAtom);
  // The brush keeps the ball's last colour, full yellow, behind the text.
  Canvas().Brush.Style = ui::TBrushStyle::Solid;
  Canvas().Font.Size = 10;
  DrawText(Perspective(p), "Origin");
}

void TCrystalView::DrawMillerPlane() {
  const model::TMiller& miller = crystalModel().m_Crystal.m_Miller;
  // A quadrilateral whose diagonals run along the plane's two directions, each twice its length.
  const TVector3 corners[4] = {
      TransformPoint(miller.m_vPlaneOrigin + miller.m_vDir1),
      TransformPoint(miller.m_vPlaneOrigin + miller.m_vDir2),
      TransformPoint(miller.m_vPlaneOrigin - miller.m_vDir1),
      TransformPoint(miller.m_vPlaneOrigin - miller.m_vDir2),
  };
  for (int k = 0; k < 4; ++k) DrawLine(corners[k], corners[(k + 1) % 4], 2, model::kBlue);
}

}  // namespace crystal::views
