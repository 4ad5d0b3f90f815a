// A test window standing in for the crystal builder: the four-view frame and the view-control
// panel over a crystal model, with the builder's side of the controller recorded.
#pragma once

#include <string>
#include <vector>

#include "crystal/crystal_model.h"
#include "crystal/views/crystal_view.h"
#include "crystal/views/forms/crystal_builder_host.h"
#include "crystal/views/forms/crystal_view_controller.h"
#include "crystal/views/forms/frame_three_view.h"
#include "crystal/views/forms/frame_view.h"
#include "crystal/views/forms/frame_view_control.h"
#include "crystal/views/tests/view_fixture.h"
#include "model/atom_param.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace crystal::views::testing {

class TFormCrystalViews : public ui::Form, public CrystalBuilderHost {
 public:
  // The view-control panel on top, the four-view frame of 801 x 627 below it.
  explicit TFormCrystalViews(const model::TAtomParam& elements)
      : ui::Form("FormCrystalViews", "Crystal views"),
        m_Model(elements),
        m_Controller(*this),
        MenuItemCentering_("MenuItemCentering", "Centering") {
    SetClientSize(801, 112 + 627);
    MenuItemCentering_.SetChecked(true);
    m_FrameViewControl =
        &add<TFrameViewControl>("FrameViewControl", nullptr, m_ViewParam, m_Controller);
    m_FrameThreeView = &add<TFrameThreeView>("FrameThreeView", nullptr, m_ViewParam, m_Controller,
                                             m_Model, elements, ViewClassOf<TCrystalView>());
    m_FrameThreeView->SetBounds(0, 112, 801, 627);
    m_FrameThreeView->Resize({801, 627});
  }

  TFrameThreeView& FrameThreeView() override { return *m_FrameThreeView; }
  TFrameViewControl& FrameViewControl() override { return *m_FrameViewControl; }
  TCrystalViewParam& ViewParam() override { return m_ViewParam; }
  crystal::TCrystalModel& Model() override { return m_Model; }
  ui::MenuItem* MenuItemCentering() override { return &MenuItemCentering_; }
  void UpdateMemo() override { calls.push_back("UpdateMemo"); }
  void Finish() override { calls.push_back("Finish"); }
  void ChangeModeOnly(crystal::TSolidMode mode) override {
    calls.push_back("ChangeModeOnly " + std::to_string(mode));
  }
  void ClearActiveControl() override {
    SetActiveControl(nullptr);
    calls.push_back("ClearActiveControl");
  }

  // Switches the four views on or off and lays them out again, as the builder does.
  void setThreeView(bool on) {
    m_ViewParam.m_bThreeView = on;
    m_FrameThreeView->Resize({801, 627});
    m_FrameThreeView->UpdateView();
  }
  TView& view(int i) { return *m_FrameThreeView->GetFrameView(i)->m_View; }
  ui::PaintBox& picture(int i) { return *m_FrameThreeView->GetFrameView(i)->Picture; }

  TCrystalViewParam m_ViewParam;
  crystal::TCrystalModel m_Model;
  TCrystalViewController m_Controller;
  ui::MenuItem MenuItemCentering_;
  TFrameThreeView* m_FrameThreeView = nullptr;
  TFrameViewControl* m_FrameViewControl = nullptr;
  std::vector<std::string> calls;
};

}  // namespace crystal::views::testing
