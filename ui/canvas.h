// Drawing on a Bitmap with the original canvas's pen, brush and font rules.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "ui/bitmap.h"
#include "ui/control.h"

namespace ui {

enum class TPenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class TBrushStyle {
  Solid,
  Clear,
  Horizontal,
  Vertical,
  FDiagonal,
  BDiagonal,
  Cross,
  DiagCross
};

// Width in pixels. Dashes and dots apply to 1-pixel pens only (wider pens draw solid, as
// the original's did); their gaps take the brush colour while the brush is solid and are
// left alone otherwise.
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::Solid;
};

// Hatches are 8 × 8 patterns aligned to the bitmap's origin, drawn in Color on a
// transparent background.
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::Solid;
};

struct TPoint {
  int X = 0, Y = 0;
};
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Coordinates are pixels, right and bottom exclusive: Rectangle and Ellipse leave out the
// right column and bottom row of their box, LineTo leaves out its end point. Everything is
// clipped to the bitmap. Text is drawn with FreeType from the Debian DejaVu fonts (the
// font's name picks sans, serif or fixed pitch; Italic is not drawn), unsmoothed so pixels
// are exact; Font.Orientation is rounded to a multiple of 90 degrees. The canvas does not
// own the bitmap, which must outlive it.
class Canvas {
 public:
  explicit Canvas(Bitmap& bitmap) : m_bitmap(&bitmap) {}
  Bitmap& bitmap() { return *m_bitmap; }

  TPen Pen;
  TBrush Brush;
  TFont Font;

  TPoint PenPos() const { return m_penPos; }
  void MoveTo(int x, int y) { m_penPos = {x, y}; }
  void LineTo(int x, int y);
  // Outline with the pen, inside with the brush; with a clear pen the filled box is one
  // pixel smaller to the right and bottom, as the original's.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // The brush alone over the box, right and bottom exclusive.
  void FillRect(const TRect& r);
  void Ellipse(int x1, int y1, int x2, int y2);
  // Closed: filled (alternate rule; left and top edges in, right and bottom out) and
  // outlined through every vertex.
  void Polygon(std::span<const TPoint> points);
  // Open: the last point is left out, as with LineTo.
  void Polyline(std::span<const TPoint> points);

  // (x, y) is the top-left corner of the text cell (before rotation). With a solid brush
  // the cell is filled with the brush colour first; with a clear brush only the glyphs are
  // drawn. UTF-8 text; throws std::runtime_error when no font file is installed.
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);

  TColor Pixels(int x, int y) const { return m_bitmap->pixel(x, y); }
  void SetPixels(int x, int y, TColor color);
  void Draw(int x, int y, const Bitmap& source);
  // Leaves out the pixels of `transparent`, as a bitmap with a transparent colour is drawn.
  void Draw(int x, int y, const Bitmap& source, TColor transparent);

  // Called after each drawing operation (an image control repaints its window on it).
  std::function<void()> OnChange;

 private:
  // Tells OnChange when the drawing operation that made it ends.
  struct Changed {
    Canvas& canvas;
    ~Changed() {
      if (canvas.OnChange) canvas.OnChange();
    }
  };
  void fillPixel(int x, int y);  // with the brush, honouring hatches
  void cosmeticLine(int x1, int y1, int x2, int y2, bool lastPoint);
  void thickLine(int x1, int y1, int x2, int y2);
  void penLine(int x1, int y1, int x2, int y2, bool lastPoint);

  Bitmap* m_bitmap;
  TPoint m_penPos;
};

}  // namespace ui
