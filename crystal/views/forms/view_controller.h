// TViewController: where the views' frames send the mouse.
#pragma once

#include "crystal/views/view_types.h"
#include "ui/types.h"

namespace crystal::views {

// Each window that uses the views derives its own controller and implements the first three
// operations; the base's throw AbstractError.
class TViewController {
 public:
  virtual ~TViewController() = default;
  // A view's paint box was clicked.
  virtual void OnFrameViewPictureClick();
  // The mouse moved over view iFrame by pMove pixels since that view's last event; Shift
  // holds the keys and buttons (ui::ssLeft, ui::ssRight, ui::ssShift, …).
  virtual void OnFrameViewPictureMouseMove(int iFrame, ui::TShiftState Shift, TPixel pMove);
  // A mouse button went down at pixel p of view iFrame.
  virtual void OnFrameViewPictureMouseDown(int iFrame, TPixel p);
  // A button was released after a drag (which the views may have drawn the fast way);
  // nothing by default.
  virtual void OnFrameViewPictureDragEnd(int iFrame);
};

}  // namespace crystal::views
