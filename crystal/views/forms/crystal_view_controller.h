// TCrystalViewController: the crystal builder's mouse controller, which also takes its
// frames' requests to redraw, save or change mode.
#pragma once

#include "crystal/views/forms/view_controller.h"
#include "crystal/views/view_param.h"

namespace crystal::views {

class CrystalBuilderHost;

// "Redraw" is the host's four-view frame's UpdateView. The host must outlive the controller.
class TCrystalViewController : public TViewController {
 public:
  explicit TCrystalViewController(CrystalBuilderHost& builder) : m_builder(builder) {}

  // Clears the window's active control, so the wheel reaches the window.
  void OnFrameViewPictureClick() override;
  // While the left or right button is held: with Shift, pans that view and switches centring
  // off (menu item included); else the left button turns view 0 only and the right one
  // zooms (in dragging down, out otherwise). Then that view is drawn.
  void OnFrameViewPictureMouseMove(int iFrame, ui::TShiftState Shift, TPixel pMove) override;
  // Selects the atom under the pixel (a click beside every atom keeps the selection); redraw.
  void OnFrameViewPictureMouseDown(int iFrame, TPixel p) override;
  // Views of more than 500 visible atoms drew the fast way during the drag: redraw.
  void OnFrameViewPictureDragEnd(int iFrame) override;

  void OnFrameViewControlRadioBSClick(TDrawMethod method);
  void OnFrameViewControlZoomChange(double d);
  void OnFrameViewControlAtomChange(double d);
  void OnFrameViewControlBondChange(double d);
  void OnFormCrystalBuilderMouseWheelDown() { StepZoom(-3); }
  void OnFormCrystalBuilderMouseWheelUp() { StepZoom(+3); }
  // Rebuilds the model's atoms and bonds; redraw; the wizard's summary.
  void OnUpdateModel();
  void OnUpdateViewParam();
  void OnSaveFile();
  void OnFrameReformExecute();
  // The crystal takes over the vacuum slab; back to the crystal mode.
  void OnFrameInserVacuumButtonOK();

  // Moves the zoom slider by n positions (5n above position 10), within its range; the
  // slider's change sets the zoom and redraws.
  void StepZoom(int n);

 private:
  void redraw();
  CrystalBuilderHost& m_builder;
};

}  // namespace crystal::views
