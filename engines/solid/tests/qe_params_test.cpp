/*
 * Compares the header and footer lines that TQEParams generates with golden texts from a data
 * file, and checks how presets, setters and predicates respond to changed fields. In the golden
 * comparison one name selects both the changes made to a fresh object and the expected block, so
 * the table and the data file must stay in step.
 */
#include "engines/solid/qe_params.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace solid {
namespace {

struct Texts {
  std::vector<std::string> header, footer;
};

// keyword_texts.txt: "=== name", the header lines, "--- footer", the footer lines each
// ending in "|" (so an empty line stays visible).
std::map<std::string, Texts> goldenTexts() {
  // A file that cannot be opened leaves the map empty; the lookup by case name in the test then
  // fails.
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/keyword_texts.txt");
  std::map<std::string, Texts> texts;
  std::string line, name;
  bool footer = false;
  while (std::getline(in, line)) {
    // Tested before the footer state, since this line is also what ends the previous block's
    // footer.
    if (line.starts_with("=== ")) {
      name = line.substr(4);
      footer = false;
    } else if (line == "--- footer") {
      footer = true;
    } else if (footer) {
      // Drops the closing bar: "3|" gives "3" and "|" gives an empty line. A bare blank line would
      // count as an empty footer line too, so blocks follow each other without separators.
      texts[name].footer.push_back(line.substr(0, line.size() - 1));
    } else {
      texts[name].header.push_back(line);
    }
  }
  return texts;
}

TEST(TQEParamsTest, HeadersAndFootersOfPresetsAndRuns) {
  const std::map<std::string, Texts> golden = goldenTexts();
  struct Case {
    const char* name;
    std::function<void(TQEParams&)> setUp;
  };
  const Case cases[] = {
      {"SCF", [](TQEParams& p) { p.ChangePreset("SCF"); }},
      {"non-SCF", [](TQEParams& p) { p.ChangePreset("non-SCF"); }},
      {"Bands",
       [](TQEParams& p) {
         // The points come after the preset, because changing the preset can replace the list.
         p.ChangePreset("Bands");
         p.Kpoints = {"0.5 0.5 0.5 10", "0 0 0 10", "0.5 0 0.5 1"};
       }},
      {"DOS", [](TQEParams& p) { p.ChangePreset("DOS"); }},
      {"Relax", [](TQEParams& p) { p.ChangePreset("Relax"); }},
      {"Relax(variable cell)", [](TQEParams& p) { p.ChangePreset("Relax(variable cell)"); }},
      {"BOMD pr verlet",
       [](TQEParams& p) {
         p.Task = "MD", p.MDMethod = "Born-Oppenheimer", p.CellDynamics = "pr";
         p.IonDynamics = "verlet";
       }},
      {"CPMD", [](TQEParams& p) { p.Task = "MD"; }},
      {"CPMD cell", [](TQEParams& p) { p.Task = "MD", p.CellDynamics = "pr"; }},
      {"ESM",
       [](TQEParams& p) {
         p.UseESM = true, p.ESMBC = "Metal-slab-metal (bc2)", p.ConstantMu = true;
         p.Occupations = "Smearing", p.VdwCorr = "Grimme-D2", p.AutoSetNbands = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQEParams p = TQEParams::Create("");
    c.setUp(p);
    // Stops with a readable failure before at() would throw for a missing name.
    ASSERT_TRUE(golden.count(c.name));
    EXPECT_EQ(p.GetInputFileHeader(), golden.at(c.name).header);
    EXPECT_EQ(p.GetInputFileFooter(), golden.at(c.name).footer);
  }
}

TEST(TQEParamsTest, PresetsAndChangeTracking) {
  TQEParams p = TQEParams::Create("");
  EXPECT_EQ(p.Preset, "SCF");
  EXPECT_TRUE(p.AutoSetNbands && p.DetectIbrav);
  EXPECT_FALSE(p.NoSym || p.UseESM || p.ConstantMu);
  p.ChangePreset("non-SCF");
  // Choosing the same preset twice must not append its four points again.
  p.ChangePreset("non-SCF");
  EXPECT_EQ(p.Kpoints.size(), 4u);
  // "(custom)" keeps the task and points already set, while an unknown name further down falls
  // back to the SCF task.
  p.ChangePreset("(custom)");
  EXPECT_EQ(p.Kpoints.size(), 4u);
  EXPECT_EQ(p.Task, "non-SCF");
  p.ChangePreset("DOS");
  p.ChangePreset("Relax");
  // The mesh from the cell and the spacing, once the DOS preset's grid is gone.
  EXPECT_EQ(p.Ktype, "Automatic");
  EXPECT_TRUE(p.Kpoints.empty());
  EXPECT_TRUE(p.IsMeshFromCell());
  p.ChangePreset("no such preset");
  EXPECT_EQ(p.Task, "SCF");

  TQEParams q;
  q.SetCutoffWaveFunc("20.");
  EXPECT_EQ(q.Preset, "SCF");
  // The same number in another spelling counts as a change: the setter compares texts, not values.
  q.SetCutoffWaveFunc("20.0");
  EXPECT_EQ(q.Preset, "(custom)");
  TQEParams r;
  r.SetKpoints(r.Kpoints);
  EXPECT_EQ(r.Preset, "SCF");
  r.SetKpoints({"1 1 1 0 0 0"});
  EXPECT_EQ(r.Preset, "(custom)");

  TQEParams working;
  // A copy must own its list, so that editing the working set leaves the saved one alone.
  working.Kpoints = {"a"};
  const TQEParams saved = working;
  working.Kpoints.push_back("b");
  EXPECT_EQ(saved.Kpoints.size(), 1u);
}

TEST(TQEParamsTest, Predicates) {
  TQEParams p;
  p.CellDynamics = "sd";
  EXPECT_TRUE(p.IsForCellDynamics());
  p.Task = "MD", p.MDMethod = "Born-Oppenheimer", p.EleDynamics = "damp";
  EXPECT_FALSE(p.IsForEleDynamics());
  p.MDMethod = "Car-Parrinello";
  EXPECT_TRUE(p.IsForEleDynamics());
  TQEParams esm;
  // The constant-mu flag alone is not enough; the boundary condition decides as well.
  esm.UseESM = true, esm.ConstantMu = true, esm.ESMBC = "Vacuum-slab-vacuum (bc1)";
  EXPECT_FALSE(esm.IsForConstantMu());
  esm.ESMBC = "Vacuum-slab-metal (bc3)";
  EXPECT_TRUE(esm.IsForConstantMu());
}

TEST(TQEParamsTest, KpointCountSkipsBlankLines) {
  TQEParams p;
  p.Ktype = "Crystal";
  p.Kpoints = {"0 0 0 1", "  ", "0.5 0 0 1", "0.5 0.5 0 1"};
  // Four entries give the count 3: the blank one is still written out, but pw.x must not be told
  // to expect it as a point.
  EXPECT_EQ(p.GetInputFileFooter(),
            (std::vector<std::string>{"K_POINTS {crystal}", "3", "0 0 0 1", "  ", "0.5 0 0 1",
                                      "0.5 0.5 0 1", ""}));
}

}  // namespace
}  // namespace solid
