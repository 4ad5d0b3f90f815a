/*
 * Holds the cell-based match test to two brute-force answers. Clusters become SymAtom lists, a
 * seeded generator supplies query points or shakes the coordinates, and AtomCells is built from
 * the resulting positions. The first test compares the atoms visited with a direct distance check.
 * The second rotates each cluster about several axes and requires matchesNear to agree with
 * MatchesUnderOperation on the same atoms and tolerance.
 */
#include "tools/pointgroup/match_near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tools/pointgroup/geometry.h"
#include "tools/pointgroup/tests/clusters.h"

namespace pointgroup {
namespace {

// A fixed-seed generator, so that every run tests the same cases.
class Noise {
 public:
  explicit Noise(unsigned seed) : m_state(seed * 2654435761u + 1u) {}
  double next() {  // in [-1, 1)
    // Unsigned arithmetic wraps modulo 2^64, so the overflow is well defined and the sequence is
    // the same on each run.
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift keeps the upper 53 bits, which a double holds exactly. A state of 2^63 becomes
    // 2^52, then 1.0, and returns 0.0.
    return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }

 private:
  unsigned long long m_state;
};

std::vector<SymAtom> atomsOf(const std::vector<testing::TestAtom>& atoms) {
  const ElementTable elements = testing::testElements();
  std::vector<SymAtom> list;
  for (const auto& atom : atoms)
    list.push_back({atom.position, FindElementIndex(atom.symbol, elements)});
  return list;
}

TEST(AtomCellsTest, VisitsEveryAtomWithinTheRadius) {
  std::vector<SymAtom> atoms = atomsOf(testing::tdCluster(100));
  Noise noise(7);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "finite" : "one coordinate NaN: every atom");
    AtomCells cells;
    cells.build(atoms, 0.3);
    EXPECT_EQ(cells.usable(), round == 0);
    for (int query = 0; query < 200; ++query) {
      const Point p{6 * noise.next(), 6 * noise.next(), 6 * noise.next()};
      // One radius is smaller than the 0.3 cell edge, the other spans five edges, so queries both
      // stay near one cell and cross many.
      const double radius = query % 2 ? 0.2 : 1.5;
      std::vector<bool> seen(atoms.size(), false);
      cells.forEachNear(p, radius, [&](std::size_t i) { seen[i] = true; });
      for (std::size_t i = 0; i < atoms.size(); ++i) {
        const bool within = lengthSquared(atoms[i].position - p) <= radius * radius;
        // Only a missed atom fails; visiting extra ones is allowed. In the second round the
        // distance to the NaN atom compares false, so the round number demands the visit.
        if (within || round == 1) {
          EXPECT_TRUE(seen[i]) << "atom " << i << " query " << query;
        }
      }
    }
    // Takes effect in the next round, which rebuilds the cells from the changed list.
    atoms[5].position.y = std::numeric_limits<double>::quiet_NaN();
  }
}

// The local test must give the full pairing's answer for every operation, also when the
// sum of the squared distances lands just either side of the tolerance.
TEST(MatchNearTest, AnswersAsTheFullPairingDoes) {
  struct Case {
    const char* label;
    std::vector<testing::TestAtom> atoms;
    double noise;   // Å, added to every coordinate
    bool somePass;  // whether some operations still pass at that noise
  };
  // Noise c gives a mean squared distance of about 2c² between an atom and its shaken partner:
  // 0.022 gives 0.00097, just under the 0.001 tolerance, and 0.05 gives 0.005.
  const std::vector<Case> cases = {
      {"Td cluster", testing::tdCluster(100), 0.0, true},
      {"Td cluster, shaken to the tolerance", testing::tdCluster(100), 0.022, true},
      {"C60, shaken to the tolerance", testing::fullereneCage(false), 0.022, true},
      {"C60, shaken past it", testing::fullereneCage(false), 0.05, false},
  };
  const Point axes[] = {{0, 0, 1},
                        unitOf({1, 1, 1}),
                        unitOf({1, 0, 0}),
                        unitOf({0.3, -0.2, 0.9}),
                        unitOf({0, 0.5257311121, 0.8506508084})};
  PointGroupAnalysis analysis;
  PairingMarks marks;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int passed = 0;
    for (unsigned seed = 0; seed < 8; ++seed) {
      std::vector<SymAtom> base = atomsOf(c.atoms);
      Noise noise(seed);
      for (SymAtom& atom : base)
        atom.position = atom.position + c.noise * Point{noise.next(), noise.next(), noise.next()};
      AtomCells cells;
      cells.build(base, cellEdgeFor(base.size()));
      const std::vector<std::size_t> probes = probeAtoms(
          base.size(), kProbeCount, [&](std::size_t i) { return lengthSquared(base[i].position); });
      for (const Point& axis : axes)
        for (int order : {2, 3, 4, 5}) {
          const Rotation turn(360.0 / order, axis), back = turn.inverse();
          auto moved = [&](std::size_t j) {
            Point p = base[j].position;
            turn.apply(p);
            return p;
          };
          // The full pairing needs the whole image as a list in base order, while the local test
          // asks for single images through the callbacks.
          std::vector<SymAtom> image = base;
          for (std::size_t j = 0; j < image.size(); ++j) image[j].position = moved(j);
          const bool full = analysis.MatchesUnderOperation(base, image, 0.001);
          const bool local = matchesNear(
              base, cells, 0.001, probes, [&](std::size_t i) { return base[i].position; }, moved,
              [&](Point p) {
                back.apply(p);
                return p;
              },
              marks);
          EXPECT_EQ(local, full) << "seed " << seed << " order " << order;
          passed += full;
        }
    }
    // Ensures that a case expected to straddle the tolerance does not agree merely because every
    // operation failed.
    EXPECT_EQ(passed > 0, c.somePass);
  }
}

}  // namespace
}  // namespace pointgroup
