// The text of one written atom of the canonical SMILES.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include "conformer/formats/smiles_grammar.h"
#include "conformer/formats/smiles_writer.h"
#include "conformer/model/atom.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::formats {

using namespace conformer::model;

namespace {

bool isChiral(chirality_values c) {
  return c == R || c == S || c == PSEUDOR || c == PSEUDOS;
}

// "@" or "@@" for the atom's chirality over its neighbours in the order the text lists them
// (the hydrogen of the brackets, ring partners, then the others as written, the atom written
// last before this one first); nothing when the atom has not four of them.
const char* chiralityMark(const SmilesOutput& output, int k, const std::vector<int>& positions,
                          chirality_values chirality) {
  const SmilesAtomdata& d = *output[static_cast<std::size_t>(k)];
  Atom* atom = d.atom;
  const auto& classes = atom->getMolecule()->getSymmetryClasses();
  std::vector<Atom*> list;
  std::vector<bool> empty;
  std::vector<Atom*> rest = atom->getNeighbours();
  auto drop = [&rest](Atom* a) {
    const auto it = std::find(rest.begin(), rest.end(), a);
    if (it != rest.end()) rest.erase(it);
  };
  // The bracket's H comes first among the neighbours: an explicit hydrogen left out of the
  // text or, for an implicit one, null (class 0).
  if (d.hydrogenCount > 0) {
    if (d.missingHydrogens == 0) {
      for (Atom* n : atom->getNeighbourSet())
        if (n->getElement() == 1 && positions[n->getIndex()] < 0) {
          list.push_back(n);
          drop(n);
          break;
        }
    } else {
      list.push_back(nullptr);
    }
  }
  for (int p : d.ringPartners) {
    Atom* partner = output[static_cast<std::size_t>(p)]->atom;
    list.push_back(partner);
    drop(partner);
  }
  std::stable_sort(rest.begin(), rest.end(), [&positions](const Atom* a, const Atom* b) {
    const int pa = positions[a->getIndex()], pb = positions[b->getIndex()];
    if (pa < 0 || pb < 0) return pa >= 0 && pb < 0;
    return pa < pb;
  });
  // Neighbours written before this atom go to the front of the list, the others after.
  for (Atom* n : rest) {
    const int p = positions[n->getIndex()];
    if (p >= 0 && p < k)
      list.insert(list.begin(), n);
    else
      list.push_back(n);
  }
  if (list.size() != 4) return "";
  std::int64_t keys[4];
  for (int j = 0; j < 4; ++j) {
    const auto it = list[static_cast<std::size_t>(j)]
                        ? classes.find(list[static_cast<std::size_t>(j)])
                        : classes.end();
    keys[j] = it == classes.end() ? 0 : it->second;
  }
  const int p = rangePermutationParity(keys, keys + 4);
  if (chirality == S || chirality == PSEUDOS) return p == -1 ? "@@" : "@";
  return p == -1 ? "@" : "@@";
}

}  // namespace

void writeSmilesAtom(const SmilesOutput& output, int k, const std::vector<int>& positions,
                     std::ostream& out) {
  const SmilesAtomdata& d = *output[static_cast<std::size_t>(k)];
  const Atom* atom = d.atom;
  const int total = atom->getValence(false, false) + atom->countMissingHydrogens();
  chirality_values chirality = atom->getChirality();
  if (chirality == UNDEF_CHIRALITY) chirality = atom->getStoredChirality();
  const std::vector<int>& valences = getNormalValences(atom->getElement());
  // Brackets wherever the organic-subset reading would lose something: a valence that is not
  // normal, a charge, an isotope, a radical, a map number or a chirality mark.
  const bool bracketed = isChiral(chirality) ||
                         std::find(valences.begin(), valences.end(), total) == valences.end() ||
                         atom->getFormalCharge() != 0 || atom->getIsotope() != -1 ||
                         atom->getRadicalElectrons() != 0 || atom->getAtomMapNumber() >= 0;
  if (bracketed) {
    out << '[';
    if (atom->getIsotope() != -1) out << std::to_string(atom->getIsotope());
  }
  std::string symbol = getElementSymbol(atom->getElement());
  // Only the symbols of the aromatic subset are written in lower case: an aromatic bromine
  // (which the ring perception can produce for odd valences) as "br" could not be read back.
  std::string lower = symbol;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (atom->isAromatic() && SMILESGrammar::aromaticSubset().count(lower)) symbol = lower;
  out << symbol;
  if (isChiral(chirality)) out << chiralityMark(output, k, positions, chirality);
  if (bracketed && d.hydrogenCount > 0) {
    out << 'H';
    if (d.hydrogenCount > 1) out << std::to_string(d.hydrogenCount);
  }
  if (const int charge = atom->getFormalCharge()) {
    out << (charge < 0 ? '-' : '+');
    if (charge != 1 && charge != -1) out << std::to_string(charge < 0 ? -charge : charge);
  }
  if (atom->getAtomMapNumber() >= 0) out << ':' << std::to_string(atom->getAtomMapNumber());
  if (bracketed) out << ']';
}

}  // namespace conformer::formats
