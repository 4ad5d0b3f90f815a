/*
 * Checks the steps from a GROMACS .xvg file to a picture: validating the axis range, decorating
 * the plot text, and building the gracebat and mogrify commands. The commands are only compared as
 * text, so neither program has to be installed. The same PlotRange of four texts, xmin, xmax, ymin
 * and ymax, serves the range messages, the -world option and the decoration. Further tests cover
 * picking results out of .xvg lines and atom names out of .gro files.
 */
#include "mdtools/xvg_plot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "mdtools/tests/test_data.h"
#include "model/file_reader.h"
#include "model/parse_error.h"
#include "model/tests/golden.h"

namespace mdtools {
namespace {

namespace fs = std::filesystem;

using testing::data;
TEST(XvgPlotTest, RangeMessagesOfBothWindows) {
  struct Case {
    const char* label;
    PlotRange range;
    const char* energy;
    const char* analysis;
  };
  const Case cases[] = {
      {"good", {"0", "10", "-1", "1"}, "", ""},
      {"empty xmax", {"0", " ", "-1", "1"}, "Invalid XMAX", "Invalid XMAX"},
      {"empty ymin", {"0", "1", "", "1"}, "Invalid YMIN", "Invalid YMIN"},
      // The energy plot counts a non-number as 0; the analysis window refuses it.
      {"no number", {"abc", "10", "0", "1"}, "", "Invalid XMIN"},
      {"x equal", {"5", "5", "0", "1"}, "ERROR: Invalied range.", "Xmin must be less than Xmax."},
      {"y reversed",
       {"0", "1", "2", "1"},
       "ERROR: Invalied range.",
       "Ymin must be less than Ymax."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A blank such as " " counts as empty. For the energy plot "abc" becomes 0, and 0 to 10 is a
    // good range, so no message comes. Equal limits are refused as well as reversed ones.
    EXPECT_EQ(energyRangeMessage(c.range), c.energy);
    EXPECT_EQ(analysisRangeMessage(c.range), c.analysis);
  }
}

TEST(XvgPlotTest, GracebatAndMogrifyArguments) {
  EXPECT_EQ(commandText(gracebatRun("energy", std::nullopt)),
            "gracebat -nxy energy.xvg -hdevice PNG -printfile energy.png");
  // Grace takes both minima before both maxima, so the range 0, 10, 1e-3, 5 turns into -world 0
  // 1e-3 10 5. The blank before 0 is dropped, and 1e-3 stays as typed.
  EXPECT_EQ(commandText(gracebatRun("saxs", PlotRange{" 0", "10", "1e-3", "5"}, "Log-Log")),
            "gracebat -nxy saxs.xvg -hdevice PNG -printfile saxs.png -world 0 1e-3 10 5 -log xy");
  // Linear axes are the default, so no -log option is added, and without a range there is no
  // -world either.
  EXPECT_EQ(commandText(gracebatRun("saxs", std::nullopt, "Linear-Linear")),
            "gracebat -nxy saxs.xvg -hdevice PNG -printfile saxs.png");
  EXPECT_EQ(commandText(mogrifyRun("rdf", 560, 420)), "mogrify -resize 560x420 rdf.png");
}

TEST(XvgPlotTest, DecoratedFilesMatchTheirGoldens) {
  const std::vector<std::string> bak = model::TFileReader(data("rdf.xvg.bak")).GetStringList();
  model::testing::expectGolden(model::testing::linesText(decorateXvg(bak, std::nullopt)),
                               "rdf_decorated_autoscale.xvg");
  const std::string ranged =
      model::testing::linesText(decorateXvg(bak, PlotRange{"0", "0.8", "0", "3"}));
  model::testing::expectGolden(ranged, "rdf_decorated_range.xvg");
  // Decorating always starts from the untouched copy: one version line, never two.
  EXPECT_EQ(ranged.find("@version"), ranged.rfind("@version"));
}

// The spacing follows the width of the range: 0.8 gives 0.1, 3 gives 1, and -100 to 400 is 500
// wide and gives 100. In these cases it is the largest power of ten that is not above the width.
TEST(XvgPlotTest, TickSpacingIsTheNearestPowerOfTen) {
  EXPECT_EQ(tickSpacing(0, 0.8), "0.1");
  EXPECT_EQ(tickSpacing(0, 3), "1");
  EXPECT_EQ(tickSpacing(-100, 400), "100");
}

// Only the first row after the @TYPE line goes; the header and the later rows keep their order. A
// point at 0 has no place on the logarithmic axes of a Log-Log plot.
TEST(XvgPlotTest, TheFirstScatteringPointIsDropped) {
  const std::vector<std::string> in = {"@ title \"x\"", "@TYPE xy", "0 0", "3.9 3.6", "7.8 4.1"};
  EXPECT_EQ(dropFirstPointAfterType(in),
            (std::vector<std::string>{"@ title \"x\"", "@TYPE xy", "3.9 3.6", "7.8 4.1"}));
}

// Two layouts are understood. A comment line yields just the text after the equals sign, while
// legend lines yield name and value, joined by "; " when there are several. A legend without a D[
// entry, such as g(r), gives an empty string.
TEST(XvgPlotTest, DiffusionConstantsOfOlderAndInstalledMsd) {
  EXPECT_EQ(diffusionConstants({"# Diffusion constants fitted from time 1 to 9 ps",
                                "# D[       System] = 2.1 (+/- 0.1) 1e-5 cm^2/s"}),
            "2.1 (+/- 0.1) 1e-5 cm^2/s");
  EXPECT_EQ(diffusionConstants({"@ s0 legend \"D[  SOL_&_OW] = 0.2860 (+/- 0.0397) (1e-5 cm^2/s)\"",
                                "@ s1 legend \"D[ OW] = 0.3 (+/- 0.1) (1e-5 cm^2/s)\"", "0 0"}),
            "D[  SOL_&_OW] = 0.2860 (+/- 0.0397) (1e-5 cm^2/s); D[ OW] = 0.3 (+/- 0.1) "
            "(1e-5 cm^2/s)");
  EXPECT_EQ(diffusionConstants({"@ s0 legend \"g(r)\""}), "");
}

TEST(XvgPlotTest, GroAtomNamesInFirstOrderAndErrors) {
  const fs::path dir = fs::temp_directory_path() / "qv_gro_names_test";
  fs::create_directories(dir);
  // Returns the full path, which the error messages must start with. The stream is closed before
  // the return, so the text is on disk when it is read.
  const auto write = [&dir](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  const std::string good = write("w.gro",
                                 "water\n    4\n    1SOL     OW    1   0.1   0.2   0.3\n"
                                 "    1SOL    HW1    2   0.1   0.2   0.3\n"
                                 "    2SOL     OW    3   0.1   0.2   0.3\n"
                                 "    2SOL    HW1    4   0.1   0.2   0.3\n   1 1 1\n");
  // Names are stripped of their column padding, and repeats are dropped: four atoms give two
  // names.
  EXPECT_EQ(groAtomNames(good), (std::vector<std::string>{"OW", "HW1"}));
  struct Case {
    const char* label;
    const char* text;
    int line;
  };
  const Case cases[] = {{"no count", "t\n  zero\n", 2},
                        {"short line", "t\n 2\n    1SOL     OW    1   0 0 0\n    1SOL\n", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write("bad.gro", c.text);
    try {
      (void)groAtomNames(path);
      FAIL() << "no error";
    } catch (const model::ParseError& e) {
      EXPECT_EQ(std::string(e.what()),
                path + ":" + std::to_string(c.line) + ": Invalid line in gro file.");
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mdtools
