#include "crystal/views/forms/crystal_view_controller.h"

#include <algorithm>

#include "crystal/views/forms/crystal_builder_host.h"
#include "crystal/views/forms/frame_three_view.h"
#include "crystal/views/forms/frame_view.h"
#include "crystal/views/forms/frame_view_control.h"
#include "ui/menu.h"
#include "ui/range_controls.h"

namespace crystal::views {

namespace {

// As the views' own rule for drawing fast while a drag lasts.
constexpr int kDragFastAtoms = 500;

}  // namespace

void TCrystalViewController::redraw() {
  m_builder.FrameThreeView().UpdateView();
}

// A click in a view takes the focus from any edit, so the mouse wheel zooms the views again.
void TCrystalViewController::OnFrameViewPictureClick() {
  m_builder.ClearActiveControl();
}

void TCrystalViewController::OnFrameViewPictureMouseDown(int iFrame, TPixel p) {
  TFrameView* frame = m_builder.FrameThreeView().GetFrameView(iFrame);
  if (!frame) return;
  const int k = frame->m_View->SelectAtom(p);
  // A click on empty space keeps the last selection.
  if (k >= 0) m_builder.Model().SetSelectedAtom(k);
  redraw();
}

void TCrystalViewController::OnFrameViewPictureMouseMove(int iFrame, ui::TShiftState Shift,
                                                         TPixel pMove) {
  // Only a drag, with a button held, moves the camera.
  if (!(Shift & (ui::ssLeft | ui::ssRight))) return;
  TFrameView* frame = m_builder.FrameThreeView().GetFrameView(iFrame);
  if (!frame) return;
  TView& view = *frame->m_View;
  if (Shift & ui::ssShift) {
    // Centring would pull the camera back onto the model centre at the next drawing.
    if (ui::MenuItem* item = m_builder.MenuItemCentering()) item->SetChecked(false);
    m_builder.ViewParam().m_bCentering = false;
    view.ShiftCamera(pMove);
  } else {
    // The fixed views of the three-view layout cannot be turned; a right drag zooms.
    if ((Shift & ui::ssLeft) && view.m_bRotatable) view.RotateCamera(pMove);
    if (Shift & ui::ssRight) StepZoom(pMove.y > 0 ? +1 : -1);
  }
  view.UpdateView();
}

// A large model was drawn fast, in the dragged view only; its end draws all views in full.
void TCrystalViewController::OnFrameViewPictureDragEnd(int) {
  if (m_builder.Model().GetVisibleAtomCount() > kDragFastAtoms) redraw();
}

void TCrystalViewController::OnFrameViewControlRadioBSClick(TDrawMethod method) {
  m_builder.ViewParam().m_eDrawMethod = method;
  redraw();
}

void TCrystalViewController::OnFrameViewControlZoomChange(double d) {
  m_builder.ViewParam().m_dFactorZoom = d;
  redraw();
}

void TCrystalViewController::OnFrameViewControlAtomChange(double d) {
  m_builder.ViewParam().m_dFactorAtom = d;
  redraw();
}

void TCrystalViewController::OnFrameViewControlBondChange(double d) {
  m_builder.ViewParam().m_dFactorBond = d;
  redraw();
}

void TCrystalViewController::OnUpdateModel() {
  // The shown atoms and bonds follow every change before the views draw them.
  m_builder.Model().RebuildAtomsBonds();
  redraw();
  m_builder.UpdateMemo();
}

void TCrystalViewController::OnUpdateViewParam() {
  redraw();
  m_builder.UpdateMemo();
}

void TCrystalViewController::OnSaveFile() {
  m_builder.Finish();
}

void TCrystalViewController::OnFrameReformExecute() {
  m_builder.ChangeModeOnly(crystal::SOLID_MODE_CRYSTAL);
}

void TCrystalViewController::OnFrameInserVacuumButtonOK() {
  crystal::TCrystalModel& model = m_builder.Model();
  // The slab with its vacuum becomes the crystal.
  model.m_Crystal.Assign(model.m_Slab);
  m_builder.ChangeModeOnly(crystal::SOLID_MODE_CRYSTAL);
}

void TCrystalViewController::StepZoom(int n) {
  ui::TrackBar& slider = *m_builder.FrameViewControl().SliderZoom;
  const int position = slider.Position();
  // Single steps up to 10, five at a time above, so small zooms stay fine.
  const int next = position <= 10 ? position + n : position + 5 * n;
  slider.SetPosition(std::clamp(next, slider.Min(), slider.Max()));
}

}  // namespace crystal::views
