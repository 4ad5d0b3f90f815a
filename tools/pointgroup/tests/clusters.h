// Large symmetric inputs of the point-group search (Td clusters and fullerene cages), shared
// by the golden-output test and the benchmark.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tools/pointgroup/tests/molecules.h"

namespace pointgroup::testing {

// The 24 operations of Td: the permutations of x, y, z with an even number of sign changes.
inline std::vector<Point> tdOrbit(const Point& p) {
  const std::array<std::array<double, 3>, 6> permutations = {{{p.x, p.y, p.z},
                                                              {p.y, p.z, p.x},
                                                              {p.z, p.x, p.y},
                                                              {p.y, p.x, p.z},
                                                              {p.x, p.z, p.y},
                                                              {p.z, p.y, p.x}}};
  const std::array<std::array<double, 3>, 4> signs = {
      {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}};
  std::vector<Point> orbit;
  for (const auto& q : permutations)
    for (const auto& s : signs) {
      const Point image{s[0] * q[0], s[1] * q[1], s[2] * q[2]};
      bool seen = false;
      for (const Point& o : orbit) seen = seen || lengthSquared(o - image) < 1e-12;
      if (!seen) orbit.push_back(image);
    }
  return orbit;
}

// A Td cluster of `count` carbon and hydrogen atoms: general orbits of 24, one orbit of 12
// on the mirror planes and tetrahedra of 4. `count` is 12 + 24 g + 4 t with t from 2 to 5.
inline std::vector<TestAtom> tdCluster(int count) {
  const int general = (count - 20) / 24;
  const int tetrahedra = (count - 12 - 24 * general) / 4;
  if (tetrahedra < 2 || 12 + 24 * general + 4 * tetrahedra != count)
    throw std::invalid_argument("no Td cluster of that size");
  std::vector<TestAtom> atoms;
  auto add = [&](const Point& p, int element) {
    for (const Point& q : tdOrbit(p)) atoms.push_back({element == 0 ? "C" : "H", q});
  };
  for (int k = 0; k < general; ++k) {
    const double r = 1.0 + 0.37 * k;
    add({r, 0.41 * r + 0.1, 0.17 * r + 0.05}, k % 2);
  }
  add({1.3, 1.3, 0.4}, 0);
  add({0.9, 0.9, 0.9}, 1);
  add({-2.1, -2.1, -2.1}, 0);
  for (int t = 2; t < tetrahedra; ++t) {
    const double c = (t % 2 ? -1.0 : 1.0) * (1.6 + 0.55 * t);
    add({c, c, c}, t % 2);
  }
  return atoms;
}

// A carbon cage of icosahedral symmetry: two atoms on every edge of a triangulated sphere, a
// third of the way in from each end. The icosahedron gives C60 (the truncated icosahedron);
// its faces split in four and lifted onto the sphere give a cage of 240 atoms.
inline std::vector<TestAtom> fullereneCage(bool large) {
  const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<Point> vertices;
  for (double a : {-1.0, 1.0})
    for (double b : {-phi, phi}) {
      vertices.push_back({0.0, a, b});
      vertices.push_back({a, b, 0.0});
      vertices.push_back({b, 0.0, a});
    }
  auto unit = [](const Point& p) {
    const double length = std::sqrt(lengthSquared(p));
    return Point{p.x / length, p.y / length, p.z / length};
  };
  for (Point& v : vertices) v = unit(v);
  std::vector<std::array<std::size_t, 3>> faces;
  const double edge = 1.0 / std::sin(2.0 * 3.141592653589793 / 5.0);  // on the unit sphere
  auto adjacent = [&](std::size_t i, std::size_t j) {
    return std::abs(std::sqrt(lengthSquared(vertices[i] - vertices[j])) - edge) < 1e-6;
  };
  for (std::size_t i = 0; i < vertices.size(); ++i)
    for (std::size_t j = i + 1; j < vertices.size(); ++j)
      for (std::size_t k = j + 1; k < vertices.size(); ++k)
        if (adjacent(i, j) && adjacent(j, k) && adjacent(i, k)) faces.push_back({i, j, k});
  if (large) {
    std::vector<std::array<std::size_t, 3>> split;
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::size_t>> middles;
    auto middle = [&](std::size_t i, std::size_t j) {
      const std::pair<std::size_t, std::size_t> key{std::min(i, j), std::max(i, j)};
      for (const auto& [edgeKey, index] : middles)
        if (edgeKey == key) return index;
      vertices.push_back(unit(vertices[i] + vertices[j]));
      middles.push_back({key, vertices.size() - 1});
      return vertices.size() - 1;
    };
    for (const auto& f : faces) {
      const std::size_t a = middle(f[0], f[1]), b = middle(f[1], f[2]), c = middle(f[0], f[2]);
      split.push_back({f[0], a, c});
      split.push_back({f[1], b, a});
      split.push_back({f[2], c, b});
      split.push_back({a, b, c});
    }
    faces = std::move(split);
  }
  std::vector<std::pair<std::size_t, std::size_t>> edges;
  for (const auto& f : faces)
    for (int e = 0; e < 3; ++e) {
      const std::size_t i = f[static_cast<std::size_t>(e)], j = f[(e + 1) % 3];
      const std::pair<std::size_t, std::size_t> key{std::min(i, j), std::max(i, j)};
      bool seen = false;
      for (const auto& known : edges) seen = seen || known == key;
      if (!seen) edges.push_back(key);
    }
  const double radius = large ? 7.05 : 3.55;  // Å
  std::vector<TestAtom> atoms;
  for (const auto& [i, j] : edges)
    for (double t : {1.0 / 3.0, 2.0 / 3.0}) {
      const Point p = vertices[i] + t * (vertices[j] - vertices[i]);
      atoms.push_back({"C", radius * unit(p)});
    }
  return atoms;
}

// The operations of a cubic or icosahedral group as 3x3 matrices (rows), closed from its
// generators: Oh from the fourfold turn about z, the threefold turn about (1,1,1) and the
// inversion; Ih from a fivefold and a threefold turn of the icosahedron and the inversion.
using Matrix3 = std::array<double, 9>;

inline std::vector<Matrix3> closedGroup(const std::vector<Matrix3>& generators) {
  auto product = [](const Matrix3& a, const Matrix3& b) {
    Matrix3 c{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) c[3 * i + j] += a[3 * i + k] * b[3 * k + j];
    return c;
  };
  auto same = [](const Matrix3& a, const Matrix3& b) {
    double d = 0.0;
    for (int i = 0; i < 9; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
    return d < 1e-12;
  };
  std::vector<Matrix3> group = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  for (std::size_t at = 0; at < group.size(); ++at)
    for (const Matrix3& g : generators) {
      const Matrix3 next = product(g, group[at]);
      bool seen = false;
      for (const Matrix3& known : group) seen = seen || same(known, next);
      if (!seen) group.push_back(next);
    }
  return group;
}

inline std::vector<Matrix3> octahedralGroup() {
  return closedGroup(
      {{0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0}, {-1, 0, 0, 0, -1, 0, 0, 0, -1}});
}

inline std::vector<Matrix3> icosahedralGroup() {
  // Turns about a vertex (0, 1, phi) by 72 degrees and about a face centre by 120 degrees.
  const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
  auto turn = [](Point axis, double degrees) {
    const double length = std::sqrt(lengthSquared(axis));
    const double x = axis.x / length, y = axis.y / length, z = axis.z / length;
    const double a = degrees * 3.141592653589793 / 180.0, c = std::cos(a), s = std::sin(a);
    const double t = 1.0 - c;
    return Matrix3{t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
                   t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
                   t * x * z - s * y, t * y * z + s * x, t * z * z + c};
  };
  return closedGroup(
      {turn({0.0, 1.0, phi}, 72.0), turn({1.0, 1.0, 1.0}, 120.0), {-1, 0, 0, 0, -1, 0, 0, 0, -1}});
}

// The distinct images of `p` under `group`.
inline std::vector<Point> orbitOf(const Point& p, const std::vector<Matrix3>& group) {
  std::vector<Point> orbit;
  for (const Matrix3& m : group) {
    const Point image{m[0] * p.x + m[1] * p.y + m[2] * p.z, m[3] * p.x + m[4] * p.y + m[5] * p.z,
                      m[6] * p.x + m[7] * p.y + m[8] * p.z};
    bool seen = false;
    for (const Point& o : orbit) seen = seen || lengthSquared(o - image) < 1e-12;
    if (!seen) orbit.push_back(image);
  }
  return orbit;
}

// A cluster of `count` carbon and hydrogen atoms of the full group `group`: general orbits on
// growing shells, and orbits of the special directions `special` to make up the count
// (each special direction may be used more than once, on shells of its own), the first
// shell `innerRadius` (Å) from the centre.
inline std::vector<TestAtom> groupCluster(int count, const std::vector<Matrix3>& group,
                                          const std::vector<Point>& special,
                                          double innerRadius = 1.2) {
  std::vector<std::size_t> specialSizes;
  for (const Point& p : special) specialSizes.push_back(orbitOf(p, group).size());
  const int general = static_cast<int>(group.size());
  // Fewest special orbits that make up the rest, by a table over the counts.
  for (int generalOrbits = count / general; generalOrbits >= 0; --generalOrbits) {
    const int rest = count - generalOrbits * general;
    std::vector<int> fewest(static_cast<std::size_t>(rest) + 1, -1), last(fewest.size(), -1);
    fewest[0] = 0;
    for (int n = 1; n <= rest; ++n)
      for (std::size_t s = 0; s < specialSizes.size(); ++s) {
        const int before = n - static_cast<int>(specialSizes[s]);
        if (before < 0 || fewest[static_cast<std::size_t>(before)] < 0) continue;
        const int orbits = fewest[static_cast<std::size_t>(before)] + 1;
        if (fewest[static_cast<std::size_t>(n)] < 0 ||
            orbits < fewest[static_cast<std::size_t>(n)]) {
          fewest[static_cast<std::size_t>(n)] = orbits;
          last[static_cast<std::size_t>(n)] = static_cast<int>(s);
        }
      }
    if (fewest[static_cast<std::size_t>(rest)] < 0) continue;
    std::vector<TestAtom> atoms;
    int shell = 0;
    auto add = [&](const Point& direction) {
      const double r = innerRadius + 0.37 * shell;
      const double length = std::sqrt(lengthSquared(direction));
      for (const Point& q : orbitOf((r / length) * direction, group))
        atoms.push_back({shell % 2 == 0 ? "C" : "H", q});
      ++shell;
    };
    for (int k = 0; k < generalOrbits; ++k) add({1.0, 0.41 + 0.013 * k, 0.17 + 0.007 * k});
    for (int n = rest; n > 0;
         n -= static_cast<int>(
             specialSizes[static_cast<std::size_t>(last[static_cast<std::size_t>(n)])]))
      add(special[static_cast<std::size_t>(last[static_cast<std::size_t>(n)])]);
    return atoms;
  }
  throw std::invalid_argument("no cluster of that size");
}

// Oh clusters: the special orbits are the six axis points, the eight cube corners, the twelve
// edge centres and the 24-atom orbits on the mirror planes.
inline std::vector<TestAtom> ohCluster(int count) {
  return groupCluster(
      count, octahedralGroup(),
      {{1.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {1.0, 1.0, 0.0}, {1.0, 0.43, 0.0}, {1.0, 1.0, 0.29}});
}

// Ih clusters: the 12 vertices, 20 face centres and 30 edge centres of the icosahedron and
// the 60-atom orbits on its mirror planes. The shells start at 3 Å: from 1.2 Å, with 120
// atoms crowded on the first sphere, the search names a 200-atom cluster D5d.
inline std::vector<TestAtom> ihCluster(int count) {
  const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
  return groupCluster(count, icosahedralGroup(),
                      {{0.0, 1.0, phi}, {1.0, 1.0, 1.0}, {0.0, 0.0, 1.0}, {0.0, 0.3, 1.0}}, 3.0);
}

// A molecule of `count` atoms with no symmetry, as large disordered systems are: carbon,
// hydrogen, nitrogen and oxygen on a cubic grid of 1.5 Å, each moved by up to 0.3 Å along each
// axis. A fixed generator of its own makes the same molecule on every machine.
inline std::vector<TestAtom> disorderedMolecule(int count) {
  int side = 1;
  while (side * side * side < count) ++side;
  std::uint64_t state = 20261219;
  auto uniform = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
  };
  static const char* const kSymbols[] = {"C", "H", "N", "O"};
  std::vector<TestAtom> atoms;
  atoms.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < side && static_cast<int>(atoms.size()) < count; ++i)
    for (int j = 0; j < side && static_cast<int>(atoms.size()) < count; ++j)
      for (int k = 0; k < side && static_cast<int>(atoms.size()) < count; ++k) {
        const Point p{1.5 * i + 0.6 * (uniform() - 0.5), 1.5 * j + 0.6 * (uniform() - 0.5),
                      1.5 * k + 0.6 * (uniform() - 0.5)};
        atoms.push_back({kSymbols[static_cast<std::size_t>(uniform() * 4.0)], p});
      }
  return atoms;
}

// A simple cubic lattice of carbon, `side` atoms along each edge 1.5 Å apart: a molecule of
// full Oh symmetry whose shells about the centre hold many atoms each, so that the two-fold
// search offers millions of pairs.
// `count` carbons at random on a sphere of 40 Å, with no symmetry: every atom lies in the one
// shell of the centre, so each pair offers a two-fold axis to test and the search's work is
// in its axes, not its mirror planes. The same fixed generator as disorderedMolecule's.
inline std::vector<TestAtom> disorderedSphere(int count) {
  std::uint64_t state = 20261226;
  auto uniform = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
  };
  std::vector<TestAtom> atoms;
  atoms.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(atoms.size()) < count) {
    const Point p{2.0 * uniform() - 1.0, 2.0 * uniform() - 1.0, 2.0 * uniform() - 1.0};
    const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (r < 0.1 || r > 1.0) continue;
    atoms.push_back({"C", {40.0 * p.x / r, 40.0 * p.y / r, 40.0 * p.z / r}});
  }
  return atoms;
}

inline std::vector<TestAtom> cubicLattice(int side) {
  std::vector<TestAtom> atoms;
  atoms.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) *
                static_cast<std::size_t>(side));
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      for (int k = 0; k < side; ++k) atoms.push_back({"C", {1.5 * i, 1.5 * j, 1.5 * k}});
  return atoms;
}

}  // namespace pointgroup::testing
