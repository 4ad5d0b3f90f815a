/*
 * Tests the surface builder from a single cell up to a whole written scene. The cell tests feed
 * eight corner values to csub2 and pass its crossed edges to cellPolygon, and a separate test
 * covers the angle, rotation and interpolation helpers. The fixture's job and run push a grid
 * through csuba into real files, and parseSurface reads vertices and faces back from the scene
 * text. Those faces are then checked for direction and against polygons rebuilt cell by cell with
 * csub2 and cellPolygon.
 */
#include "tools/grid/polygoniser.h"

#include <gtest/gtest.h>

#include "tools/grid/tests/tool_folder.h"

#include <bitset>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/grid/grid_sampling.h"
#include "tools/grid/tests/orbital_grids.h"

namespace grid {
namespace {

namespace fs = std::filesystem;

// Corner values +1 for the corners in `above` (1-based), -1 for the others.
std::array<float, 8> corners(std::initializer_list<int> above) {
  // The array starts uninitialised, so the fill has to come before the listed corners are raised.
  std::array<float, 8> p;
  p.fill(-1.0f);
  for (int c : above) p[static_cast<std::size_t>(c - 1)] = 1.0f;
  return p;
}

// Uses a unit cell at isovalue 0. The result lists edge numbers counted from 1, in the order in
// which the polygon visits them.
std::vector<int> polygonOf(const std::array<float, 8>& p) {
  return cellPolygon(csub2(0.0f, p, {0, 0, 0}, {1, 1, 1}).crossed);
}

TEST(PolygoniserTest, ChainsCrossedEdgesIntoOnePolygonPerCell) {
  // Edge 1 joins p1 and p2, edge 4 joins p4 and p1, 5 and 8 lie above those two, and 9 and 10 rise
  // from p1 and p2. One polygon cannot cover every pattern: the saddle crosses 1, 2, 3, 4, 9 and
  // 11 but keeps 1, 2 and 11, the two pieces are chained with edge 5 visited twice, and the
  // alternating cell gives nothing.
  struct Case {
    const char* label;
    std::initializer_list<int> above;
    std::vector<int> edges;
  } cases[] = {
      {"p1", {1}, {1, 4, 9}},
      {"p1 p2", {1, 2}, {2, 4, 9, 10}},
      {"p1 p2 p3", {1, 2, 3}, {3, 4, 9, 10, 11}},
      {"bottom above", {1, 2, 3, 4}, {9, 10, 11, 12}},
      {"p1 p5", {1, 5}, {1, 4, 8, 5}},
      {"bottom saddle", {1, 3}, {1, 2, 11}},
      {"alternating", {1, 3, 6, 8}, {}},
      {"two pieces", {2, 5}, {1, 2, 10, 5, 9, 8, 5}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(polygonOf(corners(c.above)), c.edges);
  }
  // Goes through all 256 sign patterns, bit c standing for corner c + 1. The polygon may hold at
  // most nine entries, and each must name an edge that is really crossed.
  for (unsigned pattern = 0; pattern < 256; ++pattern) {
    SCOPED_TRACE(std::bitset<8>(pattern).to_string());
    std::array<float, 8> p;
    for (int c = 0; c < 8; ++c) p[static_cast<std::size_t>(c)] = (pattern >> c & 1) ? 1.0f : -1.0f;
    const std::vector<int> polygon = polygonOf(p);
    EXPECT_LE(polygon.size(), 9u);
    const CellCrossings crossings = csub2(0.0f, p, {0, 0, 0}, {1, 1, 1});
    for (int e : polygon) EXPECT_TRUE(crossings.crossed[static_cast<std::size_t>(e - 1)]);
  }
}

TEST(PolygoniserTest, PlacesCrossingsByLinearInterpolation) {
  const std::array<float, 8> p = {1.0f, -3.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
  const CellCrossings c = csub2(0.0f, p, {2, 3, 4}, {3, 4, 5});
  EXPECT_TRUE(c.crossed[0]);
  // The value falls from 1 at x = 2 to -3 at x = 3, so zero lies 1 / (1 + 3) = 0.25 of the way
  // along. Edge e is stored at index e - 1.
  EXPECT_FLOAT_EQ(c.points[0][0], 2.25f);
  EXPECT_FLOAT_EQ(c.points[0][1], 3.0f);
  EXPECT_FLOAT_EQ(c.points[3][1], 3.5f);  // edge 4 from p4 (-1) to p1 (+1)
  EXPECT_FLOAT_EQ(c.points[8][2], 4.5f);  // edge 9 from p1 up to p5
  // A corner exactly at the isovalue crosses none of its edges.
  const CellCrossings touching =
      csub2(0.0f, {0.0f, -1, -1, -1, -1, -1, -1, -1}, {0, 0, 0}, {1, 1, 1});
  for (bool crossed : touching.crossed) EXPECT_FALSE(crossed);
}

TEST(GridSamplingTest, InterpolatesAndRotates) {
  // The expected angles run past 180 to 225 for (-1, -1), yet (1, -1) gives -45 and not 315. With
  // x at zero the sign of y decides, and a negative zero gives -90.
  struct AngleCase {
    float x, y, degrees;
  } angles[] = {{0, 1, 90}, {-1, 0, 180}, {-1, -1, 225}, {1, -1, -45}, {0, -0.0f, -90}};
  for (const AngleCase& a : angles) {
    SCOPED_TRACE(a.degrees);
    EXPECT_NEAR(ang(a.x, a.y), a.degrees, 1e-4);
  }
  float x = 1, y = 0, z = 0;
  // A turn of 90 degrees about z takes the x axis onto the y axis, which fixes the direction of
  // rotation.
  rotate(x, y, z, 0, 0, 90);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 1, 1e-6);

  // A linear field is reproduced inside the grid, on its last plane and beyond it.
  std::vector<float> values;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 5; ++i) values.push_back(1.0f + 2.0f * i - 1.0f * j + 0.5f * k);
  const SampledGrid g{5, 4, 3, &values, {0, 0, 0}, {1, 1, 1}};
  for (const std::array<float, 3>& point : {std::array<float, 3>{1.5f, 2.25f, 0.5f},
                                            {4.0f, 0.0f, 2.0f},
                                            {4.25f, 3.5f, 2.25f},
                                            {-0.5f, 0, 0}}) {
    // The point (1.5, 2.25, 0.5) gives 1 + 3 - 2.25 + 0.25 = 2. The last two points lie outside
    // the grid and must still follow the slope, so holding them at the border value would fail.
    EXPECT_NEAR(fxcalc(g, point), 1.0f + 2.0f * point[0] - point[1] + 0.5f * point[2], 1e-5);
  }
  // The expected indices are the whole part plus two, 0 giving 2 and 2.999 giving 4. The 7 lies
  // beyond the three z planes and is held at 4.
  EXPECT_EQ(ixiyiz(g, {0.0f, 2.999f, 7.0f}), (std::array<int, 3>{2, 4, 4}));
}

class SurfaceTest : public testing::ToolFolder {
 protected:
  // A blob of the given sign centred in an n^3 grid, in grid-index space.
  static std::vector<float> blob(int n, float sign) {
    std::vector<float> v;
    // The centre in index units; for n = 9 it is 4, the value that the direction test subtracts.
    const float c = (n - 1) / 2.0f;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const float r2 = (i - c) * (i - c) + (j - c) * (j - c) + (k - c) * (k - c);
          v.push_back(sign * std::exp(-r2 / 8.0f));
        }
    return v;
  }

  // The job keeps a pointer to values, so the vector must outlive it. The capacity is set high so
  // that the overflow test can lower it on its own copy.
  SurfaceJob job(int n, const std::vector<float>& values, float isovalue) const {
    SurfaceJob j;
    j.nx = j.ny = j.nz = n;
    j.values = &values;
    j.isovalue = isovalue;
    j.steps = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    j.vertexCapacity = 590000;
    return j;
  }

  std::string run(const SurfaceJob& j) {
    {
      // The inner scope ends the lifetime of the three output units before s.gld is opened for
      // reading. An exception from csuba passes through to the caller, which the overflow test
      // relies on.
      OutputUnit vrml(20, m_dir / "s.wrl"), scene(21, m_dir / "s.gld"), log(22, m_dir / "log.txt");
      SurfaceOutputs outputs{vrml, scene, log, stdout};
      float low = 0, high = 0;
      csuba(j, outputs, low, high);
    }
    // Binary mode keeps the CRLF line ends, which the empty-surface check compares exactly.
    std::ifstream f(m_dir / "s.gld", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
};

// Reads the vertices and faces back from a scene file's first surface.
void parseSurface(const std::string& text, std::vector<std::array<double, 3>>& vertices,
                  std::vector<std::vector<int>>& faces) {
  std::istringstream in(text);
  std::string line;
  // Tells which list a line belongs to: 0 before any heading, 1 for vertices, 2 for faces. Lines
  // met at 0 are ignored.
  int block = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "coordinate") {
      block = 1;
      // One further line of numbers follows the coordinate heading and is not a vertex; reading it
      // as one would shift every index that the faces use.
      std::getline(in, line);
      continue;
    }
    if (line == "coordindex") {
      block = 2;
      continue;
    }
    if (line.empty()) continue;
    std::istringstream fields(line);
    if (block == 1) {
      std::array<double, 3> v{};
      fields >> v[0] >> v[1] >> v[2];
      vertices.push_back(v);
    } else if (block == 2) {
      std::vector<int> face;
      int n;
      while (fields >> n && n >= 0) face.push_back(n);
      faces.push_back(face);
    }
  }
}

TEST_F(SurfaceTest, FacesPointAwayFromTheLobe) {
  for (float sign : {1.0f, -1.0f}) {
    SCOPED_TRACE(sign);
    const std::vector<float> values = blob(9, sign);
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::vector<int>> faces;
    // The isovalue takes the sign of the lobe, since a negative blob does not reach 0.3.
    parseSurface(run(job(9, values, 0.3f * sign)), vertices, faces);
    ASSERT_GT(faces.size(), 20u);
    for (const std::vector<int>& f : faces) {
      ASSERT_GE(f.size(), 3u);
      const auto& a = vertices[static_cast<std::size_t>(f[0])];
      const auto& b = vertices[static_cast<std::size_t>(f[1])];
      const auto& c = vertices[static_cast<std::size_t>(f[2])];
      const std::array<double, 3> u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const std::array<double, 3> v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      // The cross product of the first two sides follows the order of the corners, so a face
      // written the other way round flips its sign.
      const std::array<double, 3> normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                            u[0] * v[1] - u[1] * v[0]};
      double outward = 0;
      // Adds up the product of the normal with the way from the blob's centre, at 4 on each axis,
      // to the middle of the three corners. A positive sum means that the face looks outward.
      for (int k = 0; k < 3; ++k) outward += normal[k] * ((a[k] + b[k] + c[k]) / 3.0 - 4.0);
      EXPECT_GT(outward, 0.0);
    }
  }
}

// Each crossed edge is written once and the faces name it by number, while every face keeps
// the corners each cell's polygon had when every face carried its own: the same surface,
// cell by cell in storage order, a face at most turned round.
TEST_F(SurfaceTest, SharesEdgeVerticesAndKeepsEachCellsPolygon) {
  struct Case {
    const char* label;
    int n;
    std::vector<float> values;
    float isovalue;
  };
  // Values of -1, 0 and 1 put many corners exactly on the isovalue, where no edge crosses.
  std::vector<float> ladder;
  // For j = k = 0 the values along i run -1, 0, 1 and then repeat.
  for (int k = 0; k < 12; ++k)
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) ladder.push_back(static_cast<float>((i + 2 * j + k) % 3 - 1));
  const Case cases[] = {{"blob", 11, blob(11, 1.0f), 0.3f},
                        {"negative lobe", 16, testing::twoLobes(16, 16, 16), -0.05f},
                        {"corners on the isovalue", 12, ladder, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::vector<int>> faces;
    const std::string scene = run(job(c.n, c.values, c.isovalue));
    parseSurface(scene, vertices, faces);
    ASSERT_GT(faces.size(), 20u);
    // The set drops equal positions, so the sizes differ if a vertex was written twice.
    EXPECT_EQ(std::set(vertices.begin(), vertices.end()).size(), vertices.size());

    std::vector<std::vector<Point>> polygons;
    const auto n = static_cast<std::size_t>(c.n);
    // The loops stop one short of n because a cell needs the next node on each axis. Their nesting
    // gives the storage order in which the faces are expected.
    for (std::size_t k = 0; k + 1 < n; ++k)
      for (std::size_t j = 0; j + 1 < n; ++j)
        for (std::size_t i = 0; i + 1 < n; ++i) {
          // For n = 11 the node (1, 2, 3) has index 1 + 11 * (2 + 33) = 386. The corners go round
          // the bottom square, so the third is the diagonal one at a + n + 1, and the top square
          // follows one layer up.
          const std::size_t a = i + n * (j + n * k), up = n * n;
          const std::array<float, 8> p = {c.values[a],
                                          c.values[a + 1],
                                          c.values[a + n + 1],
                                          c.values[a + n],
                                          c.values[a + up],
                                          c.values[a + up + 1],
                                          c.values[a + up + n + 1],
                                          c.values[a + up + n]};
          const Point low = {static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)};
          const Point high = {low[0] + 1, low[1] + 1, low[2] + 1};
          const CellCrossings crossings = csub2(c.isovalue, p, low, high);
          const std::vector<int> edges = cellPolygon(crossings.crossed);
          // Fewer than three corners make no face; such a cell must be skipped here or the face
          // counts would differ.
          if (edges.size() < 3) continue;
          std::vector<Point>& polygon = polygons.emplace_back();
          for (int e : edges) polygon.push_back(crossings.points[static_cast<std::size_t>(e - 1)]);
        }
    ASSERT_EQ(faces.size(), polygons.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const std::size_t m = polygons[f].size();
      ASSERT_EQ(faces[f].size(), m) << "face " << f;
      // Compares corner by corner, forwards or from the last to the first. A face that merely
      // starts at another corner does not match.
      const auto matches = [&](bool reversed) {
        for (std::size_t s = 0; s < m; ++s) {
          const auto& written = vertices[static_cast<std::size_t>(faces[f][s])];
          const Point& cell = polygons[f][reversed ? m - 1 - s : s];
          // The scene's coordinates are rounded to four decimals, so an exact comparison would
          // fail.
          for (std::size_t x = 0; x < 3; ++x)
            if (std::abs(written[x] - cell[x]) > 1e-4) return false;
        }
        return true;
      };
      EXPECT_TRUE(matches(false) || matches(true)) << "face " << f;
    }
  }
}

TEST_F(SurfaceTest, ReportsCapacityOverflow) {
  const std::vector<float> values = blob(9, 1.0f);
  SurfaceJob small = job(9, values, 0.3f);
  // The eleventh vertex is the first that does not fit, hence the 11 and 10 in the message.
  small.vertexCapacity = 10;
  try {
    run(small);
    FAIL() << "no overflow";
  } catch (const SurfaceCapacityError& e) {
    EXPECT_EQ(e.lines(), (std::vector<std::string>{" Error nxyz>ndimxyz ", " nxyz,ndimxyz 11 10"}));
  }
  SurfaceJob fewFaces = job(9, values, 0.3f);
  // The vertex capacity stays large in this job, so it is the face limit that has to throw.
  fewFaces.faceCapacity = 3;
  EXPECT_THROW(run(fewFaces), SurfaceCapacityError);
  // A grid without cells still writes a complete, empty surface.
  const std::vector<float> flat(4, 1.0f);
  SurfaceJob none = job(1, flat, 0.5f);
  // Four nodes in a row, with ny and nz still 1, match the four values but enclose no cell.
  none.nx = 4;
  const std::string scene = run(none);
  EXPECT_EQ(scene,
            "\r\ncoordinate\r\n    0.0000    0.0000    0.0000    0.0000\r\n\r\ncoordindex\r\n");
}

}  // namespace
}  // namespace grid
