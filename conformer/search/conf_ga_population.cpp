// The population update of the genetic conformer search.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "conformer/search/conf_ga.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

// Orders `members` by key ascending; equal keys keep their order so that a seed always gives
// the same population.
void stableSortBy(std::vector<ConfGenome::Pointer>& members, std::vector<double> keys) {
  std::vector<std::size_t> order(members.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<ConfGenome::Pointer> sorted;
  sorted.reserve(members.size());
  for (std::size_t i : order) sorted.push_back(members[i]);
  members = std::move(sorted);
}

}  // namespace

double ConfGA::distance(const ConfGenome::Pointer& a, const ConfGenome::Pointer& b,
                        bool* identical) {
  distances.hasQuery = hasQuery;
  distances.nicheRadius = nicheRadius;
  return distances.distance(a, b, identical, workingPopulation.size());
}

double ConfGA::getNicheCount(const ConfGenome::Pointer& g) {
  distances.hasQuery = hasQuery;
  distances.nicheRadius = nicheRadius;
  return distances.getNicheCount(g, workingPopulation);
}

int ConfGA::removeCrowdedMembers(double radius, int& exactDuplicates) {
  exactDuplicates = 0;
  const std::size_t m = workingPopulation.size();
  crowded.assign(m, false);
  // Of two members within the radius the more dominated one goes, on a tie the more crowded;
  // a survivor goes on being compared.
  for (std::size_t i = 0; i + 1 < m; ++i) {
    if (crowded[i]) continue;
    const ConfGenome::Pointer& a = workingPopulation[i];
    for (std::size_t j = i + 1; j < m; ++j) {
      if (crowded[j]) continue;
      const ConfGenome::Pointer& b = workingPopulation[j];
      bool identical = false;
      const double d = distance(a, b, &identical);
      if (!(d <= radius)) continue;
      if (identical) ++exactDuplicates;
      if (a->dominatorCount > b->dominatorCount ||
          (a->dominatorCount == b->dominatorCount && getNicheCount(a) > getNicheCount(b))) {
        crowded[i] = true;
        break;
      }
      crowded[j] = true;
    }
  }
  int removed = 0;
  // Backwards, so an erasure leaves the indices still to visit in place.
  for (std::size_t i = m; i-- > 0;)
    if (crowded[i]) {
      freeGenomes.push_back(workingPopulation[i]);
      workingPopulation.erase(workingPopulation.begin() + std::ptrdiff_t(i));
      ++removed;
    }
  return removed;
}

void ConfGA::updatePopulation() {
  distances.hasQuery = hasQuery;
  distances.nicheRadius = nicheRadius;
  // Distances between members that stay as they were carry over from the last update.
  distances.beginUpdate(population);
  if (population.empty()) return;
  workingPopulation = population;
  // Pareto ranking: how many members dominate each one; 0 is the front.
  countDominators(
      workingPopulation.begin(), workingPopulation.end(),
      [](const ConfGenome::Pointer& g) -> const std::vector<TolerantScore<double>>& {
        return g->scores;
      },
      [](const ConfGenome::Pointer& g) -> int& { return g->dominatorCount; });
  {
    std::vector<double> keys;
    for (const auto& g : workingPopulation) keys.push_back(double(g->dominatorCount));
    stableSortBy(workingPopulation, std::move(keys));
  }
  const std::size_t merged = workingPopulation.size();
  const auto target = std::size_t(std::max(populationSize, 0));
  // Room for everyone: nobody is dropped.
  if (target >= merged) return;
  population.clear();

  int exactDuplicates = 0, removedCrowded = 0;
  if (removeCrowded) removedCrowded = removeCrowdedMembers(RMSDtol, exactDuplicates);

  std::size_t position = 0, firstRun = 0;
  int collecting = 0;
  bool reachedEnd = false;
  const std::size_t end = workingPopulation.size();
  // Fill front by front, the least dominated first; a front that does not fit is cut by niche
  // count, the least crowded first.
  while (true) {
    std::size_t runEnd = position;
    while (runEnd < end && workingPopulation[runEnd]->dominatorCount == collecting) ++runEnd;
    const std::size_t length = runEnd - position;
    if (collecting == 0) firstRun = length;
    // With growth allowed the whole first front is kept, even past the target size.
    const std::size_t capacity = allowPopulationGrowth ? std::max(target, firstRun) : target;
    if (population.size() + length <= capacity) {
      population.insert(population.end(), workingPopulation.begin() + std::ptrdiff_t(position),
                        workingPopulation.begin() + std::ptrdiff_t(runEnd));
      position = runEnd;
      if (population.size() >= target) break;
      if (runEnd == end) {
        reachedEnd = true;
        break;
      }
      collecting = workingPopulation[runEnd]->dominatorCount;
      continue;
    }
    std::vector<ConfGenome::Pointer> run(workingPopulation.begin() + std::ptrdiff_t(position),
                                         workingPopulation.begin() + std::ptrdiff_t(runEnd));
    std::vector<double> niche;
    for (const auto& g : run) niche.push_back(getNicheCount(g));
    stableSortBy(run, std::move(niche));
    for (const auto& g : run)
      if (population.size() < target)
        population.push_back(g);
      else
        freeGenomes.push_back(g);
    position = runEnd;
    break;
  }
  if (!reachedEnd)
    freeGenomes.insert(freeGenomes.end(), workingPopulation.begin() + std::ptrdiff_t(position),
                       workingPopulation.end());
  workingPopulation = population;

  if (!output || verbosity == 0) return;
  const std::size_t n = population.size();
  double minE = 0.0, sumE = 0.0, sumE2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& scores = population[i]->scores;
    // The first two scores are the torsion and VdW energies.
    const double e = scores.at(0).value + scores.at(1).value;
    minE = i == 0 ? e : std::min(minE, e);
    sumE += e;
    sumE2 += e * e;
  }
  const double averageE = n ? sumE / double(n) : 0.0;
  const double numerator = sumE2 - double(n) * averageE * averageE;
  const double stdevE = n > 1 && numerator > 0.0 ? std::sqrt(numerator / double(n - 1)) : 0.0;
  // The share of members that were not crowded out.
  const double diversity = double(merged - std::size_t(removedCrowded)) / double(merged);
  const bool reportOverlap = evolveOverlap && hasQuery;
  double maxOverlap = 2.2250738585072014e-308;
  if (reportOverlap)
    for (const auto& g : population) maxOverlap = std::max(maxOverlap, g->scores.at(2).value);
  std::ostream& out = *output;
  if (generation == 0) {
    out << "\rgeneration   minE   averageE   stdevE    removedCrowded    popsize   Ethreshold   "
           "diversity   exactDuplicates";
    if (reportOverlap) out << "  maxOverlap";
    out << '\n';
  }
  out << '\r' << generation << "    " << minE << "    " << averageE << "    " << stdevE << "    "
      << removedCrowded << "    " << n << "    " << scoreTolerance << "    " << diversity << "    "
      << exactDuplicates;
  if (reportOverlap) out << "    " << maxOverlap;
  out << '\n' << std::flush;
}

}  // namespace conformer::search
