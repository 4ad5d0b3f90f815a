// Fused and repeated ring frameworks read as SMILES, their rings perceived and typed for
// MMFF94: the rings a smallest set must hold by each shape's geometry, a basis of its cycle
// space, and time that grows with the size rather than exploding (bounds generous enough for a
// loaded two-core machine, the sanitizers' included).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformer/forcefield/mmff94.h"
#include "conformer/forcefield/tests/mmff94_fixture.h"
#include "conformer/formats/smiles_parser.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"
#include "conformer/model/tests/ring_shapes.h"

namespace conformer::forcefield {
namespace {

using namespace conformer::model;
using conformer::model::testing::RingShape;

// Whether the rings, each a simple cycle, are independent over GF(2) by their bonds.
bool independentCycles(const RingList& rings, std::size_t bondCount, std::string& why) {
  const std::size_t words = (bondCount + 63) / 64;
  std::vector<std::vector<std::uint64_t>> rows;
  std::vector<std::size_t> pivotRow(bondCount, SIZE_MAX);
  for (const RingPtr& ring : rings) {
    std::vector<std::uint64_t> v(words, 0);
    for (Atom* a : *ring) {
      int inRing = 0;
      for (Bond* b : a->getBonds()) {
        if (!ring->count(b->getOtherAtom(a))) continue;
        ++inRing;
        // Each bond from its first atom only.
        if (b->getFirstAtom() == a)
          v[b->getChainIndex() / 64] ^= std::uint64_t{1} << (b->getChainIndex() % 64);
      }
      if (inRing != 2) {
        why = "a ring of " + std::to_string(ring->size()) + " atoms is not a simple cycle";
        return false;
      }
    }
    for (;;) {
      std::size_t low = SIZE_MAX;
      for (std::size_t w = 0; w < words && low == SIZE_MAX; ++w)
        if (v[w]) low = w * 64 + static_cast<std::size_t>(__builtin_ctzll(v[w]));
      if (low == SIZE_MAX) {
        why = "a ring of " + std::to_string(ring->size()) + " atoms is the sum of others";
        return false;
      }
      if (pivotRow[low] == SIZE_MAX) {
        pivotRow[low] = rows.size();
        rows.push_back(std::move(v));
        break;
      }
      const auto& row = rows[pivotRow[low]];
      for (std::size_t w = 0; w < words; ++w) v[w] ^= row[w];
    }
  }
  return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(MMFF94RingShapesTest, SmallestRingsOfFusedAndRepeatedFrameworksInBoundedTime) {
  const auto ff = testing::shippedMMFF94();
  ASSERT_TRUE(ff);
  for (const RingShape& shape : conformer::model::testing::ringShapes()) {
    SCOPED_TRACE(shape.name);
    const std::string smiles = conformer::model::testing::shapeSmiles(shape);
    const auto start = std::chrono::steady_clock::now();
    formats::SmilesParser parser;
    std::shared_ptr<Molecule> m = parser.parseMolecule(smiles);
    ASSERT_TRUE(m);
    m->addHydrogens();
    std::size_t carbons = 0;
    for (const auto& a : m->getAtoms()) carbons += a->getElement() == 6;
    ASSERT_EQ(carbons, static_cast<std::size_t>(shape.atoms));
    const auto observer = ff->createEnergyObserver(m);
    ASSERT_TRUE(observer);
    ASSERT_EQ(m->getChains().size(), 1u);
    Chain& chain = *m->getChain(0);
    const RingList& rings = chain.getRings();
    const double seconds = secondsSince(start);
    // Time proportional to the atoms with room to spare: about 2 ms an atom with hydrogens.
    const double bound = 5.0 + 2e-3 * static_cast<double>(m->getAtoms().size());
    EXPECT_LT(seconds, bound) << m->getAtoms().size() << " atoms";
    std::cout << "[ shape    ] " << shape.name << ": " << m->getAtoms().size() << " atoms, "
              << rings.size() << " rings, " << seconds << " s\n";

    // As many rings as the cycle space has dimensions, and a basis of it.
    const std::size_t rank = m->getBonds().size() - m->getAtoms().size() + 1;
    EXPECT_EQ(rings.size(), rank);
    std::map<std::size_t, std::size_t> sizes;
    for (const RingPtr& r : rings) ++sizes[r->size() > shape.largestFace ? 0 : r->size()];
    EXPECT_EQ(sizes, shape.rings);
    std::string why;
    EXPECT_TRUE(independentCycles(rings, m->getBonds().size(), why)) << why;
    // The framework's bonds lie on a ring but for those the shape has on none.
    std::size_t ringBonds = 0;
    for (const auto& b : m->getBonds()) ringBonds += b->isInRing();
    const std::size_t hydrogenBonds = m->getAtoms().size() - static_cast<std::size_t>(shape.atoms);
    EXPECT_EQ(ringBonds, m->getBonds().size() - hydrogenBonds - shape.chainBonds);
  }
}

// Cages, bridged and spiro rings as SMILES: the sizes of a smallest set of rings, how many ring
// systems hold them, and the smallest ring through each ring atom (what SMARTS `r` reads, so
// cubane's atoms left out of the fifth face must still be on a four-ring).
TEST(MMFF94RingShapesTest, SmallestRingsOfCagesBridgesAndSpiroRings) {
  struct Case {
    const char* name;
    const char* smiles;
    std::map<std::size_t, std::size_t> sizes;
    std::size_t systems;
    std::size_t smallestThroughEach;  // 0: not the same for every ring atom
  } cases[] = {
      {"cubane", "C12C3C4C1C5C2C3C45", {{4, 5}}, 1, 4},
      {"adamantane", "C1C2CC3CC1CC(C2)C3", {{6, 3}}, 1, 6},
      {"norbornane", "C1CC2CCC1C2", {{5, 2}}, 1, 5},
      {"bicyclo[2.2.2]octane", "C1CC2CCC1CC2", {{6, 2}}, 1, 6},
      {"prismane", "C12C3C1C4C2C34", {{3, 2}, {4, 2}}, 1, 3},
      {"four spiro-joined cyclopropanes", "C1CC12CC23CC34CC4", {{3, 4}}, 1, 3},
      {"dispiro[4.2.4.2]tetradecane", "C1CCC2(C1)CCC1(CC2)CCCC1", {{5, 2}, {6, 1}}, 1, 0},
      {"biphenyl", "c1ccccc1-c1ccccc1", {{6, 2}}, 2, 6},
      {"[2.2]paracyclophane", "c1cc2ccc1CCc1ccc(cc1)CC2", {{6, 2}, {12, 1}}, 1, 0},
      {"coronene", "c1cc2ccc3ccc4ccc5ccc6ccc1c1c2c3c4c5c61", {{6, 7}}, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    formats::SmilesParser parser;
    std::shared_ptr<Molecule> m = parser.parseMolecule(c.smiles);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->getChains().size(), 1u);
    Chain& chain = *m->getChain(0);
    const RingList& rings = chain.getRings();
    std::map<std::size_t, std::size_t> sizes;
    for (const RingPtr& r : rings) ++sizes[r->size()];
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(chain.getRingSystems().size(), c.systems);
    std::string why;
    EXPECT_TRUE(independentCycles(rings, m->getBonds().size(), why)) << why;
    if (c.smallestThroughEach == 0) continue;
    for (const auto& atom : m->getAtoms()) {
      if (!atom->isInRing()) continue;
      std::size_t smallest = SIZE_MAX;
      for (const std::uint32_t place : chain.getRingPlaces(atom.get()))
        smallest = std::min(smallest, rings[place]->size());
      EXPECT_EQ(smallest, c.smallestThroughEach) << "atom " << atom->getIndex();
    }
  }
}

}  // namespace
}  // namespace conformer::forcefield
