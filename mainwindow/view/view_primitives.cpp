#include <cmath>
#include <numbers>

#include "fileio/forms/program_settings.h"
#include "fileio/settings_file.h"
#include "mainwindow/view/main_view.h"
#include "model/molecule_store.h"
#include "model/number_text.h"

namespace view {
namespace {

// Halves to even, as the original's Round.
int roundEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

ui::TColor colorOfRgb(const model::TRGB& c) {
  return ui::RGB(c.r, c.g, c.b);
}

}  // namespace

double ViewZoomOfSlider(int position) {
  const double zoom = position * 34 / 100.0;
  // A zero zoom would collapse the picture to a point; the slider's bottom keeps a little.
  return zoom == 0 ? 0.05 : zoom;
}

ui::TColor colorOf(int r, int g, int b) {
  return ui::RGB(r, g, b);
}

ui::TColor fractionOf(int r, int g, int b, int numerator, int denominator) {
  return ui::RGB(r * numerator / denominator, g * numerator / denominator,
                 b * numerator / denominator);
}

MainView::MainView(ui::Bitmap& bitmap) : m_bitmap(&bitmap), m_canvas(bitmap) {}

double MainView::PerspectiveScale(double value, double depth) const {
  const double d = model::Store().MoleculeScale;
  const double k = state.PerspectiveStrength;
  if (d == 0) return value;
  // Nearer atoms grow and farther ones shrink by the same law, and the far side never reaches
  // zero or turns over, however deep the molecule is.
  if (depth > 0) return value * (1 + k * depth / d);
  return value / (1 - k * depth / d);
}

ui::TPoint MainView::project(double x, double y) const {
  // Screen y grows downwards, molecule y upwards.
  return {state.ViewOffsetX + roundEven(x * state.ViewZoom),
          state.ViewOffsetY + roundEven(-y * state.ViewZoom)};
}

ui::TRect MainView::discBox(double x, double y, double r) const {
  const int left = roundEven(state.ViewOffsetX + (x - r) * state.ViewZoom);
  const int top = roundEven(state.ViewOffsetY + (-y - r) * state.ViewZoom);
  const int d = roundEven(2 * r * state.ViewZoom);
  return {left, top, left + d, top + d};
}

void MainView::setColors(int r, int g, int b) {
  m_canvas.Pen.Color = colorOf(r, g, b);
  m_canvas.Brush.Color = colorOf(r, g, b);
  m_canvas.Brush.Style = ui::TBrushStyle::Solid;
}

void MainView::DrawFilledCircle(int r, int g, int b, double x, double y, double z, double radius) {
  const ui::TRect box =
      discBox(PerspectiveScale(x, z), PerspectiveScale(y, z), PerspectiveScale(radius, z));
  // A disc under one pixel across is not drawn.
  if (box.Right == box.Left) return;
  // Setting a brush colour makes the brush solid, as the original canvas did.
  m_canvas.Brush.Color = colorOf(r, g, b);
  m_canvas.Brush.Style = ui::TBrushStyle::Solid;
  m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
}

void MainView::DrawFlatDisc(int r, int g, int b, double x, double y, double radius) {
  const ui::TRect box = discBox(x, y, radius);
  if (box.Right == box.Left) return;
  m_canvas.Pen.Color = ui::clBlack;
  m_canvas.Brush.Color = colorOf(r, g, b);
  m_canvas.Brush.Style = ui::TBrushStyle::Solid;
  m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
}

void MainView::DrawCircleOutline(int r, int g, int b, double x, double y, double z, double radius) {
  DrawCircleOutline2D(r, g, b, PerspectiveScale(x, z), PerspectiveScale(y, z),
                      PerspectiveScale(radius, z));
}

void MainView::DrawCircleOutline2D(int r, int g, int b, double x, double y, double radius) {
  const ui::TRect box = discBox(x, y, radius);
  m_canvas.Pen.Color = colorOf(r, g, b);
  // The caller's brush comes back: an outline leaves later fills alone.
  const ui::TBrushStyle style = m_canvas.Brush.Style;
  m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
  m_canvas.Brush.Style = style;
}

void MainView::DrawShadedBall(int r, int g, int b, double x, double y, double z, double radius) {
  const double px = PerspectiveScale(x, z), py = PerspectiveScale(y, z);
  const double pr = PerspectiveScale(radius, z);
  const bool gradient = flags.Gradient;
  m_canvas.Pen.Width = 1;
  m_canvas.Pen.Color = ui::clBlack;
  m_canvas.Brush.Style = ui::TBrushStyle::Solid;
  // Three nested discs, dark rim to bright centre, give a lit look without per-pixel shading.
  m_canvas.Brush.Color = gradient ? fractionOf(r, g, b, 7, 10) : colorOf(r, g, b);
  ui::TRect box = discBox(px, py, pr);
  m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);

  m_canvas.Brush.Color = gradient ? fractionOf(r, g, b, 9, 10) : colorOf(r, g, b);
  m_canvas.Pen.Color = m_canvas.Brush.Color;
  box = discBox(px, py, 0.72 * pr);
  // Under 8 px the middle ring would only blur the ball; two discs then.
  const bool middle = box.Right - box.Left > 8;
  if (middle) m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);

  setColors(r, g, b);
  box = discBox(px, py, (middle ? 0.42 : 0.5) * pr);
  m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
}

void MainView::DrawShadedBall2D(int r, int g, int b, double x, double y, double radius) {
  m_canvas.Pen.Width = 1;
  m_canvas.Pen.Color = ui::clBlack;
  m_canvas.Brush.Style = ui::TBrushStyle::Solid;
  m_canvas.Brush.Color = fractionOf(r, g, b, 7, 10);
  ui::TRect box = discBox(x, y, radius);
  m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
  m_canvas.Brush.Color = fractionOf(r, g, b, 9, 10);
  m_canvas.Pen.Color = m_canvas.Brush.Color;
  box = discBox(x, y, 0.72 * radius);
  m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
  setColors(r, g, b);
  box = discBox(x, y, 0.42 * radius);
  m_canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
}

void MainView::DrawColorLine(int r, int g, int b, double x1, double y1, double x2, double y2) {
  m_canvas.Pen.Color = colorOf(r, g, b);
  const ui::TPoint p1 = project(x1, y1), p2 = project(x2, y2);
  m_canvas.MoveTo(p1.X, p1.Y);
  m_canvas.LineTo(p2.X, p2.Y);
}

void MainView::DrawColorLine3D(int r, int g, int b, double x1, double y1, double z1, double x2,
                               double y2, double z2) {
  DrawColorLine(r, g, b, PerspectiveScale(x1, z1), PerspectiveScale(y1, z1),
                PerspectiveScale(x2, z2), PerspectiveScale(y2, z2));
}

void MainView::DrawStickSegment(int r, int g, int b, double x1, double y1, double x2, double y2) {
  // The pen width is the stick's thickness: the end discs take a thin pen, the line the width.
  const int width = m_canvas.Pen.Width;
  const ui::TPoint p1 = project(x1, y1), p2 = project(x2, y2);
  m_canvas.Pen.Width = 1;
  setColors(r, g, b);
  // Round ends: discs at both ends let thick segments meet without notches at the atoms.
  const int h = width / 2;
  m_canvas.Ellipse(p1.X - h, p1.Y - h, p1.X + h, p1.Y + h);
  m_canvas.Ellipse(p2.X - h, p2.Y - h, p2.X + h, p2.Y + h);
  m_canvas.Pen.Width = width;
  m_canvas.MoveTo(p1.X, p1.Y);
  m_canvas.LineTo(p2.X, p2.Y);
  m_canvas.Brush.Color = colorOfRgb(fileio::BackColor);
}

void MainView::DrawShadedStick2D(int r, int g, int b, double x1, double y1, double x2, double y2) {
  const int w = m_canvas.Pen.Width;
  // Dark rim, then the body, then a bright core narrower than the body.
  DrawStickSegment(r / 10, g / 10, b / 10, x1, y1, x2, y2);
  m_canvas.Pen.Width = w - 2;
  DrawStickSegment(r * 7 / 10, g * 7 / 10, b * 7 / 10, x1, y1, x2, y2);
  m_canvas.Pen.Width = (w - 2) * 4 / 10;
  DrawStickSegment(r, g, b, x1, y1, x2, y2);
}

namespace {

// The three layers of a shaded stick; coreTenths is the core's share of the body.
struct StickLayers {
  int coreTenths;
  bool centreLine;
};

}  // namespace

static void shadedStick(MainView& view, int r, int g, int b, double x1, double y1, double z1,
                        double x2, double y2, double z2, double width, StickLayers layers) {
  ui::Canvas& canvas = view.Canvas();
  const int w = roundEven(view.PerspectiveScale(width, (z1 + z2) / 2));
  canvas.Pen.Width = w;
  const double sx1 = view.PerspectiveScale(x1, z1), sy1 = view.PerspectiveScale(y1, z1);
  const double sx2 = view.PerspectiveScale(x2, z2), sy2 = view.PerspectiveScale(y2, z2);
  // Under 2 px there is no room for the layers: one half-tone line.
  if (w < 2) {
    view.DrawStickSegment(r * 5 / 10, g * 5 / 10, b * 5 / 10, sx1, sy1, sx2, sy2);
    return;
  }
  view.DrawStickSegment(r / 10, g / 10, b / 10, sx1, sy1, sx2, sy2);
  canvas.Pen.Width = w - 2;
  if (view.flags.Gradient)
    view.DrawStickSegment(r * 7 / 10, g * 7 / 10, b * 7 / 10, sx1, sy1, sx2, sy2);
  else
    view.DrawStickSegment(r, g, b, sx1, sy1, sx2, sy2);
  canvas.Pen.Width = (w - 2) * layers.coreTenths / 10;
  view.DrawStickSegment(r, g, b, sx1, sy1, sx2, sy2);
  if (layers.centreLine) {
    canvas.Pen.Width = 1;
    canvas.Pen.Style = ui::TPenStyle::Solid;
    // The thin black centre line tells an aromatic stick from a single one.
    view.DrawColorLine(0, 0, 0, sx1, sy1, sx2, sy2);
  }
}

void MainView::DrawShadedStick(int r, int g, int b, double x1, double y1, double z1, double x2,
                               double y2, double z2, double width) {
  shadedStick(*this, r, g, b, x1, y1, z1, x2, y2, z2, width, {4, false});
}

void MainView::DrawAromaticStick(int r, int g, int b, double x1, double y1, double z1, double x2,
                                 double y2, double z2, double width) {
  shadedStick(*this, r, g, b, x1, y1, z1, x2, y2, z2, width, {6, true});
}

void MainView::DrawDoubleStick(int r, int g, int b, double x1, double y1, double z1, double x2,
                               double y2, double z2, double width) {
  const double theta = std::atan2(y2 - y1, x2 - x1);
  for (const double s : {1.0, -1.0}) {
    const double a = theta + s * std::numbers::pi / 2;
    // Offsets in Å, before zoom, so the pair keeps its look at every zoom.
    const double dx = 0.1 * std::cos(a), dy = 0.1 * std::sin(a);
    // Each of the pair is thinner, so together they are not much wider than one stick.
    DrawShadedStick(r, g, b, x1 + dx, y1 + dy, z1, x2 + dx, y2 + dy, z2, width / 1.6);
  }
}

void MainView::DrawTripleStick(int r, int g, int b, double x1, double y1, double z1, double x2,
                               double y2, double z2, double width) {
  const double w = width / 1.8;
  DrawShadedStick(r, g, b, x1, y1, z1, x2, y2, z2, w);
  const double theta = std::atan2(y2 - y1, x2 - x1);
  for (const double s : {1.0, -1.0}) {
    const double a = theta + s * std::numbers::pi / 2;
    // The outer sticks lie further out than a double bond's, so the middle one fits between.
    const double dx = 0.18 * std::cos(a), dy = 0.18 * std::sin(a);
    DrawShadedStick(r, g, b, x1 + dx, y1 + dy, z1, x2 + dx, y2 + dy, z2, w);
  }
}

void MainView::DrawFilledTriangle3D(int r, int g, int b, double x1, double y1, double z1, double x2,
                                    double y2, double z2, double x3, double y3, double z3) {
  m_canvas.Pen.Width = 1;
  setColors(r, g, b);
  const ui::TPoint points[] = {
      project(PerspectiveScale(x1, z1), PerspectiveScale(y1, z1)),
      project(PerspectiveScale(x2, z2), PerspectiveScale(y2, z2)),
      project(PerspectiveScale(x3, z3), PerspectiveScale(y3, z3)),
  };
  m_canvas.Polygon(points);
}

void MainView::ClearMainView() {
  // The caller's pen width survives the clear.
  const int width = m_canvas.Pen.Width;
  m_canvas.Pen.Width = 1;
  m_canvas.Pen.Style = ui::TPenStyle::Solid;
  const ui::TColor back = colorOfRgb(fileio::BackColor);
  m_canvas.Pen.Color = back;
  m_canvas.Brush.Color = back;
  m_canvas.Brush.Style = ui::TBrushStyle::Solid;
  m_canvas.Rectangle(0, 0, m_bitmap->Width(), m_bitmap->Height());
  m_canvas.Pen.Width = width;
}

void MainView::PaintMainView() {
  if (onPaint) onPaint();
}

void MainView::ShowViewMessage(const std::string& text) {
  ClearMainView();
  m_canvas.Brush.Style = ui::TBrushStyle::Clear;
  m_canvas.Font.Color = colorOfRgb(fileio::TextColor);
  m_canvas.Font.Size = 10;
  m_canvas.TextOut(100, 100, text);
  PaintMainView();
}

double MainView::stickWidthPixels() const {
  // The stick field is in pixels at zoom 33; the stick grows and shrinks with the zoom.
  return model::StrToIntDef(fields.stickW, 10) * state.ViewZoom / 33;
}

void MainView::screenPosition(int atom, double& x, double& y) const {
  const model::MoleculeStore& s = model::Store();
  const double z = s.AtomDrawZ[atom];
  // Perspective included, so picks and labels land where the picture shows the atom.
  const ui::TPoint p =
      project(PerspectiveScale(s.AtomDrawX[atom], z), PerspectiveScale(s.AtomDrawY[atom], z));
  x = p.X;
  y = p.Y;
}

}  // namespace view
