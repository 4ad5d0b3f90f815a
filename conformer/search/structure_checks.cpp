#include "conformer/search/structure_checks.h"

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/molecule.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

// The distance from c to the segment a-b; beyond either end, to that end.
double distanceToSegment(const Coordinate& c, const Coordinate& a, const Coordinate& b) {
  const Coordinate ab = b - a;
  const double t = dot(ab, c - a), squared = dot(ab, ab);
  if (t <= 0) return (c - a).length();
  if (t >= squared) return (c - b).length();
  return (c - (a + ab * (t / squared))).length();
}

bool piercesARing(Molecule& m, double threshold) {
  for (const auto& chain : m.getChains())
    for (const RingPtr& ring : chain->getRings()) {
      // A ring of more than eight atoms is wide enough for a bond to pass near its centre
      // without piercing it.
      if (ring->size() > 8) continue;
      Coordinate centre;
      for (const Atom* atom : *ring) centre += atom->getPosition();
      centre /= static_cast<double>(ring->size());
      for (const auto& bond : m.getBonds()) {
        Atom* a = bond->getFirstAtom();
        Atom* b = bond->getSecondAtom();
        if (distanceToSegment(centre, a->getPosition(), b->getPosition()) >= threshold) continue;
        // A small ring's own bonds run close to its centroid by its shape.
        if (ring->size() >= 5 || !ring->count(a) || !ring->count(b)) return true;
      }
    }
  return false;
}

}  // namespace

bool hasTangledGeometry(Molecule* m, double ringPiercing, double bondCrossing) {
  if (!m || m->getAtoms().empty()) return false;
  if (piercesARing(*m, ringPiercing)) return true;
  const auto& bonds = m->getBonds();
  // Bonds that share an atom meet by construction and are not counted.
  for (std::size_t i = 0; i < bonds.size(); ++i)
    for (std::size_t j = i + 1; j < bonds.size(); ++j)
      if (!bonds[i]->isAdjacent(bonds[j].get()) &&
          getBondDistance(bonds[i].get(), bonds[j].get()) < bondCrossing)
        return true;
  return false;
}

}  // namespace conformer::search
