#include "conformer/model/electron_counts.h"

#include <algorithm>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"

namespace conformer::model {

std::uint8_t perceiveHybridization(const Atom* atom, bool allowAromatic) {
  if (!atom) return kNotPerceived;
  int doubles = 0;
  for (const Bond* bond : atom->getBonds()) {
    if (bond->getType() == TRIPLEBOND) return kSp;
    if (bond->getType() == AROMBOND) return kSp2;
    if (bond->getType() == DOUBLEBOND) ++doubles;
  }
  const std::size_t bonds = atom->getBonds().size();
  // Two double bonds and nothing else (an allene's centre, CO2's carbon): linear.
  if (doubles == 2 && bonds == 2) return kSp;
  // With four neighbours (a sulfone's S) a double bond leaves the atom sp3.
  if (doubles >= 1 && bonds < 4) return kSp2;
  if (allowAromatic && atom->isAromatic()) return kSp2;
  return kSp3;
}

int getPiElectrons(const Atom* atom) {
  if (!atom) return 0;
  const int b = static_cast<int>(atom->getBonds().size());
  const int h = atom->countMissingHydrogens();
  const int e = atom->getValenceElectrons();
  // What is left for the p orbital: the valence electrons less the charge, one for each sigma
  // bond (hydrogens included), and a lone pair for each trigonal position without a bond. An
  // odd rest gives one pi electron (benzene's C, pyridine's N), an even one a pair (pyrrole).
  const int v = e - 2 * std::max(3 - b - h, 0) - atom->getFormalCharge() - b - h;
  if (v > 0 && v % 2 == 1) return 1;
  if (v >= 2 && v % 2 == 0) return 2;
  return 0;
}

bool hasLonePair(const Atom* atom) {
  return atom->getValenceElectrons() - atom->getValence(false, true) - atom->getFormalCharge() > 1;
}

}  // namespace conformer::model
