/*
 * Checks the fraction parser and the tables of named symmetry points against fixed values. One
 * test walks the lattices by casting a loop index to the enum, so the enum must run from 0 without
 * gaps up to the count. The coordinates checked at its end are found by index, which depends on
 * the order tested before them: Ga first, then by name.
 */
#include "engines/solid/brillouin_zone.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace solid {
namespace {

TEST(BrillouinZoneTest, StrFractionToFloat) {
  // A zero denominator ("1/0") and a missing numerator ("/2") both give 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1/2", 0.5}, {"-1/2", -0.5}, {"2/3", 2.0 / 3}, {"0", 0}, {"1/0", 0}, {"/2", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(StrFractionToFloat(c.text), c.value);
  }
}

TEST(BrillouinZoneTest, EveryLatticeListsGammaFirstThenByName) {
  const TBrillouinZone zone;
  EXPECT_EQ(zone.GetName(SIMPLE_CUBIC), "Simple Cubic");
  EXPECT_EQ(zone.GetName(TRICRINIC), "Triclinic");
  EXPECT_EQ(zone.GetType(BASE_CENTERED_MONOCLINIC), "B");
  for (int i = 0; i < kBravaisLatticeCount; ++i) {
    const auto brav = static_cast<TBRAVAIS_LATTICE>(i);
    SCOPED_TRACE(zone.GetName(brav));
    const TSymmetricPoints& points = zone.GetPoints(brav);
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points[0].GetName(), "Ga");
    EXPECT_EQ(points[0].GetPosition().Norm(), 0.0);
    // The sort check skips the first point, since Ga stands in front wherever its name would fall.
    EXPECT_TRUE(std::is_sorted(points.begin() + 1, points.end(),
                               [](const TSymmetricPoint& a, const TSymmetricPoint& b) {
                                 return a.GetName() < b.GetName();
                               }));
    for (std::size_t k = 1; k < points.size(); ++k) EXPECT_GT(points[k].GetPosition().Norm(), 0);
  }
  // The points the table leaves open.
  const TSymmetricPoints& hexagonal = zone.GetPoints(HEXAGONAL);
  ASSERT_EQ(hexagonal.size(), 6u);
  EXPECT_EQ(hexagonal[2].GetName(), "H");
  EXPECT_DOUBLE_EQ(hexagonal[2].GetPosition().x, 1.0 / 3);
  EXPECT_DOUBLE_EQ(hexagonal[2].GetPosition().z, 0.5);
  EXPECT_DOUBLE_EQ(zone.GetPoints(FACE_CENTERED_CUBIC)[2].GetPosition().z, 0.75);
  EXPECT_DOUBLE_EQ(zone.GetPoints(TRICRINIC)[3].GetPosition().y, 0.5);
}

}  // namespace
}  // namespace solid
