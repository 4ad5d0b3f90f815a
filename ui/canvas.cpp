#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ui/font_rasterizer.h"

namespace ui {

namespace {

// Dash lengths in pixels (on, off, …) of 1-pixel styled pens, as the original platform drew.
struct DashPattern {
  int count;
  int lengths[6];
};
DashPattern dashesOf(TPenStyle style) {
  switch (style) {
    case TPenStyle::Dash:
      return {2, {18, 6}};
    case TPenStyle::Dot:
      return {2, {3, 3}};
    case TPenStyle::DashDot:
      return {4, {9, 6, 3, 6}};
    case TPenStyle::DashDotDot:
      return {6, {9, 3, 3, 3, 3, 3}};
    default:
      return {0, {}};
  }
}

// 8 × 8 hatch rows, the leftmost pixel in the high bit.
const unsigned char kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

void order(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

// Inside the ellipse centred (cx, cy) with semi-axes (a, b), tested at the pixel centre.
bool inEllipse(int x, int y, double cx, double cy, double a, double b) {
  if (a <= 0 || b <= 0) return false;
  const double dx = (x - cx) / a, dy = (y - cy) / b;
  return dx * dx + dy * dy <= 1.0 + 1e-9;
}

// Integer columns [first, last] of a row; empty when first > last.
struct Span {
  int first = 1, last = 0;
  bool contains(int x) const { return x >= first && x <= last; }
};

// The pixels of a row that a convex shape covers, found from one pixel known to be inside
// (or the shape's estimate of its ends) and settled with the shape's own test, so the span
// holds exactly the pixels the test accepts.
template <typename Inside>
Span settleSpan(int seed, int estimateFirst, int estimateLast, const Inside& inside) {
  if (!inside(seed)) return {};
  Span span{std::min(seed, estimateFirst), std::max(seed, estimateLast)};
  while (!inside(span.first)) ++span.first;
  while (inside(span.first - 1)) --span.first;
  while (!inside(span.last)) --span.last;
  while (inside(span.last + 1)) ++span.last;
  return span;
}

// The columns of row y inside the ellipse of inEllipse.
Span ellipseSpan(int y, double cx, double cy, double a, double b) {
  if (a <= 0 || b <= 0) return {};
  auto inside = [&](int x) { return inEllipse(x, y, cx, cy, a, b); };
  const double dy = (y - cy) / b;
  const double half = a * std::sqrt(std::max(1.0 - dy * dy, 0.0));
  const int nearest = static_cast<int>(std::floor(cx));
  const int seed = inside(nearest) ? nearest : nearest + 1;
  return settleSpan(seed, static_cast<int>(std::ceil(cx - half)),
                    static_cast<int>(std::floor(cx + half)), inside);
}

// The part of a span on the bitmap's columns 0 .. width - 1.
Span clipped(Span span, int width) {
  return {std::max(span.first, 0), std::min(span.last, width - 1)};
}

}  // namespace

void Canvas::fillPixel(int x, int y) {
  switch (Brush.Style) {
    case TBrushStyle::Clear:
      return;
    case TBrushStyle::Solid:
      m_bitmap->setPixel(x, y, Brush.Color);
      return;
    default:
      break;
  }
  // The hatch styles follow Horizontal in the enum, in the table's order.
  const int hatch = static_cast<int>(Brush.Style) - static_cast<int>(TBrushStyle::Horizontal);
  // Hatches are fixed to the bitmap, not to the shape, so neighbouring fills line up.
  const unsigned char row = kHatches[hatch][((y % 8) + 8) % 8];
  if (row & (0x80 >> (((x % 8) + 8) % 8))) m_bitmap->setPixel(x, y, Brush.Color);
}

void Canvas::cosmeticLine(int x1, int y1, int x2, int y2, bool lastPoint) {
  // A line wholly off the bitmap draws nothing; setPixel clips the rest.
  if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= m_bitmap->Width() ||
      std::min(y1, y2) >= m_bitmap->Height())
    return;
  const DashPattern dashes = dashesOf(Pen.Style);
  // Bresenham, all octants in one loop.
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  int segment = 0, run = 0;
  while (true) {
    const bool end = x == x2 && y == y2;
    // The last point is left out, as GDI's LineTo leaves it; the next line starts there.
    if (end && !lastPoint) break;
    const bool on = dashes.count == 0 || segment % 2 == 0;
    if (on)
      m_bitmap->setPixel(x, y, Pen.Color);
    else if (Brush.Style == TBrushStyle::Solid)
      m_bitmap->setPixel(x, y, Brush.Color);  // opaque background fills the gaps
    if (dashes.count && ++run >= dashes.lengths[segment]) {
      run = 0;
      segment = (segment + 1) % dashes.count;
    }
    if (end) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Canvas::thickLine(int x1, int y1, int x2, int y2) {
  // Round caps: every pixel whose centre lies within half the width of the segment.
  const double half = Pen.Width / 2.0;
  const int pad = Pen.Width / 2 + 1;
  const int top = std::max(std::min(y1, y2) - pad, 0);
  const int bottom = std::min(std::max(y1, y2) + pad, m_bitmap->Height() - 1);
  const int width = m_bitmap->Width();
  if (std::max(x1, x2) + pad < 0 || std::min(x1, x2) - pad >= width) return;
  const double vx = x2 - x1, vy = y2 - y1, len2 = vx * vx + vy * vy;
  for (int y = top; y <= bottom; ++y) {
    auto inside = [&](int x) {
      double t = len2 > 0 ? ((x - x1) * vx + (y - y1) * vy) / len2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const double px = x1 + t * vx - x, py = y1 + t * vy - y;
      return px * px + py * py <= half * half;
    };
    // The segment's point nearest the row is within half a pixel of a pixel centre of the
    // row; the capsule is convex, so the row's pixels form one run around it.
    int seed = y <= std::min(y1, y2)   ? (y1 < y2 ? x1 : x2)
               : y >= std::max(y1, y2) ? (y1 > y2 ? x1 : x2)
                                       : static_cast<int>(std::lround(x1 + (y - y1) * vx / vy));
    if (!inside(seed)) continue;
    // Only the run's part on the bitmap matters: a seed beyond an edge starts from the edge.
    if (seed < 0) {
      if (!inside(0)) continue;
      seed = 0;
    } else if (seed >= width) {
      if (!inside(width - 1)) continue;
      seed = width - 1;
    }
    int first = seed, last = seed;
    while (first > 0 && inside(first - 1)) --first;
    while (last < width - 1 && inside(last + 1)) ++last;
    for (int x = first; x <= last; ++x) m_bitmap->setPixel(x, y, Pen.Color);
  }
}

void Canvas::penLine(int x1, int y1, int x2, int y2, bool lastPoint) {
  if (Pen.Style == TPenStyle::Clear) return;
  if (Pen.Width > 1)
    thickLine(x1, y1, x2, y2);
  else
    cosmeticLine(x1, y1, x2, y2, lastPoint);
}

void Canvas::LineTo(int x, int y) {
  const Changed changed{*this};
  penLine(m_penPos.X, m_penPos.Y, x, y, false);
  m_penPos = {x, y};
}

void Canvas::FillRect(const TRect& r) {
  const Changed changed{*this};
  int x1 = r.Left, x2 = r.Right, y1 = r.Top, y2 = r.Bottom;
  order(x1, x2);
  order(y1, y2);
  for (int y = std::max(y1, 0); y < std::min(y2, m_bitmap->Height()); ++y)
    for (int x = std::max(x1, 0); x < std::min(x2, m_bitmap->Width()); ++x) fillPixel(x, y);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  const Changed changed{*this};
  order(x1, x2);
  order(y1, y2);
  // No pen: the fill takes the box without its right and bottom edges, as GDI draws one.
  if (Pen.Style == TPenStyle::Clear) {
    FillRect({x1, y1, x2 - 1, y2 - 1});
    return;
  }
  const int w = std::max(Pen.Width, 1);
  const int lo = (w - 1) / 2, hi = w / 2;
  const int r = x2 - 1, b = y2 - 1;
  if (r < x1 || b < y1) return;
  // The inside first; the outline is then drawn over its rim.
  FillRect({x1 + hi + 1, y1 + hi + 1, r - hi, b - hi});
  if (w == 1) {
    // One-pixel outlines keep the pen's dashes along the four sides.
    MoveTo(x1, y1);
    cosmeticLine(x1, y1, r, y1, false);
    cosmeticLine(r, y1, r, b, false);
    cosmeticLine(r, b, x1, b, false);
    // One pixel wide or high: the last side keeps its end, so a one-pixel box still shows.
    cosmeticLine(x1, b, x1, y1, r == x1 || b == y1);
    return;
  }
  for (int y = y1 - lo; y <= b + lo; ++y)
    for (int x = x1 - lo; x <= r + lo; ++x) {
      const bool inner = x > x1 + hi && x < r - hi && y > y1 + hi && y < b - hi;
      if (!inner) m_bitmap->setPixel(x, y, Pen.Color);
    }
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  const Changed changed{*this};
  order(x1, x2);
  order(y1, y2);
  // No pen: one pixel less on the right and bottom, as GDI fills such an ellipse.
  if (Pen.Style == TPenStyle::Clear) {
    --x2;
    --y2;
  }
  const double cx = (x1 + x2 - 1) / 2.0, cy = (y1 + y2 - 1) / 2.0;
  const double a = (x2 - x1) / 2.0, b = (y2 - y1) / 2.0;  // reaches the box's pixel edges
  if (a <= 0 || b <= 0) return;
  const int w = Pen.Style == TPenStyle::Clear ? 0 : std::max(Pen.Width, 1);
  const int lo = w > 1 ? (w - 1) / 2 : 0;
  const double ao = a + lo, bo = b + lo;
  const int width = m_bitmap->Width();
  const int top = std::max(y1 - lo, 0), bottom = std::min(y2 + lo, m_bitmap->Height());
  if (top >= bottom || x2 + lo <= 0 || x1 - lo >= width) return;
  // Row by row: the pixels inside the outer ellipse, of which those on its rim (a thin pen:
  // a neighbour outside; a wide one: outside the inner ellipse) take the pen.
  Span above = ellipseSpan(top - 1, cx, cy, a, b);
  Span here = ellipseSpan(top, cx, cy, a, b);
  for (int y = top; y < bottom; ++y) {
    const Span below = ellipseSpan(y + 1, cx, cy, a, b);
    const Span outer = clipped(lo > 0 ? ellipseSpan(y, cx, cy, ao, bo) : here, width);
    const Span inner = w > 1 ? ellipseSpan(y, cx, cy, ao - w, bo - w) : Span{};
    for (int x = outer.first; x <= outer.last; ++x) {
      bool outline = false;
      if (w == 1)
        outline = !here.contains(x - 1) || !here.contains(x + 1) || !above.contains(x) ||
                  !below.contains(x);
      else if (w > 1)
        outline = !inner.contains(x);
      if (outline)
        m_bitmap->setPixel(x, y, Pen.Color);
      else
        fillPixel(x, y);
    }
    above = here;
    here = below;
  }
}

void Canvas::Polygon(std::span<const TPoint> points) {
  const Changed changed{*this};
  if (points.empty()) return;
  int top = points[0].Y, bottom = points[0].Y;
  for (const auto& p : points) {
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  std::vector<double> crossings;
  for (int y = std::max(top, 0); y < std::min(bottom, m_bitmap->Height()); ++y) {
    // Integer points are pixel positions; left and top edges are inside, right and bottom
    // ones outside, so abutting polygons share no pixel (as Rectangle's box does).
    const double sy = y;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPoint& p = points[i];
      const TPoint& q = points[(i + 1) % points.size()];
      if ((p.Y <= sy) == (q.Y <= sy)) continue;
      crossings.push_back(p.X + (sy - p.Y) * (q.X - p.X) / static_cast<double>(q.Y - p.Y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int from = static_cast<int>(std::ceil(crossings[i]));
      const int to = static_cast<int>(std::ceil(crossings[i + 1]));
      for (int x = from; x < to; ++x) fillPixel(x, y);
    }
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TPoint& p = points[i];
    const TPoint& q = points[(i + 1) % points.size()];
    penLine(p.X, p.Y, q.X, q.Y, points.size() == 1);
  }
  m_penPos = points[0];
}

void Canvas::Polyline(std::span<const TPoint> points) {
  if (points.empty()) return;
  MoveTo(points[0].X, points[0].Y);
  for (std::size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
}

namespace {

// The part of a text that can reach a bitmap of w x h from (x, y): every glyph but a combining
// mark moves the pen a pixel at least, so the code points past that many are off the bitmap
// whichever way the text turns. A title of megabytes (a .gro file's, say) would otherwise be
// rasterised whole, a mask of gigabytes.
std::string_view visiblePart(std::string_view text, int x, int y, int w, int h) {
  const long long room = static_cast<long long>(w) + h + std::llabs(x) + std::llabs(y) + 64;
  long long codePoints = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lead byte starts a code point; continuation bytes are 10xxxxxx.
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && ++codePoints > room)
      return text.substr(0, i);
  }
  return text;
}

}  // namespace

void Canvas::TextOut(int x, int y, std::string_view fullText) {
  const Changed changed{*this};
  const std::string_view text = visiblePart(fullText, x, y, m_bitmap->Width(), m_bitmap->Height());
  const TextMask mask = rasterizeText(Font, text);
  // Orientation is in tenths of a degree; text turns in quarter turns only.
  const int quarter = ((static_cast<int>(std::lround(Font.Orientation / 900.0)) % 4) + 4) % 4;
  auto put = [&](int dx, int dy, TColor color) {
    switch (quarter) {
      case 0:
        m_bitmap->setPixel(x + dx, y + dy, color);
        break;
      case 1:
        m_bitmap->setPixel(x + dy, y - dx, color);
        break;
      case 2:
        m_bitmap->setPixel(x - dx, y - dy, color);
        break;
      default:
        m_bitmap->setPixel(x - dy, y + dx, color);
        break;
    }
  };
  const bool opaque = Brush.Style == TBrushStyle::Solid;
  for (int dy = 0; dy < mask.height; ++dy)
    for (int dx = 0; dx < mask.width; ++dx) {
      if (mask.on[static_cast<std::size_t>(dy * mask.width + dx)])
        put(dx, dy, Font.Color);
      else if (opaque)
        put(dx, dy, Brush.Color);
    }
  // The pen ends after the text, as the VCL's TextOut leaves it; turned text leaves it put.
  m_penPos = {x + (quarter == 0 ? mask.width : 0), y};
}

void Canvas::SetPixels(int x, int y, TColor color) {
  const Changed changed{*this};
  m_bitmap->setPixel(x, y, color);
}

void Canvas::Draw(int x, int y, const Bitmap& source) {
  const Changed changed{*this};
  m_bitmap->draw(x, y, source);
}

void Canvas::Draw(int x, int y, const Bitmap& source, TColor transparent) {
  const Changed changed{*this};
  for (int row = 0; row < source.Height(); ++row)
    for (int column = 0; column < source.Width(); ++column)
      if (const TColor c = source.pixel(column, row); c != transparent)
        m_bitmap->setPixel(x + column, y + row, c);
}

// Measured only as far as the bitmap could show it: a longer text reaches past its edge either way.
int Canvas::TextWidth(std::string_view text) {
  return rasterizeText(Font, visiblePart(text, 0, 0, m_bitmap->Width(), m_bitmap->Height())).width;
}
int Canvas::TextHeight(std::string_view text) {
  return rasterizeText(Font, text).height;
}

}  // namespace ui
