#include "conformer/model/bond_perception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <utility>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/element_data.h"
#include "conformer/model/matrix33.h"
#include "conformer/model/molecule.h"
#include "conformer/model/weighted_matching.h"

namespace conformer::model {
namespace {

// Far beyond any real structure, and small enough that a cell index and its neighbours fit
// in 64 bits with room to spare.
constexpr double kCoordinateLimit = 1.0e12;

bool usablePosition(const Coordinate& p) {
  for (const double v : {p.x, p.y, p.z})
    if (!std::isfinite(v) || std::fabs(v) > kCoordinateLimit) return false;
  return true;
}

using Cell = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

Cell cellOf(const Coordinate& p) {
  // 4 Å cells: the 27 around an atom reach at least 4 Å every way, past the bond limits of
  // all but the heaviest elements.
  return {static_cast<std::int64_t>(std::floor(0.25 * p.x)),
          static_cast<std::int64_t>(std::floor(0.25 * p.y)),
          static_cast<std::int64_t>(std::floor(0.25 * p.z))};
}

int indexOfElement(int element) {
  switch (element) {
    case 6:
      return 0;
    case 7:
      return 1;
    case 8:
      return 2;
    case 14:
      return 3;
    case 15:
      return 4;
    case 16:
      return 5;
    case 34:
      return 6;
    default:
      return -1;
  }
}

// In pm (hundredths of Å), like the covalent radii.
// Symmetric; rows and columns C, N, O, Si, P, S, Se.
constexpr int kSingleBondLengths[7][7] = {
    {154, 147, 143, 186, 185, 175, 197}, {147, 145, 143, 175, 168, 176, 185},
    {143, 143, 147, 163, 157, 157, 197}, {186, 175, 163, 236, 226, 215, 242},
    {185, 168, 157, 226, 226, 207, 227}, {175, 176, 157, 215, 207, 205, 219},
    {197, 185, 197, 242, 227, 219, 234}};

// Bond orders raised by the charge clean-up: double to triple, anything else to double.
int raisedType(int type) {
  return type == DOUBLEBOND ? TRIPLEBOND : DOUBLEBOND;
}

class Perception {
 public:
  Perception(Molecule& molecule, bool pairedChargesOnly)
      : m_molecule(molecule),
        m_pairedChargesOnly(pairedChargesOnly),
        m_count(molecule.getNumberOfAtoms()),
        m_candidates(m_count),
        m_dimension(m_count, 0),
        m_limit(m_count, 0),
        m_hybridization(m_count, kNotPerceived),
        m_chargedAtEntry(m_count, false) {}

  void run() {
    findCandidates();
    trimCandidates();
    makeBonds();
    selectUnsaturated();
    collectOpenBonds();
    decideByLength();
    decideByPlanarity();
    pruneUnsaturated();
    findChains();
    matchDoubleBonds();
    assignCharges();
    // Every bond change above clears the molecule's caches, so the hints are kept here
    // until the bonds are final.
    for (std::size_t i = 0; i < m_count; ++i)
      m_molecule.getAtom(i)->setHybridization(m_hybridization[i]);
  }

 private:
  Atom* atom(std::size_t i) const { return m_molecule.getAtom(i); }
  std::uint8_t hybridization(const Atom* a) const { return m_hybridization[a->getIndex()]; }
  int dimension(const Atom* a) const { return m_dimension[a->getIndex()]; }

  void findCandidates() {
    std::map<Cell, std::vector<std::size_t>> cells;
    for (std::size_t i = 0; i < m_count; ++i)
      if (usablePosition(atom(i)->getPosition()))
        cells[cellOf(atom(i)->getPosition())].push_back(i);
    for (auto& list : m_candidates) list.reserve(9);
    for (std::size_t i = 0; i < m_count; ++i) {
      const Atom* a = atom(i);
      // Dummy atoms bond to nothing.
      if (a->getElement() == 0 || !usablePosition(a->getPosition())) continue;
      const auto [cx, cy, cz] = cellOf(a->getPosition());
      const int ra = getCovalentRadius(a->getElement());
      for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
          for (std::int64_t dz = -1; dz <= 1; ++dz) {
            const auto cell = cells.find({cx + dx, cy + dy, cz + dz});
            if (cell == cells.end()) continue;
            for (const std::size_t j : cell->second) {
              const Atom* b = atom(j);
              if (b->getElement() == 0) continue;
              const double d = distance(a->getPosition(), b->getPosition());
              // Radii are in pm; the 0.4 Å slack covers stretched bonds of crystal and MD
              // structures.
              const double limit = (ra + getCovalentRadius(b->getElement())) * 0.01 + 0.4;
              // Below 0.1 Å two atoms are duplicates, not bonded.
              if (d > 0.1 && d < limit) m_candidates[j].push_back(atom(i));
            }
          }
    }
  }

  void trimCandidates() {
    for (std::size_t i = 0; i < m_count; ++i) {
      Atom* a = atom(i);
      // Existing bonds are discarded: the whole structure is perceived afresh from its positions.
      if (a->getFormalCharge() != 0) m_chargedAtEntry[i] = true;
      const std::vector<Bond*> bonds = a->getBonds();
      for (Bond* bond : bonds) m_molecule.removeBond(bond);
      std::vector<Atom*>& list = m_candidates[i];
      m_dimension[i] = neighbourhoodDimension(a, list);
      m_limit[i] = maxNeighboursForDimension(m_dimension[i], a->getElement());
      // Too many candidates for the shape of the neighbourhood: keep the nearest ones.
      if (static_cast<std::size_t>(m_limit[i]) < list.size()) {
        const Coordinate& p = a->getPosition();
        // Ties broken by index so the result does not depend on the sort's order.
        std::sort(list.begin(), list.end(), [&p](const Atom* x, const Atom* y) {
          const double dx = distance(p, x->getPosition());
          const double dy = distance(p, y->getPosition());
          return dx != dy ? dx < dy : x->getIndex() < y->getIndex();
        });
        list.resize(static_cast<std::size_t>(m_limit[i]));
      }
    }
  }

  void makeBonds() {
    std::vector<Molecule::NewBond> bonds;
    for (std::size_t i = 0; i < m_count; ++i)
      for (Atom* c : m_candidates[i]) {
        // A bond only where each atom counts the other among its kept candidates.
        if (c->getIndex() <= i) continue;
        const auto& back = m_candidates[c->getIndex()];
        if (std::find(back.begin(), back.end(), atom(i)) != back.end())
          bonds.push_back({atom(i), c, NOBOND});
      }
    // All at once: one at a time, each merge of two chains costs the number of chains.
    m_molecule.addBonds(bonds);
  }

  bool hasOpenNeighbour(const Atom* a) const {
    for (const Bond* bond : a->getBonds())
      if (hybridization(bond->getOtherAtom(a)) == kNotPerceived) return true;
    return false;
  }

  void selectUnsaturated() {
    for (std::size_t i = 0; i < m_count; ++i) {
      const int e = atom(i)->getElement();
      const int g = getGroup(e);
      const int limit = m_limit[i];
      const int d = m_dimension[i];
      // Only C, N, O, Si, P, S and Se may take multiple bonds, and not where the shape and
      // partner limit already say the atom is saturated.
      if (e > 2 && limit <= 4 && !((d == 3 || g >= 16) && limit >= 3) && indexOfElement(e) >= 0)
        m_unsaturated.push_back(atom(i));
      else
        m_hybridization[i] = kSp3;
    }
    // Ruling an atom out can leave a neighbour without partners. The atoms that remain are
    // the same in whatever order they are ruled out, so a work list replaces repeated scans.
    std::deque<Atom*> work(m_unsaturated.begin(), m_unsaturated.end());
    while (!work.empty()) {
      Atom* a = work.front();
      work.pop_front();
      if (hybridization(a) != kNotPerceived || hasOpenNeighbour(a)) continue;
      m_hybridization[a->getIndex()] = kSp3;
      for (Atom* n : a->getNeighbours())
        if (hybridization(n) == kNotPerceived) work.push_back(n);
    }
    std::erase_if(m_unsaturated,
                  [this](const Atom* a) { return hybridization(a) != kNotPerceived; });
  }

  void collectOpenBonds() {
    for (const auto& bond : m_molecule.getBonds()) {
      if (bond->getType() != NOBOND) continue;
      if (hybridization(bond->getFirstAtom()) == kNotPerceived &&
          hybridization(bond->getSecondAtom()) == kNotPerceived)
        m_openBonds.push_back(bond.get());
      else
        bond->setType(SINGLEBOND);
    }
  }

  void decideByLength() {
    std::vector<bool> linear(m_count);
    for (std::size_t i = 0; i < m_count; ++i) linear[i] = m_dimension[i] == 1;
    // A triple bond makes every other open bond of its atoms single. Deciding those at the
    // end gives what walking the list again from its start after each triple bond gives,
    // since nothing else a bond's decision looks at changes on the way.
    std::vector<Bond*> kept;
    for (Bond* bond : m_openBonds) {
      if (bond->getType() != NOBOND) continue;
      const double length = bond->getLength();
      // Lengths in pm; the 0.05 and 0.29 Å margins below separate single, maybe-double and triple.
      const double reference = referenceSingleBondLength(bond) * 0.01;
      const Atom* a = bond->getFirstAtom();
      const Atom* b = bond->getSecondAtom();
      if (length > reference - 0.05 || hybridization(a) == kSp || hybridization(b) == kSp) {
        bond->setType(SINGLEBOND);
      } else if (length < reference - 0.29 && linear[a->getIndex()] && linear[b->getIndex()]) {
        bond->setType(TRIPLEBOND);
        m_hybridization[a->getIndex()] = kSp;
        m_hybridization[b->getIndex()] = kSp;
      } else {
        kept.push_back(bond);
      }
    }
    m_pending.clear();
    for (Bond* bond : kept) {
      if (bond->getType() != NOBOND) continue;
      if (hybridization(bond->getFirstAtom()) == kSp || hybridization(bond->getSecondAtom()) == kSp)
        bond->setType(SINGLEBOND);
      else
        m_pending.push_back(bond);
    }
  }

  // Whether a near-cis torsion runs through the bond; a trans arrangement says nothing.
  static bool hasCisTorsion(const Bond* bond) {
    const Atom* a = bond->getFirstAtom();
    const Atom* b = bond->getSecondAtom();
    // 15 degrees: a ring or conjugated system keeps its double bonds near-planar and cis.
    const double cisLimit = std::numbers::pi / 12.0;
    const std::vector<Atom*> farSide = b->getNeighbours();
    for (const Atom* x : a->getNeighbours()) {
      if (x == b) continue;
      for (const Atom* y : farSide)
        if (y != a && std::fabs(dihedralAngle(x->getPosition(), a->getPosition(), b->getPosition(),
                                              y->getPosition())) < cisLimit)
          return true;
    }
    return false;
  }

  void decideByPlanarity() {
    std::vector<Bond*> kept;
    for (Bond* bond : m_pending) {
      // Still possibly double: an end with a linear neighbourhood, or a cis torsion through it.
      if (dimension(bond->getFirstAtom()) == 1 || dimension(bond->getSecondAtom()) == 1 ||
          hasCisTorsion(bond))
        kept.push_back(bond);
      else
        bond->setType(SINGLEBOND);
    }
    m_pending = std::move(kept);
  }

  bool hasOpenBond(const Atom* a) const {
    for (const Bond* bond : a->getBonds())
      if (bond->getType() == NOBOND) return true;
    return false;
  }

  void pruneUnsaturated() {
    std::vector<Atom*> kept;
    for (Atom* a : m_unsaturated) {
      if (hybridization(a) != kNotPerceived) continue;
      if (a->isInRingSystem() || hasOpenBond(a)) {
        kept.push_back(a);
        continue;
      }
      m_hybridization[a->getIndex()] = kSp3;
    }
    m_unsaturated = std::move(kept);
  }

  bool linearLink(const Atom* a) const { return a->getBonds().size() <= 2 && dimension(a) == 1; }

  void findChains() {
    std::set<const Atom*> visited;
    for (Atom* x : m_unsaturated) {
      const std::size_t bondCount = x->getBonds().size();
      // A linear chain (cumulene, polyyne) starts at an atom with exactly one open linear link.
      if (bondCount < 1 || bondCount > 2 || visited.count(x) || dimension(x) != 1) continue;
      int links = 0;
      for (const Bond* bond : x->getBonds())
        if (bond->getType() == NOBOND && linearLink(bond->getOtherAtom(x))) ++links;
      if (links != 1) continue;
      const int number = static_cast<int>(m_chains.size());
      std::vector<Atom*> chain{x};
      visited.insert(x);
      m_chainOf[x] = number;
      for (bool grown = true; grown;) {
        grown = false;
        const Atom* last = chain.back();
        for (const Bond* bond : last->getBonds()) {
          Atom* y = bond->getOtherAtom(last);
          if (bond->getType() != NOBOND || visited.count(y) || !linearLink(y)) continue;
          chain.push_back(y);
          visited.insert(y);
          m_chainOf[y] = number;
          grown = true;
          break;
        }
      }
      m_chains.push_back(std::move(chain));
    }
  }

  // One candidate graph grown breadth-first from `seed`; its double bonds are set at once.
  void matchGroup(Atom* seed, std::map<const Atom*, int>& visited) {
    std::vector<Atom*> vertices{seed};
    std::vector<std::vector<int>> adjacency(1);
    std::vector<std::vector<int>> weights(1);
    std::vector<std::pair<Bond*, std::vector<Atom*>>> entryBonds;
    std::map<std::pair<int, int>, Bond*> pairBonds;
    bool chainPassed = false;
    visited[seed] = 1;
    std::deque<Atom*> queue{seed};
    while (!queue.empty()) {
      Atom* y = queue.front();
      queue.pop_front();
      const int k = visited[y];
      for (Bond* bond : y->getBonds()) {
        if (bond->getType() != NOBOND) continue;
        Atom* z = bond->getOtherAtom(y);
        int n = 0;
        if (!visited.count(z)) {
          bool passed = false;
          const auto chainIt = m_chainOf.find(z);
          if (chainIt != m_chainOf.end()) {
            std::vector<Atom*> chain = m_chains[static_cast<std::size_t>(chainIt->second)];
            for (Atom* member : chain) visited[member] = k;
            // The chain is walked away from the atom that reached it, so its far end is
            // chain.back().
            if (chain.back() == z) std::reverse(chain.begin(), chain.end());
            const Atom* far = chain.back();
            for (Atom* w : far->getNeighbours()) {
              const Bond* link = far->getBond(w);
              if (m_chainOf.count(w) || w == y || link->getType() != NOBOND) continue;
              z = w;
              break;
            }
            entryBonds.emplace_back(bond, std::move(chain));
            passed = chainPassed = true;
          }
          const auto known = visited.find(z);
          if (known == visited.end()) {
            vertices.push_back(z);
            adjacency.emplace_back();
            weights.emplace_back();
            n = static_cast<int>(vertices.size());
            visited[z] = n;
            queue.push_back(z);
          } else {
            n = known->second;
          }
          if (passed) pairBonds[{std::min(k, n), std::max(k, n)}] = bond;
        } else {
          n = visited[z];
        }
        adjacency[static_cast<std::size_t>(k - 1)].push_back(n);
        weights[static_cast<std::size_t>(k - 1)].push_back(doubleBondWeight(y, z));
      }
    }
    const int count = static_cast<int>(vertices.size());
    if (count <= 1) return;
    // Two atoms alone need no matching: a short bond is double.
    if (count == 2 && !chainPassed) {
      Bond* bond = vertices[0]->getBond(vertices[1]);
      if (!bond) return;
      // 0.11 Å below the single bond length, as in the matching weights.
      const bool shortBond = bond->getLength() < referenceSingleBondLength(bond) * 0.01 - 0.11;
      bond->setType(shortBond ? DOUBLEBOND : SINGLEBOND);
      return;
    }
    auto graph = MakeMatchingGraph(count);
    // Only k < j edges: the adjacency lists hold each edge from both ends.
    for (int k = 1; k <= count; ++k) {
      const auto& next = adjacency[static_cast<std::size_t>(k - 1)];
      for (std::size_t j = 0; j < next.size(); ++j)
        if (next[j] > k)
          AddMatchingEdge(graph.get(), k, next[j], weights[static_cast<std::size_t>(k - 1)][j]);
    }
    const std::vector<int> mates = WeightedMatcher().match(*graph);
    std::set<const Bond*> matched;
    for (int i = 1; i <= count; ++i) {
      const int l = mates[static_cast<std::size_t>(i)];
      if (l <= i) continue;
      Bond* bond = vertices[static_cast<std::size_t>(i - 1)]->getBond(
          vertices[static_cast<std::size_t>(l - 1)]);
      if (!bond) {
        const auto it = pairBonds.find({i, l});
        if (it != pairBonds.end()) bond = it->second;
      }
      if (!bond) continue;
      bond->setType(DOUBLEBOND);
      matched.insert(bond);
    }
    for (const auto& [bond, chain] : entryBonds) assignChainBonds(matched.count(bond) != 0, chain);
  }

  void matchDoubleBonds() {
    std::map<const Atom*, int> visited;
    for (Atom* x : m_unsaturated)
      if (!visited.count(x) && dimension(x) != 1) matchGroup(x, visited);
    // Chains no group reached get alternating triple and single bonds.
    for (const auto& chain : m_chains)
      if (!visited.count(chain.front())) assignChainBonds(false, chain);
    // Whatever the matching left open is single.
    for (Bond* bond : m_openBonds)
      if (bond->getType() == NOBOND) bond->setType(SINGLEBOND);
  }

  // The atom's negatively charged neighbours, most electronegative first.
  static std::vector<Atom*> negativeNeighbours(const Atom* a) {
    std::vector<Atom*> list;
    for (Atom* n : a->getNeighbours())
      if (n->getFormalCharge() < 0) list.push_back(n);
    std::stable_sort(list.begin(), list.end(), [](const Atom* x, const Atom* y) {
      return getPaulingElectronegativity(x->getElement()) >
             getPaulingElectronegativity(y->getElement());
    });
    return list;
  }

  void assignCharges() {
    std::vector<Atom*> charged;
    for (std::size_t i = 0; i < m_count; ++i) {
      Atom* a = atom(i);
      const int fc = a->computeFormalCharge();
      if (fc != 0 && !m_chargedAtEntry[i]) charged.push_back(a);
      if (fc == a->getFormalCharge()) continue;
      if (a->getBonds().empty()) {
        // Closed-shell ions; noble gases stay neutral.
        const int v = a->getValenceElectrons();
        // Valence below four gives a cation (Na+, Mg2+), four or more an anion (Cl-, O2-).
        const int c = getGroup(a->getElement()) == 18 ? 0 : v < 4 ? v : v - 8;
        if (c != a->getFormalCharge()) a->setFormalCharge(c);
      } else {
        a->setFormalCharge(fc);
      }
    }
    if (!m_pairedChargesOnly) {
      for (Atom* s : charged) {
        if (s->getFormalCharge() >= 0) continue;
        for (Atom* n : s->getNeighbours()) {
          if (n->getFormalCharge() >= 0) continue;
          Bond* bond = s->getBond(n);
          if (bond->getType() == TRIPLEBOND) continue;
          bond->setType(raisedType(bond->getType()));
          s->setFormalCharge(s->getFormalCharge() + 1);
          n->setFormalCharge(n->getFormalCharge() + 1);
          break;
        }
      }
      return;
    }
    for (Atom* s : charged) {
      const int c = s->getFormalCharge();
      if (c < 0) {
        if (s->getElement() == 6) {
          s->setFormalCharge(0);
          continue;
        }
        int partners = 0;
        for (const Atom* n : s->getNeighbours()) {
          if (n->getFormalCharge() < 1) continue;
          const std::vector<Atom*> list = negativeNeighbours(n);
          // Each cation takes as many partners as its charge, the most electronegative first.
          const std::size_t take =
              std::min(static_cast<std::size_t>(n->getFormalCharge()), list.size());
          if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(take), s) !=
              list.begin() + static_cast<std::ptrdiff_t>(take))
            ++partners;
        }
        // A negative atom keeps one charge for each cation that claims it.
        s->setFormalCharge(-partners);
      } else if (c > 0) {
        const std::vector<Atom*> list = negativeNeighbours(s);
        const std::size_t take = std::min(static_cast<std::size_t>(c), list.size());
        for (std::size_t j = 0; j < take; ++j) list[j]->setFormalCharge(-1);
      }
    }
  }

  Molecule& m_molecule;
  const bool m_pairedChargesOnly;
  const std::size_t m_count;
  std::vector<std::vector<Atom*>> m_candidates;
  std::vector<int> m_dimension;
  std::vector<int> m_limit;
  std::vector<std::uint8_t> m_hybridization;
  std::vector<bool> m_chargedAtEntry;
  std::vector<Atom*> m_unsaturated;
  std::vector<Bond*> m_openBonds;
  std::vector<Bond*> m_pending;
  std::vector<std::vector<Atom*>> m_chains;
  std::map<const Atom*, int> m_chainOf;
};

}  // namespace

int neighbourhoodDimension(const Atom* atom, const std::vector<Atom*>& candidates) {
  if (candidates.size() < 2) return static_cast<int>(candidates.size());
  std::vector<Coordinate> points;
  Coordinate centre;
  for (const Atom* c : candidates) points.push_back(c->getPosition());
  points.push_back(atom->getPosition());
  for (const Coordinate& p : points) centre += p;
  centre /= static_cast<double>(points.size());
  Matrix33 scatter;
  if (!scatterMatrix(points, centre, scatter)) return 0;
  Coordinate values;
  getEigenvalues(scatter, values);
  // 0.04 Å^2 variance: below it the neighbours lie on a line or in a plane within noise.
  return (values.x > 0.04) + (values.y > 0.04) + (values.z > 0.04);
}

int maxNeighboursForDimension(int dimension, int element) {
  // Rows are the shape's dimension, columns H/He, Li to Ne, silicon and everything heavier.
  static constexpr int kLimits[4][4] = {{0, 0, 0, 0}, {1, 2, 2, 2}, {1, 3, 4, 4}, {1, 4, 4, 7}};
  if (dimension < 0 || dimension > 3) return 0;
  const int column = element <= 2 ? 0 : element <= 10 ? 1 : element == 14 ? 2 : 3;
  return kLimits[dimension][column];
}

int referenceSingleBondLength(int elementA, int elementB) {
  const int a = indexOfElement(elementA);
  const int b = indexOfElement(elementB);
  if (a >= 0 && b >= 0) return kSingleBondLengths[a][b];
  return getCovalentRadius(elementA) + getCovalentRadius(elementB);
}

int referenceSingleBondLength(const Bond* bond) {
  return referenceSingleBondLength(bond->getFirstAtom()->getElement(),
                                   bond->getSecondAtom()->getElement());
}

int doubleBondPreference(const Atom* atom) {
  const int g = getGroup(atom->getElement());
  // Only groups 14 to 16 (C, N, O and their heavier kin) take part.
  if (g < 14 || g > 16) return -200;
  // h marks a heavy atom (past neon) here or near, which lowers the preference by one.
  int h = atom->getElement() > 10 ? 1 : 0;
  const int n = static_cast<int>(atom->getBonds().size());
  const std::vector<Atom*> neighbours = atom->getNeighbours();
  bool p = false;
  bool s = false;
  for (const Atom* x : neighbours) {
    const int gx = getGroup(x->getElement());
    if (gx != 15 && gx != 16) continue;
    (gx == 15 ? p : s) = true;
    if (x->getElement() > 10) h = 1;
  }
  if (g == 14) {
    if (n >= 2) return n + 37 - h;
    if (s) return 13 - h;
    if (p) return -69 - h;
    return -h;
  }
  if (n >= 4 || n == 0 || (g == 16 && n == 3)) return -200;
  bool p2 = false;
  bool s2 = false;
  for (const Atom* x : neighbours) {
    if (getGroup(x->getElement()) != 14) continue;
    if (x->getElement() >= 11) h = 1;
    for (const Atom* y : x->getNeighbours()) {
      if (y == atom) continue;
      const int gy = getGroup(y->getElement());
      if (gy != 15 && gy != 16) continue;
      (gy == 15 ? p2 : s2) = true;
      if (y->getElement() > 10) h = 1;
    }
  }
  if (g == 15) {
    if (n == 1) return s2 ? -24 - h : p2 ? -14 - h : 12 - h;
    if (n == 2) return p ? -h : s2 ? -8 - h : p2 ? 13 - h : 12 - h;
    return (p || s) ? -h : s2 ? -39 - h : p2 ? -20 - h : -h;
  }
  if (n == 1) return p ? 71 - h : (s2 || p2) ? 42 - h : 3 - h;
  return (s2 || p2) ? -81 - h : -65 - h;
}

int doubleBondWeight(const Atom* a, const Atom* b) {
  const Bond* bond = a->getBond(b);
  if (!bond) return doubleBondPreference(a) + doubleBondPreference(b);
  // Truncated to whole pm, as the reference lengths are.
  const int length = static_cast<int>(bond->getLength() * 100.0);
  const int reference = referenceSingleBondLength(bond);
  int weight =
      doubleBondPreference(bond->getFirstAtom()) + doubleBondPreference(bond->getSecondAtom());
  // 0.11 Å and 0.25 Å shorter than single: a double bond gets likelier.
  if (length < reference - 11) weight += 20;
  if (length < reference - 25) weight += 10;
  return weight;
}

void assignChainBonds(bool allDouble, const std::vector<Atom*>& chain) {
  if (chain.empty()) return;
  Bond* lastChainBond = nullptr;
  for (std::size_t k = 1; k < chain.size(); ++k) {
    Bond* bond = chain[k - 1]->getBond(chain[k]);
    if (!bond) continue;
    // In a linear chain bonds alternate triple and single unless the matching made it cumulated.
    bond->setType(allDouble ? DOUBLEBOND : k % 2 == 1 ? TRIPLEBOND : SINGLEBOND);
    lastChainBond = bond;
  }
  const std::vector<Bond*>& bonds = chain.back()->getBonds();
  Bond* next = nullptr;
  if (!bonds.empty()) next = bonds[0];
  if (next && next == lastChainBond) next = bonds.size() > 1 ? bonds[1] : nullptr;
  if (next && next->getType() == NOBOND) next->setType(allDouble ? DOUBLEBOND : SINGLEBOND);
}

void perceiveBondsAndCharges(Molecule* molecule, bool pairedChargesOnly) {
  if (!molecule) return;
  Perception(*molecule, pairedChargesOnly).run();
}

}  // namespace conformer::model
