// Large symmetric inputs of the point-group search (Td clusters and fullerene cages), shared
// by the golden-output test and the benchmark.
#pragma once

#include <algorithm>
#include <array>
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

}  // namespace pointgroup::testing
