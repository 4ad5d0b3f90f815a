/*
 * Copies a parsed checkpoint into the global molecule store: charges first, then the dipole and
 * orbitals through the qm helpers, and last the file's path. The molecule must already be stored,
 * because its AtomCount limits how many charges are taken.
 */
#include "analysis/orbitals/forms/fchk_commit.h"

#include <algorithm>
#include <vector>

#include "engines/qm/forms/output_store.h"
#include "engines/qm/hooks.h"
#include "model/debug_log.h"
#include "model/molecule_store.h"
#include "model/number_text.h"

namespace orbitals {

void storeFchk(const FchkFile& file) {
  const FchkSummary& f = *file.summary;
  model::MoleculeStore& s = model::Store();
  const int n = std::min<int>(s.AtomCount, static_cast<int>(f.mulliken.size()));
  if (n > 0) {
    // Charges are stored from index 1, so n of them need n + 1 entries: 3 atoms fill 1 to 3 of 4.
    if (s.MullikenCharge.size() < n + 1) s.MullikenCharge.resize(n + 1);
    for (int i = 1; i <= n; ++i) s.MullikenCharge[i] = f.mulliken[static_cast<std::size_t>(i - 1)];
    s.MullikenCount = n;
  }
  if (f.dipoleRead) qm::storeDipole(f.dipole);
  // The store counts orbitals from 1, as the listings do; entry 0 stays 0.
  std::vector<double> alpha(1, 0.0), beta(1, 0.0);
  alpha.insert(alpha.end(), f.alphaEnergies.begin(), f.alphaEnergies.end());
  beta.insert(beta.end(), f.betaEnergies.begin(), f.betaEnergies.end());
  // Beta energies in the file, not differing electron counts, make the result open-shell.
  const bool open = !f.betaEnergies.empty();
  const int orbitals = static_cast<int>(f.alphaEnergies.size());
  const int betaOrbitals = static_cast<int>(f.betaEnergies.size());
  // The first and last orbital are 1 and the count, or 0 and 0 without energies; they index the
  // vectors padded above.
  qm::storeOrbitals({.homo = f.alphaElectrons,
                     .homob = f.betaElectrons,
                     .nbasis = f.basisFunctions,
                     .betaflag = open,
                     .neigen1 = orbitals > 0 ? 1 : 0,
                     .neigen2 = orbitals,
                     .neigenb1 = betaOrbitals > 0 ? 1 : 0,
                     .neigenb2 = betaOrbitals,
                     .moEnergy = &alpha,
                     .moEnergyBeta = open ? &beta : nullptr});
  s.MoLogFile = file.path;
  if (f.energyRead) model::WriteDebugLog("Total Energy " + model::FloatToStrDot(f.energy));
  qm::noteMoleculeReadFrom(file.path);
}

}  // namespace orbitals
