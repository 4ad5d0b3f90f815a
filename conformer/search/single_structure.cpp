#include "conformer/search/single_structure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "conformer/forcefield/energy_minimizer.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/formats/stereo_checks.h"
#include "conformer/model/atom.h"
#include "conformer/model/hydrogen_tools.h"
#include "conformer/model/molecule.h"
#include "conformer/search/conformer_reports.h"
#include "conformer/search/distance_geometry.h"
#include "conformer/search/structure_checks.h"
#include "conformer/search/vorlune_options.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;
using namespace conformer::forcefield;

namespace {

bool finite(double v) {
  // True for a finite number: NaN fails the comparison and infinity the bound.
  return std::fabs(v) <= std::numeric_limits<double>::max();
}

}  // namespace

int buildInitialGeometry(const std::shared_ptr<Molecule>& molecule, const VorluneOptions& options,
                         double ftol, double gradientTolerance) {
  if (!molecule || molecule->getNumberOfAtoms() == 0) return SUCCESS;
  if (molecule->getNumberOfAtoms() == 1) {
    molecule->getAtom(0)->setPosition(Coordinate(0, 0, 0));
    return SUCCESS;
  }
  // A structure already spread in three dimensions and not tangled keeps its geometry.
  if (getCoordinateDimensionality(molecule.get(), 0.001) == 3 &&
      !hasTangledGeometry(molecule.get(), 0.4, 0.6))
    return SUCCESS;
  DistanceGeometry dg;
  dg.setSeed(options.randomSeed);
  if (!dg.setMolecule(molecule.get())) return NON_FINITE_VALUE;
  double v = std::numeric_limits<double>::quiet_NaN();
  const int attempts = std::max(1, options.maxEmbeddingAttempts);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    dg.embed();
    v = dg.refine(options.nInitialDimensions, ftol, gradientTolerance, options.maxiter);
    // Refined first in the extra dimensions, where wrong stereochemistry can still untangle,
    // then squeezed into three.
    if (options.nInitialDimensions > 3) {
      v = dg.refine(3, ftol, gradientTolerance, options.maxiter);
      correctStereochemistry(molecule.get());
    }
    if (checkStereochemistry(molecule.get()) && finite(v) &&
        !hasTangledGeometry(molecule.get(), 0.4, 0.6))
      break;
  }
  return finite(v) ? SUCCESS : NON_FINITE_VALUE;
}

int optimizeStructure(const std::shared_ptr<EnergyObserver>& observer,
                      const VorluneOptions& options, double ftol, double gradientTolerance) {
  if (!observer) return ENERGY_NOT_COMPUTABLE;
  const std::shared_ptr<Molecule> molecule = observer->getMolecule();
  EnergyMinimizer minimizer;
  const int R = options.maxStereoCorrectionCycles;
  const int M = options.maxiter;
  int used = 0;
  const auto optimise = [&](int limit) {
    int iterations = 0;
    double energy = 0.0;
    // A failed run shows in the energy, which the first step tests.
    (void)minimizer.minimize(observer, false, ftol, gradientTolerance, &iterations, &energy,
                             nullptr, limit);
    used += iterations;
    return energy;
  };
  // In stages: a third of the iterations, a stereo correction, another third.
  if (!finite(optimise(M / 3 + 1))) return NON_FINITE_VALUE;
  correctStereochemistry(molecule.get());
  optimise(M / 3 + 1);
  // Up to R rounds: a failed stereo check is corrected and briefly optimised again; a passing
  // one is held by restraints for the rest of the iterations and checked one last time.
  for (int i = 1;;) {
    if (i >= R) return INCORRECT_STEREOCHEMISTRY;
    bool passed = checkStereochemistry(molecule.get());
    ++i;
    if (passed && i < R) {
      observer->setupStereoRestraints();
      optimise(std::max(1, M - used));
      passed = false;
      i = R - 1;
    } else if (!passed && i < R) {
      correctStereochemistry(molecule.get());
      observer->getRestraints().clear();
      optimise(M / (R + 3) + 1);
    }
    if (!passed) continue;
    if (M - used > 0) optimise(M - used);
    observer->copyChargesToAtoms();
    return SUCCESS;
  }
}

}  // namespace conformer::search
