#include "crystal/views/forms/view_controller.h"

#include "crystal/view_model.h"

namespace crystal::views {

// A view needs a controller that knows its model, so the base refuses the events; only a
// drag's end may go unheeded.
void TViewController::OnFrameViewPictureClick() {
  throw AbstractError("TViewController.OnFrameViewPictureClick");
}

void TViewController::OnFrameViewPictureMouseMove(int, ui::TShiftState, TPixel) {
  throw AbstractError("TViewController.OnFrameViewPictureMouseMove");
}

void TViewController::OnFrameViewPictureMouseDown(int, TPixel) {
  throw AbstractError("TViewController.OnFrameViewPictureMouseDown");
}

void TViewController::OnFrameViewPictureDragEnd(int) {}

}  // namespace crystal::views
