#include "conformer/forcefield/neighbour_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "conformer/forcefield/atom_record.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"

namespace molecule {
namespace {

// The filter is a plain function, so what it is offered goes to a file-level list.
std::vector<std::pair<const AtomRecord*, const AtomRecord*>> g_offered;

bool recordAndAcceptWithinFour(const AtomRecord* a, const AtomRecord* b) {
  g_offered.emplace_back(a, b);
  return distance(a->getCoordinate(), b->getCoordinate()) < 4.0;
}

struct Cloud {
  std::shared_ptr<Molecule> molecule = std::make_shared<Molecule>();
  std::vector<AtomRecord> records;

  Cloud(std::size_t n, double edge, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-edge / 2, edge / 2);
    for (std::size_t i = 0; i < n; ++i)
      molecule->addAtom(6)->setPosition({u(random), u(random), u(random)});
    records.resize(n);
    for (std::size_t i = 0; i < n; ++i) records[i].atom = molecule->getAtom(i);
  }
};

TEST(NeighbourGridTest, PartnersAreExactlyThePairsWithinTheCutoff) {
  Cloud cloud(400, 24.0, 3);
  NeighbourGrid grid;
  g_offered.clear();
  ASSERT_TRUE(grid.build(cloud.records, &recordAndAcceptWithinFour));
  ASSERT_EQ(grid.entries.size(), cloud.records.size());

  std::set<std::pair<const AtomRecord*, const AtomRecord*>> found;
  for (std::size_t i = 0; i < grid.entries.size(); ++i) {
    const auto& entry = grid.entries[i];
    EXPECT_EQ(entry->record, &cloud.records[i]);
    for (const AtomRecord* partner : entry->partners) {
      // An accepted pair stands once, in the earlier record's list.
      EXPECT_LT(entry->record, partner);
      EXPECT_TRUE(found.emplace(entry->record, partner).second);
    }
  }
  std::set<std::pair<const AtomRecord*, const AtomRecord*>> brute;
  for (std::size_t i = 0; i < cloud.records.size(); ++i)
    for (std::size_t j = i + 1; j < cloud.records.size(); ++j)
      if (distance(cloud.records[i].getCoordinate(), cloud.records[j].getCoordinate()) < 4.0)
        brute.emplace(&cloud.records[i], &cloud.records[j]);
  EXPECT_EQ(found, brute);
  EXPECT_FALSE(brute.empty());

  // Nothing farther than two cells along an axis is offered, and no pair twice.
  std::set<std::pair<const AtomRecord*, const AtomRecord*>> offered;
  for (const auto& [a, b] : g_offered) {
    const Coordinate d = a->getCoordinate() - b->getCoordinate();
    EXPECT_LT(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}), 8.0);
    EXPECT_TRUE(offered.emplace(std::min(a, b), std::max(a, b)).second);
  }
}

TEST(NeighbourGridTest, RefusesPositionsWithoutACell) {
  const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e300, -1e12};
  for (double bad : cases) {
    SCOPED_TRACE(bad);
    Cloud cloud(20, 10.0, 4);
    cloud.records[7].getCoordinate().y = bad;
    NeighbourGrid grid;
    EXPECT_FALSE(grid.build(cloud.records, &recordAndAcceptWithinFour));
    EXPECT_TRUE(grid.entries.empty());
    EXPECT_TRUE(grid.cells.empty());
  }
}

}  // namespace
}  // namespace molecule
