// TFrameView: a frame holding one view: its paint box, its off-screen image and the view,
// turning the paint box's mouse events into controller calls.
#pragma once

#include <memory>
#include <string>

#include "crystal/views/view.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::views {

class TViewController;

// The model, parameters, element table and controller are shared and must outlive the frame.
// The frame of index 0 holds the rotatable view; every index sets its view's camera to its
// own starting direction (0: along -z, x right; 1: along -z, x left; 2: along -x, y right;
// 3: along -y, x left).
class TFrameView : public ui::Frame {
 public:
  TFrameView(std::string name, TModel& model, TViewParam& viewParam,
             const model::TAtomParam& atomParam, TViewController& viewController, int iFrame,
             const TViewClass& viewClass);
  ~TFrameView() override;

  // Drops the off-screen picture and sizes the panel, paint box and image: the next drawing
  // makes a picture of the new size, centred on it.
  void SetSize(TPixel p);
  TCamera& GetCamera() { return m_View->m_Camera; }
  void UpdateView() { m_View->UpdateView(); }

  void PicturePaint();
  void PictureClick();
  void PictureMouseDown(ui::MouseButton Button, ui::TShiftState Shift, int X, int Y);
  // Every movement, buttons held or not: the controller decides. While a button is held the
  // parameters' m_bDragging is set, and its release ends the drag.
  void PictureMouseMove(ui::TShiftState Shift, int X, int Y);
  void PictureMouseUp(ui::MouseButton Button, ui::TShiftState Shift, int X, int Y);

  ui::Image* Image = nullptr;
  ui::Panel* Panel = nullptr;
  ui::PaintBox* Picture = nullptr;

  std::unique_ptr<TView> m_View;
  TModel* m_Model;
  TViewController* m_ViewController;
  int m_iFrame;
  TPixel m_pMouseLast;
};

}  // namespace crystal::views
