#include "model/molecule_data.h"

#include "model/element_ranges.h"

namespace model {

int electronCount(const MoleculeData& m, int charge) {
  long long electrons = 0;
  for (const MoleculeAtom& a : m.atoms) {
    // A coarse-grained bead has no electrons to count: -1 makes the checks stand aside.
    if (a.element >= kFirstBeadElement) return -1;
    // The table's element entries are indexed by atomic number up to its dummy entries.
    if (a.element > 0 && a.element < kFirstDummyElement) electrons += a.element;
  }
  electrons -= charge;
  return electrons < 0 ? 0 : static_cast<int>(electrons);
}

int lowestMultiplicity(int electrons) {
  // An odd count leaves one electron unpaired.
  return electrons > 0 && electrons % 2 == 1 ? 2 : 1;
}

bool spinStatePossible(int electrons, int multiplicity) {
  if (multiplicity < 1) return false;
  if (electrons < 0) return true;
  // The unpaired electrons can be no more than all of them and share their parity.
  const int unpaired = multiplicity - 1;
  return unpaired <= electrons && unpaired % 2 == electrons % 2;
}

}  // namespace model
