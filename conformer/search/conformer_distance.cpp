#include "conformer/search/conformer_distance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "conformer/model/superposition.h"

namespace conformer::search {

using namespace conformer::model;

double superposePoints(const std::vector<const Coordinate*>& p,
                       const std::vector<const Coordinate*>& q, Coordinate& translation,
                       Matrix33& rotation) {
  return getSuperposition(p.begin(), p.end(), coordinateOfPointer<decltype(p.begin())>, q.begin(),
                          q.end(), coordinateOfPointer<decltype(q.begin())>, translation, rotation);
}

int mappingLimit(std::size_t members) {
  // The more members, the fewer symmetry mappings are tried per pair: 1024 >> sqrt(members),
  // but at least two.
  const auto k = static_cast<std::size_t>(std::sqrt(static_cast<double>(members)));
  // A shift by ten or more would leave nothing of 1024 (and by 64 or more be undefined).
  if (k >= 10) return 2;
  return std::max(2, 1024 >> k);
}

void ConformerDistances::clear() {
  m_distanceCache.clear();
  m_nicheCountValid.clear();
}

double ConformerDistances::distance(const ConfGenome::Pointer& a, const ConfGenome::Pointer& b,
                                    bool* identical, std::size_t workingPopulationSize) {
  // One entry per unordered pair.
  const std::pair<const ConfGenome*, const ConfGenome*> key =
      std::minmax<const ConfGenome*>(a.get(), b.get(), std::less<const ConfGenome*>());
  if (const auto found = m_distanceCache.find(key); found != m_distanceCache.end()) {
    if (identical && found->second == 0.0) *identical = true;
    return found->second;
  }
  const std::size_t n = rmsdAtoms.size();
  std::vector<const Coordinate*> fixed(n), moving(n);
  for (std::size_t i = 0; i < n; ++i) fixed[i] = &a->referencePoints.at(std::size_t(rmsdAtoms[i]));
  const double threshold = double(n) * nicheRadius * nicheRadius;
  const int limit = mappingLimit(workingPopulationSize);
  double best = std::numeric_limits<double>::max();
  int tried = 0;
  for (const std::vector<int>& mapping : symmetryMappings) {
    for (std::size_t i = 0; i < n; ++i)
      moving[i] = &b->referencePoints.at(std::size_t(mapping.at(i)));
    double d;
    // With a query both sit in its frame: the plain RMSD without superposition.
    if (hasQuery) {
      double sum = 0.0;
      if (threshold > 0.0)
        for (std::size_t i = 0; i < n && sum < threshold; ++i)
          sum += (*fixed[i] - *moving[i]).squaredLength();
      // A far pair stops summing early but still gives an RMSD, at least nicheRadius, so
      // that the crowding test against RMSDtol reads it as one too.
      d = n ? std::sqrt(sum / double(n)) : 0.0;
    } else {
      Coordinate translation;
      Matrix33 rotation;
      d = superposePoints(moving, fixed, translation, rotation);
    }
    if (d < best) best = d;
    // Zero cannot be beaten, so no other mapping needs trying.
    if (best == 0.0) {
      if (identical) *identical = true;
      break;
    }
    if (++tried >= limit) break;
  }
  m_distanceCache[key] = best;
  return best;
}

double ConformerDistances::getNicheCount(
    const ConfGenome::Pointer& g, const std::vector<ConfGenome::Pointer>& workingPopulation) {
  if (!m_nicheCountValid.insert(g.get()).second) return g->nicheCount;
  g->nicheCount = 0.0;
  for (const ConfGenome::Pointer& p : workingPopulation) {
    if (p.get() == g.get()) continue;
    const double d = distance(p, g, nullptr, workingPopulation.size());
    // Sharing: each neighbour within the niche radius counts by its closeness, 1 at distance 0.
    if (d < nicheRadius) g->nicheCount += 1.0 - d / nicheRadius;
  }
  return g->nicheCount;
}

}  // namespace conformer::search
