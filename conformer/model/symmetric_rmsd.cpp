#include "conformer/model/symmetric_rmsd.h"

#include <limits>

#include "conformer/model/atom_ranking.h"
#include "conformer/model/hooks.h"
#include "conformer/model/molecule.h"
#include "conformer/model/molecule_views.h"
#include "conformer/model/not_installed_error.h"
#include "conformer/model/superposition.h"
#include "conformer/model/view_matcher.h"

namespace conformer::model {

bool getMinimumSymmetricRmsd(const std::shared_ptr<Molecule>& first,
                             const std::shared_ptr<Molecule>& second, double threshold,
                             double& rmsd) {
  if (!first || !second) return false;
  HeavyAtomMolecule firstView(first.get()), secondView(second.get());
  const std::size_t n = firstView.getAtoms().size();
  if (n != secondView.getAtoms().size()) return false;
  const ViewMatcher& match = hooks().viewMatcher;
  if (!match)
    throw NotInstalledError("The symmetric RMSD is not available: no graph matcher is installed");
  // Only mappings of every heavy atom are wanted, which lets the matcher cut the branches
  // that would skip atoms.
  const std::vector<AtomMapping> mappings =
      match(firstView, secondView, haveSameSymmetryClass, static_cast<unsigned>(n), true, 0);
  using Iterator = std::vector<Atom*>::const_iterator;
  rmsd = std::numeric_limits<double>::max();
  for (const AtomMapping& mapping : mappings) {
    // A partial mapping would be compared on fewer atoms and could pass for a better fit.
    if (mapping.first.size() != n || mapping.second.size() != n) continue;
    const double value = getSuperpositionRmsd(mapping.first.cbegin(), mapping.first.cend(),
                                              positionOfAtom<Iterator>, mapping.second.cbegin(),
                                              mapping.second.cend(), positionOfAtom<Iterator>);
    if (value < rmsd) rmsd = value;
    // An exact fit cannot be beaten, and any fit under the threshold serves the caller.
    if (rmsd == 0.0 || rmsd < threshold) break;
  }
  return true;
}

}  // namespace conformer::model
