/*
 * Draws on small bitmaps through a canvas and compares the resulting pixels with pictures written
 * as strings. Most tests set the pen, brush or font, draw, and read the bitmap back with row and
 * column, so a failure prints the whole line of pixels. Settings stay on the canvas between calls,
 * and a test that reuses its bitmap wipes it to white first while the pen and brush carry on. The
 * last test drives the same drawing through an image control and counts the notifications its
 * observer receives.
 */
#include "ui/canvas.h"

#include "ui/application.h"
#include "ui/container_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bitmaps built from a size alone are expected to start in this colour, which is why untouched
// pixels read as '.' in the strings.
constexpr ui::TColor W = ui::clWhite;

// The row of pixels y from x0 to x1 inclusive, as a string of 'k' black, 'r' red, '.' white,
// 'b' blue and '?' anything else.
std::string row(const ui::Bitmap& b, int y, int x0, int x1) {
  std::string s;
  for (int x = x0; x <= x1; ++x) {
    ui::TColor c = b.pixel(x, y);
    s += c == ui::clBlack ? 'k' : c == ui::clRed ? 'r' : c == W ? '.' : c == ui::clBlue ? 'b' : '?';
  }
  return s;
}

// Reads top to bottom, one single-pixel row at a time, so it shares the letters of row.
std::string column(const ui::Bitmap& b, int x, int y0, int y1) {
  std::string s;
  for (int y = y0; y <= y1; ++y) s += row(b, y, x, x);
  return s;
}

TEST(CanvasTest, RectangleLeavesOutRightAndBottomEdge) {
  ui::Bitmap bmp(10, 8);
  ui::Canvas canvas(bmp);
  canvas.Brush.Color = ui::clRed;
  // The box covers columns 2 to 6 and rows 2 to 5: the outline takes its outermost pixels and the
  // brush gets columns 3 to 5 inside.
  canvas.Rectangle(2, 2, 7, 6);
  EXPECT_EQ(row(bmp, 1, 0, 9), "..........");
  EXPECT_EQ(row(bmp, 2, 0, 9), "..kkkkk...");
  EXPECT_EQ(row(bmp, 3, 0, 9), "..krrrk...");
  EXPECT_EQ(row(bmp, 5, 0, 9), "..kkkkk...");
  EXPECT_EQ(row(bmp, 6, 0, 9), "..........");
  // With a clear pen the filled box is one pixel smaller.
  bmp.fill(W);
  // Without an outline the fill covers columns 2 to 5 and rows 2 to 4, so it stops one short of
  // where the pen's right and bottom lines ran.
  canvas.Pen.Style = ui::TPenStyle::Clear;
  canvas.Rectangle(2, 2, 7, 6);
  EXPECT_EQ(row(bmp, 2, 0, 9), "..rrrr....");
  EXPECT_EQ(row(bmp, 4, 0, 9), "..rrrr....");
  EXPECT_EQ(row(bmp, 5, 0, 9), "..........");
  // FillRect uses the brush over the whole box, no outline.
  bmp.fill(W);
  // Right and bottom are left out here too: columns 1 to 3 and rows 1 and 2 are painted.
  canvas.FillRect({1, 1, 4, 3});
  EXPECT_EQ(row(bmp, 1, 0, 5), ".rrr..");
  EXPECT_EQ(row(bmp, 3, 0, 5), "......");
}

TEST(CanvasTest, LineToLeavesOutTheEndPointAndMovesThePen) {
  ui::Bitmap bmp(10, 10);
  ui::Canvas canvas(bmp);
  canvas.MoveTo(1, 1);
  canvas.LineTo(6, 1);
  // The first line stops at x = 5. Pixel (6, 1) is black because this second line starts there, so
  // joined lines leave no hole at the corner.
  canvas.LineTo(6, 5);
  EXPECT_EQ(row(bmp, 1, 0, 7), ".kkkkkk.");
  EXPECT_EQ(column(bmp, 6, 0, 6), ".kkkk..");
  EXPECT_EQ(canvas.PenPos().X, 6);
  EXPECT_EQ(canvas.PenPos().Y, 5);
  // Diagonal: one pixel per step.
  bmp.fill(W);
  canvas.MoveTo(0, 0);
  canvas.LineTo(4, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bmp.pixel(i, i), ui::clBlack);
  EXPECT_EQ(bmp.pixel(4, 4), W);
}

TEST(CanvasTest, DashedPensAndTheirGaps) {
  struct Case {
    const char* label;
    ui::TPenStyle style;
    ui::TBrushStyle brush;
    std::string expected;
  };
  // A dot is 3 pixels on and 3 off. Dash dot is 9 on, 6 off, 3 on, 6 off, and then repeats after
  // 24 pixels, which the 36-pixel string is long enough to show.
  const Case cases[] = {
      {"dot, clear brush", ui::TPenStyle::Dot, ui::TBrushStyle::Clear, "kkk...kkk...kkk."},
      {"dot, solid brush", ui::TPenStyle::Dot, ui::TBrushStyle::Solid, "kkkbbbkkkbbbkkkb"},
      {"dash dot", ui::TPenStyle::DashDot, ui::TBrushStyle::Clear,
       "kkkkkkkkk......kkk......kkkkkkkkk..."},
      {"solid", ui::TPenStyle::Solid, ui::TBrushStyle::Clear, "kkkkkkkkkkkkkkkk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The expected string sets the length of the line: LineTo(n, 1) leaves out x = n, so exactly n
    // pixels, 0 to n - 1, are compared.
    const int n = static_cast<int>(c.expected.size());
    ui::Bitmap bmp(n + 2, 3);
    ui::Canvas canvas(bmp);
    canvas.Pen.Style = c.style;
    canvas.Brush.Style = c.brush;
    // Setting the colour must not turn a clear brush solid, or the gaps of the clear-brush cases
    // would come out blue instead of staying white.
    canvas.Brush.Color = ui::clBlue;
    canvas.MoveTo(0, 1);
    canvas.LineTo(n, 1);
    EXPECT_EQ(row(bmp, 1, 0, n - 1), c.expected);
  }
  // A wide pen ignores the style and draws a band of its width.
  ui::Bitmap bmp(20, 9);
  ui::Canvas canvas(bmp);
  canvas.Pen.Width = 3;
  canvas.Pen.Style = ui::TPenStyle::Dot;
  canvas.MoveTo(3, 4);
  // Width 3 centred on y = 4 gives rows 3 to 5. Unlike the one-pixel pen, the wide one also covers
  // the end point, so x = 3 to 15 makes 13 black pixels.
  canvas.LineTo(15, 4);
  EXPECT_EQ(column(bmp, 9, 0, 8), "...kkk...");
  EXPECT_EQ(row(bmp, 4, 3, 15), std::string(13, 'k'));
}

TEST(CanvasTest, HatchedBrushDrawsOnlyItsLines) {
  ui::Bitmap bmp(16, 16);
  ui::Canvas canvas(bmp);
  canvas.Pen.Style = ui::TPenStyle::Clear;
  canvas.Brush.Color = ui::clRed;
  canvas.Brush.Style = ui::TBrushStyle::Horizontal;
  // The hatch repeats every 8 pixels with its line on the fourth row, so rows 3 and 11 are red
  // while row 4 keeps the background.
  canvas.FillRect({0, 0, 16, 16});
  EXPECT_EQ(row(bmp, 3, 0, 15), std::string(16, 'r'));
  EXPECT_EQ(row(bmp, 11, 0, 15), std::string(16, 'r'));
  EXPECT_EQ(row(bmp, 4, 0, 15), std::string(16, '.'));
  bmp.fill(W);
  canvas.Brush.Style = ui::TBrushStyle::Cross;
  // One 8 by 8 tile holds the whole cross: its vertical line is at x = 4 and its horizontal line
  // at y = 3.
  canvas.FillRect({0, 0, 8, 8});
  EXPECT_EQ(row(bmp, 0, 0, 7), "....r...");
  EXPECT_EQ(row(bmp, 3, 0, 7), "rrrrrrrr");
  bmp.fill(W);
  canvas.Brush.Style = ui::TBrushStyle::FDiagonal;
  canvas.FillRect({0, 0, 8, 8});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bmp.pixel(i, i), ui::clRed);
  EXPECT_EQ(bmp.pixel(1, 0), W);
}

TEST(CanvasTest, EllipseFillsItsBoxWithoutRightAndBottomEdge) {
  ui::Bitmap bmp(12, 12);
  ui::Canvas canvas(bmp);
  canvas.Brush.Color = ui::clRed;
  canvas.Ellipse(1, 1, 11, 11);
  // Touches the four sides of the box 1..10, nothing at 11, symmetric, inside filled.
  EXPECT_EQ(bmp.pixel(1, 5), ui::clBlack);
  EXPECT_EQ(bmp.pixel(10, 5), ui::clBlack);
  EXPECT_EQ(bmp.pixel(5, 1), ui::clBlack);
  EXPECT_EQ(bmp.pixel(5, 10), ui::clBlack);
  EXPECT_EQ(column(bmp, 11, 0, 11), std::string(12, '.'));
  EXPECT_EQ(row(bmp, 11, 0, 11), std::string(12, '.'));
  EXPECT_EQ(bmp.pixel(1, 1), W);
  EXPECT_EQ(bmp.pixel(5, 5), ui::clRed);
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      // The box runs from 1 to 10, so a pixel's mirror image is at 11 minus its coordinate: 1
      // pairs with 10, and 5 with 6.
      EXPECT_EQ(bmp.pixel(x, y), bmp.pixel(11 - x, y));
      EXPECT_EQ(bmp.pixel(x, y), bmp.pixel(x, 11 - y));
    }
}

TEST(CanvasTest, PolygonFillsAndOutlinesThroughItsVertices) {
  ui::Bitmap bmp(10, 10);
  ui::Canvas canvas(bmp);
  canvas.Brush.Color = ui::clRed;
  canvas.Pen.Style = ui::TPenStyle::Clear;
  const ui::TPoint square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  // The bare fill leaves out the right and bottom edges, x = 5 and y = 5. The outline drawn below
  // runs through the vertices themselves and so reaches both.
  canvas.Polygon(square);
  EXPECT_EQ(row(bmp, 1, 0, 6), ".rrrr..");
  EXPECT_EQ(row(bmp, 4, 0, 6), ".rrrr..");
  EXPECT_EQ(row(bmp, 5, 0, 6), ".......");
  bmp.fill(W);
  canvas.Pen.Style = ui::TPenStyle::Solid;
  canvas.Polygon(square);
  EXPECT_EQ(row(bmp, 1, 0, 6), ".kkkkk.");
  EXPECT_EQ(row(bmp, 3, 0, 6), ".krrrk.");
  EXPECT_EQ(row(bmp, 5, 0, 6), ".kkkkk.");
  // A triangle: the fill narrows row by row.
  bmp.fill(W);
  canvas.Pen.Style = ui::TPenStyle::Clear;
  const ui::TPoint triangle[] = {{0, 0}, {8, 0}, {0, 8}};
  // Row y is filled from x = 0 up to 7 - y: eight pixels on row 0, four on row 4 and one on row 7.
  canvas.Polygon(triangle);
  EXPECT_EQ(row(bmp, 0, 0, 8), "rrrrrrrr.");
  EXPECT_EQ(row(bmp, 4, 0, 8), "rrrr.....");
  EXPECT_EQ(row(bmp, 7, 0, 8), "r........");
}

TEST(CanvasTest, TextIsOpaqueWithASolidBrushAndTransparentWithAClearOne) {
  // A blue ground differs from both the font's red and the brush's white, so each pixel tells what
  // painted it.
  ui::Bitmap bmp(80, 30, ui::clBlue);
  ui::Canvas canvas(bmp);
  canvas.Font.Size = 12;
  canvas.Font.Color = ui::clRed;
  const int w = canvas.TextWidth("HOMO");
  const int h = canvas.TextHeight("HOMO");
  EXPECT_GT(w, 20);
  EXPECT_GE(h, 16);  // 12 points are 16 pixels at 96 dots per inch
  canvas.Brush.Color = W;
  canvas.TextOut(2, 3, "HOMO");
  int red = 0, white = 0, other = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool inCell = x >= 2 && x < 2 + w && y >= 3 && y < 3 + h;
      const ui::TColor c = bmp.pixel(x, y);
      // Outside the measured cell anything but blue counts as other. Inside, so does anything but
      // pure red or white, so a blended edge pixel would fail the test as well.
      if (!inCell)
        other += c == ui::clBlue ? 0 : 1;
      else
        (c == ui::clRed ? red : c == W ? white : other)++;
    }
  EXPECT_GT(red, 30);
  EXPECT_GT(white, red);
  EXPECT_EQ(other, 0);
  // TextOut moves the pen to the right end of the text, by the same width that TextWidth reports.
  EXPECT_EQ(canvas.PenPos().X, 2 + w);

  ui::Bitmap clear(80, 30, ui::clBlue);
  ui::Canvas c2(clear);
  c2.Font = canvas.Font;
  c2.Brush.Style = ui::TBrushStyle::Clear;
  c2.TextOut(2, 3, "HOMO");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      // The opaque drawing serves as the model: its red pixels must be red here too, and its white
      // and blue ones must show the blue ground.
      const ui::TColor expected = bmp.pixel(x, y) == ui::clRed ? ui::clRed : ui::clBlue;
      ASSERT_EQ(clear.pixel(x, y), expected) << x << "," << y;
    }
}

TEST(CanvasTest, RotatedTextRunsUpwards) {
  ui::Bitmap flat(60, 60, W), up(60, 60, W);
  ui::Canvas a(flat), b(up);
  for (ui::Canvas* c : {&a, &b}) {
    c->Font.Size = 10;
    c->Brush.Style = ui::TBrushStyle::Clear;
  }
  // The unit is a tenth of a degree, so 900 is a quarter turn anticlockwise.
  b.Font.Orientation = 900;
  a.TextOut(5, 5, "Energy");
  b.TextOut(5, 50, "Energy");
  // Each set pixel (5 + dx, 5 + dy) of the flat text appears at (5 + dy, 50 - dx).
  int set = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (flat.pixel(x, y) == ui::clBlack) {
        ++set;
        // For example, a black pixel at (15, 8) in the flat text must show up at (8, 40).
        ASSERT_EQ(up.pixel(5 + (y - 5), 50 - (x - 5)), ui::clBlack) << x << "," << y;
      }
  // Without this, a text that drew nothing would pass the loop above unchecked.
  EXPECT_GT(set, 20);
}

TEST(CanvasTest, JapaneseTextComesFromTheJapaneseFont) {
  // Missing glyphs would all draw the same empty box; real ones differ.
  auto draw = [](const char* text) {
    ui::Bitmap bmp(40, 30);
    ui::Canvas canvas(bmp);
    canvas.Font.Size = 12;
    canvas.TextOut(0, 0, text);
    return bmp;
  };
  const ui::Bitmap a = draw("分"), b = draw("子");
  EXPECT_NE(a, b);
  int set = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) set += a.pixel(x, y) == ui::clBlack ? 1 : 0;
  EXPECT_GT(set, 20);
}

// A text of megabytes (a file's title) draws what a short one of the bitmap's reach draws, in
// every direction, without its mask of gigabytes ever being made.
TEST(CanvasTest, AVeryLongTextDrawsOnlyWhatReachesTheBitmap) {
  const std::string title(10'000'000, 'W');
  for (const int orientation : {0, 900, 1800, 2700}) {
    SCOPED_TRACE(orientation);
    ui::Bitmap whole(120, 40, W), cut(120, 40, W);
    ui::Canvas a(whole), b(cut);
    for (ui::Canvas* c : {&a, &b}) {
      c->Font.Size = 10;
      c->Font.Orientation = orientation;
    }
    // Starting at the middle of the bitmap leaves room for ink in each of the four directions.
    a.TextOut(60, 20, title);
    b.TextOut(60, 20, title.substr(0, 400));
    EXPECT_EQ(whole, cut);
    // Two blank bitmaps would be equal too, so this makes sure that something was drawn.
    EXPECT_NE(whole, ui::Bitmap(120, 40, W));
    EXPECT_GE(a.TextWidth(title), 120);
  }
}

TEST(CanvasTest, DrawingOutsideTheBitmapIsClipped) {
  ui::Bitmap bmp(4, 4);
  ui::Canvas canvas(bmp);
  canvas.Brush.Color = ui::clRed;
  canvas.Rectangle(-10, -10, 100, 100);
  canvas.Ellipse(-5, -5, 50, 50);
  canvas.MoveTo(-100, 2);
  canvas.LineTo(100, 2);
  canvas.TextOut(-20, -5, "clipped text");
  EXPECT_EQ(canvas.Pixels(10, 10), ui::clBlack);  // outside reads as black
  canvas.SetPixels(9, 9, ui::clRed);
  ui::Bitmap small(2, 2, ui::clBlue);
  // Just the top left pixel of the small bitmap falls inside, at (3, 3). It is drawn last so that
  // nothing covers it before the check.
  canvas.Draw(3, 3, small);
  EXPECT_EQ(bmp.pixel(3, 3), ui::clBlue);
}

}  // namespace

namespace {

TEST(ImageTest, KeepsItsDrawingAndTellsTheWindow) {
  ui::Application app;
  ui::Image image("Image1");
  image.SetBounds(0, 0, 20, 10);
  int pictures = 0;
  struct Counter : ui::Observer {
    // A reference, so the count stays readable in the test's own variable. Notices about other
    // properties, such as the bounds, add 0.
    int& n;
    explicit Counter(int& count) : n(count) {}
    void changed(ui::Component&, ui::Property p) override { n += p == ui::Property::Picture; }
    void destroyed(ui::Component&) override {}
  } counter(pictures);
  image.setObserver(&counter);
  // The brush colour must outlast this call, since the next one fetches the canvas again and fills
  // with it.
  image.Canvas().Brush.Color = ui::clRed;
  image.Canvas().FillRect({0, 0, 5, 5});
  image.Canvas().TextOut(6, 0, "x");
  EXPECT_EQ(image.Picture().Width(), 20);
  EXPECT_EQ(image.Picture().pixel(2, 2), ui::clRed);
  EXPECT_GE(pictures, 2);
  image.SetBounds(0, 0, 40, 40);  // the picture keeps its size
  EXPECT_EQ(image.Picture().Width(), 20);
  image.SetPicture(ui::Bitmap(3, 3, ui::clBlue));
  EXPECT_EQ(image.Picture().pixel(1, 1), ui::clBlue);
  // The counter is declared after the image and so is destroyed before it. Detaching it keeps the
  // image from holding a dangling pointer.
  image.setObserver(nullptr);
}

}  // namespace
