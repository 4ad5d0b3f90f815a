/*
 * Checks how far apart two conformers are judged to be, how that distance turns into a crowding
 * count, and that remembered results stay right. The helpers build genomes from bare point lists
 * and a calculator whose query flag selects comparison in place instead of after superposition.
 * The early tests pin hand-computed values, including how population size caps the symmetry
 * mappings tried. The last test drives a calculator that keeps its results through a series of
 * changes and demands exactly what a freshly cleared one returns.
 */
#include "conformer/search/conformer_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

namespace conformer::search {

using namespace conformer::model;

namespace {

// A 1.5 by 1 rectangle with its last corner raised by 0.7. The six distances between its points
// all differ, so no exchange of atoms can be undone by a rigid motion, which the symmetry test
// relies on.
const std::vector<Coordinate> kSquare = {{0, 0, 0}, {1.5, 0, 0}, {1.5, 1, 0}, {0, 1, 0.7}};

ConfGenome::Pointer conformer(std::vector<Coordinate> points) {
  ConfGenome::Pointer g = ConfGenome::create(ComplexTransform());
  g->referencePoints = std::move(points);
  return g;
}

std::vector<Coordinate> shifted(std::vector<Coordinate> points, const Coordinate& by) {
  for (Coordinate& p : points) p += by;
  return points;
}

// By default the only mapping is the identity and the niche radius is 1, so in-place sums stop at
// 4 atoms x 1^2 = 4.
ConformerDistances distances(bool query, std::set<std::vector<int>> mappings = {{0, 1, 2, 3}}) {
  ConformerDistances d;
  d.rmsdAtoms = {0, 1, 2, 3};
  d.symmetryMappings = std::move(mappings);
  d.hasQuery = query;
  d.nicheRadius = 1.0;
  return d;
}

TEST(ConformerDistanceTest, MappingLimitShrinksWithThePopulation) {
  struct Case {
    std::size_t members;
    int limit;
  };
  // The limits fit 1024 halved once per whole unit of the population's square root: 3 gives 1024 /
  // 2 = 512, 4 gives 1024 / 4 = 256, 81 gives 1024 / 512 = 2. From 100 on another halving would
  // give 1, but the limit stays at 2, even for enormous populations.
  const Case cases[] = {{0, 1024},
                        {1, 512},
                        {3, 512},
                        {4, 256},
                        {81, 2},
                        {99, 2},
                        {100, 2},
                        {1023, 2},
                        {1024, 2},
                        {5000, 2},
                        {std::size_t(1) << 40, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    EXPECT_EQ(mappingLimit(c.members), c.limit);
  }
}

TEST(ConformerDistanceTest, DistanceOfHandMadeConformers) {
  // A half-turn about z of the square: the same conformer in another frame.
  std::vector<Coordinate> turned;
  for (const Coordinate& p : kSquare) turned.push_back({-p.x + 3, -p.y, p.z});
  struct Case {
    const char* label;
    bool query;
    std::vector<Coordinate> other;
    double expected;
    bool identical;
  };
  // With the query each atom adds its squared shift. A shift of 0.5 sums to 4 x 0.25 = 1, and
  // sqrt(1 / 4) = 0.5. A shift of 0.9 sums to 3.24, still below 4, so all atoms count. A shift of
  // 3 stops at 9 and gives sqrt(9 / 4) = 1.5.
  const Case cases[] = {
      {"coinciding", false, kSquare, 0.0, true},
      {"moved rigidly, superposed", false, turned, 0.0, true},
      {"moved rigidly, in place", true, shifted(kSquare, {0.5, 0, 0}), 0.5, false},
      // The sum stops after the first atom (9 >= 4 x 1^2), and still gives an RMSD, never
      // the raw sum of squares that the crowding test would misread.
      {"far apart in place stops early", true, shifted(kSquare, {0, 0, 3}), 1.5, false},
      {"far apart in place, all atoms", true, shifted(kSquare, {0, 0, 0.9}), 0.9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ConformerDistances d = distances(c.query);
    const ConfGenome::Pointer a = conformer(kSquare), b = conformer(c.other);
    bool identical = false;
    EXPECT_NEAR(d.distance(a, b, &identical, 1), c.expected, 1e-9);
    EXPECT_EQ(identical, c.identical);
    // The pair is cached in either order.
    b->referencePoints = shifted(kSquare, {7, 7, 7});
    // Only the query rows can reveal a recomputed distance here: superposition would cancel the
    // shift by 7 and give 0 again.
    EXPECT_NEAR(d.distance(b, a, nullptr, 1), c.expected, 1e-9);
  }
}

TEST(ConformerDistanceTest, SymmetryMappingsWithinTheLimit) {
  // The second conformer has atoms 0 and 1 exchanged; only the mapping that exchanges them
  // back finds it identical, and it sorts after two other mappings.
  std::vector<Coordinate> swapped = kSquare;
  std::swap(swapped[0], swapped[1]);
  const std::set<std::vector<int>> mappings = {{0, 1, 2, 3}, {0, 1, 3, 2}, {1, 0, 2, 3}};
  struct Case {
    const char* label;
    std::size_t population;
    bool identical;
  };
  // A population of 1 allows 512 mappings, so all three are tried. At 100 the limit of 2 ends the
  // search just before {1, 0, 2, 3}.
  const Case cases[] = {{"small population tries all", 1, true},
                        {"population of 100 tries two", 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ConformerDistances d = distances(false, mappings);
    bool identical = false;
    const double r = d.distance(conformer(kSquare), conformer(swapped), &identical, c.population);
    EXPECT_EQ(identical, c.identical);
    EXPECT_EQ(r == 0.0, c.identical);
  }
}

TEST(ConformerDistanceTest, DegenerateComparisons) {
  const ConfGenome::Pointer a = conformer(kSquare), b = conformer(shifted(kSquare, {0, 0, 5}));
  ConformerDistances none = distances(false, {});
  // With no mapping there is nothing to compare, and the largest double stands for "no distance
  // found".
  EXPECT_EQ(none.distance(a, b, nullptr, 1), std::numeric_limits<double>::max());
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "query" : "no query");
    // One mapping of no atoms: the mean over zero atoms must come out as 0, not as the NaN of 0 /
    // 0.
    ConformerDistances empty = distances(query, {{}});
    empty.rmsdAtoms.clear();
    EXPECT_EQ(empty.distance(a, b, nullptr, 1), 0.0);
  }
  // Two points leave the rotation about their common axis undetermined, yet the distance must
  // still be exactly 0.
  ConformerDistances two = distances(false, {{0, 1}});
  two.rmsdAtoms = {0, 1};
  EXPECT_EQ(two.distance(a, b, nullptr, 1), 0.0);
  // A radius of 0 makes the stopping bound 4 x 0^2 = 0, which an empty sum already meets, so 0 is
  // expected although the points lie 5 apart.
  ConformerDistances zeroRadius = distances(true);
  zeroRadius.nicheRadius = 0.0;
  EXPECT_EQ(zeroRadius.distance(a, b, nullptr, 1), 0.0);
  // Index 9 lies past the four reference points and must throw, not read beyond them.
  ConformerDistances outside = distances(false, {{0, 1, 2, 9}});
  EXPECT_THROW(outside.distance(a, b, nullptr, 1), std::out_of_range);
}

TEST(ConformerDistanceTest, NicheCountsShareWithinTheRadius) {
  ConformerDistances d = distances(true);
  const std::vector<ConfGenome::Pointer> population = {
      conformer(kSquare), conformer(shifted(kSquare, {0.5, 0, 0})),
      conformer(shifted(kSquare, {0.75, 0, 0})), conformer(shifted(kSquare, {0, 4, 0}))};
  // Each neighbour closer than the radius adds 1 - distance / radius, and the genome itself adds
  // nothing. Member 0 has neighbours at 0.5, 0.75 and 4, giving 0.5 + 0.25 + 0.
  EXPECT_NEAR(d.getNicheCount(population[0], population), 0.5 + 0.25, 1e-12);
  EXPECT_NEAR(d.getNicheCount(population[1], population), 0.5 + 0.75, 1e-12);
  EXPECT_EQ(d.getNicheCount(population[3], population), 0.0);
  // Counted once per update.
  population[1]->referencePoints = shifted(kSquare, {0.9, 0, 0});
  // Member 1 has moved, but its count stays until clear(). Afterwards its neighbours are at 0.9
  // and 0.15, giving 0.1 + 0.85.
  EXPECT_NEAR(d.getNicheCount(population[1], population), 1.25, 1e-12);
  d.clear();
  EXPECT_NEAR(d.getNicheCount(population[1], population), 0.1 + 0.85, 1e-12);
  const std::vector<ConfGenome::Pointer> alone = {population[0]};
  d.clear();
  EXPECT_EQ(d.getNicheCount(population[0], alone), 0.0);
}

TEST(ConformerDistanceTest, DistancesKeptOverUpdatesAreTheFreshOnes) {
  // Every permutation of the four atoms, so that the mapping limit decides the distance.
  std::set<std::vector<int>> mappings;
  std::vector<int> permutation = {0, 1, 2, 3};
  do mappings.insert(permutation);
  while (std::next_permutation(permutation.begin(), permutation.end()));
  // The factor k gives each atom its own offset, so different t change the shape itself and
  // superposition cannot remove the difference.
  const auto bent = [](double t) {
    std::vector<Coordinate> points = kSquare;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double k = double(i + 1);
      points[i] +=
          Coordinate(0.4 * std::sin(t * k), 0.3 * std::cos(t * k * 1.7), 0.5 * std::sin(t + k));
    }
    return points;
  };
  std::vector<ConfGenome::Pointer> members;
  for (int k = 0; k < 6; ++k) members.push_back(conformer(bent(0.9 * k + 0.2)));

  struct Step {
    const char* label;
    std::size_t population;  // sets the mapping limit
    bool query;
    double radius;
    int moved;     // member whose points change in place, or -1
    int copied;    // member that takes member 0's points in place, or -1
    int replaced;  // member replaced by a new genome, or -1
    bool reversed;
  };
  // Changes to members accumulate from step to step. At a population of 100 only 2 of the 24
  // mappings are tried, while at 1 all are, so a distance kept from one limit may be wrong under
  // the other.
  const Step steps[] = {
      {"two mappings", 100, false, 1.0, -1, -1, -1, false},
      {"the same members again", 100, false, 1.0, -1, -1, -1, false},
      {"the limit grows", 1, false, 1.0, -1, -1, -1, false},
      {"the limit shrinks", 100, false, 1.0, -1, -1, -1, false},
      {"asked the other way round", 9, false, 1.0, -1, -1, -1, true},
      {"a member moved in place", 9, false, 1.0, 2, -1, -1, false},
      {"a member made a copy of another in place", 1, false, 1.0, -1, 3, -1, false},
      {"a member replaced", 100, false, 1.0, -1, -1, 4, true},
      {"in the query frame", 4, true, 1.0, -1, -1, -1, false},
      {"a smaller niche radius", 4, true, 0.3, 5, -1, -1, true},
      {"without the query again", 16, false, 0.3, -1, -1, -1, false},
  };
  ConformerDistances kept = distances(false, mappings), fresh = distances(false, mappings);
  for (const Step& c : steps) {
    SCOPED_TRACE(c.label);
    if (c.moved >= 0) members[std::size_t(c.moved)]->referencePoints = bent(7.3 + c.moved);
    if (c.copied >= 0)
      members[std::size_t(c.copied)]->referencePoints = members[0]->referencePoints;
    if (c.replaced >= 0) members[std::size_t(c.replaced)] = conformer(bent(-2.1));
    for (ConformerDistances* d : {&kept, &fresh}) {
      d->hasQuery = c.query;
      d->nicheRadius = c.radius;
    }
    // Points and settings are changed before this call, so kept has to find out here or later
    // which results no longer hold, while fresh forgets everything.
    kept.beginUpdate(members);
    fresh.clear();
    const std::size_t n = members.size();
    // Visits every ordered pair, so each distance is asked for both ways round. With n = 6, p = 8
    // gives (1, 2), or (4, 3) when reversed; the reversal changes which order is asked first.
    for (std::size_t p = 0; p < n * n; ++p) {
      const std::size_t i = c.reversed ? n - 1 - p / n : p / n,
                        j = c.reversed ? n - 1 - p % n : p % n;
      if (i == j) continue;
      bool keptIdentical = false, freshIdentical = false;
      EXPECT_EQ(kept.distance(members[i], members[j], &keptIdentical, c.population),
                fresh.distance(members[i], members[j], &freshIdentical, c.population))
          << i << ' ' << j;
      EXPECT_EQ(keptIdentical, freshIdentical) << i << ' ' << j;
    }
    for (const ConfGenome::Pointer& g : members)
      EXPECT_EQ(kept.getNicheCount(g, members), fresh.getNicheCount(g, members));
  }
}

}  // namespace
}  // namespace conformer::search
