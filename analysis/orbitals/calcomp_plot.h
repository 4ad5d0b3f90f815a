// The pen-plotter commands of calcomp.txt (written by the contour programs) drawn onto a
// canvas in the main view's model coordinates.
#pragma once

#include <string>

#include "model/rgb.h"

namespace orbitals {

// Where the commands land. Coordinates are the view's model coordinates (Å).
class PlotCanvas {
 public:
  virtual ~PlotCanvas() = default;
  virtual void setPenWidth(int width) = 0;
  virtual void line(model::TRGB colour, double x1, double y1, double x2, double y2) = 0;
  // A text whose plot point lies at the model point (x, y); `k` is the plot-unit size in Å,
  // which places the text's corner (see symbolPixel).
  virtual void symbol(double x, double y, double k, const std::string& text) = 0;
};

// A plot point (x, y) lies at the model point (x·k + ox, y·k + oy), with k 0.82 and the
// origin taken from the molecule's centre (CentreX, CentreY).
struct PlotFrame {
  double k = 0.82;
  double ox = 0, oy = 0;
};
PlotFrame plotFrameFor(double centreX, double centreY);

// Draws the commands of `path` ("plots", "factor", "symbol", "newpen", "plot", each in double
// quotes on a line of its own with its arguments on the next line). Pen 1 is grey, 2 blue, 3
// red; the first colour is `textColour`. Throws model::FileError when the file is missing and
// model::ParseError (file and line) on an argument line that lacks its numbers.
void drawCalcomp(const std::string& path, const PlotFrame& frame, model::TRGB textColour,
                 PlotCanvas& canvas);

// The pixel of a symbol's text corner for a font of `fontSize` on a view of `scale` pixels
// per Å whose model origin lies at (originX, originY).
struct PixelPoint {
  int x = 0, y = 0;
};
PixelPoint symbolPixel(double x, double y, double k, int fontSize, double scale, int originX,
                       int originY);

}  // namespace orbitals
