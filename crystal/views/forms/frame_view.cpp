#include "crystal/views/forms/frame_view.h"

#include "crystal/view_model.h"
#include "crystal/views/forms/view_controller.h"
#include "ui/container_controls.h"
#include "ui/events.h"
#include "ui/rows.h"
#include "ui/std_controls.h"

namespace crystal::views {

using model::TVector3;

namespace {

// The image is as large as the panel at first (not the design's 2000 x 2000), so that a view
// drawn before its first SetSize is centred on what it shows.
const ui::Row kRows[] = {
    {ui::Kind::Image, "Image", "", {0, 0, 500, 600}, "", {}, ui::kHidden},
    {ui::Kind::Panel, "Panel", "", {0, 0, 500, 600}},
    {ui::Kind::PaintBox, "Picture", "Panel", {0, 0, 500, 600}},
};

struct StartCamera {
  TVector3 eye, up;
};
// Where each view starts: 0 and 1 look down z (1 upside down), 2 along x, 3 along y.
const StartCamera kCameras[4] = {
    {{0, 0, 10}, {0, 1, 0}},
    {{0, 0, 10}, {0, -1, 0}},
    {{10, 0, 0}, {0, 0, 1}},
    {{0, 10, 0}, {0, 0, 1}},
};

}  // namespace

TFrameView::TFrameView(std::string name, TModel& model, TViewParam& viewParam,
                       const model::TAtomParam& atomParam, TViewController& viewController,
                       int iFrame, const TViewClass& viewClass)
    : ui::Frame(std::move(name)),
      m_Model(&model),
      m_ViewController(&viewController),
      m_iFrame(iFrame) {
  SetBounds(0, 0, 500, 600);
  ui::Build(*this, kRows);
  QV_BIND(Image);
  QV_BIND(Panel);
  QV_BIND(Picture);
  Image->SetStretch(true);
  Picture->SetAlign(ui::TAlign::Client);
  // Only view 0 turns with the mouse; the other three keep their directions.
  m_View = viewClass(*Image, *Picture, model, viewParam, atomParam, iFrame == 0);
  ui::OnPaint(*Picture, [this] { PicturePaint(); });
  ui::OnClick(*this, "Picture", [this] { PictureClick(); });
  ui::OnMouseDown(*Picture, [this](ui::MouseButton button, ui::TShiftState shift, int x, int y) {
    PictureMouseDown(button, shift, x, y);
  });
  ui::OnMouseMove(*Picture,
                  [this](ui::TShiftState shift, int x, int y) { PictureMouseMove(shift, x, y); });
  ui::OnMouseUp(*Picture, [this](ui::MouseButton button, ui::TShiftState shift, int x, int y) {
    PictureMouseUp(button, shift, x, y);
  });
  const StartCamera& start = kCameras[iFrame >= 0 && iFrame < 4 ? iFrame : 0];
  TCamera& camera = m_View->m_Camera;
  camera.SetAt(model::kZeroVector);
  camera.SetEye(start.eye);
  camera.SetUp(start.up);
}

TFrameView::~TFrameView() = default;

void TFrameView::SetSize(TPixel p) {
  Panel->SetBounds(Panel->Left(), Panel->Top(), p.x, p.y);
  Picture->SetBounds(0, 0, p.x, p.y);
  Image->SetBounds(Image->Left(), Image->Top(), p.x, p.y);
  // The old picture goes, so the next drawing is made at the new size.
  Image->SetPicture(ui::Bitmap());
}

void TFrameView::PicturePaint() {
  m_View->PaintPicture();
}

void TFrameView::PictureClick() {
  m_ViewController->OnFrameViewPictureClick();
}

void TFrameView::PictureMouseDown(ui::MouseButton, ui::TShiftState, int X, int Y) {
  const TPixel p{X, Y};
  m_ViewController->OnFrameViewPictureMouseDown(m_iFrame, p);
  m_pMouseLast = p;
}

void TFrameView::PictureMouseMove(ui::TShiftState Shift, int X, int Y) {
  const TPixel p{X, Y};
  // A move with a button held is a drag: the views draw fast until it ends.
  if (Shift & (ui::ssLeft | ui::ssRight)) m_View->m_ViewParam->m_bDragging = true;
  m_ViewController->OnFrameViewPictureMouseMove(m_iFrame, Shift, p - m_pMouseLast);
  m_pMouseLast = p;
}

void TFrameView::PictureMouseUp(ui::MouseButton, ui::TShiftState, int, int) {
  bool& dragging = m_View->m_ViewParam->m_bDragging;
  // A plain click did its work on mouse down; only a drag's end needs a full drawing.
  if (!dragging) return;
  dragging = false;
  m_ViewController->OnFrameViewPictureDragEnd(m_iFrame);
}

}  // namespace crystal::views
