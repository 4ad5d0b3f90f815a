// The smallest RMSD between two conformers over the mappings of their symmetry-equivalent
// heavy atoms.
#pragma once

#include <memory>

namespace conformer::model {

class Molecule;

// Superposes the heavy atoms (all but plain hydrogens) of `first` onto those of `second`
// along every symmetry-equivalent mapping the graph matcher finds and writes the smallest
// RMSD (Å) to `rmsd`, stopping at the first that is 0 or below `threshold`. With no mapping
// `rmsd` is the largest double. False, `rmsd` untouched, when a molecule is null or the two
// heavy-atom counts differ. Throws NotInstalledError, `rmsd` untouched, when no graph matcher
// is installed.
[[nodiscard]] bool getMinimumSymmetricRmsd(const std::shared_ptr<Molecule>& first,
                                           const std::shared_ptr<Molecule>& second,
                                           double threshold, double& rmsd);

}  // namespace conformer::model
