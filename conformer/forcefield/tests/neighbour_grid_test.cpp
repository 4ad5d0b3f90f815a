/*
 * Compares the partner lists of NeighbourGrid with brute-force loops over the pairs of random atom
 * clouds. build() makes one entry per record and fills the partner lists through a filter
 * function; after clearPartners() has emptied them, addPartner() enters records of another
 * molecule into the same entries. Pairs are identified by record address, so a cloud's vector must
 * not be resized while its grid is in use. Further tests cover positions that have no cell, the
 * limits of the cell size, and the skin that lets a later build() keep its lists.
 */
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

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// The filter is a plain function, so what it is offered goes to a file-level list.
std::vector<std::pair<const AtomRecord*, const AtomRecord*>> g_offered;

// Accepts strictly below 4 Å and notes the pair in the order offered. Nothing here empties the
// list, so a test that reads it has to clear it before building.
bool recordAndAcceptWithinFour(const AtomRecord* a, const AtomRecord* b) {
  g_offered.emplace_back(a, b);
  return distance(a->getCoordinate(), b->getCoordinate()) < 4.0;
}

// Carbon atoms spread at random in a cube centred on the origin, with a fixed seed so that a
// failure can be repeated. The molecule is held here because the records point to its atoms.
struct Cloud {
  std::shared_ptr<Molecule> molecule = std::make_shared<Molecule>();
  std::vector<AtomRecord> records;

  Cloud(std::size_t n, double edge, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-edge / 2, edge / 2);
    for (std::size_t i = 0; i < n; ++i)
      molecule->addAtom(6)->setPosition({u(random), u(random), u(random)});
    // Sized once, before any address is taken, since the grid's entries and the tests hold
    // pointers into this vector.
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
  // The records lie in one vector, so i < j also puts the lower address first, the same form as
  // the pairs in `found`.
  std::set<std::pair<const AtomRecord*, const AtomRecord*>> brute;
  for (std::size_t i = 0; i < cloud.records.size(); ++i)
    for (std::size_t j = i + 1; j < cloud.records.size(); ++j)
      if (distance(cloud.records[i].getCoordinate(), cloud.records[j].getCoordinate()) < 4.0)
        brute.emplace(&cloud.records[i], &cloud.records[j]);
  EXPECT_EQ(found, brute);
  // Two empty sets would compare equal as well, so the cloud must have close pairs for the test to
  // mean anything.
  EXPECT_FALSE(brute.empty());

  // Nothing farther than two cells along an axis is offered, and no pair twice.
  std::set<std::pair<const AtomRecord*, const AtomRecord*>> offered;
  for (const auto& [a, b] : g_offered) {
    const Coordinate d = a->getCoordinate() - b->getCoordinate();
    // Two atoms in the same or adjacent cells of edge 4 differ by less than 2 * 4 = 8 along each
    // axis.
    EXPECT_LT(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}), 8.0);
    // The filter may be offered a pair either way round; ordering by address makes both ways count
    // as one.
    EXPECT_TRUE(offered.emplace(std::min(a, b), std::max(a, b)).second);
  }
}

TEST(NeighbourGridTest, RefusesPositionsWithoutACell) {
  // The last two values are finite, so a test for NaN and infinity alone would let them through:
  // -1e12 divided by an edge of 4 is -2.5e11, past the range of a 32-bit integer.
  const double cases[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e300, -1e12};
  for (double bad : cases) {
    SCOPED_TRACE(bad);
    Cloud cloud(20, 10.0, 4);
    cloud.records[7].getCoordinate().y = bad;
    NeighbourGrid grid;
    EXPECT_FALSE(grid.build(cloud.records, &recordAndAcceptWithinFour));
    // One bad record among twenty refuses the whole build, and no half-filled grid is left behind.
    EXPECT_TRUE(grid.entries.empty());
    EXPECT_TRUE(grid.cells.empty());
  }
}

TEST(NeighbourGridTest, ForeignPartnersAreEveryPairBetweenTwoMoleculesWithinTheCutoff) {
  Cloud first(300, 20.0, 5);
  Cloud second(300, 20.0, 6);
  // The shift leaves a partial overlap: along x the first cloud spans -10 to 10 and the second -1
  // to 19. Many foreign atoms thus lie outside the first cloud's box, and addPartner() must still
  // accept them.
  for (AtomRecord& r : second.records) r.getCoordinate() += Coordinate{9.0, -4.0, 2.5};
  NeighbourGrid grid;
  grid.setCellSize(4.0);
  ASSERT_TRUE(grid.build(first.records, &recordAndAcceptWithinFour));
  // Drops the pairs inside the first molecule, so whatever the lists hold afterwards came from
  // addPartner().
  grid.clearPartners();
  for (AtomRecord& r : second.records) ASSERT_TRUE(grid.addPartner(r));

  std::set<std::pair<const AtomRecord*, const AtomRecord*>> offered, found, brute;
  for (const auto& entry : grid.entries)
    for (const AtomRecord* partner : entry->partners) {
      EXPECT_TRUE(offered.emplace(entry->record, partner).second) << "offered twice";
      const Coordinate d = entry->record->getCoordinate() - partner->getCoordinate();
      EXPECT_LT(std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}), 8.0);
      // The lists may hold foreign partners beyond the cutoff, up to two cells away, so the
      // distance is tested here before comparing with brute force.
      if (d.length() < 4.0) found.emplace(entry->record, partner);
    }
  for (const AtomRecord& a : first.records)
    for (const AtomRecord& b : second.records)
      if (distance(a.getCoordinate(), b.getCoordinate()) < 4.0) brute.emplace(&a, &b);
  EXPECT_EQ(found, brute);
  EXPECT_FALSE(brute.empty());
  // Far fewer pairs are visited than all of them.
  EXPECT_LT(offered.size(), first.records.size() * second.records.size() / 4);

  grid.clearPartners();
  for (const auto& entry : grid.entries) EXPECT_TRUE(entry->partners.empty());
  AtomRecord lost = second.records.front();
  lost.getCoordinate().x = std::numeric_limits<double>::quiet_NaN();
  // A refused partner returns false and, as the loop below checks, enters no list.
  EXPECT_FALSE(grid.addPartner(lost));
  for (const auto& entry : grid.entries) EXPECT_TRUE(entry->partners.empty());
}

TEST(NeighbourGridTest, CellSizeSetsTheInverseEdgeAndThePartnerReserve) {
  struct Case {
    double edge;
    double inverseEdge;
    int reserve;
  };
  // The sign of the edge is dropped, -5 giving 1/5. Edges of 0.0005 and 0 both give 1000, the
  // inverse of 0.001, so a zero edge causes no division by zero.
  const Case cases[] = {
      {4.0, 0.25, 9},      {-5.0, 0.2, 18},  {30.0, 1.0 / 30.0, 1000},
      {0.0005, 1000.0, 0}, {0.0, 1000.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    NeighbourGrid grid;
    grid.setCellSize(c.edge);
    EXPECT_DOUBLE_EQ(grid.inverseCellEdge, c.inverseEdge);
    EXPECT_EQ(grid.partnerReserve, c.reserve);
  }
}

// With this filter the cells alone decide what is listed, so the lists also hold pairs beyond the
// reach, which may come closer before the next rebuild.
bool acceptAll(const AtomRecord*, const AtomRecord*) {
  return true;
}

// The pairs of the grid's lists that are closer than `reach`.
std::set<std::pair<const AtomRecord*, const AtomRecord*>> listedWithin(const NeighbourGrid& grid,
                                                                       double reach) {
  std::set<std::pair<const AtomRecord*, const AtomRecord*>> pairs;
  for (const auto& entry : grid.entries)
    for (const AtomRecord* partner : entry->partners)
      if (const AtomRecord* record = entry->record;
          distance(record->getCoordinate(), partner->getCoordinate()) < reach)
        pairs.emplace(std::min(record, partner), std::max(record, partner));
  return pairs;
}

// Brute-force reference for listedWithin(), with pairs ordered by address in the same way so that
// the two sets can be compared directly.
std::set<std::pair<const AtomRecord*, const AtomRecord*>> allWithin(
    const std::vector<AtomRecord>& records, double reach) {
  std::set<std::pair<const AtomRecord*, const AtomRecord*>> pairs;
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t j = i + 1; j < records.size(); ++j)
      if (distance(records[i].getCoordinate(), records[j].getCoordinate()) < reach)
        pairs.emplace(std::min(&records[i], &records[j]), std::max(&records[i], &records[j]));
  return pairs;
}

TEST(NeighbourGridTest, ListsKeptWithinTheSkinStillHoldEveryClosePair) {
  Cloud cloud(300, 20.0, 5);
  const double reach = 4.0;
  NeighbourGrid grid;
  grid.skin = 2.0;
  // The cell edge is 4 + 2 = 6 Å. If no atom has moved more than half the skin, 1 Å, two atoms
  // have approached by at most 2 Å, so a pair now closer than 4 Å was closer than 6 Å at the build
  // and is already listed.
  grid.setCellSize(reach + grid.skin);
  ASSERT_TRUE(grid.build(cloud.records, &acceptAll));
  // The address of the first entry tells the builds apart: unchanged means the lists were kept,
  // changed means they were made anew.
  const NeighbourEntry* first = grid.entries.front().get();
  std::mt19937 random(9);
  struct Step {
    const char* label;
    double move;  // largest displacement of an atom, Å
    bool rebuilt;
  };
  for (const Step& step : {Step{"small moves keep the lists", 0.9, false},
                           Step{"a move past half the skin rebuilds them", 1.2, true}}) {
    SCOPED_TRACE(step.label);
    // Each axis gets at most move / sqrt(3), so the whole displacement is at most `move`: for 0.9
    // that is about 0.52 per axis.
    std::uniform_real_distribution<double> u(-step.move / std::sqrt(3.0),
                                             step.move / std::sqrt(3.0));
    for (std::size_t i = 0; i < cloud.molecule->getNumberOfAtoms(); ++i) {
      Atom* atom = cloud.molecule->getAtom(i);
      atom->setPosition(atom->getPosition() + Coordinate(u(random), u(random), u(random)));
    }
    // The random moves could all happen to stay below 1 Å, so one atom is sent far away to make
    // the rebuild certain.
    if (step.rebuilt) cloud.molecule->getAtom(0)->setPosition({100.0, 0.0, 0.0});
    ASSERT_TRUE(grid.build(cloud.records, &acceptAll));
    EXPECT_EQ(grid.entries.front().get() != first, step.rebuilt);
    EXPECT_EQ(listedWithin(grid, reach), allWithin(cloud.records, reach));
  }
  // Partners from elsewhere spoil the lists for the next build.
  first = grid.entries.front().get();
  // No atom moves here, so the positions alone would let build() keep the emptied lists; it must
  // rebuild nonetheless.
  grid.clearPartners();
  ASSERT_TRUE(grid.build(cloud.records, &acceptAll));
  EXPECT_NE(grid.entries.front().get(), first);
  EXPECT_EQ(listedWithin(grid, reach), allWithin(cloud.records, reach));
}

}  // namespace
}  // namespace conformer::forcefield
