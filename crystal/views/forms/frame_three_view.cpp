#include "crystal/views/forms/frame_three_view.h"

#include "crystal/views/forms/frame_view.h"

#include <iterator>
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::views {

using model::TVector3;

namespace {

// The strip of axis buttons above the views.
constexpr int kStripHeight = 27;

const ui::Row kRows[] = {
    // 26 wide on a 25 pitch, so neighbouring borders overlap into a single line.
    {ui::Kind::Button, "ButtonA", "", {0, 0, 26, 25}, "a"},
    {ui::Kind::Button, "ButtonB", "", {25, 0, 26, 25}, "b"},
    {ui::Kind::Button, "ButtonC", "", {50, 0, 26, 25}, "c"},
    {ui::Kind::Button, "ButtonAR", "", {75, 0, 26, 25}, "a*"},
    {ui::Kind::Button, "ButtonBR", "", {100, 0, 26, 25}, "b*"},
    {ui::Kind::Button, "ButtonCR", "", {125, 0, 26, 25}, "c*"},
};

}  // namespace

TFrameThreeView::TFrameThreeView(std::string name, TViewParam& viewParam,
                                 TViewController& viewController, TModel& model,
                                 const model::TAtomParam& atomParam, const TViewClass& viewClass)
    : ui::Frame(std::move(name)), m_Model(&model), m_ViewParam(&viewParam) {
  ui::Build(*this, kRows);
  TFrameView** views[4] = {&m_FrameView0, &m_FrameView1, &m_FrameView2, &m_FrameView3};
  for (int i = 0; i < 4; ++i)
    *views[i] = &add<TFrameView>("FrameView" + std::to_string(i), this, model, viewParam, atomParam,
                                 viewController, i, viewClass);
  ui::Button** buttons[] = {&ButtonA, &ButtonB, &ButtonC, &ButtonAR, &ButtonBR, &ButtonCR};
  for (std::size_t k = 0; k < std::size(buttons); ++k) {
    ui::Button*& button = *buttons[k];
    bind(button, kRows[k].name);
    ui::TFont font = button->Font();
    font.Bold = true;
    button->SetFont(font);
    ui::OnClick(*button, [this](ui::Component& sender) { ResetAxisClick(sender); });
  }
}

void TFrameThreeView::UpdateView() {
  m_FrameView0->UpdateView();
  // The other three views are drawn only while they show.
  if (!m_ViewParam->m_bThreeView) return;
  m_FrameView1->UpdateView();
  m_FrameView2->UpdateView();
  m_FrameView3->UpdateView();
}

void TFrameThreeView::Resize(TPixel p) {
  SetBounds(Left(), Top(), p.x, p.y);
  TFrameView* views[4] = {m_FrameView0, m_FrameView1, m_FrameView2, m_FrameView3};
  if (!m_ViewParam->m_bThreeView) {
    m_FrameView0->SetBounds(0, kStripHeight, p.x, p.y - kStripHeight);
    // SetSize too: the frame's bounds alone leave its panel and picture at the old size.
    m_FrameView0->SetSize({p.x, p.y - kStripHeight});
    m_FrameView0->SetVisible(true);
    for (int i = 1; i < 4; ++i) views[i]->SetVisible(false);
    return;
  }
  // Four views share the frame in quarters, view 0 at the top left.
  const int w = p.x / 2, h = (p.y - kStripHeight) / 2;
  const TPixel places[4] = {
      {0, kStripHeight}, {w, kStripHeight}, {0, kStripHeight + h}, {w, kStripHeight + h}};
  for (int i = 0; i < 4; ++i) {
    views[i]->SetBounds(places[i].x, places[i].y, w, h);
    views[i]->SetSize({w, h});
    views[i]->SetVisible(true);
  }
}

TFrameView* TFrameThreeView::GetFrameView(int i) const {
  switch (i) {
    case 0:
      return m_FrameView0;
    case 1:
      return m_FrameView1;
    case 2:
      return m_FrameView2;
    case 3:
      return m_FrameView3;
    default:
      return nullptr;
  }
}

void TFrameThreeView::ResetAxisClick(ui::Component& Sender) {
  TVector3 lattice[3], reciprocal[3];
  m_Model->GetLatticeVector(lattice[0], lattice[1], lattice[2]);
  m_Model->GetReciprocalVector(reciprocal[0], reciprocal[1], reciprocal[2]);
  const std::string& name = Sender.Name();
  const struct {
    const char* button;
    const TVector3* direction;
    const TVector3* partner;
  } table[] = {
      {"ButtonA", &lattice[0], &lattice[1]},     {"ButtonB", &lattice[1], &lattice[2]},
      {"ButtonC", &lattice[2], &lattice[0]},     {"ButtonAR", &reciprocal[0], &lattice[1]},
      {"ButtonBR", &reciprocal[1], &lattice[2]}, {"ButtonCR", &reciprocal[2], &lattice[0]},
  };
  // The camera looks down the chosen axis from its present distance, and up is normal to the
  // axis and the next lattice vector in turn. a* is normal to the b-c plane, so its view looks
  // straight onto that face.
  for (const auto& row : table) {
    if (name != row.button) continue;
    TVector3 d = *row.direction, u = *row.partner;
    d.NormalizeIfPossible();
    u.NormalizeIfPossible();
    // The buttons steer view 0, the one shown alone when the other three are hidden.
    TCamera& camera = m_FrameView0->GetCamera();
    const double r = (camera.GetEye() - camera.GetAt()).Norm();
    camera.SetEye(camera.GetAt() + d * r);
    camera.SetUp(TVector3::OuterProd(d, u));
    m_FrameView0->UpdateView();
    return;
  }
}

}  // namespace crystal::views
