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

// The distance cache and niche counts of one population update. Genomes are told apart by
// object, so a clone is a new pair partner.
class ConformerDistances {
 public:
  void clear();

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
  std::map<std::pair<const ConfGenome*, const ConfGenome*>, double> m_distanceCache;
  std::set<const ConfGenome*> m_nicheCountValid;
};

}  // namespace conformer::search
