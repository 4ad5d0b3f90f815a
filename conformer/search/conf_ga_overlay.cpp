// The genetic search's shape overlay on a query structure.
#include <cmath>
#include <ostream>
#include <string>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/model/atom.h"
#include "conformer/model/charger.h"
#include "conformer/model/molecule.h"
#include "conformer/search/conf_ga.h"
#include "conformer/search/docking_poser.h"
#include "conformer/search/overlapper.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

namespace {

// The Gaussians of the observer's atoms into `all`, those of its overlay atoms into
// `overlay`; returns the sum of all atoms' positions. Atoms whose element has no van der
// Waals radius have no Gaussian: they are counted in `shapeless`.
Coordinate collectGaussians(EnergyObserver& observer, std::vector<TypedAtomGaussian>& all,
                            std::vector<TypedAtomGaussian>& overlay, int& shapeless) {
  Coordinate sum;
  for (AtomRecord& record : observer.getRecords()) {
    sum += record.getCoordinate();
    if (!hasShape(*record.atom)) {
      ++shapeless;
      continue;
    }
    all.emplace_back(record);
    if (overlayAtom(*record.atom)) overlay.push_back(all.back());
  }
  return sum;
}

std::string shapelessWarning(int count, const std::string& structure) {
  return "WARNING: " + std::to_string(count) + (count == 1 ? " atom of " : " atoms of ") +
         structure + (count == 1 ? " has" : " have") + " no van der Waals radius and " +
         (count == 1 ? "takes" : "take") + " no part in the shape overlay.";
}

}  // namespace

void ConfGA::prepareOverlay() {
  if (const auto& model = query->getChargeModel(); model && !model->chargesValid())
    model->assignCharges();
  initialTranslation = Coordinate();
  int shapeless = 0;
  if (queryAtomGaussians.empty()) {
    const Coordinate sum =
        collectGaussians(*query, queryAtomGaussians, queryOverlayGaussians, shapeless);
    querySelfOverlap = selfOverlap(queryAtomGaussians);
    queryChargeSelfOverlap = selfOverlap(queryAtomGaussians, chargeSimilarityExponent);
    const std::size_t n = query->getRecords().size();
    // The centroid of all the query's atoms, shapeless ones too.
    queryCentres[0] = n ? sum / double(n) : Coordinate();
    const auto& atoms = query->getMolecule()->getAtoms();
    // initialTranslation takes the moments only as scratch; it is set below for any molecule
    // with atoms.
    getPrincipalAxes(
        atoms.begin(), atoms.end(), [](const auto& atom) { return atom->getPosition(); },
        queryCentres[0], axesMatrix, initialTranslation);
    queryAxes = rightHandedAxes(axesMatrix);
    overlapper = std::make_shared<Overlapper<TypedAtomGaussian>>(&queryOverlayGaussians,
                                                                 &queryCentres, &queryAxes);
    overlapper->minimizer.functionTol = 0.0001;
    if (output && verbosity >= 3) {
      overlapper->minimizer.output = output;
      overlapper->minimizer.verbosity = 1;
    }
    if (warnings && shapeless != 0)
      *warnings << shapelessWarning(shapeless, "the query structure") << std::endl;
    if (warnings && queryOverlayGaussians.empty())
      *warnings << "WARNING: The query structure has no atom to overlay on; every similarity "
                   "will be 0."
                << std::endl;
  }
  // The charge-weighted overlaps read the molecule's charges as well; a search that starts
  // from a 3D input has computed none yet.
  if (const auto& model = observer->getChargeModel(); model && !model->chargesValid())
    model->assignCharges();
  moleculeAtomGaussians.clear();
  moleculeOverlayGaussians.clear();
  shapeless = 0;
  const Coordinate sum =
      collectGaussians(*observer, moleculeAtomGaussians, moleculeOverlayGaussians, shapeless);
  const std::size_t n = observer->getRecords().size();
  // The molecule starts with its centroid on the query's.
  if (n) initialTranslation = queryCentres[0] - sum / double(n);
  const std::string& name = observer->getMolecule()->getName();
  if (warnings && shapeless != 0) *warnings << shapelessWarning(shapeless, name) << std::endl;
  if (warnings && moleculeOverlayGaussians.empty() && !queryOverlayGaussians.empty())
    *warnings << "WARNING: " << name
              << " has no atom to overlay on the query; its similarities will be 0." << std::endl;
  overlapper->clearMolecules();
  overlapper->setMolecule(&moleculeOverlayGaussians);
}

void ConfGA::alignToQuery(double* shape, double* charge, ConfGenome& genome) {
  *shape = 0.0;
  *charge = 0.0;
  // Without overlay atoms on either side there is no centroid to start from and nothing to
  // optimise: the conformer stays where it is, with no overlap.
  if (!overlapper || moleculeOverlayGaussians.empty() || queryOverlayGaussians.empty()) return;
  Coordinate sum;
  for (const TypedAtomGaussian& g : moleculeOverlayGaussians) sum += g.getCoordinate();
  moleculeCentroid = sum / double(moleculeOverlayGaussians.size());
  moleculeMoments = Coordinate();
  getPrincipalAxes(
      moleculeOverlayGaussians.begin(), moleculeOverlayGaussians.end(),
      [](const TypedAtomGaussian& g) { return g.getCoordinate(); }, moleculeCentroid, axesMatrix,
      moleculeMoments);
  moleculeAxes = rightHandedAxes(axesMatrix);
  overlapper->makeStartTransforms(moleculeAxes, moleculeCentroid, overlapper->startTransforms);
  const double best = overlapper->optimize(overlapper->startTransforms, maxShapeIterations);
  if (output && verbosity > 1)
    *output << "\nAlignment iterations = " << overlapper->minimizer.newtonIterations
            << ", modulus error = " << std::fabs(1.0 - overlapper->overlayRotation.norm())
            << ", objective = " << best << ", gradient RMS = " << overlapper->minimizer.gradientRMS
            << ", function evals = " << overlapper->evaluationCount << std::endl;

  Quaternion q0 = overlapper->overlayRotation;
  const double length = q0.norm();
  // The optimiser's quaternion is not exactly a unit one; normalised, it is a pure rotation.
  if (length > 0.0) q0 = Quaternion(q0.w / length, q0.x / length, q0.y / length, q0.z / length);
  axesMatrix = q0.getRotationMatrix();
  const Coordinate t0 = overlapper->overlayTranslation;
  for (TypedAtomGaussian& g : moleculeAtomGaussians) g.centre = axesMatrix * g.getCoordinate() + t0;
  // The decoder turns a chain about its reference centre c before the gene's translation t,
  // so the overlay composes about c as well; decoding the genome again then gives this pose.
  const std::vector<Coordinate>& centres = poser->getRigidCentres();
  for (std::size_t k = 0; k < genome.rigidTransforms.size(); ++k) {
    Transform& body = genome.rigidTransforms[k];
    const Coordinate c = k < centres.size() ? centres[k] : Coordinate();
    body.q = q0 * body.q;
    body.translation = axesMatrix * (c + body.translation) + t0 - c;
    body.invalidateMatrix();
  }
  // Every atom moves, those without a Gaussian too.
  for (const auto& atom : observer->getMolecule()->getAtoms())
    atom->setPosition(axesMatrix * atom->getPosition() + t0);
  for (const TypedAtomGaussian& g : moleculeAtomGaussians)
    for (const TypedAtomGaussian& h : queryAtomGaussians) {
      const double o = g.overlap(h);
      *shape += o;
      // The charge-weighted overlap counts pairs of similar charge more.
      *charge += o * std::exp(-chargeSimilarityExponent *
                              std::fabs(g.partialCharge() - h.partialCharge()));
    }
  const std::vector<Coordinate*>& moved = poser->getMovedCoordinates();
  genome.referencePoints.resize(moved.size());
  for (std::size_t i = 0; i < moved.size(); ++i) genome.referencePoints[i] = *moved[i];
}

}  // namespace conformer::search
