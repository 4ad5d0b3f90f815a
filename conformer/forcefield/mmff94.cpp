// MMFF94: construction from a parameter text, copying, the wild-card type, the bond and
// torsion classes, the charge-parameter columns and the aromaticity model.
#include "conformer/forcefield/mmff94.h"

#include <cassert>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/energy_terms.h"
#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/mmff94_charger.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/codes.h"
#include "conformer/model/electron_counts.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// The positions of the values in a type's lists.
enum PropertyColumn : std::size_t { kPilp, kMltb, kArom, kLin, kSbmb };
// The charge-model columns follow MMFF94's own ten nonbonded values (RADIUS to SQRTAN).
constexpr std::size_t kMcmElectronegativity = 10;
constexpr std::size_t kMcmHardness = 11;
constexpr std::size_t kEemElectronegativity = 12;
constexpr std::size_t kEemHardness = 13;
constexpr std::size_t kSfkeemElectronegativity = 14;
constexpr std::size_t kSfkeemHardness = 15;
constexpr std::size_t kEeemElectronegativity = 16;
constexpr std::size_t kEeemHardness = 17;
constexpr std::size_t kEeemCrep = 18;

int property(const AtomRecord* record, std::size_t column) {
  return static_cast<int>(record->getType()->propertyValues.at(column));
}

bool bonded(const Atom* a, const Atom* b) {
  return a->getBond(b) != nullptr;
}

}  // namespace

MMFF94::MMFF94() {
  // The charge-model registry sits below this library, so the first MMFF94 made hands it the
  // model; a function-local static runs that once, also with several threads.
  [[maybe_unused]] static const bool chargerInstalled =
      Charger::installFactory("MMFF94", &MMFF94Charger::create);
  assert(chargerInstalled);
  // Its terms measure through the geometric monitors.
  setMonitorFactories();
  m_title = "MMFF94";
  m_reference = "Halgren, T. A. J. Comput. Chem. 1996, 17, 490-519";
  m_description = "Parameters for the MMFF94 molecular force field.";
  m_headers.property = "type\tPILP\tMLTB\tAROM\tLIN\tSBMB";
  m_headers.equivalence = "type\ttype1\ttype2\ttype3\ttype4";
  m_headers.stretch = "context\ttype1\ttype2\tLEN\tK2";
  m_headers.angle = "context\ttype1\ttype2\ttype3\tANGLE\tK2\tK3";
  m_headers.stb = "context\ttype1\ttype2\ttype3\tKBIJK\tKBKJI";
  m_headers.torsion = "context\ttype1\ttype2\ttype3\ttype4\tV1\tV2\tV3";
  m_headers.oop = "type1\ttype2\ttype3\ttype4\tKOOP";
  m_headers.nonbonded =
      "type\tRADIUS\tWELL\tATMPOL\tNEFF\tDONOR\tQ0\tFCADJ\tPBCI\tGSCALE\tSQRTAN\tMCMENEG\tMCMHARD"
      "\tEEMENEG\tEEMHARD\tSFKEEMENEG\tSFKEEMHARD";
  m_headers.solvation = "type\tRADIUS";
  m_headers.bci = "context\ttype1\ttype2\tBCI";
  m_valueCounts.property = 5;
  m_valueCounts.equivalence = 5;
  m_valueCounts.stretch = 3;
  m_valueCounts.angle = 2;
  m_valueCounts.stb = 2;
  m_valueCounts.torsion = 3;
  m_valueCounts.oop = 1;
  m_valueCounts.nonbonded = 16;
  // The six charge-model columns may be left out where no published values exist (SFKEEM).
  m_valueCounts.nonbondedOptional = 6;
  m_valueCounts.createdTorsion = 5;
  m_valueCounts.bci = 1;
  // rules, stretch, angle, stb, oop, torsion, nonbonded, equivalence, property, bci
  m_requiredSections = {1, 3, 4, 5, 6, 7, 12, 13, 14, 15};
}

std::shared_ptr<ForceField> MMFF94::create(std::istream& in) {
  return create(in, ParameterMessageSink());
}

std::shared_ptr<ForceField> MMFF94::create(std::istream& in, const ParameterMessageSink& messages) {
  if (in.fail() || in.bad()) return {};
  std::shared_ptr<MMFF94> forceField(new MMFF94);
  static_cast<void>(readParameters(in, forceField, messages));
  return forceField;
}

std::shared_ptr<ForceField> MMFF94::create(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return {};
  return create(in);
}

std::shared_ptr<ForceField> MMFF94::clone() const {
  std::stringstream text;
  writeParameters(text);
  auto copy = create(text);
  if (auto* mmff = dynamic_cast<MMFF94*>(copy.get())) mmff->m_messages = m_messages;
  return copy;
}

void MMFF94::message(const std::string& text) const {
  if (m_messages) m_messages(text);
}

void MMFF94::assignWildcardType(AtomRecord& record) {
  AtomTypePtr wildcard = findAtomType("*");
  if (!wildcard) {
    message(getTitle() +
            ": Missing wild-card atom type '*' in the parameter file! Type "
            "generated on-the-fly.");
    wildcard = addAtomType("*", 0, "");
    if (!wildcard) return;
    // A made-up wild card gets zeroed rows of MMFF94's lengths, so a look-up by column finds a
    // value.
    wildcard->propertyValues.assign(5, 0.0);
    wildcard->nonbondedValues.assign(16, 0.0);
    wildcard->solvationValues.clear();
  }
  record.types.push_back(wildcard);
  const Atom* atom = record.atom;
  if (!atom) return;
  const std::string indent(getTitle().size() + 2, ' ');
  const Molecule* owner = atom->getChain() ? atom->getChain()->getMolecule() : nullptr;
  message("");
  message(getTitle() + ": Atom '" + (owner ? owner->getName() : std::string()) + ":" +
          atom->getName() + "' assigned wild-card type.");
  message(indent + "The atom is a" + (atom->isAromatic() ? "n " : " non") + "aromatic " +
          getElementSymbol(atom->getElement()) +
          ", charge = " + std::to_string(atom->getFormalCharge()));
  message(indent + "with " + std::to_string(getPiElectrons(atom)) + " pi electrons, " +
          std::to_string(atom->getBonds().size()) + " bonds, and " +
          std::to_string(atom->countMissingHydrogens()) + " implicit hydrogens.");
}

int MMFF94::getBondTypeIndex(const std::shared_ptr<BondTerm>& term) {
  if (!term || !term->bond) return -2;
  // MMFF94's bond class 1: a single, non-aromatic bond between two aromatic atoms or two atoms
  // marked SBMB.
  if (term->bond->getType() != SINGLEBOND || term->bond->isAromatic()) return 0;
  const bool aromatic = property(term->atom1, kArom) == 1 && property(term->atom2, kArom) == 1;
  const bool sbmb = property(term->atom1, kSbmb) == 1 && property(term->atom2, kSbmb) == 1;
  return aromatic || sbmb ? 1 : 0;
}

int MMFF94::getTorsionTypeIndex(const std::shared_ptr<TorsionTerm>& term) {
  Atom *i = nullptr, *j = nullptr, *k = nullptr, *l = nullptr;
  if (!term || !term->getAtoms(i, j, k, l)) return 0;
  // i and l bonded, with no shortcut across: a four-membered ring, class 4.
  if (bonded(i, l) && !bonded(i, k) && !bonded(l, j)) return 4;
  const int central = cachedBondClass(term->bond2, 0, false);
  if (central == 1) return 1;
  const Bond* middle = term->bond2->bond;
  // Class 2: a plain single central bond with a class-1 bond at either end.
  if (middle->getType() == SINGLEBOND && !middle->isAromatic()) {
    if (cachedBondClass(term->bond1, 0, false) == 1 && central == 0) return 2;
    if (cachedBondClass(term->bond3, 0, false) == 1 && central == 0) return 2;
  }
  const AtomRecord* records[] = {term->atomA, term->atomB, term->atomC, term->atomD};
  bool typeOne = false;
  // Class 5 asks for a type-1 atom (an sp3 carbon) in a five-membered ring.
  for (const AtomRecord* r : records) typeOne = typeOne || r->getTypeNumber() == 1;
  if (typeOne) {
    // Whether any neighbour closes the ring, so the bonds are walked as they are, unsorted.
    for (const Bond* bond : i->getBonds()) {
      const Atom* n = bond->getOtherAtom(i);
      if (n != j && n != k && bonded(n, l)) return 5;
    }
  }
  return 0;
}

double MMFF94::getMcmElectronegativity(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kMcmElectronegativity);
}
bool MMFF94::setMcmElectronegativity(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kMcmElectronegativity, v);
}
double MMFF94::getMcmHardness(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kMcmHardness);
}
bool MMFF94::setMcmHardness(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kMcmHardness, v);
}
double MMFF94::getEemElectronegativity(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEemElectronegativity);
}
bool MMFF94::setEemElectronegativity(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEemElectronegativity, v);
}
double MMFF94::getEemHardness(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEemHardness);
}
bool MMFF94::setEemHardness(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEemHardness, v);
}
double MMFF94::getEeemElectronegativity(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEeemElectronegativity);
}
bool MMFF94::setEeemElectronegativity(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEeemElectronegativity, v);
}
double MMFF94::getEeemHardness(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEeemHardness);
}
bool MMFF94::setEeemHardness(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEeemHardness, v);
}
double MMFF94::getEeemCrep(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kEeemCrep);
}
bool MMFF94::setEeemCrep(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kEeemCrep, v);
}
double MMFF94::getSfkeemElectronegativity(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kSfkeemElectronegativity);
}
bool MMFF94::setSfkeemElectronegativity(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kSfkeemElectronegativity, v);
}
double MMFF94::getSfkeemHardness(const AtomTypePtr& t) const {
  return getNonbondedValue(t, kSfkeemHardness);
}
bool MMFF94::setSfkeemHardness(const AtomTypePtr& t, double v) {
  return setNonbondedValue(t, kSfkeemHardness, v);
}

bool MMFF94::nonbondedPairFilter(const AtomRecord* a, const AtomRecord* b) {
  if (a->atom->getChain() != b->atom->getChain()) return true;
  if (bonded(a->atom, b->atom)) return false;
  const auto& shells = a->atom->getAtomsAtBondDistance(2);
  return shells.size() < 2 || shells[1].count(b->atom) == 0;
}

NonbondedPairFilter MMFF94::getNonbondedPairFilter() const {
  return &MMFF94::nonbondedPairFilter;
}

std::shared_ptr<AromaticityModel> MMFF94::createAromaticityModel() const {
  return std::make_shared<MMFF94AromaticityModel>();
}

int countRingPiElectrons(const AtomSet& ring) {
  int electrons = 0;
  // Lone-pair donors count only in five-membered rings: a three-bonded N or P with single
  // bonds, or a two-bonded O, S, or N with single bonds.
  if (ring.size() == 5) {
    for (const Atom* atom : ring) {
      const int z = atom->getElement();
      const std::size_t bonds = atom->getBonds().size();
      const int valence = atom->getValence(false, true);
      if ((z == 7 || z == 15) && bonds == 3 && valence == 3)
        electrons += 2;
      else if (bonds == 2 && (z == 8 || z == 16 || (z == 7 && valence == 2)))
        electrons += 2;
    }
  }
  for (const Atom* atom : ring)
    for (const Bond* bond : atom->getBonds()) {
      const Atom* other = bond->getOtherAtom(atom);
      // Each ring bond is seen from both of its atoms; count it from the smaller pointer.
      if (other > atom && ring.count(const_cast<Atom*>(other)) && bond->getType() == DOUBLEBOND)
        electrons += 2;
    }
  return electrons;
}

namespace {

// What the test of one ring needs of its neighbours, read from the bonds once.
struct RingFacts {
  // Five or six atoms, pi electrons of its own, and nothing that rules it out whatever its
  // neighbours are: an atom of more than three bonds, a triple bond, a double bond to a
  // terminal atom or one leaving the ring through no other ring.
  bool possible = false;
  int electrons = 0;
  // For each double bond leaving the ring, the other rings of more than four atoms holding
  // both its atoms, by their place in the list.
  std::vector<std::vector<std::uint32_t>> exits;
};

class RingIndex {
 public:
  explicit RingIndex(const RingList& rings) {
    for (std::size_t r = 0; r < rings.size(); ++r)
      for (const Atom* a : *rings[r]) m_of[a].push_back(static_cast<std::uint32_t>(r));
  }
  const std::vector<std::uint32_t>& of(const Atom* a) const {
    static const std::vector<std::uint32_t> none;
    const auto it = m_of.find(a);
    return it == m_of.end() ? none : it->second;
  }

 private:
  std::unordered_map<const Atom*, std::vector<std::uint32_t>> m_of;
};

RingFacts readRing(const AtomSet& ring, const RingList& rings, const RingIndex& index) {
  RingFacts facts;
  if (ring.size() != 5 && ring.size() != 6) return facts;
  facts.electrons = countRingPiElectrons(ring);
  if (facts.electrons == 0) return facts;
  for (Atom* atom : ring) {
    if (atom->getBonds().size() > 3) return facts;
    for (const Bond* bond : atom->getBonds()) {
      if (bond->getType() == TRIPLEBOND) return facts;
      if (bond->getType() != DOUBLEBOND) continue;
      Atom* other = bond->getOtherAtom(atom);
      if (other->getBonds().size() == 1) return facts;
      if (ring.count(other)) continue;
      if (!atom->getChain()) return facts;
      bool holding = false;
      std::vector<std::uint32_t> exit;
      for (const std::uint32_t c : index.of(atom)) {
        const AtomSet& candidate = *rings[c];
        if (!candidate.count(other)) continue;
        holding = true;
        if (candidate == ring || candidate.size() <= 4) continue;
        exit.push_back(c);
      }
      if (!holding || exit.empty()) return facts;
      facts.exits.push_back(std::move(exit));
    }
  }
  facts.possible = true;
  return facts;
}

// A double bond leaving the ring counts only inside a fused ring of five or more atoms that
// is aromatic itself or holds a sextet of its own (a neighbour drawn with two double bonds of
// its own, the outer ring of anthracene in one of its Kekulé forms, is aromatic through its
// own neighbours), and gives one electron per such ring.
bool judgeRing(const RingFacts& facts, const std::vector<int>& sextet,
               const std::vector<bool>& aromatic) {
  if (!facts.possible) return false;
  int electrons = facts.electrons;
  for (const auto& exit : facts.exits) {
    bool qualified = false;
    for (const std::uint32_t c : exit)
      if (sextet[c] || aromatic[c]) {
        ++electrons;
        qualified = true;
      }
    if (!qualified) return false;
  }
  return electrons == 6;
}

// Every ring's verdict: rings that are aromatic on their own first, then each ring whose
// neighbour has just been found aromatic looked at again, until nothing changes. A ring
// system is so judged once, in time proportional to its rings and their fusions.
std::vector<bool> judgeRings(const RingList& rings, const RingIndex& index,
                             std::vector<RingFacts>& facts, std::vector<int>& sextet) {
  facts.clear();
  facts.reserve(rings.size());
  sextet.assign(rings.size(), 0);
  for (std::size_t r = 0; r < rings.size(); ++r) {
    facts.push_back(readRing(*rings[r], rings, index));
    sextet[r] = countRingPiElectrons(*rings[r]) == 6;
  }
  std::vector<std::vector<std::uint32_t>> dependents(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r)
    for (const auto& exit : facts[r].exits)
      for (const std::uint32_t c : exit) dependents[c].push_back(static_cast<std::uint32_t>(r));
  std::vector<bool> aromatic(rings.size(), false), queued(rings.size(), false);
  std::vector<std::uint32_t> queue;
  for (std::size_t r = 0; r < rings.size(); ++r)
    if (facts[r].possible) {
      queue.push_back(static_cast<std::uint32_t>(r));
      queued[r] = true;
    }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::uint32_t r = queue[head];
    queued[r] = false;
    if (aromatic[r] || !judgeRing(facts[r], sextet, aromatic)) continue;
    aromatic[r] = true;
    for (const std::uint32_t d : dependents[r])
      if (!aromatic[d] && !queued[d]) {
        queued[d] = true;
        queue.push_back(d);
      }
  }
  return aromatic;
}

}  // namespace

std::vector<bool> MMFF94AromaticityModel::findAromaticRings(const RingList& rings) const {
  const RingIndex index(rings);
  std::vector<RingFacts> facts;
  std::vector<int> sextet;
  return judgeRings(rings, index, facts, sextet);
}

bool MMFF94AromaticityModel::isAromatic(const AtomSet& ring) const {
  if (ring.empty()) return false;
  Chain* chain = (*ring.begin())->getChain();
  static const RingList none;
  const RingList& rings = chain ? chain->getRings() : none;
  const RingIndex index(rings);
  std::vector<RingFacts> facts;
  std::vector<int> sextet;
  const std::vector<bool> aromatic = judgeRings(rings, index, facts, sextet);
  for (std::size_t r = 0; r < rings.size(); ++r)
    if (*rings[r] == ring) return aromatic[r];
  // A ring the chain does not list, judged against the chain's verdicts.
  return judgeRing(readRing(ring, rings, index), sextet, aromatic);
}

}  // namespace conformer::forcefield
