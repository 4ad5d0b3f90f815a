/*
 * Runs tables of inputs through the logic behind cube plotting. A written preplot file goes
 * through readPreplot and summarize to the numbers of the orbital list, and orbitalOfPosition must
 * lead back from them to the HOMO. Cube settings become a kind, a file name and button states. The
 * control lists of the plot modes are checked for overlap.
 */
#include "analysis/orbitals/mo_plot_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engines/qm/plot_files.h"
#include "model/tests/temp_dir.h"

namespace orbitals {
namespace {

using model::testing::TempDir;

TEST(MoPlotModesTest, SummarizesTheOrbitalList) {
  const struct {
    const char* line;
    // In these rows position is scrollMax + 1 - homo, as in 20 + 1 - 5 = 16, so higher orbitals
    // have lower positions.
    int homo, count, scrollMax, position;
  } cases[] = {
      {"3 4", 3, 9, 9, 7},        {"5,6,20,10,0", 5, 20, 20, 16}, {"5,6,20,10,1", 10, 20, 20, 11},
      {"1,2", 1, 3, 8, 8},         // the bar never shrinks below 8 orbitals
      {"4,5,12,9", 4, 12, 12, 9},  // no flag: the count is of electrons
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    // The CR LF ending leaves a carriage return right behind the last number, which must not spoil
    // its parsing.
    dir.write("mo_preplot1.txt", std::string(c.line) + "\r\n");
    const OrbitalSummary s = summarize(qm::readPreplot(dir.path().string()));
    EXPECT_EQ(s.homo, c.homo);
    EXPECT_EQ(s.orbitalCount, c.count);
    EXPECT_EQ(s.scrollMax, c.scrollMax);
    EXPECT_EQ(s.scrollPosition, c.position);
    EXPECT_EQ(orbitalOfPosition(s.scrollMax, s.scrollPosition), c.homo);
  }
}

TEST(MoPlotModesTest, DerivesCubeKindAndName) {
  const struct {
    const char* label;
    CubeKindInput in;
    const char* cubekind;
    const char* name;
    const char* button3D;
    bool button2D;
  } cases[] = {
      {"beta orbital", {"MO", "12", "", true, 1, 40, "base"}, "MO=52", "base_12.cube", "3D", true},
      {"beta box in closed shell",
       {"MO", "12", "", true, 0, 40, "base"},
       "MO=12",
       "base_12.cube",
       "3D",
       true},
      {"ESP with MP2",
       {"ESP", "5", "MP2", false, 0, 0, "base"},
       "Potential=MP2",
       "base_esp.cube",
       "",
       true},
      {"density",
       {"Density", "5", "", false, 0, 0, "benzene"},
       "Density",
       "benzene_den.cube",
       "",
       true},
      {"spin with CI", {"Spin", "5", "CI", false, 0, 0, "b"}, "Spin=CI", "b_Spin.cube", "3D", true},
      {"current density ignores type",
       {"CurrentDensity", "5", "MP2", false, 0, 0, "b"},
       "CurrentDensity",
       "b_CurrentDensity.cube",
       "3D",
       true},
      {"combined kind",
       {"MO/Surface", "5", "", false, 0, 0, "b"},
       "MO/Surface",
       "b_MO/Surface.cube",
       "Cube",
       false},
      {"no number", {"MO", "x", "", false, 0, 0, "b"}, "MO=0", "b_x.cube", "3D", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The beta row shifts only the kind, 12 + 40 = 52, while the file name keeps the typed 12.
    // Likewise the text x counts as orbital 0 in the kind but stays x in the name.
    const CubeKind k = UpdateCubeKind(c.in);
    EXPECT_EQ(k.cubekind, c.cubekind);
    EXPECT_EQ(k.cubeName, c.name);
    EXPECT_EQ(k.button3DCaption, c.button3D);
    EXPECT_EQ(k.button2DVisible, c.button2D);
  }
}

TEST(MoPlotModesTest, ModesShowAndHideDisjointControls) {
  for (const char* mode : {"Cube Plot", "Cube Plot2", "MO Plot", "Cubegen"}) {
    SCOPED_TRACE(mode);
    for (const char* shown : shownControls(mode)) {
      const auto hidden = hiddenControls(mode);
      // The string_view makes the search compare text; two plain char pointers would be compared
      // by address.
      EXPECT_EQ(std::find(hidden.begin(), hidden.end(), std::string_view(shown)), hidden.end())
          << shown;
    }
  }
  EXPECT_TRUE(shownControls("Gaussian MO Plot").empty());
  EXPECT_EQ(kindItems("MO Plot").size(), 7u);
  EXPECT_EQ(std::string(kindItems("Cubegen")[7]), "ShieldingDensity");
}

}  // namespace
}  // namespace orbitals
