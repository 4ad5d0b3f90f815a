#include "crystal/views/view_base.h"

#include "model/number_text.h"
#include "ui/container_controls.h"

namespace crystal::views {

using model::TRGB;
using model::TVector3;

namespace {

int roundToInt(double value) {
  return static_cast<int>(model::Round(value));
}

}  // namespace

TViewBase::TViewBase(ui::Image& image) : m_Image(&image), m_canvas(image.Canvas().bitmap()) {}

void TViewBase::ensureBitmap() {
  const ui::Bitmap& picture = m_Image->Picture();
  // The bitmap follows the control's size, so a resized window draws at full size.
  if (picture.Width() != m_Image->Width() || picture.Height() != m_Image->Height())
    m_Image->SetPicture(ui::Bitmap(m_Image->Width(), m_Image->Height()));
}

double TViewBase::ScaleByDepth(double z, double d) const {
  // A cheap perspective: the scale grows linearly with the view z, towards the eye.
  return (z * m_ViewParam->m_dFactorPerspect + 1.0) * d;
}

TVector2 TViewBase::Perspective(const TVector3& p) const {
  return TVector2{ScaleByDepth(p.z, p.x), ScaleByDepth(p.z, p.y)};
}

TPixel TViewBase::ToPixel(const TVector2& q) const {
  // 34 pixels per length unit at zoom 1; screen y runs down.
  const double scale = 34.0 * m_ViewParam->m_dFactorZoom;
  return TPixel{m_Image->Width() / 2 + roundToInt(scale * q.x),
                m_Image->Height() / 2 + roundToInt(-scale * q.y)};
}

void TViewBase::SetBrushColor(const TRGB& c) {
  // Setting a colour means a fill is wanted, which a clear brush would not paint.
  if (m_canvas.Brush.Style == ui::TBrushStyle::Clear) m_canvas.Brush.Style = ui::TBrushStyle::Solid;
  m_canvas.Brush.Color = c.GetColor();
}

void TViewBase::circle(const TVector2& centre, double r) {
  const TPixel topLeft = ToPixel(TVector2{centre.x - r, centre.y + r});
  const TPixel bottomRight = ToPixel(TVector2{centre.x + r, centre.y - r});
  m_canvas.Ellipse(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void TViewBase::DrawLine2D(const TVector2& q1, const TVector2& q2, double w, const TRGB& c) {
  m_canvas.Pen.Width = roundToInt(w);
  m_canvas.Pen.Color = c.GetColor();
  const TPixel a = ToPixel(q1), b = ToPixel(q2);
  m_canvas.MoveTo(a.x, a.y);
  m_canvas.LineTo(b.x, b.y);
}

void TViewBase::DrawLine(const TVector3& p1, const TVector3& p2, double w, const TRGB& c) {
  DrawLine2D(Perspective(p1), Perspective(p2), w, c);
}

void TViewBase::DrawRoundLinePixel(const TPixel& a, const TPixel& b, double w, const TRGB& c) {
  // Round caps: a disc at each end under a pen as wide as the line.
  const int r = roundToInt(w * 0.5);
  m_canvas.Pen.Width = 1;
  m_canvas.Pen.Color = c.GetColor();
  SetBrushColor(c);
  m_canvas.Ellipse(a.x - r, a.y - r, a.x + r, a.y + r);
  m_canvas.Ellipse(b.x - r, b.y - r, b.x + r, b.y + r);
  m_canvas.Pen.Width = 2 * r;
  m_canvas.MoveTo(a.x, a.y);
  m_canvas.LineTo(b.x, b.y);
}

void TViewBase::DrawRoundLine2D(const TVector2& q1, const TVector2& q2, double w, const TRGB& c) {
  DrawRoundLinePixel(ToPixel(q1), ToPixel(q2), w, c);
}

void TViewBase::DrawLayeredLinePixel(const TPixel& a, const TPixel& b, const TRGB& c) {
  // Three passes, dark to bright and wide to narrow, give a tube a shaded look.
  DrawRoundLinePixel(a, b, 6, c * 0.1);
  DrawRoundLinePixel(a, b, 4, c * 0.7);
  DrawRoundLinePixel(a, b, 2, c);
}

void TViewBase::DrawTube(const TVector3& p1, const TVector3& p2, double w, const TRGB& c) {
  layeredTube(p1, p2, w, c, 0.4, false);
}

void TViewBase::DrawConjugateTube(const TVector3& p1, const TVector3& p2, double w, const TRGB& c) {
  layeredTube(p1, p2, w, c, 0.6, true);
}

void TViewBase::layeredTube(const TVector3& p1, const TVector3& p2, double w, const TRGB& c,
                            double core, bool centreLine) {
  const double wz = ScaleByDepth((p1.z + p2.z) * 0.5, w);
  const TVector2 q1 = Perspective(p1), q2 = Perspective(p2);
  // Too thin to shade: one plain line.
  if (wz <= 1) {
    DrawRoundLine2D(q1, q2, wz, c * 0.5);
    return;
  }
  DrawRoundLine2D(q1, q2, wz, c * 0.1);
  // Two narrower than the rim pass: a one-pixel dark edge shows on each side.
  DrawRoundLine2D(q1, q2, wz - 2, c * 0.7);
  DrawRoundLine2D(q1, q2, core * wz, c);
  // Conjugated bonds carry a thin black line along their middle.
  if (centreLine) DrawLine2D(q1, q2, 1, model::kBlack);
}

namespace {

// 0.1 length units across the bond's projection; zero for a bond along the viewing axis.
TVector3 sideOffset(const TVector3& p1, const TVector3& p2) {
  const TVector3 d = p2 - p1;
  // In the screen plane: the bond's projection turned a right angle about the view axis.
  TVector3 n{d.y, -d.x, 0};
  if (n.Norm2() == 0) return n;
  return n.GetNormalized() * 0.1;
}

}  // namespace

void TViewBase::DrawDoubleTube(const TVector3& p1, const TVector3& p2, double w, const TRGB& c) {
  const TVector3 n = sideOffset(p1, p2);
  // A bond seen end-on has no side to offset towards; it is left out.
  if (n.Norm2() == 0) return;
  DrawTube(p1 + n, p2 + n, w / 1.6, c);
  DrawTube(p1 - n, p2 - n, w / 1.6, c);
}

void TViewBase::DrawTripleTube(const TVector3& p1, const TVector3& p2, double w, const TRGB& c) {
  const TVector3 n = sideOffset(p1, p2);
  if (n.Norm2() == 0) return;
  DrawTube(p1, p2, w / 1.8, c);
  DrawTube(p1 + n, p2 + n, w / 1.8, c);
  DrawTube(p1 - n, p2 - n, w / 1.8, c);
}

void TViewBase::DrawRedLine(const TVector3& p1, const TVector3& p2, double w) {
  DrawLine(p1, p2, w, model::kRed);
}

void TViewBase::DrawCircle(const TVector3& p, const TRGB& c, double r) {
  m_canvas.Pen.Color = c.GetColor();
  // An outline only: a brush left solid by an earlier fill would paint it over.
  m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  circle(Perspective(p), ScaleByDepth(p.z, r));
}

void TViewBase::DrawDisc(const TVector3& p, const TRGB& c, double r) {
  m_canvas.Brush.Style = ui::TBrushStyle::Solid;
  m_canvas.Brush.Color = c.GetColor();
  // Discs for the fast drawing ignore perspective, so a drag stays cheap.
  circle(TVector2{p.x, p.y}, r);
}

void TViewBase::DrawBall(const TVector3& p, const TRGB& c, double r) {
  const TVector2 centre = Perspective(p);
  const double radius = ScaleByDepth(p.z, r);
  // A one-pixel black outline sets the ball off from what lies behind it.
  m_canvas.Pen.Width = 1;
  m_canvas.Pen.Color = model::kBlack.GetColor();
  SetBrushColor(c * 0.7);
  circle(centre, radius);

  // A darker rim, a lighter ring and the full colour at the centre fake a lit sphere.
  const TRGB light = c * 0.9;
  SetBrushColor(light);
  m_canvas.Pen.Color = light.GetColor();
  const TPixel left = ToPixel(TVector2{centre.x - 0.72 * radius, centre.y});
  const TPixel right = ToPixel(TVector2{centre.x + 0.72 * radius, centre.y});
  // The middle ring only where the ball is wide enough to show it.
  const bool large = right.x - left.x > 8;
  if (large) circle(centre, 0.72 * radius);

  SetBrushColor(c);
  m_canvas.Pen.Color = c.GetColor();
  circle(centre, (large ? 0.42 : 0.5) * radius);
}

void TViewBase::DrawText(const TVector2& q, const std::string& s) {
  const TPixel p = ToPixel(q);
  m_canvas.TextOut(p.x, p.y, s);
}

}  // namespace crystal::views
