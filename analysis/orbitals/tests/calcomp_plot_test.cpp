/*
 * Checks how CalComp plotter text becomes drawing calls. drawCalcomp reads a small calcomp.txt
 * from a temporary folder and draws on a RecordingCanvas, whose list of calls is compared whole,
 * so the order of the calls counts as much as their values. Bad argument lines must raise a
 * ParseError that names the place, and symbolPixel is checked on its own with plain numbers.
 */
#include "analysis/orbitals/calcomp_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/parse_error.h"
#include "model/tests/temp_dir.h"

namespace orbitals {
namespace {

using model::testing::TempDir;

// Records every call as text, coordinates rounded to 3 decimals.
class RecordingCanvas : public PlotCanvas {
 public:
  void setPenWidth(int width) override { calls.push_back("pen " + std::to_string(width)); }
  void line(model::TRGB c, double x1, double y1, double x2, double y2) override {
    calls.push_back("line " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                    std::to_string(c.b) + " " + n(x1) + " " + n(y1) + " " + n(x2) + " " + n(y2));
  }
  void symbol(double x, double y, double k, const std::string& text) override {
    calls.push_back("text " + n(x) + " " + n(y) + " " + n(k) + " [" + text + "]");
  }
  // Fixed three-decimal text lets whole calls be compared as strings; a tiny negative value would
  // come out as -0.000 and not match 0.000.
  static std::string n(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
  }
  std::vector<std::string> calls;
};

TEST(CalcompPlotTest, MapsEveryCommandOntoTheView) {
  TempDir dir;
  // The frame of a molecule centred at the origin: ox = -4.182, oy = -3.854.
  const PlotFrame frame = plotFrameFor(0, 0);
  EXPECT_NEAR(frame.ox, -4.182, 1e-9);
  EXPECT_NEAR(frame.oy, -3.854, 1e-9);
  // With k = 0.82, x = 1.0 lands at -4.182 + 0.82 = -3.362, so the factor of 0.5 leaves the scale
  // alone. Pen code 2 draws, 3 only moves, and 7 leaves no call.
  dir.write("calcomp.txt",
            "  \"plots\"\n 0 0 0\n \"factor\"\n 0.5\n"
            "\"plot\"\n1.0 1.0 2\n"  // from the start point (0, 0)
            "\"newpen\"\n2\n\"plot\"\n1.0,2.0,3\n\"plot\"\n2.0 2.0 2\n"
            "\"newpen\"\n4\n\"plot\"\n3.0 2.0 2\n"  // pen 4 keeps blue
            "\"newpen\"\n1\n\"plot\"\n9 9 -3\n\"plot\"\n0 0 2\n"
            "\"newpen\"\n3\n\"plot\"\n0 1 2\n\"plot\"\n5 5 7\n"
            "\"symbol\"\n1.0 2.0 0.1 0.0 4 \"MO # 5 \"\n"
            "\"newpen\"\n2.0\n\"plot\"\n1 1 3\nnot a keyword\n");
  RecordingCanvas canvas;
  drawCalcomp(dir.file("calcomp.txt"), frame, {10, 20, 30}, canvas);
  const std::vector<std::string> expected = {
      "pen 1",
      "line 10,20,30 0.000 0.000 -3.362 -3.034",
      "line 0,0,255 -3.362 -2.214 -2.542 -2.214",
      "line 0,0,255 -2.542 -2.214 -1.722 -2.214",
      // ipen -3 moves to (ox·k, oy·k), whatever the given point.
      "line 200,200,200 -3.429 -3.160 -4.182 -3.854",
      "line 255,0,0 -4.182 -3.854 -4.182 -3.034",
      "text -3.362 -2.214 0.820 [MO # 5]",
  };
  EXPECT_EQ(canvas.calls, expected);
}

TEST(CalcompPlotTest, NamesTheLineOfAShortArgumentLine) {
  // The line named is the last one read: the argument line when it is bad, or the keyword's own
  // line when nothing follows it.
  const struct {
    const char* label;
    const char* text;
    const char* where;
  } cases[] = {
      {"plot without pen", "\"plot\"\n1.0 2.0\n", "calcomp.txt:2:"},
      {"letters for x", "\"plots\"\n0\n\"plot\"\nx 2 3\n", "calcomp.txt:4:"},
      {"keyword at the end", "\"newpen\"\n", "calcomp.txt:1:"},
      {"symbol without text fields", "\"symbol\"\n1 2 3\n", "calcomp.txt:2:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("calcomp.txt", c.text);
    RecordingCanvas canvas;
    try {
      drawCalcomp(dir.file("calcomp.txt"), plotFrameFor(0, 0), {}, canvas);
      ADD_FAILURE() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

TEST(CalcompPlotTest, PlacesTheSymbolCorner) {
  // 34 pixels per Å, origin (400, 300), font 10, k 0.82.
  const PixelPoint p = symbolPixel(1.0, 2.0, 0.82, 10, 34, 400, 300);
  EXPECT_EQ(p.x, 400 + 31);  // (1 - 0.0683) * 34 = 31.68
  // The fraction is dropped from the whole coordinate, not from the offset: 300 - 73.81 = 226.19
  // gives 226, while 431.68 gives 431.
  EXPECT_EQ(p.y, 300 - 74);  // (0.1708 + 2) * 34 = 73.81
}

}  // namespace
}  // namespace orbitals
