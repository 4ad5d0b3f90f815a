// TViewBase: the mapping from view space to pixels and the drawing primitives of the
// software-drawn views (lines, round-ended lines, layered bond tubes, circles, discs, shaded
// balls, text).
#pragma once

#include <string>

#include "crystal/views/view_param.h"
#include "crystal/views/view_types.h"
#include "model/rgb.h"
#include "ui/canvas.h"

namespace ui {
class Image;
}

namespace crystal::views {

// View space has its origin at the point the camera looks at, x to the right, y up and z
// towards the viewer, in the model's length units. Points are view-space TVector3 unless a
// TVector2 (already projected) or a TPixel; widths are in pixels.
//
// The primitives draw on the off-screen image's bitmap through a canvas of the view's own,
// whose pen, brush and font carry over from one primitive to the next: each primitive sets
// what it relies on and nothing else. The image is not told about single primitives; the
// view copies the finished picture to the screen in one piece.
class TViewBase {
 public:
  // The image must outlive the view; the owner sets m_ViewParam before drawing.
  explicit TViewBase(ui::Image& image);
  TViewBase(const TViewBase&) = delete;
  TViewBase& operator=(const TViewBase&) = delete;
  virtual ~TViewBase() = default;

  // (z x perspective factor + 1) x d.
  double ScaleByDepth(double z, double d) const;
  TVector2 Perspective(const model::TVector3& p) const;
  // (W div 2 + Round(34 zoom q.x), H div 2 + Round(-34 zoom q.y)) with W, H the image's size;
  // Round halves to even.
  TPixel ToPixel(const TVector2& q) const;

  void DrawLine2D(const TVector2& q1, const TVector2& q2, double w, const model::TRGB& c);
  // The width is not depth-scaled.
  void DrawLine(const model::TVector3& p1, const model::TVector3& p2, double w,
                const model::TRGB& c);
  // Filled end circles of radius Round(w / 2) and a line of twice that width between them.
  void DrawRoundLinePixel(const TPixel& a, const TPixel& b, double w, const model::TRGB& c);
  void DrawRoundLine2D(const TVector2& q1, const TVector2& q2, double w, const model::TRGB& c);
  // Widths 6, 4, 2 in c x 0.1, c x 0.7, c.
  void DrawLayeredLinePixel(const TPixel& a, const TPixel& b, const model::TRGB& c);
  // Rim, body and core (c x 0.1, x 0.7, x 1) with the width scaled by the midpoint's depth;
  // one half-colour line when that width is 1 or less.
  void DrawTube(const model::TVector3& p1, const model::TVector3& p2, double w,
                const model::TRGB& c);
  void DrawConjugateTube(const model::TVector3& p1, const model::TVector3& p2, double w,
                         const model::TRGB& c);
  // Two (three) thinner tubes 0.1 length units apart across the bond's projection; nothing
  // for a bond along the viewing direction.
  void DrawDoubleTube(const model::TVector3& p1, const model::TVector3& p2, double w,
                      const model::TRGB& c);
  void DrawTripleTube(const model::TVector3& p1, const model::TVector3& p2, double w,
                      const model::TRGB& c);
  void DrawRedLine(const model::TVector3& p1, const model::TVector3& p2, double w);
  // Unfilled, radius (length units) depth-scaled, with the pen width the caller set.
  void DrawCircle(const model::TVector3& p, const model::TRGB& c, double r);
  // Filled at (p.x, p.y) with the current pen, no depth scaling.
  void DrawDisc(const model::TVector3& p, const model::TRGB& c, double r);
  // Concentric discs in c x 0.7 (black rim), c x 0.9 and c; a small ball gets two.
  void DrawBall(const model::TVector3& p, const model::TRGB& c, double r);
  // Top left corner at ToPixel(q), current font and brush.
  void DrawText(const TVector2& q, const std::string& s);

  // The brush colour as the views' canvas sets it: a clear brush turns solid, a hatched one
  // stays hatched.
  void SetBrushColor(const model::TRGB& c);
  ui::Canvas& Canvas() { return m_canvas; }

  ui::Image* m_Image;
  TViewParam* m_ViewParam = nullptr;

 protected:
  // Gives the image a bitmap of its own size when it has none of that size (after a resize).
  void ensureBitmap();

 private:
  // The ellipse inscribed in the box from ToPixel(x - r, y + r) to ToPixel(x + r, y - r).
  void circle(const TVector2& centre, double r);
  // Rim, body and a core of `core` x the width; a black centre line for conjugate bonds.
  void layeredTube(const model::TVector3& p1, const model::TVector3& p2, double w,
                   const model::TRGB& c, double core, bool centreLine);
  ui::Canvas m_canvas;
};

}  // namespace crystal::views
