/*
 * Checks the POV-Ray scene text line by line for a water molecule, then for multiple bonds, a
 * floor, a perspective camera and refused settings, and last for the edges of a periodic cell. The
 * fixture fills the global molecule store and element tables with known radii and white colours,
 * so the expected numbers can be worked out by hand. Line positions are part of the checks:
 * camera, light and background come first, then one line per atom, then one per bond.
 */
#include "mainwindow/tools/povray_scene.h"
#include "fileio/forms/process_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/element_table.h"
#include "model/md_cell.h"
#include "model/molecule_store.h"
#include "model/number_text.h"
#include "model/vector3.h"

namespace {

using mainwindow::tools::PovRayArguments;
using mainwindow::tools::PovViewInputs;
using mainwindow::tools::TPOVSetting;
using mainwindow::tools::WritePovScene;

// A final line end adds no empty line, so the size is the exact number of lines written.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on one character after each hit, so several hits on one line all count.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class PovSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetStore();
    model::AllocAtomArrays();
    model::AllocBondArrays();
    for (int e : {1, 6, 8}) {
      model::ElementEntries.radius[e] = e == 1 ? 0.3 : 0.7;
      for (int c = 0; c < 3; ++c) model::ElementEntries.rgb[c][e] = 255;
    }
  }
  static void water() {
    model::addAtom("O", 8, 0, 0.1173, 0);
    model::addAtom("H", 1, 0.7572, -0.4692, 0);
    model::addAtom("H", 1, -0.7572, -0.4692, 0);
    model::addBond(1, 2, 1);
    model::addBond(1, 3, 1);
    for (int i = 1; i <= 3; ++i) {
      // The drawn positions are stored apart from the atom positions; both are filled alike, so
      // the expected coordinates hold for either.
      model::Store().AtomDrawX[i] = model::Store().AtomX[i];
      model::Store().AtomDrawY[i] = model::Store().AtomY[i];
      model::Store().AtomDrawZ[i] = model::Store().AtomZ[i];
    }
  }
};

TEST_F(PovSceneTest, WaterWithTheDefaults) {
  water();
  const std::string scene = WritePovScene(TPOVSetting{}, PovViewInputs{}, false);
  const std::vector<std::string> l = lines(scene);
  // 15 lines of global settings, 4 for camera, light and background, 3 spheres and 2 bonds.
  ASSERT_EQ(l.size(), 15u + 4u + 3u + 2u);
  EXPECT_EQ(l[0], "global_settings {");
  EXPECT_EQ(l[14], "}");
  EXPECT_EQ(l[15], "camera { orthographic location <0, 0,-16> look_at <0,0,0> ");
  EXPECT_EQ(l[16], "} ");
  EXPECT_EQ(l[17],
            "light_source {<100, 100, -120> color red 1.0 green 1.0 blue 1.0 area_light "
            "<20,0,0>,<0,20,0>,5,5} ");
  EXPECT_EQ(l[18], "background {color red 1 green 1 blue 1}");
  // rfind with position 0 matches only at the start of the line, which leaves the rest of the
  // texture open.
  EXPECT_EQ(l[19].rfind("sphere{<0,0.1173,0>,0.7 texture{pigment {color red 1", 0), 0u);
  EXPECT_EQ(count(scene, "sphere{"), 3);
  EXPECT_EQ(count(scene, "cylinder{"), 2);
  EXPECT_EQ(l[22].rfind("cylinder{<0,0.1173,0>,<0.7572,-0.4692,0>, 0.13 open", 0), 0u);

  EXPECT_EQ(PovRayArguments(TPOVSetting{}, "raytracing.pov"),
            (std::vector<std::string>{"+Iraytracing.pov", "+W640", "+H480", "+A"}));
  TPOVSetting plain;
  plain.antialias = false;
  plain.width = 0;
  // The sizes are passed on as they are, even 0; only "+A" depends on a flag.
  EXPECT_EQ(PovRayArguments(plain, "raytracing.pov"),
            (std::vector<std::string>{"+Iraytracing.pov", "+W0", "+H480"}));
}

TEST_F(PovSceneTest, CameraBondOrdersAndRefusals) {
  water();
  PovViewInputs view;
  view.perspective = true;
  view.zoom = "2";
  TPOVSetting setting;
  setting.globalill = false;
  setting.ShowBasement = true;
  model::Store().BondType[1] = 3;
  model::Store().BondType[2] = 2;
  // A bond straight along the view axis.
  model::addAtom("C", 6, 0, 0.1173, 2);
  model::Store().AtomDrawX[4] = 0;
  model::Store().AtomDrawY[4] = 0.1173;
  model::Store().AtomDrawZ[4] = 2;
  model::addBond(1, 4, 2);
  // The decimal point stays in a decimal-comma locale.
  model::setUserDecimalSeparator(',');
  const std::string scene = WritePovScene(setting, view, false);
  model::setUserDecimalSeparator('.');
  const std::vector<std::string> l = lines(scene);
  // The camera distance is 16 divided by the zoom: 16 / 2 = 8.
  EXPECT_EQ(l[0], "camera {  location <0, 0,-8> look_at <0,0,0> ");
  EXPECT_EQ(count(l[8], "cylinder{"), 3);
  // "}} }" closes the first cylinder, and four characters on the second begins. That one runs from
  // atom centre to atom centre, so the middle cylinder of a triple bond is not shifted.
  EXPECT_EQ(l[8].find("cylinder{<0,0.1173,0>,<0.7572,-0.4692,0>, 0.09"), l[8].find("}} }") + 4);
  EXPECT_EQ(count(l[9], "cylinder{"), 2);
  // Seen along the view axis the bond has no sideways direction, so its two cylinders are shifted
  // by 0.13 along x, one to each side. The end at z = 2 is written as -2 because POV-Ray's frame
  // is left-handed.
  EXPECT_EQ(l[10].rfind("cylinder{<0.13,0.1173,0>,<0.13,0.1173,-2>, 0.09 open", 0), 0u);
  EXPECT_NE(l[10].find("}} }cylinder{<-0.13,0.1173,0>,<-0.13,0.1173,-2>, 0.09 open"),
            std::string::npos);
  // The floor lies 2 below the lowest atom centre: -0.4692 - 2 = -2.4692.
  EXPECT_EQ(l[l.size() - 3], "  <0,1,0>, -2.4692");
  EXPECT_EQ(scene.find("NAN"), std::string::npos);

  // Each row breaks a single rule and keeps the others, so the message shows which check refused
  // it. The cell flag sets both the shown cell and packing by molecule, since that refusal is
  // tested with the two together.
  const struct {
    const char* label;
    const char* zoom;
    bool perspective, basement, cell;
    const char* message;
  } refusals[] = {
      {"zoom 0", "0", false, false, false, "ERROR: zoom 0 is not a number above 0"},
      {"zoom text", "x", false, false, false, "ERROR: zoom x is not a number above 0"},
      {"floor without perspective", "1", false, true, false,
       "ERROR: Set \"Perspective\" in \"View\"."},
      {"packed by molecule", "1", true, false, true,
       "ERROR: Set \"View>Pack in PBC Cell\" to \"None\" or \"Atom\""},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.label);
    PovViewInputs v;
    v.zoom = r.zoom;
    v.perspective = r.perspective;
    v.cellShown = r.cell;
    v.packByMolecule = r.cell;
    TPOVSetting s;
    s.ShowBasement = r.basement;
    try {
      (void)WritePovScene(s, v, false);
      // ADD_FAILURE does not leave the test, so the remaining rows still run.
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

}  // namespace

// The cell's cylinders are the twelve edges of the cell shown, each once, in POV-Ray's
// left-handed frame: a cell whose corners were taken in another order would show another shape.
TEST_F(PovSceneTest, CellCylindersAreTheTwelveEdgesOfTheShownCell) {
  water();
  // The axes are skewed and of different lengths and the origin is off zero, so a swapped axis or
  // a lost offset changes the coordinates.
  const model::TVector3 origin{-1.25, 0.5, 2}, a{6, 0.25, 0}, b{1.5, 7, -0.5}, c{-0.75, 1, 8};
  PovViewInputs view;
  view.cellShown = true;
  // Corner [1][0][1], for example, is origin + a + c = (4, 1.75, 10).
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) view.cellCorners[i][j][k] = origin + i * a + j * b + k * c;
  const std::string scene = WritePovScene(TPOVSetting{}, view, false);
  std::vector<std::array<model::TVector3, 2>> edges;
  for (const std::string& line : lines(scene)) {
    // The radius 0.04 tells the cell's cylinders from the bonds, which have 0.13 here.
    if (line.find(", 0.04 open no_shadow") == std::string::npos) continue;
    std::array<double, 6> v{};
    ASSERT_EQ(std::sscanf(line.c_str(), "cylinder{<%lf,%lf,%lf>,<%lf,%lf,%lf>", &v[0], &v[1], &v[2],
                          &v[3], &v[4], &v[5]),
              6)
        << line;
    // The sign of z is turned back, so the edges can be compared with corners in the display
    // frame.
    edges.push_back({model::TVector3{v[0], v[1], -v[2]}, model::TVector3{v[3], v[4], -v[5]}});
  }
  ASSERT_EQ(edges.size(), 12u);
  int along[3] = {0, 0, 0};
  const model::TVector3 axes[3] = {a, b, c};
  for (std::size_t e = 0; e < edges.size(); ++e) {
    // The step must equal +a, +b or +c; an edge written from its far end to its near end would not
    // be counted.
    const model::TVector3 step = edges[e][1] - edges[e][0];
    for (int axis = 0; axis < 3; ++axis)
      if ((step - axes[axis]).Norm() < 1e-9) ++along[axis];
    // Both ends are corners of the cell: whole steps along a, b and c from the origin.
    for (const model::TVector3& end : edges[e]) {
      bool corner = false;
      for (int n = 0; n < 8; ++n)
        corner = corner || (end - model::numberedCorner(view.cellCorners, n)).Norm() < 1e-9;
      EXPECT_TRUE(corner) << "edge " << e;
    }
    // Each pair of edges is compared once, start with start and end with end. A repeat in the
    // opposite direction is caught by the counts below instead.
    for (std::size_t o = e + 1; o < edges.size(); ++o)
      EXPECT_FALSE((edges[e][0] - edges[o][0]).Norm() < 1e-9 &&
                   (edges[e][1] - edges[o][1]).Norm() < 1e-9)
          << e << " " << o;
  }
  // Four edges along each axis add up to the twelve found, so no cylinder runs along a diagonal.
  EXPECT_EQ(along[0], 4);
  EXPECT_EQ(along[1], 4);
  EXPECT_EQ(along[2], 4);
}
