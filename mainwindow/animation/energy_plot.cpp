#include "mainwindow/animation/energy_plot.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"
#include "model/text_tokens.h"

namespace animation {

namespace {

constexpr int kMaxPlotColumn = 50;

// Rounding to the nearest pixel with halves to even, as the plot always did.
int roundPixel(float value) {
  return static_cast<int>(std::nearbyint(value));
}

bool columnValue(const std::string& label, int column, double& value) {
  std::string text = label;
  // Labels separate their values by ";" as well as by blanks.
  std::replace(text.begin(), text.end(), ';', ' ');
  std::vector<std::string> tokens;
  int count = 0;
  model::SplitTokens(3, text, tokens, count, 30);
  if (column >= static_cast<int>(tokens.size())) return false;
  const std::string& token = tokens[static_cast<std::size_t>(column)];
  if (!model::IsRealNumber(token)) return false;
  try {
    value = model::StrToFloatDotPlain(token);
  } catch (const model::ConvertError&) {
    return false;
  }
  return std::isfinite(value);
}

}  // namespace

EnergyPlot ComputeEnergyPlot(const std::vector<std::string>& labels, const std::string& nplot,
                             int selected, int width, int height, double yfact) {
  EnergyPlot plot;
  int column = 0;
  if (!model::TryStrToInt(nplot, column) || column <= 0 || column > kMaxPlotColumn) return plot;
  plot.cleared = true;
  const std::size_t n = labels.size();
  if (n < 2) return plot;
  plot.xx.assign(n, 0.0);
  plot.yy.assign(n, 0.0);
  // Stays -999 when the first label has no value: PickFrame then refuses the plot.
  plot.xx[0] = -999;
  for (std::size_t i = 0; i < n; ++i) {
    double value = 0;
    // One label without a number in that column: a cleared box and no plot.
    if (!columnValue(labels[i], column, value)) return plot;
    plot.xx[i] = static_cast<double>(i);
    plot.yy[i] = value;
  }
  const std::size_t current = selected >= 0 && static_cast<std::size_t>(selected) < n
                                  ? static_cast<std::size_t>(selected)
                                  : 0;
  double xmin = plot.xx[0], xmax = plot.xx[0], ymin = plot.yy[0], ymax = plot.yy[0];
  for (std::size_t i = 1; i < n; ++i) {
    xmin = std::min(xmin, plot.xx[i]);
    xmax = std::max(xmax, plot.xx[i]);
    ymin = std::min(ymin, plot.yy[i]);
    ymax = std::max(ymax, plot.yy[i]);
  }
  const auto W = static_cast<float>(width), H = static_cast<float>(height);
  // 6 pixels of margin above and below; yfact, which a drag changes, stretches the height.
  const auto rowOf = [&](double y) {
    return (height - 6) - roundPixel((H - 12) * static_cast<float>(yfact) * static_cast<float>(y));
  };
  for (std::size_t i = 0; i < n; ++i) {
    const double x = (plot.xx[i] - xmin) / (xmax - xmin);
    const double y = ymax == ymin ? 0.0 : (plot.yy[i] - ymin) / (ymax - ymin);
    // 5 pixels of margin left and right.
    plot.points.push_back({roundPixel((W - 10) * static_cast<float>(x)) + 5, rowOf(y)});
  }
  plot.drawn = true;
  plot.markerColumn = plot.points[current].column;
  plot.markerBottom = rowOf(0.0);
  plot.markerTop = rowOf(1.0);
  // The chosen frame's value against the first frame's.
  plot.label = model::FormatFloatDot("##0.000000000", plot.yy[current] - plot.yy[0]);
  plot.labelAt = {5, plot.points[current].row - 8};
  return plot;
}

int PickFrame(const EnergyPlot& plot, int x, int y) {
  if (!plot.drawn || plot.points.size() < 2 || plot.xx[0] == -999) return -1;
  double best = 9999;
  int frame = -1;
  for (std::size_t i = 0; i < plot.points.size(); ++i) {
    const double dx = plot.points[i].column - x, dy = plot.points[i].row - y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < best) {
      best = d;
      frame = static_cast<int>(i);
    }
  }
  // A click within 8 pixels of a point picks its frame.
  return best < 8 ? frame : -1;
}

double DragZoom(double yfact, int from, int to) {
  // Each pixel dragged down takes 0.05 off the height factor, up adds it; never below 0.
  return std::max(0.0, yfact - (to - from) * 0.05);
}

}  // namespace animation
