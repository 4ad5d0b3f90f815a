#include "conformer/model/bond.h"

#include <cmath>
#include <ostream>

#include "conformer/model/atom.h"
#include "conformer/model/chain.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"

namespace conformer::model {

Bond::Bond(Atom* first, Atom* second, int type) : m_first(first), m_second(second), m_type(type) {}

Molecule* Bond::getMolecule() const {
  return m_first ? m_first->getMolecule() : nullptr;
}
Chain* Bond::getChain() const {
  return m_first ? m_first->getChain() : nullptr;
}

void Bond::setType(int type) {
  if (type == m_type) return;
  m_type = type;
  // The chain's derived data goes whole: aromaticity, stereo and torsions hang on bond orders.
  if (Chain* chain = getChain()) chain->clearDerivedData();
}

bool Bond::setConfiguration(EZ_configuration configuration) {
  // Only a double bond carries E or Z; the call says whether it took.
  if (m_type != DOUBLEBOND) return false;
  m_configuration = configuration;
  return true;
}

double Bond::getLength() const {
  return distance(m_first->getPosition(), m_second->getPosition());
}

Atom* Bond::getCommonAtom(const Bond* other) const {
  if (!other) return nullptr;
  if (m_first == other->m_first || m_first == other->m_second) return m_first;
  if (m_second == other->m_first || m_second == other->m_second) return m_second;
  return nullptr;
}

bool Bond::isAdjacent(const Bond* other) const {
  return other && other != this && getCommonAtom(other) != nullptr;
}

Set<Bond*> Bond::getAdjacentBonds() const {
  Set<Bond*> bonds;
  for (Bond* b : m_first->getBonds())
    if (b != this) bonds.insert(b);
  for (Bond* b : m_second->getBonds())
    if (b != this) bonds.insert(b);
  return bonds;
}

bool Bond::hasSameType(const Bond* other) const {
  if (!other) return false;
  if (other->m_type == m_type) return true;
  // Aromatic bonds match whether the file wrote them aromatic or as Kekulé singles and doubles.
  return isAromatic() && other->isAromatic();
}

bool Bond::isHeavyAtomBond() const {
  return m_first->getElement() > 1 && m_second->getElement() > 1;
}

bool Bond::isBackboneBond() const {
  return m_first->isBackboneAtom() && m_second->isBackboneAtom();
}

bool Bond::isInRing(AtomSet* ring) const {
  Chain* chain = getChain();
  return chain && chain->isInRing(this, ring);
}

bool Bond::isInRingSystem(AtomSet* ringSystem) const {
  Chain* chain = getChain();
  return chain && chain->isInRingSystem(this, ringSystem);
}

bool Bond::getRings(RingList* rings) const {
  Chain* chain = getChain();
  return chain && chain->getRingsOfBond(this, rings);
}

bool Bond::isAromatic(AtomSet* ring) const {
  Chain* chain = getChain();
  if (!chain) return false;
  return ring ? chain->isAromatic(this, ring) : chain->isAromaticBondAt(m_chainIndex);
}

EZ_configuration Bond::perceiveConfiguration(const std::map<Atom*, std::int64_t>& classes) const {
  // Without symmetry classes the substituents cannot be ranked.
  if (m_type != DOUBLEBOND || classes.empty() || isAromatic()) return NOT_STEREOGENIC;
  // Double bonds in small rings are cis by force and carry no free configuration.
  AtomSet ring;
  if (isInRing(&ring) && ring.size() <= 7) return NOT_STEREOGENIC;
  Atom* reference[2] = {nullptr, nullptr};
  Atom* ends[2] = {m_first, m_second};
  for (int side = 0; side < 2; ++side) {
    Atom* x = ends[side];
    const auto neighbours = x->getNeighbourBondMap();
    // Each end needs a substituent to refer to besides its partner: two explicit, or one and
    // a single implicit hydrogen.
    const bool trigonal =
        neighbours.size() == 3 || (neighbours.size() == 2 && x->countMissingHydrogens() == 1);
    if (!trigonal) return NOT_STEREOGENIC;
    std::int64_t best = 0;
    std::vector<std::int64_t> seen;
    for (const auto& [n, bond] : neighbours) {
      if (n == ends[1 - side]) continue;
      const auto it = classes.find(n);
      if (it == classes.end()) continue;
      // Two neighbours of one symmetry class on the same end leave the bond without a
      // configuration.
      for (std::int64_t s : seen)
        if (s == it->second) return NOT_STEREOGENIC;
      seen.push_back(it->second);
      // The highest-ranked neighbour on each end is that end's reference.
      if (!reference[side] || it->second > best) {
        reference[side] = n;
        best = it->second;
      }
    }
    if (!reference[side]) return NOT_STEREOGENIC;
  }
  const Coordinate& a1 = m_first->getPosition();
  const Coordinate& a2 = m_second->getPosition();
  const Coordinate& r1 = reference[0]->getPosition();
  const Coordinate& r2 = reference[1]->getPosition();
  // n2 is the normal of the plane that holds the bond and stands upright on the plane of a1,
  // a2 and r1: references on the same side of it are cis, Z.
  Coordinate n1 = cross(a2 - a1, r1 - a1);
  if (n1.length() > 0) n1.normalize();
  const Coordinate p = a1 + n1;
  Coordinate n2 = cross(a1 - p, a2 - p);
  if (n2.length() > 0) n2.normalize();
  const double s1 = dot(n2, r1) - dot(n2, p);
  const double s2 = dot(n2, r2) - dot(n2, p);
  if ((s1 > 0 && s2 > 0) || (s1 < 0 && s2 < 0)) return Z;
  if ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) return E;
  // A reference on the bond axis, or a bond of zero length, decides nothing.
  return UNDEF_DOUBLEBOND;
}

int bondOrder(int type) {
  switch (type) {
    case SINGLEBOND:
      return 1;
    case DOUBLEBOND:
      return 2;
    case TRIPLEBOND:
      return 3;
    default:
      return 0;
  }
}

int guessBondType(Atom* a, Atom* b) {
  if (!a || !b || a == b) return NOBOND;
  int va = a->getValence(false, true);
  int vb = b->getValence(false, true);
  int na = static_cast<int>(a->getBonds().size());
  int nb = static_cast<int>(b->getBonds().size());
  const int ha = perceiveHybridization(a, true);
  const int hb = perceiveHybridization(b, true);
  // An existing bond between the pair is the one being guessed again: leave its share out.
  if (const Bond* existing = a->getBond(b)) {
    const int order = bondOrder(existing->getType());
    va -= order;
    vb -= order;
    --na;
    --nb;
  }
  // An sp2 or sp pair gets a double or triple bond only where neither end already has a
  // multiple bond (valence above its bond count).
  if (ha != hb) return SINGLEBOND;
  if (ha == kSp2 && va - na < 1 && vb - nb < 1) return DOUBLEBOND;
  if (ha == kSp && va - na < 1 && vb - nb < 1) return TRIPLEBOND;
  return SINGLEBOND;
}

double getBondDistance(const Bond* first, const Bond* second) {
  // Ten DBL_EPSILON: below it the bonds count as parallel and a parameter as zero.
  constexpr double eps = 2.220446049250313e-15;
  const Coordinate& p0 = first->getFirstAtom()->getPosition();
  const Coordinate& p1 = first->getSecondAtom()->getPosition();
  const Coordinate& q0 = second->getFirstAtom()->getPosition();
  const Coordinate& q1 = second->getSecondAtom()->getPosition();
  // The closest approach of two segments: s runs along the first, t along the second, each
  // clamped to 0..1, and clamping one moves the other to its best value on the clamped edge.
  const Coordinate u = p1 - p0, v = q1 - q0, w = p0 - q0;
  const double a = dot(u, u), b = dot(u, v), c = dot(v, v), d = dot(u, w), e = dot(v, w);
  const double D = a * c - b * b;
  double sN, sD = D, tN, tD = D;
  // Parallel bonds: fix s at the first bond's start and take t from there.
  if (D < eps) {
    sN = 0.0;
    sD = 1.0;
    tN = e;
    tD = c;
  } else {
    sN = b * e - c * d;
    tN = a * e - b * d;
    if (sN < 0.0) {
      sN = 0.0;
      tN = e;
      tD = c;
    } else if (sN > sD) {
      sN = sD;
      tN = e + b;
      tD = c;
    }
  }
  if (tN < 0.0) {
    tN = 0.0;
    if (-d < 0.0) {
      sN = 0.0;
    } else if (-d > a) {
      sN = sD;
    } else {
      sN = -d;
      sD = a;
    }
  } else if (tN > tD) {
    tN = tD;
    const double g = b - d;
    if (g < 0.0) {
      sN = 0.0;
    } else if (g > a) {
      sN = sD;
    } else {
      sN = g;
      sD = a;
    }
  }
  const double sc = std::fabs(sN) < eps ? 0.0 : sN / sD;
  const double tc = std::fabs(tN) < eps ? 0.0 : tN / tD;
  return (w + sc * u - tc * v).length();
}

bool isConjugatedSingleBond(const Bond* bond) {
  if (bond->getType() != SINGLEBOND) return false;
  Atom* a = bond->getFirstAtom();
  Atom* b = bond->getSecondAtom();
  const int ea = a->getElement(), eb = b->getElement();
  // Only C-C and C-N single bonds with both ends sp2, such as a diene's middle bond.
  if (!((ea == 6 && (eb == 6 || eb == 7)) || (ea == 7 && eb == 6))) return false;
  if (a->getHybridization() != kSp2 || b->getHybridization() != kSp2) return false;
  if (bond->isAromatic()) return false;
  // The double bonds at either end must join C or N too; a carbonyl end does not count.
  for (Atom* end : {a, b})
    for (const auto& [n, nb] : end->getNeighbourBondMap())
      if (nb->getType() == DOUBLEBOND && n->getElement() != 6 && n->getElement() != 7) return false;
  return true;
}

bool isTerminalBond(const Bond* bond) {
  // A missing bond counts as terminal, so a caller skips it like one.
  return !bond || bond->getFirstAtom()->getBonds().size() == 1 ||
         bond->getSecondAtom()->getBonds().size() == 1;
}

const Coordinate& getAtomPosition(Atom* const* handle) {
  return (*handle)->getPosition();
}

namespace {

const char* typeName(int type) {
  switch (type) {
    case SINGLEBOND:
      return "SINGLEBOND";
    case DOUBLEBOND:
      return "DOUBLEBOND";
    case TRIPLEBOND:
      return "TRIPLEBOND";
    case AROMBOND:
      return "AROMBOND";
    case NOBOND:
      return "NOBOND";
    default:
      return "";
  }
}

void writeBondAtom(std::ostream& out, const Atom& atom) {
  // Five digits are enough to find the atom again; a message needs no more.
  out.precision(5);
  const Coordinate& p = atom.getPosition();
  out << atom.getName() << ' ' << getElementSymbol(atom.getElement()) << " @{" << p.x << ", " << p.y
      << ", " << p.z << '}';
  if (atom.isStereocenter()) {
    const chirality_values c = atom.getChirality();
    out << (c == R ? " R" : c == S ? " S" : " UNDEF_CHIRALITY");
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Bond& bond) {
  out << "type " << typeName(bond.getType()) << " between atoms ";
  writeBondAtom(out, *bond.getFirstAtom());
  out << " and ";
  writeBondAtom(out, *bond.getSecondAtom());
  return out;
}

}  // namespace conformer::model
