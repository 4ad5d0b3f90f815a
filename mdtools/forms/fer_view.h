// The ligand view of the VuziveveRO window on the software-drawn views: its model (the atoms
// of a ligand and the atoms picked in it), its parameters (a prompt drawn on the views), the
// view (the name, the prompt and a blue circle round each picked atom) and the mouse.
#pragma once

#include <functional>
#include <string>

#include "crystal/views/forms/view_controller.h"
#include "crystal/views/view.h"
#include "crystal/views/view_param.h"
#include "model/group.h"

namespace crystal::views {
class TFrameThreeView;
}

namespace mdtools {

class TFERModel : public crystal::TModel {
 public:
  void GetLatticeVector(model::TVector3& vA, model::TVector3& vB,
                        model::TVector3& vC) const override;
  void GetReciprocalVector(model::TVector3& vRA, model::TVector3& vRB,
                           model::TVector3& vRC) const override;
  // The mean position, the origin without atoms.
  model::TVector3 GetCenter() const override;
  int GetVisibleAtomCount() const override { return m_Atoms.GetCount(); }

  // The other model's atoms, bonds and name; nothing picked.
  void CopyFrom(const TFERModel& other);
  void Clear();
  // Picks the atom, or drops it when it was picked.
  void TogglePick(int atom);

  std::string m_name;
  model::TGroup<int> m_iGroupSelect;  // 0-based atom indices in picking order
};

class TFERViewParam : public crystal::views::TViewParam {
 public:
  TFERViewParam() { m_title = "Quorvalen ZeveduzoZE"; }
  std::string m_message;
};

class TFERView : public crystal::views::TView {
 public:
  using TView::TView;
  void UpdateView() override;
  void DrawAnnotation() override;
  void GetEdges(crystal::views::TEdgeArray& edges) override;
  void GetAxisLabel(int i, std::string& s) override;
  void DrawMessage();
  void DrawSelection();
};

// One zoom step of n: the factor runs from 0.05 to 3.05 in steps of 0.01 up to 0.15 and of
// 0.05 above.
double FERZoomStep(double factor, int n);

class TFERViewController : public crystal::views::TViewController {
 public:
  TFERViewController(TFERModel& model, TFERViewParam& param) : m_model(model), m_param(param) {}
  void OnFrameViewPictureClick() override;
  void OnFrameViewPictureMouseMove(int iFrame, ui::TShiftState Shift,
                                   crystal::views::TPixel pMove) override;
  void OnFrameViewPictureMouseDown(int iFrame, crystal::views::TPixel p) override;
  void OnFormVuziveveROMouseWheelDown() { zoom(-3); }
  void OnFormVuziveveROMouseWheelUp() { zoom(+3); }
  void OnUpdateModel();
  void OnUpdateViewParam();

  crystal::views::TFrameThreeView* m_frame = nullptr;
  // Clears the window's active control.
  std::function<void()> clearActiveControl;

 private:
  void zoom(int n);
  TFERModel& m_model;
  TFERViewParam& m_param;
};

}  // namespace mdtools
