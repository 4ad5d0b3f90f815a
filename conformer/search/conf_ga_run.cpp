// The generation loop of the genetic conformer search, with breeding and evaluation.
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <string>

#include "conformer/forcefield/energy_observer.h"
#include "conformer/forcefield/force_field.h"
#include "conformer/model/molecule.h"
#include "conformer/search/conf_ga.h"
#include "conformer/search/cpu_timer.h"
#include "conformer/search/docking_poser.h"
#include "conformer/search/ga_operators.h"

namespace conformer::search {

using namespace conformer::model;
using namespace conformer::forcefield;

namespace {

template <class Generator>
void flipSome(std::vector<int>& states, double p, Generator& generator) {
  if (p == 0.0) return;
  for (int& s : states)
    if (s != 0 && generator() <= p) s = -s;
}

// Swaps each entry of the first half with one of the second half; an odd last entry stays.
template <class Generator>
void shuffleHalves(std::vector<int>& order, Generator& generator) {
  const std::size_t h = order.size() / 2;
  for (std::size_t i = 0; i < h; ++i) {
    const auto j = std::size_t((1.0 + generator()) * double(h));
    std::swap(order[i], order.at(j));
  }
}

}  // namespace

void ConfGA::run(const std::shared_ptr<EnergyObserver>& molecule) {
  observer = molecule;
  CpuTimer timer;
  const auto say = [this](const std::string& text) {
    if (output) *output << text << std::flush;
  };
  say("\r GA: setup...");
  if (!setup()) {
    say("\r GA: nothing to do.");
    return;
  }
  finished = false;
  generation = 0;
  say("\r GA: initializing...");
  initialize();
  say("\r GA: evolving...     ");
  do {
    reproduce();
    evaluateOffspring();
    updatePopulation();
    ++generation;
    if (output)
      *output << "\r GA: generation " << std::setw(8) << generation << " / " << nGenerations
              << std::flush;
    const CpuTimer::Times t = timer.elapsed();
    if (generation < nGenerations) {
      // Processor time in whole seconds, against the limit in seconds.
      const auto seconds = (t.user + t.system) / 1000000;
      if (double(seconds) >= maxtime) finished = true;
    } else {
      finished = true;
    }
    checkPause();
    if (isStopped()) return;
  } while (!finished);
  say("\n GA: finalizing...");
  finalize();
  if (isStopped()) return;
  timer.stop();
  if (output) {
    const CpuTimer::Times t = timer.elapsed();
    const std::size_t n = finalConformers.size();
    *output << "\r GA: produced " << std::setw(8) << n << " conformer" << (n == 1 ? "" : "s")
            << " in " << formatDuration(t.user + t.system) << "." << std::flush;
  }
}

void ConfGA::initialize() {
  finalConformers.clear();
  distances.clear();
  population.clear();
  // The first generation's score tolerance reads this list: left over from the previous
  // molecule it would make a molecule's conformers depend on what came before it.
  workingPopulation.clear();
  // The energy window grows with the rotatable bonds: a constant plus a slope per bond.
  energyThreshold =
      energyConstant + energySlope * double(observer->getMolecule()->getNumberOfRotatableBonds());
  freeGenomes.clear();
}

ConfGenome::Pointer ConfGA::tournamentSelect() {
  if (tournamentSize == 0) return nullptr;
  const std::size_t n = workingPopulation.size();
  std::vector<ConfGenome::Pointer> candidates;
  // Any dominator count beats it.
  int best = 2147483647;
  for (int k = 0; k < tournamentSize; ++k) {
    const ConfGenome::Pointer& g = workingPopulation.at(ga_detail::drawIndex(n, rng));
    if (g->dominatorCount == best) {
      candidates.push_back(g);
    } else if (g->dominatorCount < best) {
      candidates.assign(1, g);
      best = g->dominatorCount;
    }
  }
  if (candidates.empty()) return nullptr;
  ConfGenome::Pointer winner = candidates.front();
  if (candidates.size() == 1) return winner;
  // Of the equally ranked, the least crowded wins.
  double fewest = getNicheCount(winner);
  for (std::size_t k = 1; k < candidates.size(); ++k) {
    const double count = getNicheCount(candidates[k]);
    if (count < fewest) {
      fewest = count;
      winner = candidates[k];
    }
  }
  return winner;
}

void ConfGA::reproduce() {
  if (offspringCount <= 0) {
    offspring.clear();
    return;
  }
  offspring.resize(std::size_t(offspringCount));
  const auto popFree = [this]() {
    ConfGenome::Pointer g;
    if (!freeGenomes.empty()) {
      g = freeGenomes.back();
      freeGenomes.pop_back();
    }
    return g;
  };
  const auto copyTemplate = [this](ConfGenome::Pointer& child) {
    if (child)
      *child = *templateGenome;
    else
      child = ConfGenome::clone(templateGenome);
  };
  for (int k = 0; k < offspringCount; k += 2) {
    // Genomes thrown out earlier are recycled before new ones are made.
    ConfGenome::Pointer a = popFree();
    ConfGenome::Pointer b = a ? popFree() : nullptr;
    // Until the population is full, children are template copies, randomised unless the
    // template is to be kept as it is.
    if (population.size() < std::size_t(std::max(populationSize, 0))) {
      copyTemplate(a);
      copyTemplate(b);
      if (!keepTemplate) {
        randomise(*a);
        randomise(*b);
      }
    } else {
      const ConfGenome::Pointer p1 = tournamentSelect();
      ConfGenome::Pointer p2 = tournamentSelect();
      // One retry against a parent mating with itself; if it still does, both children are made
      // to mutate so they differ from it.
      if (p1 == p2) p2 = tournamentSelect();
      crossover(p1, p2, a, b);
      if (p1 == p2) {
        forceMutation(*a);
        forceMutation(*b);
      }
    }
    mutate(*a);
    mutate(*b);
    offspring[std::size_t(k)] = a;
    // An odd offspring count leaves the second child unused; it goes back to the free list.
    if (k < offspringCount - 1)
      offspring[std::size_t(k) + 1] = b;
    else
      freeGenomes.push_back(b);
  }
}

void ConfGA::randomise(ComplexTransform& t) {
  for (double& angle : t.torsionAngles) angle = torsionAngleRange(rng);
  flipSome(t.flipStates, randomFlipProbability, rng);
  flipSome(t.stereoStates, randomFlipProbability, rng);
  flipSome(t.pyramidStates, randomFlipProbability, rng);
  flipSome(t.presence, randomFlipProbability, rng);
  shuffleHalves(t.pyramidOrder, rng);
  shuffleHalves(t.flipOrder, rng);
  for (Transform& body : t.rigidTransforms) {
    Coordinate shift = ga_detail::drawAxisZYX(1.0, rng);
    // With a query the bodies start near its placement, else scattered up to maxTranslation.
    if (hasQuery) {
      shift = shift + initialTranslation;
    } else {
      shift = shift * maxTranslation;
    }
    body.translation = shift;
    Coordinate axis = ga_detail::drawAxisZYX(1.0, rng);
    if (axis.squaredLength() > 0.0) axis = axis / axis.length();
    body.q = ga_detail::rotationAbout(axis, torsionAngleRange(rng));
    body.invalidateMatrix();
  }
}

void ConfGA::forceMutation(ComplexTransform& t) {
  if (pTorsionMutation > 0) mutateTorsion(t, rng, torsionAngleRange);
  if (pStereoMutation > 0) mutateStereo(t, rng);
  if (pPyramidMutation > 0) mutatePyramid(t, rng);
  if (pRingFlipMutation > 0) mutateRingFlip(t, rng);
  if (pRotationMutation > 0) mutateRotation(t, rng, torsionAngleRange);
  if (pTranslationMutation > 0) mutateTranslation(t, maxTranslation, rng);
  if (pPresenceMutation > 0) mutatePresence(t, rng);
}

void ConfGA::mutate(ComplexTransform& t) {
  // Each gene of a kind is one trial, so the number of applications is binomial.
  const auto trials = [this](std::size_t n, double p, const auto& apply) {
    if (n == 0 || p == 0.0) return;
    for (std::size_t i = 0; i < n; ++i)
      if (rng() <= p) apply();
  };
  trials(t.torsionAngles.size(), pTorsionMutation,
         [&] { mutateTorsion(t, rng, torsionAngleRange); });
  trials(t.stereoStates.size(), pStereoMutation, [&] { mutateStereo(t, rng); });
  trials(t.pyramidStates.size(), pPyramidMutation, [&] { mutatePyramid(t, rng); });
  trials(t.flipStates.size(), pRingFlipMutation, [&] { mutateRingFlip(t, rng); });
  trials(t.rigidTransforms.size(), pRotationMutation,
         [&] { mutateRotation(t, rng, torsionAngleRange); });
  trials(t.rigidTransforms.size(), pTranslationMutation,
         [&] { mutateTranslation(t, maxTranslation, rng); });
  trials(t.presence.size(), pPresenceMutation, [&] { mutatePresence(t, rng); });
}

void ConfGA::evaluateOffspring() {
  EnergyObserverList observers{observer};
  // The tolerance starts at half the energy window and narrows as the population outgrows its
  // target size.
  scoreTolerance =
      std::min(0.5, double(populationSize) / double(2 * workingPopulation.size() + 1)) *
      energyThreshold;
  ForceField& ff = *observer->getForceField();
  for (const ConfGenome::Pointer& child : offspring) {
    poser->pose(*child);
    std::vector<TolerantScore<double>> scores{TolerantScore<double>(0.0, true, scoreTolerance),
                                              TolerantScore<double>(0.0, true, scoreTolerance)};
    // Lower is better for both: torsion and VdW energy; electrostatics play no part here.
    scores[0].value = ff.getTorsionEnergy(observers, false);
    scores[1].value = ff.getVdWEnergy(observers, false);
    if (evolveOverlap && hasQuery) {
      // Two more objectives, higher is better: the raw overlaps after the overlay.
      scores.emplace_back(0.0, false, 0.0);
      scores.emplace_back(0.0, false, 0.0);
      alignToQuery(&scores[2].value, &scores[3].value, *child);
    }
    child->scores = std::move(scores);
    population.push_back(child);
  }
}

}  // namespace conformer::search
