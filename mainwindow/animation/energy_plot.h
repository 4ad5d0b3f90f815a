// The energy plot under the animation window's frame list: one label column of every frame,
// scaled into the paint box, and the picking of a frame by its point.
#pragma once

#include <string>
#include <vector>

namespace animation {

struct PlotPoint {
  int column = 0, row = 0;  // pixels of the paint box
};

struct EnergyPlot {
  bool cleared = false;  // the box is cleared to white (a column is chosen)
  bool drawn = false;    // every frame had a number in the column
  // The plotted data; xx[0] is -999 while the column could not be read in frame 0.
  std::vector<double> xx, yy;
  std::vector<PlotPoint> points;
  // The red marker of the selected frame: its column from the row of y = 0 (bottom) to the
  // row of y = 1 (top).
  int markerColumn = 0, markerBottom = 0, markerTop = 0;
  // The selected frame's value less frame 0's ("##0.000000000"), and where it goes.
  std::string label;
  PlotPoint labelAt;
};

// Column `nplot` (a number 1 .. 50; empty or "0": no plot) of each label, labels split at
// blanks, commas and ";". yfact is the vertical zoom; width and height the box's size.
EnergyPlot ComputeEnergyPlot(const std::vector<std::string>& labels, const std::string& nplot,
                             int selected, int width, int height, double yfact);

// The frame whose point is nearest to (x, y), when closer than 8 pixels; -1 otherwise and
// when the plot could not be drawn.
int PickFrame(const EnergyPlot& plot, int x, int y);

// The zoom after a drag from row `from` to row `to` (dragging up enlarges), never below 0.
double DragZoom(double yfact, int from, int to);

}  // namespace animation
