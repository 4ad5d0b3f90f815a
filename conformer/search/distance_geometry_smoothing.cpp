// Triangle smoothing of the pair bounds from one atom: a full search, and the update of its
// result after one pair from that atom is fixed at a drawn distance.
#include <tnt/tnt_array2d.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "conformer/search/distance_geometry.h"
#include "conformer/search/distance_geometry_pairs.h"

namespace conformer::search {

namespace {

using Matrix = TNT::Array2D<double>;
using pairs::lowerOf, pairs::upperOf;

constexpr double kLargest = std::numeric_limits<double>::max();

// Writes the searched path lengths from `a` to `v` into the pair's bounds.
void storeBounds(Matrix& m, const std::vector<double>& lower, const std::vector<double>& upper,
                 int a, int v) {
  upperOf(m, a, v) = upper[v];
  // A smoothed lower bound past the upper one is not taken; the old one stays, capped at the
  // upper.
  if (upper[v] >= -lower[v])
    lowerOf(m, a, v) = -lower[v];
  else
    lowerOf(m, a, v) = std::min(lowerOf(m, a, v), upper[v]);
}

}  // namespace

void DistanceGeometry::smoothBounds(Matrix& m, std::vector<double>& lower,
                                    std::vector<double>& upper, int a, int previous) {
  const int n = m.dim1();
  if (previous < 0) {
    std::fill(upper.begin(), upper.end(), kLargest);
    std::fill(lower.begin(), lower.end(), 0.0);
  } else if (previous != a) {
    // The previous source's bounds, widened by its distance to this one, are still
    // valid by the triangle inequality and start the search.
    const double f = upperOf(m, a, previous);
    for (int v = 0; v < n; ++v) {
      upper[v] += f;
      lower[v] = std::min(lower[v] + f, 0.0);
    }
  }
  // Triangle smoothing from a in two shortest-path sweeps: upper bounds first, then lower
  // bounds, which are kept negated. Each step takes the open atom with the smallest key (the
  // first in atom order on ties), closes it and relaxes the others; the next smallest is found
  // while relaxing, so each step is one pass over the open atoms.
  lower[a] = upper[a] = 0.0;
  thread_local std::vector<int> open;
  const auto sweep = [n](std::vector<double>& key, const auto& relax) {
    open.resize(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) open[static_cast<std::size_t>(v)] = v;
    std::size_t best = 0;
    for (std::size_t k = 1; k < open.size(); ++k)
      if (key[open[k]] < key[open[best]]) best = k;
    while (!open.empty()) {
      const int u = open[best];
      const double t = key[u];
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
      // The smallest so far is held apart from `key`, which the relaxations write.
      best = 0;
      double smallest = 0.0;
      for (std::size_t k = 0; k < open.size(); ++k) {
        const int v = open[k];
        relax(u, v, t);
        if (k == 0 || key[v] < smallest) {
          best = k;
          smallest = key[v];
        }
      }
    }
  };
  sweep(upper, [&](int u, int v, double t) {
    upper[v] = std::min(upper[v], t + upperOf(m, u, v));
    lower[v] = std::min(lower[v], t - lowerOf(m, u, v));
  });
  sweep(lower,
        [&](int u, int v, double t) { lower[v] = std::min(lower[v], t + upperOf(m, u, v)); });
  for (int v = 0; v < n; ++v)
    if (v != a) storeBounds(m, lower, upper, a, v);
}

// Why the update gives the full search's bits. A sweep whose relaxations only take minima of
// t + u with u > 0 ends, whatever order it closes atoms in, at the least value over all walks
// of the floating-point sum along the walk from a start key: any order of relaxing to a fixed
// point reaches it. The upper sweep and the lower bounds' second sweep are of that kind, so
// only the atoms a changed pair can lower need relaxing again. The lower bounds' first step
// (t - l from each atom closed to every atom still open) depends on the closing order; while
// no bound is lost in rounding beside a key (every u above 2^-50 of the largest key), that order
// is by key and then by atom, so it is known from the keys alone. The keys of the last search
// from `a` already hold every term its own order gave, and a term of a pair whose order and
// keys are unchanged is among them; only the pairs from an atom whose upper key fell, and the
// fixed pair itself, can give a new one.
bool DistanceGeometry::updateSmoothedBounds(Matrix& m, std::vector<double>& lower,
                                            std::vector<double>& upper, int a, int j,
                                            double shortestUpper) {
  const int n = m.dim1();
  if (!(shortestUpper > 0.0) || j == a) return false;
  double largestKey = 0.0;
  for (int v = 0; v < n; ++v) {
    if (v == a) continue;
    if (!(upper[v] > 0.0 && upper[v] < kLargest) || std::isnan(lower[v])) return false;
    largestKey = std::max(largestKey, upper[v]);
  }
  if (!(largestKey * 0x1p-50 < shortestUpper)) return false;

  lower[a] = upper[a] = 0.0;
  thread_local std::vector<char> fell, moved;
  thread_local std::vector<int> fallen, touched;
  fell.assign(static_cast<std::size_t>(n), 0);
  moved.assign(static_cast<std::size_t>(n), 0);
  fallen.clear();
  touched.clear();
  const auto touch = [&](int v) {
    if (v != a && !moved[v]) {
      moved[v] = 1;
      touched.push_back(v);
    }
  };
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;

  // The upper keys the fixed pair lowers, and from them those it lowers in turn.
  const double reached = upper[a] + upperOf(m, a, j);
  if (reached < upper[j]) {
    upper[j] = reached;
    queue.push({reached, j});
  }
  while (!queue.empty()) {
    const auto [t, u] = queue.top();
    queue.pop();
    if (t != upper[u]) continue;
    if (!fell[u]) {
      fell[u] = 1;
      fallen.push_back(u);
    }
    for (int v = 0; v < n; ++v) {
      if (v == u) continue;
      const double c = t + upperOf(m, u, v);
      if (c < upper[v]) {
        upper[v] = c;
        queue.push({c, v});
      }
    }
  }

  // The first lower step's new terms: from each fallen atom to the atoms it closes before, and
  // across the fixed pair. An atom whose key did not move and that closes before a fallen one
  // closed before it in the last search too, so its term is already held.
  const auto before = [&upper](int u, int v) {
    return upper[u] < upper[v] || (upper[u] == upper[v] && u < v);
  };
  const auto lowerTo = [&](int u, int v) {
    const double c = upper[u] - lowerOf(m, u, v);
    if (c < lower[v]) {
      lower[v] = c;
      touch(v);
    }
  };
  for (const int u : fallen)
    for (int v = 0; v < n; ++v)
      if (v != u && v != a && before(u, v)) lowerTo(u, v);
  if (before(a, j)) lowerTo(a, j);

  // The second lower sweep from every key the first step lowered, and from `a`, whose key
  // started again from 0 and whose pairs now hold the last search's bounds.
  for (int u = 0; u < n; ++u) {
    if (u == a) continue;
    const double c = lower[u] + upperOf(m, u, a);
    if (c < lower[a]) lower[a] = c;
  }
  queue.push({lower[a], a});
  for (const int v : touched) queue.push({lower[v], v});
  while (!queue.empty()) {
    const auto [t, u] = queue.top();
    queue.pop();
    if (t != lower[u]) continue;
    for (int v = 0; v < n; ++v) {
      if (v == u) continue;
      const double c = t + upperOf(m, u, v);
      if (c < lower[v]) {
        lower[v] = c;
        touch(v);
        queue.push({c, v});
      }
    }
  }

  // The pairs whose keys did not move already hold what storing them again would give.
  storeBounds(m, lower, upper, a, j);
  for (const int v : fallen)
    if (v != j) storeBounds(m, lower, upper, a, v);
  for (const int v : touched)
    if (v != j && !fell[v]) storeBounds(m, lower, upper, a, v);
  return true;
}

}  // namespace conformer::search
