#include "crystal/builder/periodic_duplicates.h"

#include <cmath>
#include <vector>

namespace crystal::builder {

int DropPeriodicDuplicates(model::TCrystal& crystal, double tolerance) {
  std::vector<model::TAtom> kept;
  int dropped = 0;
  // The fractional difference to the nearest image, so atoms either side of a cell face compare by
  // their true distance; through the cell vectors it is a length in Å, like the tolerance.
  const auto wrap = [](double d) { return d - std::round(d); };
  for (const model::TAtom& atom : crystal.m_FracAsym) {
    bool same = false;
    for (const model::TAtom& k : kept) {
      const model::TVector3 d = crystal.m_vA * wrap(atom.m_position.x - k.m_position.x) +
                                crystal.m_vB * wrap(atom.m_position.y - k.m_position.y) +
                                crystal.m_vC * wrap(atom.m_position.z - k.m_position.z);
      if (d * d < tolerance * tolerance) {
        same = true;
        break;
      }
    }
    if (same)
      ++dropped;
    else
      kept.push_back(atom);
  }
  if (dropped > 0) {
    crystal.m_FracAsym.DeleteAll();
    for (const model::TAtom& atom : kept) crystal.m_FracAsym.Add(atom);
  }
  return dropped;
}

}  // namespace crystal::builder
