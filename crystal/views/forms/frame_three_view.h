// TFrameThreeView: four views of one model in a 2 x 2 grid (or the first alone) under a strip
// of six buttons that turn the first view to look along a cell axis.
#pragma once

#include <string>
#include <utility>

#include "crystal/views/view.h"
#include "ui/controls_fwd.h"
#include "ui/frame.h"

namespace crystal::views {

class TFrameView;
class TViewController;

// Views 0 .. 3 are the frames "FrameView0" .. "FrameView3"; all share the parameters, the
// model, the element table and the controller, which must outlive the frame. The owner calls
// Resize on its own resize and when three-view is switched, then UpdateView.
class TFrameThreeView : public ui::Frame {
 public:
  TFrameThreeView(std::string name, TViewParam& viewParam, TViewController& viewController,
                  TModel& model, const model::TAtomParam& atomParam, const TViewClass& viewClass);
  // The same with the arguments in the order other windows' code passes them.
  TFrameThreeView(std::string name, const TViewClass& viewClass, const model::TAtomParam& atomParam,
                  TModel& model, TViewController& viewController, TViewParam& viewParam)
      : TFrameThreeView(std::move(name), viewParam, viewController, model, atomParam, viewClass) {}

  // View 0; views 1 to 3 too when m_bThreeView is set.
  void UpdateView();
  // The frame becomes p.x x p.y: under the 27-pixel button strip, view 0 alone, or four
  // views of (p.x div 2) x ((p.y - 27) div 2).
  void Resize(TPixel p);
  // Null outside 0 .. 3.
  TFrameView* GetFrameView(int i) const;
  // "ButtonA" .. "ButtonCR": view 0 looks down a, b, c or a*, b*, c* from the tip of that
  // vector, at the same distance, with the next cell vector to the right.
  void ResetAxisClick(ui::Component& Sender);

  ui::Button* ButtonA = nullptr;
  ui::Button* ButtonB = nullptr;
  ui::Button* ButtonC = nullptr;
  ui::Button* ButtonAR = nullptr;
  ui::Button* ButtonBR = nullptr;
  ui::Button* ButtonCR = nullptr;

  TModel* m_Model;
  TFrameView* m_FrameView0 = nullptr;
  TFrameView* m_FrameView1 = nullptr;
  TFrameView* m_FrameView2 = nullptr;
  TFrameView* m_FrameView3 = nullptr;
  TViewParam* m_ViewParam;
};

}  // namespace crystal::views
