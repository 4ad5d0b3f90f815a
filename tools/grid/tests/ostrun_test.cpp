/*
 * Runs the ostrun program in a test folder on input files built here and checks its exit status,
 * printed text, log, VRML scene and viewer scene. The fixture writes an element table and a small
 * grid; a test then adds ostrun_prm.txt and may replace for017 or add a second grid before it
 * starts the program. Grids pass from a GridFile through phiGrid, which packs them into
 * length-framed binary records. Many expected numbers follow from these inputs, so a change to the
 * molecule, the table or the parameter text also changes literals in the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tools/grid/tests/tool_folder.h"
#include "viewer/scene_reader.h"

namespace grid::testing {
namespace {

// Holds a grid before it is packed. The length of values has to equal nx * ny * nz, first index
// fastest, and coordinates needs three floats per atom; phiGrid writes what it is given without
// checking.
struct GridFile {
  int nx = 5, ny = 5, nz = 5;
  std::vector<std::int32_t> atoms;
  std::vector<float> coordinates;
  std::vector<float> values;
  std::array<float, 3> origin{-2.0f, -2.0f, -2.0f};
};

// Wraps the bytes as a Fortran-style unformatted record: the byte count as four bytes in front and
// the same four behind, in the machine's own byte order. The 20 bytes of the grid header thus
// become 28.
std::string framed(const void* data, std::size_t bytes) {
  const auto n = static_cast<std::uint32_t>(bytes);
  std::string head(4, '\0');
  std::memcpy(head.data(), &n, 4);
  return head + std::string(static_cast<const char*>(data), bytes) + head;
}

// Joins the records in the order header, atoms, coordinates, values, origin and three step
// vectors. For the default molecule the first three take 28, 16 and 32 bytes, so the values record
// starts at byte 76.
std::string phiGrid(const GridFile& g) {
  const std::int32_t header[5] = {std::max({g.nx, g.ny, g.nz}), g.nx, g.ny, g.nz,
                                  static_cast<std::int32_t>(g.atoms.size())};
  // Unit steps make a node's position its index plus the origin, so with the default origin index
  // 2 lies at zero.
  const float steps[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::string s = framed(header, sizeof header);
  s += framed(g.atoms.data(), g.atoms.size() * 4);
  s += framed(g.coordinates.data(), g.coordinates.size() * 4);
  s += framed(g.values.data(), g.values.size() * 4);
  s += framed(g.origin.data(), 12);
  for (const auto& step : steps) s += framed(step, 12);
  return s;
}

// Water-free test molecule: an oxygen and a hydrogen along z, and a field with a positive
// lobe at the centre and a negative one beside it.
GridFile moleculeGrid() {
  GridFile g;
  g.atoms = {8, 1};
  g.coordinates = {0, 0, 0, 0, 0, 0.96f};
  for (int k = 0; k < 5; ++k)
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        // Subtracting 2 matches the default origin. The centre node gets 1 - 0.084 = 0.916 and the
        // node at x = 2 on the axis 0.135 - 0.623 = -0.488, so the field has both signs.
        const float x = i - 2.0f, y = j - 2.0f, z = k - 2.0f;
        g.values.push_back(std::exp(-(x * x + y * y + z * z) / 2) -
                           0.8f * std::exp(-((x - 1.5f) * (x - 1.5f) + y * y + z * z)));
      }
  return g;
}

// Rows exist for elements 1 to 8, which covers the molecule. Row 8's 0.600 and 255 0 0 come back
// in the VRML scene as radius 0.6000 and colour 1.000 0.000 0.000.
std::string elementTable() {
  std::string s = "  112    9\nsettings line\n";
  for (int z = 1; z <= 8; ++z) {
    const bool h = z == 1, o = z == 8;
    s += std::string("   ") + std::to_string(z) + "X   " +
         (h ? " 0.300" : (o ? " 0.600" : " 0.500")) + "  " + (o ? "255  0  0" : "255255255") +
         "           " + (h ? " 0.3200" : (o ? " 0.7300" : " 0.7700")) + "\n";
  }
  // The last line packs three fields of three characters, 200, 100 and 50. Divided by 255 they
  // give the stick colour 0.784 0.392 0.196 that the scene test expects.
  return s + "end of elements\n200100 50\n";
}

// The position of a line gives it its meaning, so an empty second name still takes up a line of
// its own.
std::string parameters(const std::string& flags, const std::string& second,
                       const std::string& range) {
  std::string s =
      flags + "\nfor017\n" + second + "\ntemp.wrl\n1.0\n1.0 10\n0.3\n0.5\n1 0 0\n0 1 0\n0 0 1\n";
  // An empty range drops the whole tail, the range line and the 13 rows after it, instead of
  // leaving a blank line.
  if (!range.empty()) {
    s += "0\n" + range + "\n";
    for (int i = 0; i < 13; ++i) s += std::to_string(i) + ".0 0.5 0.25\n";
  }
  return s;
}

int countOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class OstrunTest : public ToolFolder {
 protected:
  // These are defaults: a test that needs another grid writes for017 again before it runs the
  // program.
  void SetUp() override {
    ToolFolder::SetUp();
    write("atoms1.vrm", elementTable());
    write("for017", phiGrid(moleculeGrid()));
  }
};

TEST_F(OstrunTest, WritesSceneOfMoleculeAndSurfaces) {
  write("ostrun_prm.txt", parameters("1 0 1", "", "-999 999"));
  // The this-> is needed because the new variable is also called run and hides the method within
  // its own initialiser.
  const auto run = this->run("ostrun");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(" 5 5 5 5 2\n ndimxyz 1144 n3 125\n"), std::string::npos) << run.out;

  const std::vector<std::string> vrml = linesOf(read("temp.wrl"));
  ASSERT_GT(vrml.size(), 40u);
  // Atoms are written relative to the molecule's midpoint: z = 0 and 0.96 have their middle at
  // 0.48 and become -0.48 and 0.48.
  EXPECT_EQ(
      std::vector<std::string>(vrml.begin(), vrml.begin() + 20),
      (std::vector<std::string>{"#VRML V2.0 utf8",
                                "#   Created by Quorvalen",
                                "#   ostrun, the grid and VRML tool",
                                "Transform {",
                                "scale    1.0000   1.0000   1.0000",
                                "children [",
                                "Transform {",
                                "  translation    0.0000   0.0000  -0.4800",
                                "children [",
                                "Shape {",
                                "  appearance Appearance {",
                                "    material Material { diffuseColor    1.000   0.000   0.000 }",
                                "  }",
                                "  geometry Sphere {",
                                "    radius    0.6000",
                                "  }",
                                "}]}",
                                "Transform {",
                                "  translation    0.0000   0.0000   0.4800",
                                "children ["}));
  // The stick's other lines are checked by their distance from this one, so a line added to or
  // taken from that block shifts the offsets below.
  const auto stick = std::find(vrml.begin(), vrml.end(), "  rotation  0 0 1    0.0000");
  ASSERT_NE(stick, vrml.end());
  EXPECT_EQ(*(stick - 1), "  translation    0.0000   0.0000   0.0000");
  // A VRML cylinder stands along y; a quarter turn about the x axis lays it along z, where the
  // bond runs.
  EXPECT_EQ(*(stick + 3), "  rotation  -1 0 0   -1.5708");
  EXPECT_EQ(*(stick + 7), "    material Material { diffuseColor   0.784   0.392   0.196 }");
  EXPECT_EQ(*(stick + 10), "    radius    0.1429");
  EXPECT_EQ(*(stick + 11), "    height    0.9600");
  // A positive and a negative surface, each closed, then the molecule group.
  EXPECT_EQ(countOf(vrml, "geometry IndexedFaceSet {"), 2);
  EXPECT_EQ(countOf(vrml, "colorPerVertex TRUE"), 2);
  EXPECT_EQ(countOf(vrml, "creaseAngle 3.141593"), 2);
  EXPECT_NE(
      std::find(
          vrml.begin(), vrml.end(),
          "Shape { appearance Appearance { material Material { transparency   0.500 diffuseColor "
          "  0.000  1.000  0.000 }}"),
      vrml.end());
  EXPECT_EQ(vrml.back(), "]}");

  const std::vector<std::string> scene = linesOf(read("quorva_temp.gld"));
  EXPECT_EQ(
      std::vector<std::string>(scene.begin(), scene.begin() + 6),
      (std::vector<std::string>{"Quorvalen", "    2", "    0.0000    0.0000   -0.4800    8",
                                "    0.0000    0.0000    0.4800    1", "    1", "    1    2"}));
  std::vector<std::string> blocks;
  // A block's heading is the line after an empty one, so this collects the headings in file order,
  // with one coordinate and coordindex pair for each of the two surfaces.
  for (std::size_t i = 1; i < scene.size(); ++i)
    if (scene[i - 1].empty()) blocks.push_back(scene[i]);
  EXPECT_EQ(blocks,
            (std::vector<std::string>{"coordinate", "coordindex", "coordinate", "coordindex",
                                      "colorset", "cubegrid", "cubedata", "text"}));
  const auto grid = std::find(scene.begin(), scene.end(), "cubegrid");
  EXPECT_EQ(*(grid + 1), "    5    5    5");
  // The grid moves with the molecule: its origin z of -2 less the midpoint 0.48 is -2.48.
  EXPECT_EQ(*(grid + 2), " -0.20000E+01 -0.20000E+01 -0.24800E+01");
  const auto data = std::find(scene.begin(), scene.end(), "cubedata");
  // After the heading come 25 lines for the 125 values, five to a line at 13 characters each,
  // which is the width of 65 checked next, and then three closing lines.
  EXPECT_EQ(scene.end() - data, 1 + 25 + 3);
  EXPECT_EQ((data + 1)->size(), 65u);

  // The viewer reads the scene as ostrun wrote it: the molecule, both surfaces, the grid.
  viewer::ViewerModel shown;
  shown.elementCount = shown.totalElementCount = 113;
  shown.path = (m_dir / "quorva_temp.gld").string();
  ASSERT_TRUE(viewer::OpenSceneFile(shown));
  ASSERT_EQ(shown.frameCount, 1);
  // Frames, atoms and surfaces are read here from index 1, so z[2] is the hydrogen.
  EXPECT_EQ(shown.frames[1].atomCount, 2);
  EXPECT_EQ(shown.frames[1].element[1], 8);
  EXPECT_FLOAT_EQ(shown.frames[1].z[2], 0.48f);
  EXPECT_EQ(shown.frames[1].bondCount, 1);
  EXPECT_EQ(shown.surfaceCount, 2);
  EXPECT_GT(shown.surfaces[1].polygonCount, 0);
  EXPECT_EQ(shown.grid.n1, 5);
  EXPECT_TRUE(shown.grid.hasData);

  const std::vector<std::string> log = linesOf(read("ostrun_templog.txt"));
  // Calling rfind with position 0 tests whether the line starts with the text; the numbers behind
  // it are left unchecked.
  EXPECT_EQ(log.front().rfind(" F-max,F-min ", 0), 0u);
  EXPECT_EQ(log.back().rfind(" cputime ", 0), 0u);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind(" k ", 0) == 0; }),
            2);
}

TEST_F(OstrunTest, IncompatibleGridsLeaveNoStaleScene) {
  GridFile other = moleculeGrid();
  // The values are cut to 4 * 5 * 5 = 100 to match, so the second file is well formed and differs
  // from the first in its size alone.
  other.nx = 4;
  other.values.resize(100);
  write("for017.2", phiGrid(other));
  write("ostrun_prm.txt", parameters("0 -1 0", "for017.2", ""));
  // Planted old outputs make their removal visible. The exit status is 0 in this case, so the log
  // text is what tells the failure.
  write("temp.wrl", "scene of an earlier run");
  write("quorva_temp.gld", "scene of an earlier run");
  const auto run = this->run("ostrun");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(read("ostrun_templog.txt"), "incompatible files\r\n");
  EXPECT_FALSE(exists("temp.wrl"));
  EXPECT_FALSE(exists("quorva_temp.gld"));
}

TEST_F(OstrunTest, ColoursTheSurfaceBySecondGridInMapMode) {
  GridFile potential = moleculeGrid();
  // Both atoms now lie at x = 1, so centring must also subtract 1 in x to give the 0.0000 checked
  // below.
  potential.coordinates = {1, 0, 0, 1, 0, 0.96f};
  // With nx = 5 and the first index fastest, i % 5 is the x index, so the second field rises from
  // 0 to 4 along x.
  for (std::size_t i = 0; i < potential.values.size(); ++i)
    potential.values[i] = static_cast<float>(i % 5);
  write("for017.2", phiGrid(potential));
  for (const char* range : {"-999 999", "999 -999"}) {
    SCOPED_TRACE(range);
    write("ostrun_prm.txt", parameters("0 1 0", "for017.2", range));
    const auto run = this->run("ostrun");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> out = linesOf(run.out);
    auto numbers = [&](const std::string& key) {
      for (const std::string& l : out)
        if (l.rfind(key, 0) == 0) {
          std::istringstream f(l.substr(key.size()));
          std::array<double, 2> v{};
          f >> v[0] >> v[1];
          return v;
        }
      // ADD_FAILURE records the failure and goes on; the fatal macros cannot be used in a lambda
      // that returns a value.
      ADD_FAILURE() << key;
      return std::array<double, 2>{};
    };
    const auto raw = numbers(" surface  ffxmin,ffxmax");
    const auto used = numbers(" filtered ffxmin,ffxmax");
    if (std::string(range) == "999 -999") {
      // The limits lie far outside the field's 0 to 4, so they cut nothing off; giving them in
      // reverse swaps the two ends.
      EXPECT_EQ(used, (std::array<double, 2>{raw[1], raw[0]}));
    }
    const std::vector<std::string> vrml = linesOf(read("temp.wrl"));
    // The count is twice the 13 rows that parameters writes after the range.
    EXPECT_EQ(countOf(vrml, "geometry Box{"), 26);
    EXPECT_EQ(countOf(vrml, "geometry Text {"), 4);
    EXPECT_EQ(countOf(vrml, "colorIndex ["), 2);
    const std::vector<std::string> scene = linesOf(read("quorva_temp.gld"));
    EXPECT_EQ(scene[2],
              "    0.0000    0.0000   -0.4800    8");  // the second file's molecule, centred
    EXPECT_EQ(countOf(scene, "colorindex"), 2);
    EXPECT_EQ(countOf(scene, "text"), 1);
  }
}

TEST_F(OstrunTest, VertexOverflowLeavesOnlyTheErrorBehind) {
  // A field alternating along every axis crosses half of all edges, more vertices than the
  // grid size allows for even with each crossed edge one vertex.
  GridFile wavy;
  wavy.nx = wavy.ny = wavy.nz = 40;
  // The smaller 0.5 for k keeps the sum off zero, as in 1 - 1 + 0.5. The grid has 3 * 40 * 40 * 39
  // = 187200 edges, and half of them, 93600, exceeds the limit of 74750.
  for (int k = 0; k < 40; ++k)
    for (int j = 0; j < 40; ++j)
      for (int i = 0; i < 40; ++i)
        wavy.values.push_back((i % 2 != 0 ? 1.0f : -1.0f) + (j % 2 != 0 ? 1.0f : -1.0f) +
                              (k % 2 != 0 ? 0.5f : -0.5f));
  write("for017", phiGrid(wavy));
  write("ostrun_prm.txt", parameters("0 0 0", "", ""));
  const auto run = this->run("ostrun");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The count reported is one past the limit. The log has CRLF line ends, while the same text on
  // standard output has plain ones.
  EXPECT_EQ(read("ostrun_templog.txt"),
            crlf({" Error nxyz>ndimxyz ", " nxyz,ndimxyz 74751 74750"}));
  EXPECT_NE(run.out.find(" Error nxyz>ndimxyz \n nxyz,ndimxyz 74751 74750\n"), std::string::npos);
  EXPECT_FALSE(exists("temp.wrl"));
  EXPECT_FALSE(exists("quorva_temp.gld"));
}

TEST_F(OstrunTest, FailsOnMissingOrBadInputs) {
  // An empty parameters or grid string means that the file is left out. The grid cut at 100 bytes
  // ends inside the values record, which starts at byte 76.
  struct Case {
    const char* label;
    std::string parameters;
    std::string grid;
    const char* error;
  } cases[] = {
      {"no parameter file", "", phiGrid(moleculeGrid()), "ostrun_prm.txt: file not found"},
      {"no grid file", parameters("0 0 0", "", ""), "", "for017: file not found"},
      {"grid cut short", parameters("0 0 0", "", ""), phiGrid(moleculeGrid()).substr(0, 100),
       "record cut short"},
      {"map without second grid", parameters("0 1 0", "", "0 0"), phiGrid(moleculeGrid()),
       "second grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Both files go first, since the fixture has already written for017 and an earlier case may
    // have left either one; removing a file that does not exist is no error.
    fs::remove(m_dir / "ostrun_prm.txt");
    fs::remove(m_dir / "for017");
    if (!c.parameters.empty()) write("ostrun_prm.txt", c.parameters);
    if (!c.grid.empty()) write("for017", c.grid);
    const auto run = this->run("ostrun");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace grid::testing
