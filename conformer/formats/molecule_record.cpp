/*
 * Copies a molecule between the generator's linked objects and a flat record whose bonds name
 * atoms by position. Both directions finish the atoms before the bonds, and bonds then refer to
 * atoms by number, so atom order must match the generator's indices. A round trip can lose detail:
 * a bond type outside 1 to 4 leaves as 5 and comes back as 1.
 */
#include "conformer/formats/molecule_record.h"

#include <vector>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/element_data.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

int generatorIndex(const std::string& text) {
  // A negative lookup result is folded into 0, so such a name can't be told from element 0.
  const int element = getAtomicNumber(text);
  return element < 0 ? 0 : element;
}

std::string generatorSymbol(int element) {
  return getElementSymbol(element);
}

}  // namespace

const molfile::ElementNames& generatorElementNames() {
  static const molfile::ElementNames names{generatorIndex, generatorSymbol};
  return names;
}

::model::MoleculeData toRecord(const Molecule& molecule, const molfile::ElementNames& names) {
  ::model::MoleculeData m;
  m.title = molecule.getName();
  int total = 0;
  for (const auto& atom : molecule.getAtoms()) {
    ::model::MoleculeAtom a;
    a.element = atom->getElement();
    a.symbol = a.element > 0 ? names.symbol(a.element) : std::string();
    // Covers element 0 and below, which skip `names`, as well as elements `names` has no symbol
    // for.
    if (a.symbol.empty()) a.symbol = getElementSymbol(a.element);
    const Coordinate& p = atom->getPosition();
    a.x = p.x;
    a.y = p.y;
    a.z = p.z;
    a.formalCharge = atom->getFormalCharge();
    a.charge = atom->getPartialCharge();
    // If every charge is exactly 0 the flag stays unset, and fromRecord then sets no partial
    // charges.
    if (a.charge != 0) m.hasCharges = true;
    total += atom->getFormalCharge();
    m.atoms.push_back(a);
  }
  m.charge = total;
  for (const auto& bond : molecule.getBonds()) {
    ::model::MoleculeBond b;
    // The generator counts atoms from 0, the record from 1. Query bond types read as 5.
    b.atom1 = static_cast<int>(bond->getFirstAtom()->getIndex()) + 1;
    b.atom2 = static_cast<int>(bond->getSecondAtom()->getIndex()) + 1;
    b.type = bond->getType() >= 1 && bond->getType() <= 4 ? bond->getType() : 5;
    m.bonds.push_back(b);
  }
  return m;
}

std::unique_ptr<Molecule> fromRecord(const ::model::MoleculeData& record, int lastElement) {
  auto out = std::make_unique<Molecule>();
  out->setName(record.title);
  std::vector<Atom*> atoms;
  for (const ::model::MoleculeAtom& a : record.atoms) {
    // A dummy or bead entry has no atomic number and goes in as 0.
    Atom* atom =
        out->addAtom(a.element > 0 && a.element <= lastElement ? a.element : 0, a.formalCharge);
    atom->setPosition({a.x, a.y, a.z});
    if (record.hasCharges) atom->setPartialCharge(a.charge);
    // Dummies are kept too, so entry k of `atoms` is atom k + 1 of the record.
    atoms.push_back(atom);
  }
  for (const ::model::MoleculeBond& b : record.bonds) {
    // at() throws std::out_of_range for a bad number: with 3 atoms, 4 gives index 3, and 0 wraps
    // to a huge index.
    const auto index = [&](int atom) { return atoms.at(static_cast<std::size_t>(atom - 1)); };
    (void)out->addBond(index(b.atom1), index(b.atom2), b.type >= 1 && b.type <= 4 ? b.type : 1);
  }
  return out;
}

}  // namespace conformer::formats
