// MMFF94 partial charges: formal charges, shared where the types say so, then the
// formal-charge adjustment and the bond charge increments.
#include "conformer/forcefield/mmff94_charger.h"

#include <cmath>
#include <vector>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/energy_terms.h"
#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/smarts_pattern.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"

namespace conformer::forcefield {

using namespace conformer::model;
using namespace conformer::formats;

namespace {

// Columns of a type's nonbonded values: the formal charge q0 and the adjustment factor u.
constexpr std::size_t kQ0 = 5;
constexpr std::size_t kFcadj = 6;

struct SharingPattern {
  std::shared_ptr<SMARTSPattern> pattern;
  double share;
};

const std::vector<SharingPattern>& sharingPatterns() {
  // A function-local static is initialised exactly once, also with several threads.
  static const std::vector<SharingPattern> patterns = [] {
    // Charges spread by resonance: a third on each NH of a guanidinium, a half on each of two
    // ring nitrogens joined through one atom, all of it on the N+ of a five-membered aromatic
    // ring. The first match wins.
    const std::pair<const char*, double> texts[] = {
        {"[#7$([#7;H1,H2][#6^2]([#7+^2;H1,H2])[#7;H1,H2])]", 1.0 / 3.0},
        {"[#7$([#7+^2;H1,H2][#6^2]([#7;H1,H2])[#7;H1,H2])]", 1.0 / 3.0},
        {"[#7$([nD3]a[#7D3+])]", 0.5},
        {"[#7$([nD3+]a[#7D3])]", 0.5},
        {"[#7$([nD3+]1aaaa1)]", 1.0}};
    std::vector<SharingPattern> list;
    for (const auto& [text, share] : texts) list.push_back({parseSmarts(text), share});
    return list;
  }();
  return patterns;
}

double formalCharge(const AtomRecord& record) {
  Atom* g = record.atom;
  const double q0 = record.getType()->nonbondedValues.at(kQ0);
  // Below 10 q0 is the charge itself; 10 or more asks for it to be worked out from the bonds.
  if (q0 < 10.0) return q0;
  double share = 0.0;
  if (matchChargeSharingPattern(g, share)) return share;
  const auto& bonds = g->getBonds();
  const int z = g->getElement();
  // A terminal O or S shares the charge of its partner and of the partner's other terminal
  // chalcogens among them all (carboxylate, sulfonate, phosphate).
  if (bonds.size() == 1) {
    const Atom* u = bonds.front()->getOtherAtom(g);
    if (z == 8 || z == 16) {
      int count = 0;
      double sum = 0.0;
      for (const Atom* x : u->getNeighbours())
        if ((x->getElement() == 8 || x->getElement() == 16) && x->getBonds().size() == 1) {
          ++count;
          sum += x->getFormalCharge();
        }
      if (count > 1) return (sum + u->getFormalCharge()) / count;
    }
    // Else the charge is shared among the partner's terminal atoms of this element and its
    // negatively charged neighbours; this atom is one of them, so the count is never zero.
    int count = 0;
    double sum = 0.0;
    for (const Atom* x : u->getNeighbours())
      if ((x->getBonds().size() == 1 && x->getElement() == z) || x->getFormalCharge() < 0) {
        ++count;
        sum += x->getFormalCharge();
      }
    return (u->getFormalCharge() + sum) / count;
  }
  // A two-bonded N+ with a triple bond keeps the whole charge in a diazonium (triple bond to
  // N) and none in an isonitrile (to C).
  if (z == 7 && g->getFormalCharge() == 1 && bonds.size() == 2 && g->getValence(false, true) == 4) {
    const Bond* last = nullptr;
    for (const Bond* b : bonds)
      if (b->getType() == TRIPLEBOND) last = b;
    const int partner = last ? last->getOtherAtom(g)->getElement() : 0;
    if (partner == 6) return 0.0;
    if (partner == 7) return 1.0;
    return record.formalCharge;
  }
  AtomSet ring;
  // In a ring the charge is spread over the ring's atoms of this element or with a charge.
  if (g->isInRing(&ring)) {
    int count = 0;
    double sum = 0.0;
    for (const Atom* x : ring)
      if (x->getElement() == z || x->getFormalCharge() != 0) {
        ++count;
        sum += x->getFormalCharge();
      }
    return count > 0 ? sum / count : 0.0;
  }
  return g->getFormalCharge();
}

}  // namespace

bool matchChargeSharingPattern(Atom* atom, double& share) {
  for (const SharingPattern& p : sharingPatterns())
    if (p.pattern && !p.pattern->getVertices().empty() &&
        p.pattern->getVertices().front()->evaluate(atom)) {
      share = p.share;
      return true;
    }
  return false;
}

std::shared_ptr<Charger> MMFF94::MMFF94Charger::create(
    const std::shared_ptr<EnergyObserver>& observer) {
  if (!observer) return {};
  return std::shared_ptr<Charger>(new MMFF94Charger(observer));
}

std::string MMFF94::MMFF94Charger::getReference() const {
  return getChargeModels().at("MMFF94").reference();
}

void MMFF94::MMFF94Charger::prepare() {
  auto observer = std::dynamic_pointer_cast<EnergyObserver>(lockObserver());
  if (!observer) return;
  auto& records = observer->getRecords();
  for (AtomRecord& record : records)
    if (record.atom && record.getType()) record.formalCharge = formalCharge(record);
}

void MMFF94::MMFF94Charger::assignCharges() {
  if (chargesValid()) return;
  auto observer = std::dynamic_pointer_cast<EnergyObserver>(lockObserver());
  if (!observer) return;
  // The sharing patterns ask about aromaticity, which must be MMFF94's and not the model
  // the molecule has for itself outside the set-up.
  const std::shared_ptr<Molecule>& molecule = observer->getMolecule();
  const std::shared_ptr<AromaticityModel> ownModel = molecule->getAromaticityModel();
  molecule->setAromaticityModel(std::make_shared<MMFF94AromaticityModel>());
  struct Restore {
    Molecule& molecule;
    const std::shared_ptr<AromaticityModel>& model;
    ~Restore() { molecule.setAromaticityModel(model); }
  } restore{*molecule, ownModel};
  prepare();

  auto& records = observer->getRecords();
  const auto& stretch = observer->getStretchTerms();
  std::vector<Atom*> neighbours;
  for (AtomRecord& record : records) {
    const Atom* atom = record.atom;
    // Dummy atoms and untyped ones carry no charge.
    if (!atom || atom->getElement() == 0 || !record.getType()) {
      record.partialCharge = 0.0;
      continue;
    }
    atom->getNeighbours(neighbours);
    const double u = record.getType()->nonbondedValues.at(kFcadj);
    // MMFF94's charge: (1 - M u) q0 of the atom itself, u q0 from each neighbour, and the bond
    // charge increments.
    const double base = (1.0 - static_cast<double>(neighbours.size()) * u) * record.formalCharge;
    double s1 = 0.0, s2 = 0.0;
    for (const Atom* k : neighbours) {
      if (k->getElement() == 0) continue;
      const AtomRecord& other = records.at(k->getIndex());
      s1 += other.formalCharge * other.getType()->nonbondedValues.at(kFcadj);
      const Bond* bond = atom->getBond(k);
      const BondTermPtr& term = stretch.at(bond->getIndex());
      if (!term || !term->type) continue;
      // The third stretch value is the bond charge increment, counted positive on the atom with
      // the higher type number.
      const double omega = term->type->values.at(2);
      s2 += other.getTypeNumber() < record.getTypeNumber() ? omega : -omega;
    }
    record.partialCharge = (s1 + s2) + base;
  }
  setChargesValid();
}

ChargerFactory MMFF94::getDefaultChargerFactory() const {
  return &MMFF94Charger::create;
}

}  // namespace conformer::forcefield
