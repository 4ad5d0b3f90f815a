// The polygoniser's files, pinned byte for byte: the VRML file, the scene file, the log and
// the console, vertex and face order included. The surfaces are those it wrote before it
// shared the vertices of crossed edges between faces (polygoniser_test compares them cell by
// cell); these are the shared files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/tests/checksum.h"
#include "tools/grid/polygoniser.h"
#include "tools/grid/tests/orbital_grids.h"
#include "tools/grid/tests/tool_folder.h"

namespace grid::testing {
namespace {

// One grid with the isovalues to cut from it, and the checksums its files and console text must
// give. The cases fill it by position, so a field added or moved shifts the values after it.
struct GoldenCase {
  const char* label;
  int nx, ny, nz;
  std::vector<float> isovalues;
  std::array<Point, 3> steps;
  Point origin;
  // Rounding is to steps of 1/8, which float holds exactly: 0.13 becomes 0.125, equal to the
  // isovalue 0.125 of the case that sets this.
  bool quantised = false;  // values on a coarse ladder, so that corners sit on the isovalue
  bool map = false;
  // Starting range handed to csuba, used by the cases with a map; both stay 0 in the others.
  float rangeMinimum = 0.0f, rangeMaximum = 0.0f;
  const char* vrml;
  const char* scene;
  const char* log;
  // Covers more than the console: outputs puts the vertex counts and ranges before the captured
  // text.
  const char* console;
};

// Builds on ToolFolder for m_dir, which is emptied before each test, and for read, which fetches
// the files once outputs has returned.
class SurfaceGoldenTest : public ToolFolder {
 protected:
  // Every file the surfaces of one case write, and what they said, as one text.
  std::string outputs(const GoldenCase& c) {
    std::vector<float> values = twoLobes(c.nx, c.ny, c.nz);
    if (c.quantised)
      for (float& v : values) v = std::round(v * 8.0f) / 8.0f;
    std::vector<float> mapValues(values.size());
    // A smooth wave within -1 to 1, with 40 added at index 0 and each 977th after it, so index 977
    // holds about 40.83. The spikes lie far outside the wave's range.
    for (std::size_t i = 0; i < values.size(); ++i)
      mapValues[i] = std::sin(0.001f * static_cast<float>(i)) + (i % 977 == 0 ? 40.0f : 0.0f);
    std::array<Colour, 13> scale{};
    // Thirteen even steps from (0, 0.5, 1) to (1, 0.5, 0); entry 6 is the grey (0.5, 0.5, 0.5).
    for (std::size_t i = 0; i < scale.size(); ++i)
      scale[i] = {static_cast<float>(i) / 12.0f, 0.5f, 1.0f - static_cast<float>(i) / 12.0f};
    SurfaceJob job;
    job.nx = c.nx;
    job.ny = c.ny;
    job.nz = c.nz;
    // The job keeps pointers to these local arrays, so they must outlive every csuba and
    // polygonise call below.
    job.values = &values;
    job.origin = c.origin;
    job.steps = c.steps;
    job.transparency = 0.25f;
    job.colour = {0.1f, 0.2f, 0.3f};
    job.map = c.map;
    job.colourScale = &scale;
    job.mapValues = &mapValues;
    job.vertexCapacity = 590000;
    std::FILE* console = std::tmpfile();
    std::string counts;
    {
      // The units live only in this block, so they are destroyed before outputs returns and the
      // test reads their files.
      OutputUnit vrml(20, m_dir / "s.wrl"), scene(21, m_dir / "s.gld"), log(22, m_dir / "log.txt");
      SurfaceOutputs out{vrml, scene, log, console};
      // Set once per case, not per isovalue: what a call leaves in them is what the next surface
      // starts from.
      float low = c.rangeMinimum, high = c.rangeMaximum;
      for (float isovalue : c.isovalues) {
        job.isovalue = isovalue;
        const std::size_t vertices = csuba(job, out, low, high);
        // Polygonising without writing finds the very surface that was written.
        const Polygonised surface = polygonise(job);
        EXPECT_EQ(surface.vertices.size(), vertices);
        // One sample per face.
        EXPECT_EQ(surface.faceStarts.size(), surface.samples.size());
        counts += std::to_string(vertices) + " ";
        // to_string keeps six decimals, so a smaller shift of the range does not reach the console
        // checksum.
        counts += std::to_string(low) + " " + std::to_string(high) + "\n";
      }
    }
    std::string said;
    // The stream was just written, so it must be repositioned before it can be read.
    std::rewind(console);
    // An int, so that a byte of 255 is not mistaken for EOF.
    for (int ch = std::getc(console); ch != EOF; ch = std::getc(console))
      said += static_cast<char>(ch);
    // Closing a tmpfile also deletes it.
    std::fclose(console);
    return counts + "\n" + said;
  }
};

TEST_F(SurfaceGoldenTest, WritesTheSameBytes) {
  using platform::testing::checksum;
  const std::array<Point, 3> square = {{{0.05f, 0, 0}, {0, 0.05f, 0}, {0, 0, 0.05f}}};
  // No two of these steps are perpendicular, and each has its own length, so mixing up axes or
  // components changes the vertices.
  const std::array<Point, 3> slanted = {
      {{0.11f, 0.01f, 0}, {0.02f, 0.09f, 0.005f}, {0, 0.03f, 0.13f}}};
  // Beyond the first cube, the three dimensions of a case differ, so swapping two of them shows.
  const GoldenCase cases[] = {
      {"benchmark orbital 50^3",
       50,
       50,
       50,
       {0.05f, -0.05f},
       square,
       {0, 0, 0},
       false,
       false,
       0,
       0,
       "8e9238f7f6ee34f9",
       "312d44300087ed21",
       "d4a92d58983cbc95",
       "aeb9228084a1f03b"},
      {"slanted 37x29x23",
       37,
       29,
       23,
       {0.02f, -0.02f},
       slanted,
       {-1.5f, 2.25f, 0.5f},
       false,
       false,
       0,
       0,
       "e148355403415b14",
       "7e569fa78398ee98",
       "bf27fcb85148de49",
       "c9283933f34760c7"},
      {"corners on the isovalue",
       33,
       31,
       29,
       {0.125f, -0.125f},
       square,
       {0, 0, 0},
       true,
       false,
       0,
       0,
       "f765a8f1cb5a6ac3",
       "d98abfd15721ba43",
       "bb070b662f06a84f",
       "8ab4a61eb1a4621f"},
      {"map, own range",
       30,
       26,
       22,
       {0.05f, -0.05f},
       slanted,
       {0.5f, 0, 0},
       false,
       true,
       0,
       0,
       "bb177945c464b518",
       "8bc78cd2f539ba04",
       "ca3084b28c515798",
       "19ee58f517651d84"},
      {"map, given range",
       30,
       26,
       22,
       {0.05f, -0.05f},
       square,
       {0, 0, 0},
       false,
       true,
       -0.3f,
       0.4f,
       "9f184146c17f8c61",
       "06057a6c19425dbb",
       "128709fd8b43ed4e",
       "27eb5cdff6552eec"},
      {"map, reversed extremes",
       30,
       26,
       22,
       {0.05f},
       square,
       {0, 0, 0},
       false,
       true,
       999.0f,
       -999.0f,
       "219eb3e73e7a2b20",
       "75482a840f4c408c",
       "f23b474d257bda37",
       "ee9a1b960f00459d"},
  };
  // Every case reuses the same three file names, so its files are read before the next case runs.
  for (const GoldenCase& c : cases) {
    // Names the case in a failure; the EXPECTs let the remaining cases run on.
    SCOPED_TRACE(c.label);
    // Must come before the reads, since this call writes the files.
    const std::string console = outputs(c);
    EXPECT_EQ(checksum(read("s.wrl")), c.vrml);
    EXPECT_EQ(checksum(read("s.gld")), c.scene);
    EXPECT_EQ(checksum(read("log.txt")), c.log);
    EXPECT_EQ(checksum(console), c.console);
  }
}

}  // namespace
}  // namespace grid::testing
