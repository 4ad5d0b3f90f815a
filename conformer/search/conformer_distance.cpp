#include "conformer/search/conformer_distance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <type_traits>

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

namespace {

// Bit for bit, so that a kept distance is the one the same points would give again.
bool samePoints(const std::vector<Coordinate>& a, const std::vector<Coordinate>& b) {
  static_assert(std::is_trivially_copyable_v<Coordinate> &&
                sizeof(Coordinate) == 3 * sizeof(double));
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Coordinate)) == 0);
}

}  // namespace

void ConformerDistances::clear() {
  m_distanceCache.clear();
  m_nicheCountValid.clear();
  m_kept.clear();
  m_points.clear();
}

void ConformerDistances::beginUpdate(const std::vector<ConfGenome::Pointer>& members) {
  m_distanceCache.clear();
  m_nicheCountValid.clear();
  if (m_keptAtoms != rmsdAtoms || m_keptMappings != symmetryMappings) {
    m_kept.clear();
    m_keptAtoms = rmsdAtoms;
    m_keptMappings = symmetryMappings;
  }
  // A member keeps its distances only if its points are those it had at the last update.
  std::set<const ConfGenome*> unchanged;
  std::map<const ConfGenome*, std::vector<Coordinate>> points;
  for (const ConfGenome::Pointer& g : members) {
    if (!g) continue;
    const auto found = m_points.find(g.get());
    if (found != m_points.end() && samePoints(found->second, g->referencePoints))
      unchanged.insert(g.get());
    points[g.get()] = g->referencePoints;
  }
  for (auto it = m_kept.begin(); it != m_kept.end();)
    if (unchanged.count(it->first.first) && unchanged.count(it->first.second))
      ++it;
    else
      it = m_kept.erase(it);
  m_points = std::move(points);
}

double ConformerDistances::prefixDistance(Prefix& prefix, const ConfGenome& fixedGenome,
                                          const ConfGenome& movingGenome, std::size_t limit) const {
  // At least one mapping is tried whatever the limit.
  limit = std::max<std::size_t>(limit, 1);
  if (!prefix.complete && prefix.best.size() < limit) {
    const std::size_t n = rmsdAtoms.size();
    std::vector<const Coordinate*> fixed(n), moving(n);
    for (std::size_t i = 0; i < n; ++i)
      fixed[i] = &fixedGenome.referencePoints.at(std::size_t(rmsdAtoms[i]));
    const double threshold = double(n) * nicheRadius * nicheRadius;
    double best = prefix.best.empty() ? std::numeric_limits<double>::max() : prefix.best.back();
    auto mapping = std::next(symmetryMappings.begin(), std::ptrdiff_t(prefix.best.size()));
    while (prefix.best.size() < limit) {
      if (mapping == symmetryMappings.end()) {
        prefix.complete = true;
        break;
      }
      for (std::size_t i = 0; i < n; ++i)
        moving[i] = &movingGenome.referencePoints.at(std::size_t(mapping->at(i)));
      ++mapping;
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
      prefix.best.push_back(best);
      // Zero cannot be beaten, so no other mapping needs trying.
      if (best == 0.0) {
        prefix.complete = true;
        break;
      }
    }
  }
  if (prefix.best.empty()) return std::numeric_limits<double>::max();
  return prefix.best[std::min(limit, prefix.best.size()) - 1];
}

double ConformerDistances::distance(const ConfGenome::Pointer& a, const ConfGenome::Pointer& b,
                                    bool* identical, std::size_t workingPopulationSize) {
  // One distance per unordered pair in an update: the first order asked decides it.
  const Pair key = std::minmax<const ConfGenome*>(a.get(), b.get(), std::less<const ConfGenome*>());
  if (const auto found = m_distanceCache.find(key); found != m_distanceCache.end()) {
    if (identical && found->second == 0.0) *identical = true;
    return found->second;
  }
  if (hasQuery != m_keptQuery || nicheRadius != m_keptRadius) {
    m_kept.clear();
    m_keptQuery = hasQuery;
    m_keptRadius = nicheRadius;
  }
  // The kept mappings of this order, extended when the population allows more than before.
  const double best = prefixDistance(m_kept[Pair(a.get(), b.get())], *a, *b,
                                     std::size_t(mappingLimit(workingPopulationSize)));
  if (identical && best == 0.0) *identical = true;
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
