#include "tools/polymer/reattach.h"

#include <cmath>

#include "tools/polymer/cell_geometry.h"

namespace polymer {
namespace {

TDLVector unit(const TDLVector& v) {
  return (1.0 / Length(v)) * v;
}

// A normal to a single bond direction, from the axis it is least parallel to.
TDLVector normalTo(const TDLVector& m) {
  const TDLVector h = m.x * m.x > 0.5 ? TDLVector{0, 1, 0} : TDLVector{1, 0, 0};
  return unit(Cross(m, h));
}

// The columns m, n, t times the rows a, n', t'.
TDLMatrix turn(const TDLVector& m, const TDLVector& n, const TDLVector& t, const TDLVector& a,
               const TDLVector& n0, const TDLVector& t0) {
  TDLMatrix q;
  const TDLVector column[3] = {m, n, t};
  const TDLVector row[3] = {a, n0, t0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      q.e[i][j] = column[0][i] * row[0][j] + column[1][i] * row[1][j] + column[2][i] * row[2][j];
  return q;
}

}  // namespace

void CarryRemovedAtoms(TDLSystem& full, const TDLSystem& run) {
  const std::size_t count = full.atoms.size();
  std::vector<int32_t> anchor(count, -1), kept;
  // anchor holds an index into `run`, whose atoms are the present ones of `full` in order.
  for (std::size_t j = 0; j < count; ++j)
    if (!full.atoms[j].removed) {
      anchor[j] = static_cast<int32_t>(kept.size());
      kept.push_back(static_cast<int32_t>(j));
    }
  const auto neighbours = BuildBondNeighbours(full);
  // Anchors spread out through the bonds until no absent atom gains one; an atom takes the
  // anchor of its first anchored neighbour.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t j = 0; j < count; ++j) {
      if (anchor[j] >= 0) continue;
      for (int32_t k : neighbours[j])
        if (anchor[k] >= 0) {
          anchor[j] = anchor[k];
          changed = true;
          break;
        }
    }
  }
  const auto runNeighbours = BuildBondNeighbours(run);
  std::vector<TDLVector> moved(count);
  for (std::size_t j = 0; j < count; ++j) moved[j] = full.atoms[j].pos;
  std::vector<TDLMatrix> turns(kept.size());
  for (std::size_t r = 0; r < kept.size(); ++r) {
    const TDLVector e = run.atoms[r].pos;
    const TDLVector p = full.atoms[kept[r]].pos;
    TDLMatrix q = TDLMatrix::Identity();
    // Without a present neighbour the run gave the group no turn to follow, only a shift.
    if (!runNeighbours[r].empty()) {
      auto it = runNeighbours[r].begin();
      const int32_t n1 = *it;
      const TDLVector newBond = run.atoms[n1].pos - e;
      const TDLVector oldBond = full.atoms[kept[n1]].pos - p;
      if (Length(newBond) > 1e-12 && Length(oldBond) > 1e-12) {
        const TDLVector m = unit(newBond);
        const TDLVector a = unit(oldBond);
        TDLVector n = normalTo(m), n0 = normalTo(a);
        if (runNeighbours[r].size() >= 2) {
          const int32_t n2 = *++it;
          const TDLVector cross = Cross(newBond, run.atoms[n2].pos - e);
          const TDLVector cross0 = Cross(oldBond, full.atoms[kept[n2]].pos - p);
          // Two neighbours on one line span no plane; the single-bond frame stands in.
          if (Length(cross) > 1e-12 && Length(cross0) > 1e-12) {
            n = unit(cross);
            n0 = unit(cross0);
          }
        }
        // Maps the old frame (a, n0, a x n0) onto the new one (m, n, m x n).
        q = turn(m, n, Cross(m, n), a, n0, Cross(a, n0));
      }
    }
    turns[r] = q;
  }
  // Each anchored atom follows its anchor's shift and turn, relative to the anchor's old place.
  for (std::size_t j = 0; j < count; ++j) {
    if (anchor[j] < 0) continue;
    const int32_t r = anchor[j];
    moved[j] = run.atoms[r].pos + turns[r] * (full.atoms[j].pos - full.atoms[kept[r]].pos);
  }
  // Written back only now: the loop above reads the old positions of the anchors.
  for (std::size_t j = 0; j < count; ++j) full.atoms[j].pos = moved[j];
}

int ReattachAtoms(TDLSystem& full, double spread, double searchSpread) {
  const NearbyAtoms nearby = ListNearbyAtoms(full, searchSpread);
  const auto neighbours = BuildBondNeighbours(full);
  int total = 0;
  // Passes repeat while atoms come back, since an atom let back may admit its own absent
  // neighbours in the next pass.
  for (;;) {
    int pass = 0;
    for (std::size_t i = 0; i < full.atoms.size(); ++i) {
      if (full.atoms[i].removed) continue;
      bool blocked = false;
      // An atom's absent neighbours come back together or not at all; a bonded atom is no clash.
      for (int32_t k : neighbours[i]) {
        if (!full.atoms[k].removed) continue;
        for (int32_t c : nearby.candidates[k]) {
          if (full.atoms[c].removed || neighbours[k].count(c)) continue;
          if (PeriodicDistance(nearby.wrapped[k], full, nearby.wrapped[c]) < spread) {
            blocked = true;
            break;
          }
        }
        if (blocked) break;
      }
      if (blocked) continue;
      for (int32_t k : neighbours[i])
        if (full.atoms[k].removed) {
          full.atoms[k].removed = false;
          ++pass;
        }
    }
    if (pass == 0) break;
    total += pass;
  }
  return total;
}

}  // namespace polymer
