#include "conformer/model/atom.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>

#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::model {

Atom::Atom(int element, Molecule* owner, unsigned index, int formalCharge, int isotope)
    : m_index(index),
      m_element(element),
      m_formalCharge(formalCharge),
      m_molecule(owner),
      m_isotope(isotope) {}

Atom::~Atom() = default;

void Atom::dropDerivedData() {
  if (m_chain) m_chain->clearDerivedData();
}

void Atom::setElement(int element) {
  if (element == m_element) return;
  // An element number outside the tables becomes a dummy atom (0), which every lookup knows.
  m_element = isValidAtomicNumber(element) ? element : 0;
  dropDerivedData();
}

void Atom::setElement(const std::string& symbol) {
  setElement(getAtomicNumber(symbol.c_str()));
}

bool Atom::hasSameElement(const Atom* other) const {
  return other && other->m_element == m_element;
}

bool Atom::isMetal() const {
  return getMetalTable().at(m_element) != 0;
}

int Atom::getValenceElectrons() const {
  return conformer::model::getValenceElectrons(m_element);
}

double Atom::getMass() const {
  if (m_isotope != -1) {
    const double mass = getIsotopeMass(m_element, m_isotope);
    if (mass >= 0.0) return mass;
  }
  return getAtomicWeight(m_element);
}

void Atom::setSubstructureName(const char* name) {
  if (name)
    m_substructureName = name;
  else
    m_substructureName.clear();
}

bool Atom::setIsotope(int massNumber) {
  if (massNumber != m_isotope) {
    m_isotope = massNumber;
    dropDerivedData();
  }
  return true;
}

void Atom::setFormalCharge(int charge) {
  if (charge == m_formalCharge) return;
  m_formalCharge = charge;
  dropDerivedData();
}

void Atom::setRadicalElectrons(unsigned n) {
  m_unpairedElectrons = static_cast<int>(n);
  // The multiplicity must exceed the unpaired count and differ from it in parity; where it
  // does not, it becomes n + 1 (high spin).
  if (n >= m_multiplicity || (n % 2) == (m_multiplicity % 2)) m_multiplicity = n + 1;
}

void Atom::setMultiplicity(unsigned m) {
  if (m == 0) return;
  m_multiplicity = m;
  const unsigned n = static_cast<unsigned>(m_unpairedElectrons);
  // Likewise the other way: an unpaired count above m - 1, or of m's parity, becomes m - 1.
  if (m > n + 1 || (n % 2) == (m % 2)) m_unpairedElectrons = static_cast<int>(m - 1);
}

int Atom::getValence(bool heavyOnly, bool storedTypesOnly) const {
  double sum = 0.0;
  int aromatic = 0;
  for (const Bond* bond : m_bonds) {
    const Atom* other = bond->getOtherAtom(this);
    const int e = other ? other->m_element : 0;
    // Bonds to dummy atoms carry no valence.
    if (e == 0 || (heavyOnly && e == 1)) continue;
    // A perceived aromatic bond counts 1.5 whatever order is stored, unless only stored types
    // count.
    if (!storedTypesOnly && bond->isAromatic()) {
      sum += 1.5;
      continue;
    }
    switch (bond->getType()) {
      case SINGLEBOND:
        sum += 1;
        break;
      case DOUBLEBOND:
        sum += 2;
        break;
      case TRIPLEBOND:
        sum += 3;
        break;
      case AROMBOND:
        ++aromatic;
        break;
      default:
        break;
    }
  }
  // The factor just above 1.5 makes an odd number of aromatic bonds round up.
  const double a = aromatic * 1.5000001;
  sum += a > 4 ? 4 : a;
  return iround(sum);
}

int Atom::countMissingHydrogens() const {
  // The octet count below says nothing of H, He and metals.
  if (m_element <= 2) return 0;
  if (getMetalTable().at(m_element) != 0) return 0;
  const int ve = getValenceElectrons();
  int v = getValence(false, true);
  // An aromatic-typed bond counts one and a half for the pi electron each ring atom shares.
  // An atom left with fewer than four valence electrons by its charge (a ring's carbocation,
  // a boron) shares none: each such bond is single to it, as the kekulization makes it, and
  // tropylium's CH+ keeps its hydrogen.
  if (ve - m_formalCharge < 4 && std::any_of(m_bonds.begin(), m_bonds.end(), [](const Bond* bond) {
        return bond->getType() == AROMBOND;
      })) {
    v = 0;
    for (const Bond* bond : m_bonds) {
      const Atom* other = bond->getOtherAtom(this);
      if (!other || other->m_element == 0) continue;
      v += bond->getType() == DOUBLEBOND ? 2 : bond->getType() == TRIPLEBOND ? 3 : 1;
    }
  }
  // The first term is the electrons left to share (the boron side), the second the room left
  // in the octet (the halogen side); the smaller limits.
  // The charge enters both terms: a cation of group 13 or 14 has one electron fewer to
  // pair with hydrogen ([CH3+], not CH4+), an anion one more ([BH4-]).
  const int missing =
      std::min(ve - v - m_formalCharge, 8 - ve - v + m_formalCharge - m_unpairedElectrons);
  return missing < 0 ? 0 : missing;
}

int Atom::computeFormalCharge() const {
  if (m_element == 0) return 0;
  if (m_formalCharge != 0) return m_formalCharge;
  const int ve = getValenceElectrons();
  // An isolated atom takes an integral partial charge where one was assigned, else the charge
  // of its closed-shell ion (Na+, Cl-).
  if (m_bonds.empty()) {
    const int r = iround(m_partialCharge);
    if (r != 0 && std::fabs(r - m_partialCharge) < 0.01) return r;
    return ve < 4 ? ve : ve - 8;
  }
  const int v = getValence(false, true);
  const int u = m_unpairedElectrons;
  // H and He fill a duet, not an octet.
  if (m_element <= 2) return ve + v + u - 2;
  // Three-bonded boron has an electron sextet and is neutral; with a fourth bond it
  // completes an octet and carries -1 (BH4-, BF4-), like every other main-group atom.
  if (m_element == 5 && v <= 3) return ve + v + u - 6;
  const int c = ve + v + u - 8;
  if (c > 0 && (m_element == 15 || m_element == 16)) {
    // Hypervalent P and S: each uncharged, at least as electronegative double-bonded
    // partner takes an electron pair, so sulfate, phosphate and sulfoxides come out 0.
    const double own = getPaulingElectronegativity(m_element);
    int n = 0;
    for (const Bond* bond : m_bonds) {
      const Atom* o = bond->getOtherAtom(this);
      if (o && o->m_formalCharge == 0 && bond->getType() == DOUBLEBOND &&
          getPaulingElectronegativity(o->m_element) >= own)
        ++n;
    }
    return c - 2 * n;
  }
  return c;
}

bool Atom::addBond(Bond* bond) {
  // Room for four at the first: few atoms hold more, and growing one at a time costs an
  // allocation at the first, second and third bond.
  if (m_bonds.capacity() == 0) m_bonds.reserve(4);
  m_bonds.push_back(bond);
  if (bond->getType() != SINGLEBOND && m_molecule)
    m_molecule->setHybridization(this, kNotPerceived);
  return true;
}

bool Atom::removeBond(Bond* bond) {
  const auto it = std::find(m_bonds.begin(), m_bonds.end(), bond);
  if (it == m_bonds.end()) return false;
  m_bonds.erase(it);
  if (bond->getType() != SINGLEBOND && m_molecule)
    m_molecule->setHybridization(this, kNotPerceived);
  return true;
}

Bond* Atom::getBond(const Atom* other) const {
  for (Bond* bond : m_bonds)
    if (bond->getOtherAtom(this) == other) return bond;
  return nullptr;
}

std::vector<Atom*> Atom::getNeighbours() const {
  std::vector<Atom*> atoms;
  getNeighbours(atoms);
  return atoms;
}

void Atom::getNeighbours(std::vector<Atom*>& out) const {
  out.clear();
  out.reserve(m_bonds.size());
  for (const Bond* bond : m_bonds) out.push_back(bond->getOtherAtom(this));
  // By atom index, so the order does not depend on the order the bonds were made in.
  std::sort(out.begin(), out.end(),
            [](const Atom* a, const Atom* b) { return a->m_index < b->m_index; });
}

AtomSet Atom::getNeighbourSet() const {
  AtomSet atoms;
  for (const Bond* bond : m_bonds) atoms.insert(bond->getOtherAtom(this));
  return atoms;
}

std::map<Atom*, Bond*> Atom::getNeighbourBondMap() const {
  std::map<Atom*, Bond*> map;
  for (Bond* bond : m_bonds) map[bond->getOtherAtom(this)] = bond;
  return map;
}

std::map<Atom*, Bond*> Atom::getHeavyNeighbourBondMap() const {
  std::map<Atom*, Bond*> map;
  for (Bond* bond : m_bonds) {
    Atom* other = bond->getOtherAtom(this);
    if (other->m_element >= 2) map[other] = bond;
  }
  return map;
}

Set<Bond*> Atom::getBondSet() const {
  return Set<Bond*>(m_bonds.begin(), m_bonds.end());
}

int Atom::countHydrogenNeighbours() const {
  int n = 0;
  for (const Bond* bond : m_bonds) n += bond->getOtherAtom(this)->m_element == 1;
  return n;
}

int Atom::countHeavyNeighbours() const {
  int n = 0;
  for (const Bond* bond : m_bonds) n += bond->getOtherAtom(this)->m_element > 1;
  return n;
}

std::uint8_t Atom::getHybridization() {
  return m_molecule->getHybridization(this);
}
std::uint8_t Atom::getCachedHybridization() const {
  return m_molecule->getCachedHybridization(this);
}
std::uint8_t Atom::setHybridization(std::uint8_t code) {
  return m_molecule->setHybridization(this, code);
}
bool Atom::isInRing(AtomSet* ring) const {
  return m_chain && m_chain->isInRing(this, ring);
}
bool Atom::isInRingSystem(AtomSet* ringSystem) const {
  return m_chain && m_chain->isInRingSystem(this, ringSystem);
}
bool Atom::isAromatic() const {
  return m_chain && m_chain->isAromaticAtomAt(m_chainIndex);
}
bool Atom::isBackboneAtom() const {
  return m_chain && m_chain->isBackboneAtom(this);
}
const std::vector<AtomSet>& Atom::getAtomsAtBondDistance(unsigned n) const {
  static const std::vector<AtomSet> none;
  return m_chain ? m_chain->getAtomsAtBondDistance(this, n) : none;
}

double Atom::computeSignedVolume(const RankMap& ranks, bool* ok) const {
  if (ok) *ok = false;
  // Three neighbours at least, each ranked and no two alike, or the sign means nothing.
  if (m_bonds.size() < 3) return 0.0;
  std::vector<std::pair<std::int64_t, const Atom*>> ranked;
  ranked.reserve(m_bonds.size());
  for (const Bond* bond : m_bonds) {
    Atom* n = bond->getOtherAtom(this);
    const auto it = ranks.find(n);
    if (it == ranks.end()) return 0.0;
    for (const auto& r : ranked)
      if (r.first == it->second) return 0.0;
    ranked.emplace_back(it->second, n);
  }
  std::sort(ranked.begin(), ranked.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t k = ranked.size();
  // With three neighbours the centre stands in for the missing fourth (an implicit H or a
  // lone pair); with more than four, the lowest rank and the three highest decide.
  const Coordinate& a = k >= 4 ? ranked[0].second->m_position : m_position;
  const Coordinate& b = ranked[k - 3].second->m_position;
  const Coordinate& c = ranked[k - 2].second->m_position;
  const Coordinate& d = ranked[k - 1].second->m_position;
  if (ok) *ok = true;
  return dot(cross(c - a, b - a), d - a);
}

chirality_values Atom::perceiveChirality(const RankMap& ranks) const {
  if (m_bonds.size() < 3 || countHeavyNeighbours() < 2) return NOT_CHIRAL;
  const int v = getValence(false, true);
  if (m_bonds.size() == 3) {
    // Three bonds make a stereocentre only where a lone pair completes a higher valence
    // (S with valence 4); N and P with three bonds invert too easily to count.
    const auto& valences = getNormalValences(m_element);
    bool larger = false;
    for (int normal : valences) {
      if (normal == 3) return NOT_CHIRAL;
      if (normal > v) {
        larger = true;
        break;
      }
    }
    if (!larger) return NOT_CHIRAL;
  }
  // Three single bonds around a planar (sp2 or sp) centre make no stereocentre.
  if (v == 3) {
    std::uint8_t h = getCachedHybridization();
    if (h == kNotPerceived) h = perceiveHybridization(this, true);
    if (h == kSp2 || h == kSp) return NOT_CHIRAL;
  }
  bool ok = false;
  const double volume = computeSignedVolume(ranks, &ok);
  if (!ok) return NOT_CHIRAL;
  if (std::fabs(volume) < zeroTolerance) return UNDEF_CHIRALITY;
  return volume < 0.0 ? R : S;
}

chirality_values Atom::getChirality() const {
  return perceiveChirality(m_molecule->getSymmetryClasses());
}

bool Atom::isStereocenter() const {
  return getChirality() != NOT_CHIRAL;
}

std::int64_t Atom::getInvariant(const RankMap& ranks, bool heavyOnly, bool withStereo) const {
  // Places of the invariant, most significant first: reaction role, element, isotope, the
  // heaviest neighbour, the order-weighted sum of neighbour elements, hydrogens and bonds,
  // then the stereo marks in the last two digits. Role 1 (none) adds nothing.
  std::int64_t invariant = static_cast<std::int64_t>(m_element) * 1000000000000000LL;
  switch (m_chain ? m_chain->getReactionRole() : 1) {
    case 2:
      invariant += 200000000000000000LL;
      break;
    case 3:
      invariant += 400000000000000000LL;
      break;
    case 4:
      invariant += 600000000000000000LL;
      break;
    default:
      break;
  }
  if (withStereo) {
    chirality_values c = perceiveChirality(ranks);
    // Where the geometry gives no sign, the chirality stored on the atom counts.
    if (c == UNDEF_CHIRALITY) c = m_chirality;
    switch (c) {
      case R:
        invariant += 40;
        break;
      case S:
        invariant += 30;
        break;
      case PSEUDOR:
        invariant += 20;
        break;
      case PSEUDOS:
        invariant += 10;
        break;
      default:
        break;
    }
  }
  // Three digits: a larger mass number (set other than by a reader) would run into the element's
  // places and, past 9,223,372, out of the 64 bits. Unset (-1) counts as 1, as before.
  const std::int64_t massNumber =
      std::min<std::int64_t>(m_isotope < 0 ? -std::int64_t{m_isotope} : m_isotope, kMaxMassNumber);
  invariant += massNumber * 1000000000000LL;
  double sum = 0.0;
  double largest = -1.0;
  for (const Bond* bond : m_bonds) {
    const Atom* n = bond->getOtherAtom(this);
    if (heavyOnly && n->m_element <= 1) continue;
    const double w = n->m_element;
    double weight = w;
    if (bond->isAromatic()) {
      weight = 1.5 * w;
    } else {
      switch (bond->getType()) {
        case TRIPLEBOND:
          weight = 3 * w;
          break;
        case DOUBLEBOND: {
          weight = 2 * w;
          if (withStereo) {
            EZ_configuration ez = bond->perceiveConfiguration(ranks);
            if (ez == UNDEF_DOUBLEBOND || ez == NOT_STEREOGENIC) ez = bond->getConfiguration();
            if (ez == E) invariant += 2;
            if (ez == Z) invariant += 3;
          }
          break;
        }
        case AROMBOND:
          weight = 1.5 * w;
          break;
        case NOBOND:
          weight = 0;
          break;
        default:
          break;
      }
    }
    sum += weight;
    largest = std::max(largest, w);
  }
  if (sum > 0) {
    invariant += static_cast<std::int32_t>(std::trunc(sum * 1e4));
    invariant += static_cast<std::int64_t>(std::trunc(largest * 1e9));
  }
  // The hydrogen-and-bond term is an unsigned 32-bit quantity: it wraps for more than 99
  // and is added without sign extension.
  const std::uint32_t tail = static_cast<std::uint32_t>(
      9900 - 100 * (countMissingHydrogens() + static_cast<int>(m_bonds.size())));
  invariant += static_cast<std::int64_t>(tail);
  return invariant;
}

std::ostream& operator<<(std::ostream& out, const Atom& atom) {
  const Coordinate& p = atom.getPosition();
  out << std::setw(5) << atom.getName() << ' ' << getElementSymbol(atom.getElement()) << " @{"
      << p.x << ", " << p.y << ", " << p.z << '}';
  if (atom.isStereocenter()) {
    const chirality_values c = atom.getChirality();
    out << (c == R ? " R" : c == S ? " S" : " UNDEF_CHIRALITY");
  }
  return out;
}

}  // namespace conformer::model
