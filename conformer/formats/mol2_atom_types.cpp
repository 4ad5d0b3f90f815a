#include "conformer/formats/mol2_atom_types.h"

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/codes.h"
#include "conformer/model/element_data.h"
#include "molfile/sybyl_types.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

// The first single bond of the nitrogen to a carbon that has a double bond: that carbon's
// first double bond's partner, or null when there is no such carbon.
const Atom* amidePartner(const Atom* nitrogen, bool& found) {
  found = false;
  for (const Bond* bond : nitrogen->getBonds()) {
    const Atom* carbon = bond->getOtherAtom(nitrogen);
    if (bond->getType() != SINGLEBOND || carbon->getElement() != 6) continue;
    for (const Bond* d : carbon->getBonds())
      if (d->getType() == DOUBLEBOND) {
        found = true;
        return d->getOtherAtom(carbon);
      }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<mol2atomtype> mol2atomtype::create(const std::string& name, int element,
                                                   int hybridization, int formalCharge,
                                                   int lonePairs, int coordination, bool generic) {
  std::shared_ptr<mol2atomtype> record(new mol2atomtype());
  record->names.push_back(name);
  record->element = element;
  record->hybridization = hybridization;
  record->formalCharge = formalCharge;
  record->lonePairs = lonePairs;
  record->coordination = coordination;
  record->generic = generic;
  return record;
}

void mol2atomtype::registerNames(Mol2AtomTypeTable& table, const WarningSink& warn) {
  const std::shared_ptr<mol2atomtype> self = shared_from_this();
  for (const std::string& name : names) {
    if (name.empty()) continue;
    // The first record to claim a spelling keeps it; a later claim is only reported.
    if (!table.emplace(name, self).second && warn)
      warn("Duplicate entry for Sybyl MOL2 atom type '" + name + "'.");
  }
}

void makeMol2AtomTypeTable(Mol2AtomTypeTable& table) {
  for (const molfile::SybylType& row : molfile::sybylTypes()) {
    // Every spelling of a row ("C.3", "C3") reads as the one record; the first is its name.
    const std::vector<std::string> spellings = molfile::sybylTypeNames(row);
    auto record = mol2atomtype::create(spellings[0], row.element, row.hybridization,
                                       row.formalCharge, row.lonePairs, row.coordination);
    record->names.insert(record->names.end(), spellings.begin() + 1, spellings.end());
    // The built-in rows share no spelling, so no warning sink is needed here.
    record->registerNames(table);
  }
}

const Mol2AtomTypeTable& mol2AtomTypes() {
  static const Mol2AtomTypeTable table = [] {
    Mol2AtomTypeTable t;
    makeMol2AtomTypeTable(t);
    return t;
  }();
  return table;
}

std::string getSybylAtomType(const Atom* atom) {
  // getHybridization() is not const: the molecule perceives the hybridization on first asking.
  Atom* a = const_cast<Atom*>(atom);
  const bool aromatic = a->isAromatic();
  // An aromatic atom is typed by its ring, whatever hybridization it has stored.
  const int hyb = aromatic ? kSp2 : a->getHybridization();
  switch (a->getElement()) {
    case 0:
      // A lone pair is a dummy atom named "LP"; any other dummy is "Du".
      return a->getName() == "LP" ? "LP" : "Du";
    case 1:
      return "H";
    case 6:
      return aromatic ? "C.ar" : hyb == kSp ? "C.1" : hyb == kSp2 ? "C.2" : "C.3";
    case 7: {
      if (aromatic) return "N.ar";
      bool found = false;
      const Atom* partner = amidePartner(a, found);
      // A nitrogen on a C=O carbon is an amide nitrogen; on another C=X carbon, a planar one.
      if (found) return partner && partner->getElement() == 8 ? "N.am" : "N.pl3";
      // A positive sp3 nitrogen is an ammonium nitrogen.
      if (hyb == kSp3) return a->getFormalCharge() >= 1 ? "N.4" : "N.3";
      return hyb == kSp2 ? "N.2" : "N.1";
    }
    case 8:
      // Only the charged oxygen of a carboxylate is O.co2; its partner stays O.2.
      if (a->getFormalCharge() == -1 && isCarboxylicAcidOxygen(a)) return "O.co2";
      // Sybyl has no sp oxygen type; such an oxygen is written as a dummy.
      return hyb == kSp3 ? "O.3" : hyb == kSp2 ? "O.2" : "Du";
    case 15:
      // P.3 is the only phosphorus type Sybyl has.
      return "P.3";
    case 16:
      if (isSulfoxideSulfur(a)) return "S.o";
      if (isSulfoneSulfur(a)) return "S.o2";
      return hyb == kSp3 ? "S.3" : hyb == kSp2 ? "S.2" : "Du";
    default:
      // The other elements' Sybyl types are their symbols.
      return getElementSymbol(a->getElement());
  }
}

}  // namespace conformer::formats
