// The objective scores of the genetic conformer search and their Pareto comparison.
#pragma once

#include <vector>

#include "conformer/model/numeric_utilities.h"

namespace conformer::search {

using namespace conformer::model;

// A value with the direction in which it improves. Comparisons with NaN are false, so a NaN
// score neither wins nor loses an objective.
template <class T>
class GAScoreValue {
 public:
  GAScoreValue() = default;
  GAScoreValue(T v, bool lowerIsBetter) : value(v), minimise(lowerIsBetter) {}

  // The direction of this score decides.
  bool isBetterThan(const GAScoreValue& other) const {
    return minimise ? value < other.value : value > other.value;
  }
  // Direction is ignored.
  bool operator==(const GAScoreValue& other) const { return value == other.value; }
  // True when other's value lies in [value - t, value + t].
  bool isWithin(const GAScoreValue& other, const T& t) const {
    return other.value >= value - t && other.value <= value + t;
  }

  T value{};
  bool minimise = true;
};

// Better only by more than `tolerance`, so near-equal energies tie and more genomes stay on
// the front early in a run. A tolerance of 0 or less gives the strict comparison.
template <class T>
class TolerantScore : public GAScoreValue<T> {
 public:
  TolerantScore() = default;
  TolerantScore(T v, bool lowerIsBetter, T tol)
      : GAScoreValue<T>(v, lowerIsBetter), tolerance(tol) {}

  bool isBetterThan(const TolerantScore& other) const {
    if (this->minimise) return other.value > this->value && other.value > this->value + tolerance;
    return other.value < this->value && other.value < this->value - tolerance;
  }
  // The model's dominance routine asks the opposite question.
  bool isWorseThan(const TolerantScore& other) const { return other.isBetterThan(*this); }

  T tolerance{};
};

// 1 when A dominates B, 0 when B dominates A, 2 when neither does (also for an empty A or
// vectors of different length). The model's routine gives the first two codes the other
// way round; this only renames its result so that there is one definition of dominance.
inline int paretoCompare(const std::vector<TolerantScore<double>>& a,
                         const std::vector<TolerantScore<double>>& b) {
  const int r = compareDominance(a, b);
  return r == 0 ? 1 : r == 1 ? 0 : 2;
}

}  // namespace conformer::search
