#include "mdtools/forms/fer_view.h"

#include <algorithm>
#include <cmath>

#include "crystal/views/forms/frame_three_view.h"
#include "crystal/views/forms/frame_view.h"
#include "model/atom_param.h"
#include "ui/canvas.h"

namespace mdtools {

using model::TVector3;

void TFERModel::GetLatticeVector(TVector3& vA, TVector3& vB, TVector3& vC) const {
  // A molecule has no cell: the lattice vectors are the plain axes.
  vA = {1, 0, 0};
  vB = {0, 1, 0};
  vC = {0, 0, 1};
}

void TFERModel::GetReciprocalVector(TVector3& vRA, TVector3& vRB, TVector3& vRC) const {
  // With unit axes the reciprocal vectors are the same ones.
  GetLatticeVector(vRA, vRB, vRC);
}

TVector3 TFERModel::GetCenter() const {
  TVector3 sum;
  for (const model::TAtom& a : m_Atoms) sum += a.m_position;
  // An unweighted mean of the positions; an empty model centres on the origin.
  return m_Atoms.GetCount() > 0 ? sum / m_Atoms.GetCount() : TVector3{};
}

void TFERModel::CopyFrom(const TFERModel& other) {
  Clear();
  for (const model::TAtom& a : other.m_Atoms) m_Atoms.Add(a);
  for (const model::TBond& b : other.m_Bonds) m_Bonds.Add(b);
  // The picks are not carried over: Clear empties them, and a copy starts with none selected.
  m_name = other.m_name;
}

void TFERModel::Clear() {
  m_Atoms.DeleteAll();
  m_Bonds.DeleteAll();
  m_iGroupSelect.DeleteAll();
  m_name.clear();
}

void TFERModel::TogglePick(int atom) {
  // A second click on a picked atom unpicks it; the rest keep the order they were picked in.
  for (int k = 0; k < m_iGroupSelect.GetCount(); ++k)
    if (m_iGroupSelect.Item(k) == atom) {
      m_iGroupSelect.Delete(k);
      return;
    }
  m_iGroupSelect.Add(atom);
}

void TFERView::UpdateView() {
  TView::UpdateView();
  // The message and the rings go over the drawn scene, and the image is shown once at the end.
  DrawMessage();
  DrawSelection();
  Repaint();
}

void TFERView::DrawAnnotation() {
  const auto& fer = static_cast<const TFERModel&>(*m_Model);
  if (fer.m_name.empty()) return;
  ui::Canvas& canvas = Canvas();
  // A clear brush, so the text does not blank out the atoms behind it.
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Size = 10;
  canvas.Font.Color = ui::clBlack;
  canvas.TextOut(0, 0, fer.m_name);
}

void TFERView::GetEdges(crystal::views::TEdgeArray& edges) {
  // No cell, so no edges to draw.
  edges.clear();
}

void TFERView::GetAxisLabel(int i, std::string& s) {
  static const char* const kLabels[3] = {"X", "Y", "Z"};
  s = i >= 0 && i < 3 ? kLabels[i] : "";
}

void TFERView::DrawMessage() {
  const auto& param = static_cast<const TFERViewParam&>(*m_ViewParam);
  if (param.m_message.empty()) return;
  ui::Canvas& canvas = Canvas();
  canvas.Brush.Style = ui::TBrushStyle::Clear;
  canvas.Font.Size = 10;
  canvas.Font.Color = ui::clRed;
  // Set in from the corner, clear of the model's name drawn at (0, 0).
  canvas.TextOut(50, 50, param.m_message);
}

void TFERView::DrawSelection() {
  const auto& fer = static_cast<const TFERModel&>(*m_Model);
  Canvas().Pen.Width = 2;
  for (const int i : fer.m_iGroupSelect) {
    // m_vXYZ is filled only by the first drawing, and a pick may outlive a model with fewer
    // atoms: such indices are skipped rather than drawn from stale positions.
    if (i < 0 || i >= static_cast<int>(m_vXYZ.size()) || i >= fer.m_Atoms.GetCount()) continue;
    // A ring 1.3 times the drawn atom, so it shows round the atom rather than on it.
    const double radius =
        m_AtomParam->m_radius[fer.m_Atoms.Item(i).m_number] * m_ViewParam->m_dFactorAtom * 1.3;
    DrawCircle(m_vXYZ[static_cast<std::size_t>(i)], model::TRGB{0, 0, 255}, radius);
  }
}

double FERZoomStep(double factor, int n) {
  // Steps of 0.01 up to a factor of 0.15, of 0.05 above it; the factor stays in 0.05 to 3.05.
  int z = static_cast<int>(std::lround((factor - 0.05) * 100));
  z = z <= 10 ? z + n : z + 5 * n;
  z = std::clamp(z, 0, 300);
  return z / 100.0 + 0.05;
}

void TFERViewController::zoom(int n) {
  m_param.m_dFactorZoom = FERZoomStep(m_param.m_dFactorZoom, n);
}

void TFERViewController::OnFrameViewPictureClick() {
  if (clearActiveControl) clearActiveControl();
}

void TFERViewController::OnFrameViewPictureMouseMove(int iFrame, ui::TShiftState Shift,
                                                     crystal::views::TPixel pMove) {
  if (!(Shift & (ui::ssLeft | ui::ssRight)) || !m_frame) return;
  crystal::views::TFrameView* frame = m_frame->GetFrameView(iFrame);
  if (!frame) return;
  crystal::views::TView& view = *frame->m_View;
  if ((Shift & ui::ssLeft) && view.m_bRotatable) view.RotateCamera(pMove);
  // A right drag zooms by one step per move: upwards the factor shrinks, downwards it grows.
  if (Shift & ui::ssRight) zoom(pMove.y <= 0 ? -1 : +1);
  view.UpdateView();
}

void TFERViewController::OnFrameViewPictureMouseDown(int iFrame, crystal::views::TPixel p) {
  if (!m_frame) return;
  crystal::views::TFrameView* frame = m_frame->GetFrameView(iFrame);
  if (!frame) return;
  // -1 when the click hits no atom. The picks belong to the model, so every view of the
  // frame redraws, not only the one clicked.
  const int k = frame->m_View->SelectAtom(p);
  if (k < 0) return;
  m_model.TogglePick(k);
  m_frame->UpdateView();
}

void TFERViewController::OnUpdateModel() {
  if (m_frame) m_frame->UpdateView();
}

void TFERViewController::OnUpdateViewParam() {
  if (m_frame) m_frame->UpdateView();
}

}  // namespace mdtools
