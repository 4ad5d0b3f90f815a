/*
 * Checks the geometry helpers of the symmetry search against results that can be worked out by
 * hand. Rotation, alignment, inversion and the ring axis write their answer into an argument, so
 * those tests pass a named variable and compare it after the call. The inputs sit mostly at the
 * edges: zero vectors, opposite directions, singular matrices and points on one line.
 */
#include "tools/pointgroup/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/pointgroup/point_group_analysis.h"

namespace pointgroup {
namespace {

void expectNear(const Point& actual, const Point& expected, double tolerance = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(GeometryTest, AnglesStayInRangeAtTheEdges) {
  const Point u{1.0, 2.0, 3.0};
  struct Case {
    const char* label;
    Point a;
    Point b;
    double angle;
  } cases[] = {
      {"with the zero vector", u, {}, 0.0},
      {"with itself", u, u, 0.0},
      // 0.1 + 0.2 makes the cosine round just above 1 unless it is clamped.
      {"with itself, rounding", {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}, 0.0},
      {"opposite", u, -u, 180.0},
      {"perpendicular", {1, 0, 0}, {0, 0, 5}, 90.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const double angle = AngleBetween(c.a, c.b);
    EXPECT_FALSE(std::isnan(angle));
    // The arc cosine is steep near 1: a cosine off by 1.1e-16 already gives about 8.5e-7 degrees,
    // so 1e-12 would be too tight here.
    EXPECT_NEAR(angle, c.angle, 1e-6);
  }
}

// The azimuth ignores z and runs from +x towards +y; -x gives +180, and a vector along z, which
// has no azimuth, gives 0.
TEST(GeometryTest, AzimuthCoversTheFullCircle) {
  struct Case {
    Point v;
    double azimuth;
  } cases[] = {
      {{0, -1, 3}, -90.0}, {{-1, 0, 2}, 180.0},   {{1, 1, 0}, 45.0},
      {{0, 0, 1}, 0.0},    {{-1, -1, 0}, -135.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.azimuth);
    EXPECT_NEAR(AzimuthDegrees(c.v), c.azimuth, 1e-12);
  }
}

TEST(GeometryTest, RotationFollowsTheRightHandRule) {
  Point p{1, 0, 0};
  RotateAboutAxis(90.0, p, kAxisZ);
  expectNear(p, {0, 1, 0});
  Point q{0, 0, 2};
  // A third of a turn about the diagonal carries x to y, y to z and z to x; the opposite sense
  // would give {0, 2, 0}.
  RotateAboutAxis(120.0, q, unitOf({1, 1, 1}));
  expectNear(q, {2, 0, 0});
  Point unchanged{0.3, -0.2, 0.7};
  RotateAboutAxis(360.0, unchanged, unitOf({1, 2, 3}));
  expectNear(unchanged, {0.3, -0.2, 0.7});
}

TEST(GeometryTest, AlignAxisToZTurnsAtomsWithTheAxis) {
  std::vector<SymAtom> atoms = {{{1, 0, 0}, 0}, {{0, 1, 0}, 1}};
  Point axis{1, 0, 0};
  // Turning x onto z goes about the y axis, so the atom on y stays where it is.
  AlignAxisToZ(axis, atoms);
  expectNear(axis, kAxisZ);
  expectNear(atoms[0].position, {0, 0, 1});
  expectNear(atoms[1].position, {0, 1, 0});

  // Along -z the cross product vanishes: nothing is turned.
  Point down{0, 0, -1};
  AlignAxisToZ(down, atoms);
  expectNear(down, {0, 0, -1});
  expectNear(atoms[0].position, {0, 0, 1});
}

TEST(GeometryTest, InvertsOnlyRegularMatrices) {
  Matrix3 m{{{2, 0, 0}, {0, 4, 0}, {1, 0, 1}}};
  ASSERT_TRUE(Invert3x3(m));
  const Matrix3 expected{{{0.5, 0, 0}, {0, 0.25, 0}, {-0.5, 0, 1}}};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.e[i / 3][i % 3], expected.e[i / 3][i % 3], 1e-15) << i;
  // The second row is twice the first, so the determinant is 0; a refused matrix must come back
  // unchanged.
  Matrix3 singular{{{1, 2, 3}, {2, 4, 6}, {0, 1, 0}}};
  const Matrix3 before = singular;
  EXPECT_FALSE(Invert3x3(singular));
  EXPECT_EQ(singular, before);
}

TEST(GeometryTest, PlaneMembershipUsesAQuarterOfTheSquaredDistance) {
  const Point p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
  // Distance 0.06: 0.0036 / 4 = 0.0009 is below 0.001; 0.07 gives 0.001225.
  EXPECT_TRUE(IsInPlane(p0, p1, p2, {3, 4, 0.06}, 0.001));
  EXPECT_FALSE(IsInPlane(p0, p1, p2, {3, 4, -0.07}, 0.001));
  // Points on one line span no plane, so even a fourth point on that line is refused.
  EXPECT_FALSE(IsInPlane(p0, p1, {2, 0, 0}, {3, 0, 0}, 0.001)) << "three points on a line";
}

TEST(GeometryTest, RingAxisFallsBackToThePlaneNormal) {
  const std::vector<Point> ring = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  // Goes in as the centroid and comes back as the axis; this ring's centroid is the origin, which
  // gives no direction.
  Point centre = Centroid(ring);
  RingAxisOrNormal(centre, ring);
  expectNear(centre, kAxisZ);
  const std::vector<Point> offCentre = {{1, 0, 2}, {0, 1, 2}, {-1, 0, 2}};
  // The centroid {0, 1/3, 2} is off the origin, so its direction wins over the plane's normal, z.
  Point c = Centroid(offCentre);
  RingAxisOrNormal(c, offCentre);
  expectNear(c, unitOf({0, 1.0 / 3.0, 2}));
}

}  // namespace
}  // namespace pointgroup
