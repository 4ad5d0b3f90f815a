// How far apart two decoded conformers of the genetic search are, and how crowded a
// genome's neighbourhood is.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "conformer/model/matrix33.h"
#include "conformer/search/conf_genome.h"

namespace conformer::search {

using namespace conformer::model;

// Least-squares fit of P onto Q: R * P[i] + t fits Q[i]; returns the RMSD (Å) after it (0 for
// fewer than three points, for unequal lists and for non-finite centroids).
double superposePoints(const std::vector<const Coordinate*>& p,
                       const std::vector<const Coordinate*>& q, Coordinate& translation,
                       Matrix33& rotation);

// How many symmetry mappings a distance may try in a working population of `members`:
// 1024 / 2^floor(sqrt(members)), at least 2 (and 2 for any large population).
int mappingLimit(std::size_t members);

// The distances and niche counts of the population updates. A distance is worked out once per
// ordered pair of decoded conformers and kept over the generations while both genomes stay in
// the population with the same reference points; within one update a pair has one distance,
// whichever order asked first.
class ConformerDistances {
 public:
  void clear();
  // Starts a population update over `members`: niche counts are worked out afresh, and the
  // kept distances go for every genome that left, whose reference points changed since the
  // last update, or where the atoms, the mappings, the niche radius or the query changed.
  void beginUpdate(const std::vector<ConfGenome::Pointer>& members);

  // Symmetry-aware distance (Å) of the decoded conformers: the best over the mappings of
  // the superposed RMSD, or with a query of the in-place RMSD, where the sum for a pair at
  // least `nicheRadius` apart stops early (the RMSD of the partial sum, still >= nicheRadius). Sets
  // `identical` (when given) for a distance of exactly 0. No mapping: the largest double. An atom
  // index outside a genome's reference points throws std::out_of_range.
  double distance(const ConfGenome::Pointer& a, const ConfGenome::Pointer& b, bool* identical,
                  std::size_t workingPopulationSize);
  // Triangular sharing over the other members within `nicheRadius`; computed once until
  // clear().
  double getNicheCount(const ConfGenome::Pointer& g,
                       const std::vector<ConfGenome::Pointer>& workingPopulation);

  std::vector<int> rmsdAtoms;
  // Each maps entry i of rmsdAtoms to an atom of the second conformer; tried in
  // lexicographic order, so the identity comes first.
  std::set<std::vector<int>> symmetryMappings;
  bool hasQuery = false;
  double nicheRadius = 1.0;  // Å

 private:
  using Pair = std::pair<const ConfGenome*, const ConfGenome*>;
  // The best distance over the first k + 1 mappings at entry k, with the first genome fixed
  // and the second mapped; complete once every mapping was tried or a distance of 0 found.
  struct Prefix {
    std::vector<double> best;
    bool complete = false;
  };
  // The best over the first `limit` mappings, as a search of that many would give it.
  double prefixDistance(Prefix& prefix, const ConfGenome& fixedGenome,
                        const ConfGenome& movingGenome, std::size_t limit) const;

  // This update's distances, one per unordered pair.
  std::map<Pair, double> m_distanceCache;
  std::set<const ConfGenome*> m_nicheCountValid;
  // Kept over the updates, one per ordered pair.
  std::map<Pair, Prefix> m_kept;
  // Each member's reference points when its distances were kept.
  std::map<const ConfGenome*, std::vector<Coordinate>> m_points;
  std::vector<int> m_keptAtoms;
  std::set<std::vector<int>> m_keptMappings;
  bool m_keptQuery = false;
  double m_keptRadius = 0.0;
};

}  // namespace conformer::search
