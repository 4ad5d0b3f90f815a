/*
 * Checks the geometry of TDLSystem, the vector and matrix helpers beside it, and the number
 * sequence of RandomGenerator. SetCell comes before the conversions, which depend on the inverse
 * of the cell and on the origin. The expected values are small enough to work out by hand.
 */
#include "tools/polymer/dl_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tools/polymer/random_generator.h"

namespace polymer {
namespace {

// Compares by component with an absolute tolerance, which suits the small coordinates used here.
void expectNear(const TDLVector& got, const TDLVector& expected, double tolerance = 1e-12) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

TEST(DLSystemTest, ConvertsBetweenCartesianAndFractional) {
  TDLSystem system;
  expectNear(system.CartToFrac({6, 12, 18}), {0, 0, 0});  // no cell yet: all-zero inverse

  system.origin = {1, 2, 3};
  system.SetCell({10, 0, 0}, {0, 20, 0}, {0, 0, 30});
  // Less the origin the point is (5, 10, 15), half of each edge: 5 / 10, 10 / 20 and 15 / 30.
  expectNear(system.CartToFrac({6, 12, 18}), {0.5, 0.5, 0.5});
  expectNear(system.FracToCart({0.5, 0.5, 0.5}), {6, 12, 18});

  // The leaning edges give the inverse entries off its diagonal, which the straight cell above
  // could not test.
  system.SetCell({10, 0, 0}, {3, 9, 0}, {-2, 4, 11});
  const TDLVector point{4.5, -1.25, 7.75};
  expectNear(system.FracToCart(system.CartToFrac(point)), point);
  // A left-handed cell converts the same way.
  system.SetCell({0, 10, 0}, {10, 0, 0}, {1, 1, 10});
  // The determinant is -1000 here, so the inverse has to keep its sign.
  expectNear(system.FracToCart(system.CartToFrac(point)), point);
}

TEST(DLSystemTest, BoundingBoxAndCentre) {
  TDLSystem system;
  constexpr double kHuge = std::numeric_limits<double>::max();
  const auto empty = system.GetBoundingBox();
  // Minima come first, then maxima. Without atoms they keep their inverted starting values, and
  // the centre is not a number, so callers must check for atoms first.
  EXPECT_EQ(empty, (std::array<double, 6>{kHuge, kHuge, kHuge, -kHuge, -kHuge, -kHuge}));
  EXPECT_TRUE(std::isnan(system.GetCenter().x));

  system.atoms.resize(1);
  system.atoms[0].pos = {1, -2, 3};
  EXPECT_EQ(system.GetBoundingBox(), (std::array<double, 6>{1, -2, 3, 1, -2, 3}));
  system.atoms.resize(2);
  system.atoms[1].pos = {3, 0, -1};
  EXPECT_EQ(system.GetBoundingBox(), (std::array<double, 6>{1, -2, -1, 3, 0, 3}));
  expectNear(system.GetCenter(), {2, -1, 1});
  system.Translate({1, 1, 1});
  expectNear(system.GetCenter(), {3, 0, 2});
}

TEST(DLSystemTest, RotatesAboutAnAxisOfAnyLength) {
  // The axis has length 2 and must be normalised, or the result would be scaled. The turn is
  // right-handed: x goes to y about z.
  expectNear(Rotate({1, 0, 0}, {0, 0, 2}, std::numbers::pi / 2), {0, 1, 0});
  expectNear(Rotate({0, 1, 0}, {1, 0, 0}, std::numbers::pi), {0, -1, 0});
  expectNear(Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
  const TDLMatrix m{{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}};
  const TDLMatrix inverse = Inverse(m);
  // The product m * (1, 2, 3) is (4, 10, 14), and the inverse must lead back.
  expectNear(inverse * (m * TDLVector{1, 2, 3}), {1, 2, 3});
}

TEST(DLSystemTest, CopiesAreIndependent) {
  TDLSystem original;
  original.atoms.resize(3);
  original.backbone = {0, 1, 2};
  original.SetCell({5, 0, 0}, {0, 5, 0}, {0, 0, 5});
  original.MakeAtomBonds();
  TDLSystem copy = original;
  copy.atoms[0].pos = {9, 9, 9};
  copy.backbone.push_back(1);
  copy.SetCell({7, 0, 0}, {0, 7, 0}, {0, 0, 7});
  EXPECT_EQ(original.atoms[0].pos, (TDLVector{0, 0, 0}));
  EXPECT_EQ(original.backbone.size(), 3u);
  EXPECT_EQ(original.cell[0].x, 5.0);
  // Three atoms give three lists even without bonds, and the copy has them without calling
  // MakeAtomBonds again.
  EXPECT_EQ(copy.atomBonds.size(), 3u);
}

TEST(RandomGeneratorTest, ReproducesTheRunTimeSequence) {
  RandomGenerator seeded(1);
  // Generated structures depend on these exact integers, so a different generator would change
  // them.
  for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(seeded.draw(), expected);
  RandomGenerator unseeded;
  for (int expected : {38, 7719, 21238, 2437, 8855}) EXPECT_EQ(unseeded.draw(), expected);
  RandomGenerator negative(-1);
  const int first = negative.draw();
  EXPECT_GE(first, 0);
  EXPECT_LE(first, 32767);
  seeded.reseed(1);
  // Reseeding restarts the sequence at 41. The divisor is 32767, so a draw of 32767 gives exactly
  // 1.0.
  EXPECT_DOUBLE_EQ(seeded.fraction(), 41 / 32767.0);
}

}  // namespace
}  // namespace polymer
