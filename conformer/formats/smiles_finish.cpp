// The SMILES reader's completion step: what the text implies beyond what it wrote.
#include <algorithm>

#include "conformer/formats/smiles_parser.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chain.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

void addHydrogens(Molecule* m, Atom* heavy, int count) {
  for (int k = 0; k < count; ++k) {
    Atom* h = m->addAtom(1, 0, kSp3, -1);
    h->setName("H" + std::to_string(heavy->getBonds().size() + 1));
    m->addBond(heavy, h, SINGLEBOND);
  }
}

// Hydrogens by the first normal valence that the atom's bonds reach; none when its bonds
// already match one.
int hydrogensByValence(const Atom* atom) {
  const std::vector<int>& valences = getNormalValences(atom->getElement());
  if (valences.empty()) return 0;
  const auto& bonds = atom->getBonds();
  const bool plain = std::all_of(bonds.begin(), bonds.end(), [](const Bond* b) {
    return b->getType() == SINGLEBOND || b->getType() == AROMBOND;
  });
  // A bond count that is itself a normal valence needs nothing: thiophene's s, whose two
  // aromatic bonds would otherwise count 3 and ask for a hydrogen.
  if (plain) {
    const int k = static_cast<int>(bonds.size());
    const auto first =
        std::find_if(valences.begin(), valences.end(), [k](int v) { return v >= k; });
    if (first != valences.end() && *first == k) return 0;
  }
  const int v = atom->getValence(false, true);
  const auto first = std::find_if(valences.begin(), valences.end(), [v](int n) { return n >= v; });
  return first == valences.end() ? 0 : *first - v;
}

}  // namespace

bool SmilesParser::finish() {
  // Before kekulization the normal valences give the hydrogens, so the double bonds land on
  // the right atoms; after it the whole bond orders show what is still missing. Neither step
  // looks at rings, and every hydrogen and bond order change would drop them again, so the
  // rings are found once, below, on the finished graph (hydrogens change no ring).
  if (!addImplicitHydrogens(true)) return false;
  molecule->kekulize();
  if (!addImplicitHydrogens(false)) return false;
  // A lower-case atom outside every ring cannot be aromatic: the text is wrong.
  for (const auto& record : records)
    if (record->aromatic && !record->atom->isInRingSystem()) {
      messages.push_back("Atom " + std::to_string(record->number) +
                         " was input as an aromatic atom but is not in a ring.");
      return false;
    }
  if (needsStereoPass()) return assignChiralities() && assignDoubleBondConfigurations();
  // Without stereo marks the symmetry classes wait for the first caller that needs them;
  // the rings and aromaticity, which every caller needs, are perceived here as they would
  // be for the classes.
  for (const auto& chain : molecule->getChains()) chain->perceiveAromaticity();
  return true;
}

bool SmilesParser::needsStereoPass() const {
  if (!directionalBonds.empty()) return true;
  if (std::any_of(records.begin(), records.end(), [](const auto& r) { return r->chiral; }))
    return true;
  // Without marks the configurations pass still refuses a double bond with an atom whose two
  // other neighbours are not both single-bonded (C[N+](=O)=CC, CC=[N+](=O)C), so such a text
  // takes it.
  for (const auto& bond : molecule->getBonds()) {
    if (bond->getType() != DOUBLEBOND) continue;
    for (const Atom* a : {bond->getFirstAtom(), bond->getSecondAtom()}) {
      if (a->getBonds().size() != 3) continue;
      for (const Bond* other : a->getBonds())
        if (other != bond.get() && other->getType() != SINGLEBOND) return true;
    }
  }
  return false;
}

bool SmilesParser::addImplicitHydrogens(bool beforeKekulization) {
  for (const auto& record : records) {
    Atom* atom = record->atom;
    if (atom->getElement() <= 2) continue;
    if (beforeKekulization) {
      if (!record->explicitHydrogens) addHydrogens(molecule, atom, hydrogensByValence(atom));
      continue;
    }
    const int missing = atom->countMissingHydrogens();
    if (missing < 1) continue;
    // A bracket atom states its hydrogens, so what is missing now is unpaired electrons:
    // [CH3] is a radical.
    if (record->explicitHydrogens)
      atom->setRadicalElectrons(static_cast<unsigned>(missing));
    else
      addHydrogens(molecule, atom, missing);
  }
  return true;
}

bool SmilesParser::assignChiralities() {
  const auto& classes = molecule->getSymmetryClasses();
  for (const auto& record : records) {
    if (!record->chiral) continue;
    Atom* atom = record->atom;
    std::vector<Atom*> rest = atom->getNeighbours();
    // Fewer than three neighbours cannot make a stereocentre.
    if (rest.size() < 3) {
      messages.push_back("Invalid chiral flag for atom n:o " + std::to_string(record->number) +
                         ", the atom is not chiral.");
      return false;
    }
    // Five or six neighbours (octahedral and bipyramidal classes) keep no chirality here.
    if (rest.size() > 4) continue;
    std::vector<Atom*> order;
    auto take = [&rest, &order](Atom* a, bool front) {
      const auto it = std::find(rest.begin(), rest.end(), a);
      if (it == rest.end()) return false;
      rest.erase(it);
      order.insert(front ? order.begin() : order.end(), a);
      return true;
    };
    // The neighbours in the text's order: those the record lists, then later atoms by index.
    for (Atom* a : record->neighbours) take(a, false);
    const std::size_t place = atom->getIndex();
    for (std::size_t k = place; k < atoms.size(); ++k) take(atoms[k], false);
    // The atom the text came from stands first.
    for (std::size_t k = place; !rest.empty() && k-- > 0;)
      if (take(atoms[k], true)) break;
    // Symmetry classes stand in for priorities: the parity of their text order, with '@'
    // (order 1) or "@@" (order 2), gives R or S.
    std::int64_t keys[4] = {0, 0, 0, 0};
    for (std::size_t k = 0; k < order.size() && k < 4; ++k) keys[k] = classes.at(order[k]);
    const int p = rangePermutationParity(keys, keys + 4);
    const bool r = (record->chiralOrder == 1 && p == -1) || (record->chiralOrder == 2 && p == 1);
    atom->setChirality(r ? R : S);
  }
  return true;
}

bool SmilesParser::assignDoubleBondConfigurations() {
  const auto& classes = molecule->getSymmetryClasses();
  std::vector<Bond*> bonds;
  for (const auto& [bond, configuration] : molecule->getDoubleBondConfigurations()) {
    (void)configuration;
    bonds.push_back(bond);
  }
  // By index, so that the first message is the same in every run.
  std::sort(bonds.begin(), bonds.end(),
            [](const Bond* a, const Bond* b) { return a->getIndex() < b->getIndex(); });
  auto index = [](const Atom* a) { return std::to_string(a->getIndex()); };
  // Sets the record's upper neighbour from the marks on the atom's two substituent bonds
  // (with `marks`; without, only the bonds are checked); `failed` with a message when the
  // bonds cannot carry them.
  auto side = [&](Atom* a, Atom* partner, Atom*& hi, bool& failed, bool marks) {
    failed = false;
    hi = nullptr;
    std::vector<Atom*> others;
    for (Atom* n : a->getNeighbours())
      if (n != partner) others.push_back(n);
    // Two other neighbours of different classes are needed for a configuration.
    if (others.size() != 2 || classes.at(others[0]) == classes.at(others[1])) return;
    hi = classes.at(others[0]) > classes.at(others[1]) ? others[0] : others[1];
    Atom* lo = hi == others[0] ? others[1] : others[0];
    SmilesAtomData& record = *records.at(a->getIndex());
    for (Atom* n : {hi, lo}) {
      Bond* bond = a->getBond(n);
      if (bond->getType() != SINGLEBOND) {
        messages.push_back("Expected atoms n:o " + index(a) + " and " + index(n) +
                           " to be single-bonded.");
        failed = true;
        return;
      }
      if (!marks) continue;
      const auto mark = directionalBonds.find(bond);
      if (mark == directionalBonds.end()) continue;
      const auto [upper, lower] = mark->second;
      if (n == hi) {
        record.upperNeighbour = upper == hi ? hi : lo;
      } else if (!record.upperNeighbour) {
        record.upperNeighbour = upper == lo ? lo : hi;
      } else if ((upper == lo && record.upperNeighbour == hi) ||
                 (lower == lo && record.upperNeighbour == lo)) {
        messages.push_back("Inconsistent directional bonds for atom n:o " + index(a) + ".");
        failed = true;
        return;
      } else {
        record.upperNeighbour = upper == lo ? lo : hi;
      }
    }
  };
  for (Bond* bond : bonds) {
    Atom* a = bond->getFirstAtom();
    Atom* b = bond->getSecondAtom();
    // Hydrogens that finish added have no record and bear no marks.
    if (a->getIndex() >= records.size() || b->getIndex() >= records.size()) continue;
    Atom* hiA = nullptr;
    Atom* hiB = nullptr;
    bool failed = false;
    side(a, b, hiA, failed, true);
    if (failed) return false;
    if (!hiA || !records[a->getIndex()]->upperNeighbour) {
      // The far atom's bonds are held to the same rule, so that whether a text reads does not
      // hang on which end of the double bond it writes first: the writer's text of a molecule
      // read from another text, in another order, reads too.
      side(b, a, hiB, failed, false);
      if (failed) return false;
      continue;
    }
    side(b, a, hiB, failed, true);
    if (failed) return false;
    if (!hiB || !records[b->getIndex()]->upperNeighbour) continue;
    // The higher-classed substituents on the same side: Z.
    const bool sameSide = (records[a->getIndex()]->upperNeighbour == hiA) ==
                          (records[b->getIndex()]->upperNeighbour == hiB);
    bond->setConfiguration(sameSide ? Z : E);
  }
  return true;
}

}  // namespace conformer::formats
