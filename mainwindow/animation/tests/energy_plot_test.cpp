/*
 * Checks how frame labels become an energy curve in pixels and how the mouse acts on it.
 * ComputeEnergyPlot takes one column of the labels and scales it into the box; PickFrame then
 * searches the resulting points for a click, and DragZoom supplies the zoom factor for the next
 * computation.
 */
#include "mainwindow/animation/energy_plot.h"

#include <gtest/gtest.h>

namespace animation {
namespace {

// Chosen for round numbers: columns 5 to 205 span 200 pixels and rows 6 to 106 span 100.
constexpr int kWidth = 210, kHeight = 112;

TEST(EnergyPlotTest, MapsTheColumnIntoTheBox) {
  const std::vector<std::string> labels = {"1 E= -10.0", "2 E= -12.0", "3 E= -11.0"};
  const EnergyPlot plot = ComputeEnergyPlot(labels, "3", 1, kWidth, kHeight, 1.0);
  ASSERT_TRUE(plot.drawn);
  ASSERT_EQ(plot.points.size(), 3u);
  // x from 5 to width - 5; y = 0 on row height - 6, y = 1 on row 6.
  EXPECT_EQ(plot.points[0].column, 5);
  EXPECT_EQ(plot.points[1].column, 105);
  EXPECT_EQ(plot.points[2].column, 205);
  EXPECT_EQ(plot.points[0].row, 6);
  EXPECT_EQ(plot.points[1].row, 106);
  // -11 lies halfway between -12 and -10, hence row 106 - 0.5 * 100 = 56.
  EXPECT_EQ(plot.points[2].row, 56);
  EXPECT_EQ(plot.markerColumn, 105);
  EXPECT_EQ(plot.markerBottom, 106);
  EXPECT_EQ(plot.markerTop, 6);
  // The label is the marked frame's value relative to frame 0: -12 - (-10) = -2.
  EXPECT_EQ(plot.label, "-2.000000000");
  EXPECT_EQ(plot.labelAt.row, 98);
}

TEST(EnergyPlotTest, FlatValuesLieOnTheBottomRowAndFrameZeroReadsZero) {
  const EnergyPlot plot = ComputeEnergyPlot({"a;-5.5", "b;-5.5"}, "2", 0, kWidth, kHeight, 1.0);
  ASSERT_TRUE(plot.drawn);
  // The range of equal values is zero, so they cannot be scaled by it and count as y = 0.
  EXPECT_EQ(plot.points[0].row, kHeight - 6);
  EXPECT_EQ(plot.points[1].row, kHeight - 6);
  EXPECT_EQ(plot.label, "0.000000000");
}

TEST(EnergyPlotTest, DrawsNothingWithoutAReadableColumn) {
  const struct {
    const char* label;
    std::vector<std::string> labels;
    const char* nplot;
    bool cleared;
  } cases[] = {
      {"no column", {"1 2", "1 3"}, "", false},
      {"column 0", {"1 2", "1 3"}, "0", false},
      {"column past 50", {"1 2", "1 3"}, "51", false},
      {"one frame", {"1 2"}, "2", true},
      {"text in frame 0", {"1 x", "1 3"}, "2", true},
      {"missing in frame 1", {"1 2", "1"}, "2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const EnergyPlot plot = ComputeEnergyPlot(c.labels, c.nplot, 0, kWidth, kHeight, 1.0);
    EXPECT_FALSE(plot.drawn);
    // An unusable column number leaves cleared false; a usable column with too few or unreadable
    // values sets it.
    EXPECT_EQ(plot.cleared, c.cleared);
    EXPECT_EQ(PickFrame(plot, 5, kHeight - 6), -1);
  }
}

TEST(EnergyPlotTest, PicksTheNearestPointWithinSevenPixels) {
  const EnergyPlot plot =
      ComputeEnergyPlot({"1 0.0", "2 1.0", "3 0.0"}, "2", 0, kWidth, kHeight, 1.0);
  // Seven pixels still hit and eight miss: column 112 is 7 from the point at 105, column 113 is 8.
  const struct {
    int x, y, frame;
  } clicks[] = {
      {5, 106, 0},  {105, 6, 1},   {112, 6, 1},  {113, 6, -1},
      {205, 99, 2}, {205, 98, -1}, {60, 60, -1},
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(PickFrame(plot, c.x, c.y), c.frame);
  }
}

TEST(EnergyPlotTest, DraggingUpEnlargesAndZoomStopsAtZero) {
  // Each pixel upwards adds 0.05, so 10 pixels turn 1.0 into 1.5; 0.2 - 100 * 0.05 would be
  // negative and becomes 0.
  EXPECT_DOUBLE_EQ(DragZoom(1.0, 50, 40), 1.5);
  EXPECT_DOUBLE_EQ(DragZoom(1.0, 50, 60), 0.5);
  EXPECT_DOUBLE_EQ(DragZoom(0.2, 0, 100), 0.0);
  const EnergyPlot zoomed = ComputeEnergyPlot({"1 0", "2 1"}, "2", 1, kWidth, kHeight, 0.5);
  EXPECT_EQ(zoomed.points[1].row, kHeight - 6 - 50);
}

}  // namespace
}  // namespace animation
