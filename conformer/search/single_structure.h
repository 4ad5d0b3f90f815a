// Giving one structure a usable 3D geometry and optimising it while keeping its stereo
// configuration, reported through error codes (conformer_reports.h) instead of messages.
#pragma once

#include <memory>

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::forcefield {
class EnergyObserver;
}  // namespace conformer::forcefield

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

class VorluneOptions;

// Keeps a clean 3D input (untangled); otherwise builds one by distance geometry seeded with
// randomSeed, in up to maxEmbeddingAttempts attempts refined with the two tolerances.
// NON_FINITE_VALUE when the last refinement ended non-finite (or distance geometry refused
// the molecule), else SUCCESS, also when the attempts ran out with a wrong stereochemistry
// or a tangled geometry (the last geometry stays).
int buildInitialGeometry(const std::shared_ptr<Molecule>& molecule, const VorluneOptions& options,
                         double ftol, double gradientTolerance);
// Conjugate gradients within maxiter iterations with up to maxStereoCorrectionCycles cycles
// of stereo check and correction. ENERGY_NOT_COMPUTABLE for an empty observer,
// NON_FINITE_VALUE when the first optimisation ends non-finite, INCORRECT_STEREOCHEMISTRY
// when the cycles run out, else SUCCESS with the observer's charges on the atoms.
int optimizeStructure(const std::shared_ptr<EnergyObserver>& observer,
                      const VorluneOptions& options, double ftol, double gradientTolerance);

}  // namespace conformer::search
