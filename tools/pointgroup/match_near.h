// The atom-pairing test of the symmetry search made local: each moved atom is compared only
// with the atoms that lie near where it lands, found through AtomCells.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/pointgroup/atom_cells.h"
#include "tools/pointgroup/point_group_analysis.h"

namespace pointgroup {

// The turn AlignAxisToZ gives `direction` (about the unit `axis`, by minus `angleDegrees`);
// false when the direction lies along z already.
bool alignmentToZ(const Point& direction, Point& axis, double& angleDegrees);

// The cell edge (Å) of an index that matchesNear searches among `atomCount` atoms.
double cellEdgeFor(std::size_t atomCount);

// How many atoms a search tries first to refute an operation.
inline constexpr std::size_t kProbeCount = 4;

// Up to `count` indices of the atoms with the largest `reach`, the first by index on a tie:
// the atoms an operation that is no symmetry moves farthest, so they refute it soonest.
template <typename Reach>
std::vector<std::size_t> probeAtoms(std::size_t atomCount, std::size_t count, Reach reach) {
  std::vector<std::size_t> probes;
  for (std::size_t i = 0; i < atomCount; ++i) {
    const double r = reach(i);
    std::size_t at = probes.size();
    while (at > 0 && reach(probes[at - 1]) < r) --at;
    if (at >= count) continue;
    probes.insert(probes.begin() + static_cast<std::ptrdiff_t>(at), i);
    if (probes.size() > count) probes.pop_back();
  }
  return probes;
}

// The answer MatchesUnderOperation gives for the lists a and b with a[i] at sourceAt(i) and
// b[j] at targetAt(j), both of base[i]'s element: b is base moved by an isometry through the
// origin whose inverse preimageOf approximates. The sum of the pairs' squared distances
// must stay below tolerance times the atom count, so a pair only counts while its distance
// is within what is left of that budget: only the atoms whose preimage lies that near
// a[i]'s preimage can be its partner, and among those the nearest untaken one (the first
// by index on a tie) is the one the full scan would pick. Atoms with no candidate there
// would end the full scan with a failure too.
//
// The `probes` are looked at first: no pairing can give an atom a nearer partner than the
// nearest atom of its element, taken or not, so when those nearest distances of the probes
// alone use up the budget, the pairing fails whatever its order.
//
// With a `fine` index (of cells of edge `fineReach`), the probes are looked up there instead,
// each within fineReach only: an atom with no partner that near counts as that far, which
// still bounds the sum from below. On a large molecule the budget is large and the index's
// cells with it; the fine look-ups then let every atom of the probes refute cheaply.
//
// With `compared`, the atoms looked at are added to it: the search's measure of its work.
template <typename SourceAt, typename TargetAt, typename PreimageOf>
bool matchesNear(const std::vector<SymAtom>& base, const AtomCells& cells, double tolerance,
                 const std::vector<std::size_t>& probes, SourceAt sourceAt, TargetAt targetAt,
                 PreimageOf preimageOf, PairingMarks& marks, const AtomCells* fine = nullptr,
                 double fineReach = 0.0, std::size_t* compared = nullptr) {
  std::size_t scratch = 0;
  std::size_t& looked = compared != nullptr ? *compared : scratch;
  const std::size_t n = base.size();
  if (n == 0) return true;
  const double count = static_cast<double>(n);
  // Rounding in the sums is far below this margin, so a refusal here is never wrong.
  const double limit = tolerance * count * (1.0 + 1e-9) + 1e-12;
  auto searchRadius = [](double budget, const Point& near) {
    // The margin covers the rounding of the preimage and of the cell bounds.
    return std::sqrt(budget > 0.0 ? budget : 0.0) + 1e-6 * (1.0 + std::sqrt(lengthSquared(near)));
  };
  if (fine != nullptr && fine->usable()) {
    double nearest = 0.0;
    for (std::size_t i : probes) {
      const Point near = preimageOf(sourceAt(i));
      double best = fineReach * fineReach;
      fine->forEachNear(near, fineReach, [&](std::size_t j) {
        ++looked;
        if (base[j].element != base[i].element) return;
        const double d = lengthSquared(near - base[j].position);
        if (d < best) best = d;
      });
      // Less a margin for the rounding of the preimage.
      const double margin = 1e-6 * (1.0 + std::sqrt(lengthSquared(near)));
      const double lower = std::max(0.0, std::sqrt(best) - margin);
      nearest += lower * lower;
      if (nearest > limit) return false;
    }
  } else if (cells.usable()) {
    double nearest = 0.0;
    for (std::size_t i : probes) {
      const Point image = sourceAt(i);
      const Point near = preimageOf(image);
      double best = 1e13;
      // Measured in the preimage's frame, so that no atom is moved: the operation keeps
      // distances, and the rounding this adds is far below the margin of the limit.
      cells.forEachNear(near, searchRadius(limit - nearest, near), [&](std::size_t j) {
        ++looked;
        if (base[j].element != base[i].element) return;
        const double d = lengthSquared(near - base[j].position);
        if (d < best) best = d;
      });
      nearest += best;
      if (nearest > limit) return false;
    }
  }
  marks.start(n);
  double sum = 0.0;
  const bool fineFirst = fine != nullptr && fine->usable() && cells.usable();
  for (std::size_t i = 0; i < n; ++i) {
    const Point image = sourceAt(i);
    const int element = base[i].element;
    const Point near = cells.usable() ? preimageOf(image) : image;
    // What the preimage's distance may differ from the image's by, rounding included.
    const double margin = 1e-6 * (1.0 + std::sqrt(lengthSquared(near)));
    double best = 1e13;
    double bestReach = 1e13;  // the preimage distance past which no atom can be nearer
    std::size_t bestIndex = n;
    auto consider = [&](std::size_t j) {
      ++looked;
      if (marks.taken[j] == marks.round || base[j].element != element) return;
      // Moving an atom costs more than measuring it where it stands; only one that may
      // beat the best so far is moved.
      if (cells.usable() && lengthSquared(near - base[j].position) > bestReach) return;
      const double d = lengthSquared(image - targetAt(j));
      if (d < best || (d == best && j < bestIndex)) {
        best = d;
        bestIndex = j;
        const double reach = std::sqrt(best) + margin;
        bestReach = reach * reach;
      }
    };
    // On a lattice-like molecule the budget is large and its cells hold thousands of
    // atoms, while the partner is almost always within the fine reach: once the best
    // found there is nearer than that reach, every atom that could beat it was seen.
    bool found = false;
    if (fineFirst) {
      fine->forEachNear(near, fineReach, consider);
      found = bestIndex != n && std::sqrt(best) + margin <= fineReach;
    }
    if (found) {
      // The best within the fine reach is the best of all.
    } else if (cells.usable()) {
      cells.forEachNear(near, searchRadius(tolerance * count - sum, near), consider);
    } else {
      for (std::size_t j = 0; j < n; ++j) consider(j);
    }
    if (bestIndex == n) return false;
    marks.taken[bestIndex] = marks.round;
    sum += best;
    if (sum / count >= tolerance) return false;
  }
  return sum / count < tolerance;
}

}  // namespace pointgroup
