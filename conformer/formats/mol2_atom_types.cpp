#include "conformer/formats/mol2_atom_types.h"

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/codes.h"
#include "conformer/model/element_data.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

struct TypeRow {
  const char* names;  // blank-separated: the canonical name, then further spellings
  int element, hybridization, formalCharge, lonePairs, coordination;
};

// Hybridization codes 4 sp3, 5 sp2, 6 sp, and 7 where none applies. The query types (ANY,
// HEV, Het, HAL) stand for no one element and read as 0.
const TypeRow kTypes[] = {
    {"C.3 C3", 6, 4, 0, 0, 4},
    {"C.2 C2", 6, 5, 0, 0, 3},
    {"C.ar Car", 6, 5, 0, 0, 3},
    {"C.1 C1", 6, 6, 0, 0, 2},
    {"N.3 N3", 7, 4, 0, 1, 4},
    {"N.2 N2", 7, 5, 0, 1, 3},
    {"N.1 N1", 7, 6, 0, 1, 2},
    {"O.3 O3", 8, 4, 0, 2, 4},
    {"O.2 O2", 8, 5, 0, 2, 3},
    {"S.3 S3", 16, 4, 0, 2, 4},
    {"N.ar Nar", 7, 5, 0, 1, 3},
    {"P.3 P3", 15, 4, 0, 0, 4},
    {"H", 1, 4, 0, 0, 1},
    {"Br BR", 35, 4, 0, 3, 4},
    {"Cl CL", 17, 4, 0, 3, 4},
    {"F", 9, 4, 0, 3, 4},
    {"I", 53, 4, 0, 3, 4},
    {"S.2 S2 S.1", 16, 5, 0, 2, 4},
    {"N.pl3 Npl3", 7, 4, 0, 0, 3},
    {"LP Lp", 0, 7, 0, 0, 1},
    {"Na NA", 11, 7, 1, 0, 0},
    {"K", 19, 7, 1, 0, 0},
    {"Ca CA", 20, 7, 2, 0, 0},
    {"Li LI", 3, 7, 1, 0, 0},
    {"Al AL", 13, 7, 0, 0, 3},
    {"Du DU Du.C", 0, 7, 0, 0, 0},
    {"Si SI", 14, 4, 0, 0, 4},
    {"N.am Nam", 7, 4, 0, 0, 3},
    {"S.o SO", 16, 4, 0, 1, 4},
    {"S.o2 SO2", 16, 4, 0, 0, 4},
    {"N.4 N3+", 7, 4, 1, 0, 4},
    {"O.co2", 8, 5, 0, 2, 3},
    {"C.cat", 6, 7, 1, 0, 3},
    // The water-model types of SPC and TIP3P water.
    {"H.spc", 1, 4, 0, 0, 2},
    {"O.spc", 8, 4, 0, 2, 4},
    {"H.t3p", 1, 4, 0, 0, 2},
    {"O.t3p", 8, 4, 0, 2, 4},
    {"ANY An Any", 0, 7, 0, 0, 0},
    {"HEV hv hev Hev", 0, 7, 0, 0, 0},
    {"Het Ht het", 0, 7, 0, 0, 0},
    {"HAL hl hal Ha", 0, 7, 0, 0, 0},
    {"Mg MG", 12, 7, 0, 0, 2},
    {"Cr.oh", 24, 7, 0, 0, 6},
    {"Cr.th Cr", 24, 7, 0, 0, 4},
    {"Se SE", 34, 7, 0, 0, 6},
    {"Fe FE", 26, 7, 0, 0, 6},
    {"Cu CU", 29, 7, 0, 0, 6},
    {"Zn ZN", 30, 7, 0, 0, 6},
    {"Sn SN", 50, 7, 0, 0, 6},
    {"Mo MO", 42, 7, 0, 0, 6},
    {"Mn MN", 25, 7, 0, 0, 6},
    {"Co.oh Co CO", 27, 7, 0, 0, 6},
};

std::vector<std::string> words(const char* text) {
  std::vector<std::string> list;
  std::string word;
  for (const char* c = text;; ++c) {
    if (*c == ' ' || *c == '\0') {
      if (!word.empty()) list.push_back(word);
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  return list;
}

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
  for (const TypeRow& row : kTypes) {
    // Every spelling of a row ("C.3", "C3") reads as the one record; the first is its name.
    const std::vector<std::string> spellings = words(row.names);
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
