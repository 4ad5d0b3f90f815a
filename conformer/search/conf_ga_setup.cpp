// Set-up of the genetic conformer search for one molecule, and the post-processing of its
// final population into the conformers that are written.
#include <algorithm>
#include <limits>
#include <numeric>
#include <ostream>

#include "conformer/forcefield/energy_minimizer.h"
#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/mutant_mmff94.h"
#include "conformer/formats/stereo_checks.h"
#include "conformer/formats/view_matching.h"
#include "conformer/model/atom.h"
#include "conformer/model/molecule.h"
#include "conformer/model/molecule_views.h"
#include "conformer/search/conf_ga.h"
#include "conformer/search/docking_poser.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::formats;
using namespace conformer::forcefield;

namespace {

constexpr double kDegree = 0.017453292519943295;

bool scoresBefore(const FinalConformer& a, const FinalConformer& b) {
  return std::lexicographical_compare(a.scores.begin(), a.scores.end(), b.scores.begin(),
                                      b.scores.end());
}

}  // namespace

bool ConfGA::setup() {
  finalConformers.clear();
  inputGeometryOnly = false;
  distances.symmetryMappings.clear();
  distances.rmsdAtoms.clear();
  offspring.clear();
  templateGenome.reset();
  freeGenomes.clear();
  hasQuery = query != nullptr;
  if (!observer) return false;
  const std::shared_ptr<Molecule> molecule = observer->getMolecule();
  // With a query the molecule is the second one, so that each chain becomes a rigid body
  // whose placement the genome carries.
  poser = hasQuery ? std::make_shared<DockingPoser>(nullptr, true, molecule, nullptr, maxRingSize,
                                                    maxFlipDistance, false, nullptr)
                   : std::make_shared<DockingPoser>(molecule, true, nullptr, nullptr, maxRingSize,
                                                    maxFlipDistance, false, nullptr);
  if (hasQuery) prepareOverlay();
  templateGenome = ConfGenome::create(poser->getTransform());
  if (!templateGenome) return false;
  poser->setParallelityThreshold(parallelityThreshold * kDegree);

  std::unique_ptr<MatchMolWrapper> view;
  if (useRingAtomsForRMSD)
    view = std::make_unique<RingAtomMolecule>(molecule.get());
  else
    view = std::make_unique<HeavyAtomMolecule>(molecule.get());
  const std::vector<Atom*>& atoms = view->getAtoms();
  // The identity first, then the molecule's symmetries, so RMSD treats symmetric atoms alike.
  std::vector<AtomMapping> mappings{{atoms, atoms}};
  if (!nosymmetry) {
    // The symmetry matches are capped, by a limit that depends on the population size.
    const auto limit = unsigned(mappingLimit(std::size_t(std::max(populationSize, 0))));
    std::vector<AtomMapping> found =
        matchViews(*view, *view, isSymmetryEquivalent, 0, false, limit);
    mappings.insert(mappings.end(), found.begin(), found.end());
  }
  // An atom index's place among the RMSD atoms; -1 for atoms left out.
  std::vector<int> position(molecule->getNumberOfAtoms(), -1);
  for (Atom* atom : atoms) {
    position[atom->getIndex()] = int(distances.rmsdAtoms.size());
    distances.rmsdAtoms.push_back(int(atom->getIndex()));
  }
  if (distances.rmsdAtoms.empty()) return false;
  for (const AtomMapping& mapping : mappings) {
    std::vector<int> permutation(distances.rmsdAtoms.size(), -1);
    for (std::size_t k = 0; k < mapping.first.size() && k < mapping.second.size(); ++k) {
      const int p = position.at(mapping.first[k]->getIndex());
      if (p >= 0) permutation[std::size_t(p)] = int(mapping.second[k]->getIndex());
    }
    // A mapping that misses an RMSD atom is no permutation of them and is dropped.
    if (std::find(permutation.begin(), permutation.end(), -1) == permutation.end())
      distances.symmetryMappings.insert(std::move(permutation));
  }
  if (poser->getMovedCoordinates().empty() && !hasQuery) return false;
  int n = templateGenome->countDegreesOfFreedom();
  // With a query, every rigid body's placement and the overlay add six degrees each.
  if (hasQuery) n += 6 * int(templateGenome->rigidTransforms.size()) + 6;
  return n != 0;
}

void finishMinimisation(const std::shared_ptr<EnergyObserver>& observer, int maxIterations,
                        double& energy, double& gradientRms, int* iterations) {
  const int limit = maxIterations < 0 ? kFinishUnlimited : maxIterations;
  const auto minimise = [&]() {
    EnergyMinimizer minimizer;
    int count = 0;
    if (minimizer.minimizeQuasiNewton(observer, limit, &count, &energy, &gradientRms) && iterations)
      *iterations += count;
  };
  // The stereo restraints hold the stored configurations while a start is far from a minimum.
  // Left on here they would hold each restrained double bond at exactly 0 or 180 degrees, so
  // that the conformer written is a minimum of the energy plus the restraints, not of the
  // energy: trans-cyclooctene's double bond twists by some 45 degrees at its minimum, and held
  // flat its ring lies 26 kcal/mol higher. The finish therefore lowers the energy alone from a
  // start with the stored configurations, and only when that loses one is it run again from
  // the same start with the restraints on. A start without them keeps the restraints, which
  // may still bring it round.
  std::vector<RestraintTermPtr>& restraints = observer->getRestraints();
  Molecule* const molecule = observer->getMolecule().get();
  if (restraints.empty() || !checkStereochemistry(molecule)) {
    minimise();
    return;
  }
  std::vector<Coordinate> start;
  start.reserve(molecule->getNumberOfAtoms());
  for (const auto& atom : molecule->getAtoms()) start.push_back(atom->getPosition());
  std::vector<RestraintTermPtr> held;
  held.swap(restraints);
  minimise();
  restraints.swap(held);
  if (checkStereochemistry(molecule)) return;
  for (std::size_t k = 0; k < start.size(); ++k) molecule->getAtom(k)->setPosition(start[k]);
  minimise();
}

void ConfGA::finalize() {
  finalConformers.clear();
  distances.clear();
  const std::shared_ptr<Molecule> molecule = observer->getMolecule();
  const std::shared_ptr<ForceField> own = observer->getForceField();
  // Only MMFF94 has the reduced form; anything else throws std::bad_cast here.
  auto& mmff = dynamic_cast<MMFF94&>(*own);
  // The reduced form (MMFF94 without electrostatics) with the whole gradient of that energy,
  // so that the minimiser's gradient is the one of the energy it lowers.
  const std::shared_ptr<MutantMMFF94> reduced = MutantMMFF94::create(mmff);
  reduced->addObserver(observer, {});
  const std::size_t atomCount = molecule->getNumberOfAtoms();
  const auto positions = [&]() {
    std::vector<Coordinate> coordinates;
    coordinates.reserve(atomCount);
    for (const auto& atom : molecule->getAtoms()) coordinates.push_back(atom->getPosition());
    return coordinates;
  };

  double minE = std::numeric_limits<double>::max();
  int crowdedCount = 0, highEnergy = 0, wrongStereo = 0;
  const std::vector<Coordinate*>& moved = poser->getMovedCoordinates();
  for (const ConfGenome::Pointer& member : workingPopulation) {
    if (isStopped()) break;
    for (std::size_t k = 0; k < moved.size(); ++k) *moved[k] = member->referencePoints.at(k);
    correctStereochemistry(molecule.get());
    // One minimisation from the search's own minimum, with its restraints holding the
    // stereochemistry just corrected. maxPostprocessIter was the budget of two passes of half
    // as many conjugate-gradient iterations each; one quasi-Newton pass gets twice it, which at
    // the default of 100 is RDKit's 200.
    if (!fullforce) observer->setForceField(reduced);
    double energy = 0.0, gradientRms = 0.0;
    finishMinimisation(observer, maxPostprocessIter < 0 ? -1 : 2 * maxPostprocessIter, energy,
                       gradientRms);
    // The restraints held the stereochemistry on the way; the conformer's energy is the force
    // field's alone.
    energy = observer->withoutRestraints(energy);
    observer->setForceField(own);
    checkPause();
    if (isStopped()) break;
    if (!checkStereochemistry(molecule.get())) {
      ++wrongStereo;
    } else if (energy > minE + energyThreshold) {
      // The window is measured from the lowest energy so far; the pass below trims again against
      // the overall minimum.
      ++highEnergy;
    } else {
      minE = std::min(minE, energy);
      FinalConformer record{std::vector<double>(hasQuery ? 3 : 1, 0.0), {}};
      record.scores[0] = energy;
      if (hasQuery) {
        // Lower is better while sorting: 1 - similarity, turned round below.
        alignToQuery(&record.scores[1], &record.scores[2], *member);
        const double self = selfOverlap(moleculeAtomGaussians);
        const double chargeSelf = selfOverlap(moleculeAtomGaussians, chargeSimilarityExponent);
        // The similarity 2 O_ab / (O_aa + O_bb) of the overlaps, stored as 1 - similarity.
        record.scores[1] = 1.0 - 2.0 * record.scores[1] / (self + querySelfOverlap);
        record.scores[2] = 1.0 - 2.0 * record.scores[2] / (chargeSelf + queryChargeSelfOverlap);
      }
      record.coordinates = positions();
      finalConformers.push_back(std::move(record));
    }
  }
  inputGeometryOnly = finalConformers.empty();
  // No conformer survived: the input geometry stands in as the one answer.
  if (inputGeometryOnly) {
    poser->restoreCoordinates();
    if (!fullforce) observer->setForceField(reduced);
    const double energy = observer->forceFieldEnergy();
    observer->setForceField(own);
    FinalConformer record{std::vector<double>(hasQuery ? 3 : 1, 1.0), positions()};
    record.scores[0] = energy;
    finalConformers.push_back(std::move(record));
    minE = energy;
  }
  // Equal scores keep the population's order, so a seed always gives the same file.
  std::stable_sort(finalConformers.begin(), finalConformers.end(), scoresBefore);
  if (singleconf) finalConformers.resize(1);
  if (finalConformers.size() > 1) {
    // Sorted with energy first, so everything from the first conformer outside the window goes.
    for (std::size_t p = 1; p < finalConformers.size(); ++p)
      if (finalConformers[p].scores[0] > minE + energyThreshold) {
        highEnergy += int(finalConformers.size() - p);
        finalConformers.resize(p);
        break;
      }
  }
  const std::size_t n = finalConformers.size();
  const std::vector<int>& atoms = distances.rmsdAtoms;
  std::vector<bool> marked(n, false);
  std::vector<const Coordinate*> first(atoms.size()), second(atoms.size());
  // Greedy pruning: each kept conformer removes the later ones within RMSDtol under any
  // symmetry mapping.
  for (std::size_t a = 0; a + 1 < n; ++a) {
    if (marked[a]) continue;
    for (std::size_t k = 0; k < atoms.size(); ++k)
      first[k] = &finalConformers[a].coordinates.at(std::size_t(atoms[k]));
    for (std::size_t b = a + 1; b < n; ++b) {
      if (marked[b]) continue;
      std::vector<Coordinate>& target = finalConformers[b].coordinates;
      double best = std::numeric_limits<double>::max();
      Coordinate bestTranslation;
      Matrix33 bestRotation;
      for (const std::vector<int>& permutation : distances.symmetryMappings) {
        for (std::size_t k = 0; k < permutation.size(); ++k)
          second[k] = &target.at(std::size_t(permutation[k]));
        Coordinate translation;
        Matrix33 rotation;
        const double rmsd = superposePoints(second, first, translation, rotation);
        if (rmsd < best) {
          best = rmsd;
          bestTranslation = translation;
          bestRotation = rotation;
        }
      }
      if (best <= RMSDtol) {
        marked[b] = true;
        ++crowdedCount;
      } else if (!hasQuery && a == 0) {
        // Without a query the kept conformers are laid onto the first, so the file shows them
        // superposed.
        for (Coordinate& c : target) c = bestRotation * c + bestTranslation;
      }
    }
  }
  // Backwards, so an erasure leaves the indices still to visit in place; the first stays.
  for (std::size_t i = n; i-- > 1;)
    if (marked[i]) finalConformers.erase(finalConformers.begin() + std::ptrdiff_t(i));
  if (hasQuery)
    for (FinalConformer& record : finalConformers)
      for (std::size_t k = 1; k < 3; ++k) record.scores[k] = 1.0 - record.scores[k];

  if (output) writeDiscardReport(*output, crowdedCount, highEnergy, wrongStereo);
}

void writeDiscardReport(std::ostream& out, int crowded, int highEnergy, int wrongStereo) {
  if (crowded == 0 && highEnergy == 0 && wrongStereo == 0) return;
  out << "\r GA: " << crowded << " crowded, " << highEnergy << " high-energy, and " << wrongStereo
      << " incorrect stereochemistry conformer" << (wrongStereo == 1 ? "" : "s") << " discarded."
      << std::endl;
}

}  // namespace conformer::search
