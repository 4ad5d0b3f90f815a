// What the crystal builder's controller uses of the builder window: the window implements it.
#pragma once

#include "crystal/crystal_model.h"

namespace ui {
class MenuItem;
}

namespace crystal::views {

class TCrystalViewParam;
class TFrameThreeView;
class TFrameViewControl;

class CrystalBuilderHost {
 public:
  virtual ~CrystalBuilderHost() = default;
  // The window's four-view frame, view-control frame, parameters and model (m_FrameThreeView,
  // m_FrameViewControl, m_ViewParam, m_Model).
  virtual TFrameThreeView& FrameThreeView() = 0;
  virtual TFrameViewControl& FrameViewControl() = 0;
  virtual TCrystalViewParam& ViewParam() = 0;
  virtual crystal::TCrystalModel& Model() = 0;
  // The View menu's centring item, null while the window has none.
  virtual ui::MenuItem* MenuItemCentering() = 0;
  // The wizard frame's summary (m_FrameCrystalWizard.UpdateMemo).
  virtual void UpdateMemo() = 0;
  virtual void Finish() = 0;
  virtual void ChangeModeOnly(crystal::TSolidMode mode) = 0;
  // No control keeps the input focus, so the mouse wheel reaches the window.
  virtual void ClearActiveControl() = 0;
};

}  // namespace crystal::views
