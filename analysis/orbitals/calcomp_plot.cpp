/*
 * Replays a file of pen-plotter commands on a canvas. A keyword line selects the command and the
 * line after it holds the arguments, so the two are read in pairs; lines with other keywords are
 * passed over. Pen position and colour carry over from one command to the next, which makes the
 * order of the file significant. Plot points are scaled and shifted into model coordinates by the
 * frame, and a separate step turns a text's model point into a pixel.
 */
#include "analysis/orbitals/calcomp_plot.h"

#include <cmath>
#include <vector>

#include "fileio/text_fields.h"
#include "model/number_text.h"
#include "model/run_time_text.h"
#include "model/text_tokens.h"

namespace orbitals {

namespace {

// Cuts up to `count` tokens from the front and can hand back what is left, which is how a symbol's
// text survives with its blanks. A short line gives fewer tokens and no error, so the caller
// checks the number.
std::vector<std::string> tokens(std::string rest, std::size_t count, std::string* remainder) {
  std::vector<std::string> out;
  for (std::string token; out.size() < count && !model::Trim(rest).empty();) {
    model::CutToken(rest, token);
    out.push_back(token);
  }
  if (remainder) *remainder = rest;
  return out;
}

// Plot programs write pens and pen commands as integers or as reals ("3.0").
int penNumber(const fileio::LineSource& in, const std::string& text) {
  // Rounds instead of truncating, so a real such as 2.9999 still counts as pen 3.
  return static_cast<int>(std::lround(in.real(text, "a pen number")));
}

int nearest(double v) {
  // Follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace

// The plot point (5.1, 4.7) lands at 0.7 times the given centre. For a centre at (0, 0) and k =
// 0.82 the origin is (-4.182, -3.854).
PlotFrame plotFrameFor(double centreX, double centreY) {
  PlotFrame f;
  f.ox = 0.7 * centreX - 5.1 * f.k;
  f.oy = 0.7 * centreY - 4.7 * f.k;
  return f;
}

void drawCalcomp(const std::string& path, const PlotFrame& frame, model::TRGB textColour,
                 PlotCanvas& canvas) {
  const double k = frame.k;
  model::TRGB colour = textColour;
  double currentX = 0, currentY = 0;
  fileio::LineSource in(path);
  const auto arguments = [&](const char* what, std::size_t count, std::string* rest = nullptr) {
    const std::string line = in.require(what);
    std::vector<std::string> t = tokens(line, count, rest);
    // Stops here with the offending line in the message, because the callers index the tokens
    // without a further check.
    if (t.size() < count) in.fail(what, fileio::quotedText(line));
    return t;
  };
  for (std::string line; in.next(line);) {
    const std::string keyword = model::Trim(line);
    if (keyword == "\"plots\"") {
      // The frame sets origin and scale, so the arguments of "plots" and "factor" are passed over.
      (void)in.require("the arguments of \"plots\"");
      canvas.setPenWidth(1);
    } else if (keyword == "\"factor\"") {
      (void)in.require("the arguments of \"factor\"");
    } else if (keyword == "\"symbol\"") {
      std::string rest;
      const std::vector<std::string> t = arguments("x, y, three numbers and a text", 5, &rest);
      const double x = in.real(t[0], "the x of a symbol");
      const double y = in.real(t[1], "the y of a symbol");
      std::string text = rest;
      if (!text.empty() && text.front() == '"') text.erase(0, 1);
      if (!text.empty() && text.back() == '"') text.pop_back();
      // A symbol resets the colour, so lines after it are drawn in the text colour until the next
      // "newpen".
      colour = textColour;
      canvas.symbol(x * k + frame.ox, y * k + frame.oy, k, model::Trim(text));
    } else if (keyword == "\"newpen\"") {
      const int pen = penNumber(in, arguments("a pen number", 1)[0]);
      // Numbers other than 1, 2 and 3 leave the colour as it was.
      if (pen == 1) colour = {200, 200, 200};
      if (pen == 2) colour = {0, 0, 255};
      if (pen == 3) colour = {255, 0, 0};
    } else if (keyword == "\"plot\"") {
      const std::vector<std::string> t = arguments("x, y and a pen command", 3);
      const double x = in.real(t[0], "the x of a plot command");
      const double y = in.real(t[1], "the y of a plot command");
      const int pen = penNumber(in, t[2]);
      // CalComp pen codes: 3 moves with the pen up, 2 draws, -3 sets a new origin.
      if (pen == -3) {
        // A new origin: the pen goes to the frame's origin, not to the given point.
        currentX = frame.ox * k;
        currentY = frame.oy * k;
      } else if (pen == 2) {
        // The end of a line becomes the start of the next, so one move followed by several draws
        // gives a connected curve.
        const double toX = x * k + frame.ox, toY = y * k + frame.oy;
        canvas.line(colour, currentX, currentY, toX, toY);
        currentX = toX;
        currentY = toY;
      } else if (pen == 3) {
        currentX = x * k + frame.ox;
        currentY = y * k + frame.oy;
      }
    }
  }
}

PixelPoint symbolPixel(double x, double y, double k, int fontSize, double scale, int originX,
                       int originY) {
  // The offsets grow with the font size. With size 12, k 0.82, scale 10, origin (100, 100) and
  // point (1, 1), x is 100 + nearest(9.016) = 109 and y is 100 - nearest(12.05) = 88; y is
  // subtracted because pixel rows grow downwards.
  const double s = fontSize;
  return {originX + nearest((x - s * 0.12 / 12 * k) * scale),
          originY - nearest((s * 0.25 / 12 * k + y) * scale)};
}

}  // namespace orbitals
