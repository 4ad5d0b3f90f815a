// Carbon frameworks made by code for the ring perception tests and benchmarks: a fullerene,
// tori, an open nanotube and a graphene flake cut from the honeycomb, a chain of spiro rings
// and polystyrene; each as its heavy-atom graph with a Kekulé structure, the ring sizes its
// geometry gives it, and as SMILES.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace conformer::model::testing {

struct RingShape {
  std::string name;
  int atoms = 0;
  std::vector<std::array<int, 3>> bonds;  // atoms and order (1 or 2)
  // The rings a smallest set must hold, by size; sizes above `largestFace` are counted
  // together under 0 (the rings around a torus or a tube, whose length the search picks).
  std::map<std::size_t, std::size_t> rings;
  std::size_t largestFace = 6;
  std::size_t chainBonds = 0;  // framework bonds on no ring
};

// Cells (i, j) of the honeycomb, two atoms each: A(i, j) bonded to B(i, j), B(i - 1, j) and
// B(i, j - 1). `wrap` closes the sheet: (m, 0) rolls it into a tube around the i direction,
// (0, n) around j, both a torus; `armchair` rolls along i + j instead. Every A = B bond of a
// cell is double, a Kekulé structure of each of these shapes.
inline RingShape honeycomb(const std::string& name, int m, int n, bool wrapI, bool wrapJ) {
  RingShape s;
  s.name = name;
  s.atoms = 2 * m * n;
  auto a = [m](int i, int j) { return 2 * (j * m + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      s.bonds.push_back({a(i, j), a(i, j) + 1, 2});
      if (i > 0 || wrapI) s.bonds.push_back({a(i, j), a((i + m - 1) % m, j) + 1, 1});
      if (j > 0 || wrapJ) s.bonds.push_back({a(i, j), a(i, (j + n - 1) % n) + 1, 1});
    }
  return s;
}

// A torus of m × n cells: m n hexagons, of which a smallest set holds all but one, and two
// rings around it.
inline RingShape carbonTorus(int m, int n) {
  RingShape s = honeycomb("torus " + std::to_string(2 * m * n), m, n, true, true);
  s.rings = {{6, static_cast<std::size_t>(m * n - 1)}, {0, 2}};
  return s;
}

// An armchair (k, k) tube of `length` cells along its axis, open at both ends: cell (s, t)
// is honeycomb cell (s + t, t) with t taken modulo k. Every hexagon and one ring around.
inline RingShape armchairTube(int k, int length) {
  RingShape s;
  s.name = "(" + std::to_string(k) + "," + std::to_string(k) + ") nanotube";
  s.atoms = 2 * k * length;
  auto a = [k](int sIndex, int t) { return 2 * (sIndex * k + ((t % k) + k) % k); };
  for (int sIndex = 0; sIndex < length; ++sIndex)
    for (int t = 0; t < k; ++t) {
      s.bonds.push_back({a(sIndex, t), a(sIndex, t) + 1, 2});
      // A(i, j) - B(i - 1, j) is cell (s - 1, t); A(i, j) - B(i, j - 1) is cell (s + 1, t - 1).
      if (sIndex > 0) s.bonds.push_back({a(sIndex, t), a(sIndex - 1, t) + 1, 1});
      if (sIndex + 1 < length) s.bonds.push_back({a(sIndex, t), a(sIndex + 1, t - 1) + 1, 1});
    }
  const std::size_t rank = s.bonds.size() - static_cast<std::size_t>(s.atoms) + 1;
  s.rings = {{6, rank - 1}, {0, 1}};
  return s;
}

// A flat parallelogram of m × n cells: only hexagons, as many as the cycle space has dimensions.
inline RingShape grapheneFlake(int m, int n) {
  RingShape s = honeycomb("graphene flake " + std::to_string(2 * m * n), m, n, false, false);
  // Two corner atoms keep one bond each, a terminal CH2.
  s.chainBonds = 2;
  s.rings = {{6, s.bonds.size() - static_cast<std::size_t>(s.atoms) + 1}};
  return s;
}

// The truncated icosahedron: the even permutations of (0, ±1, ±3φ), (±1, ±(2 + φ), ±2φ) and
// (±φ, ±2, ±(2φ + 1)), bonded at distance 2. The bonds shared by two hexagons, one at each
// atom, are the double ones. Twelve pentagons and nineteen of the twenty hexagons: the last
// hexagon is the sum of all the other faces.
inline RingShape fullerene60() {
  const double phi = (1 + std::sqrt(5.0)) / 2;
  const double sets[3][3] = {{0, 1, 3 * phi}, {1, 2 + phi, 2 * phi}, {phi, 2, 2 * phi + 1}};
  std::vector<std::array<double, 3>> points;
  for (const auto& base : sets)
    for (int signs = 0; signs < 8; ++signs) {
      std::array<double, 3> p{};
      bool repeated = false;
      for (int c = 0; c < 3; ++c) {
        const bool negative = (signs >> c) & 1;
        if (negative && base[c] == 0) repeated = true;
        p[c] = negative ? -base[c] : base[c];
      }
      if (repeated) continue;
      for (int shift = 0; shift < 3; ++shift)
        points.push_back({p[shift % 3], p[(shift + 1) % 3], p[(shift + 2) % 3]});
    }
  RingShape s;
  s.name = "C60";
  s.atoms = static_cast<int>(points.size());
  std::vector<std::vector<int>> neighbours(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      double d2 = 0;
      for (int c = 0; c < 3; ++c)
        d2 += (points[i][c] - points[j][c]) * (points[i][c] - points[j][c]);
      if (std::fabs(d2 - 4.0) > 1e-6) continue;
      neighbours[i].push_back(static_cast<int>(j));
      neighbours[j].push_back(static_cast<int>(i));
    }
  // A bond is on a pentagon when its atoms are joined by a path of four bonds more.
  auto onPentagon = [&](int a, int b) {
    for (int c : neighbours[b])
      for (int d : neighbours[c])
        for (int e : neighbours[d])
          for (int f : neighbours[e])
            if (f == a && c != a && d != b && e != c && d != a && e != b) return true;
    return false;
  };
  for (std::size_t i = 0; i < points.size(); ++i)
    for (int j : neighbours[i])
      if (static_cast<int>(i) < j)
        s.bonds.push_back({static_cast<int>(i), j, onPentagon(static_cast<int>(i), j) ? 1 : 2});
  s.rings = {{5, 12}, {6, 19}};
  return s;
}

// `count` cyclobutanes in a chain, each sharing one atom with the next.
inline RingShape spiroChain(int count) {
  RingShape s;
  s.name = std::to_string(count) + " spiro rings";
  s.atoms = 3 * count + 1;
  for (int r = 0; r < count; ++r) {
    const int first = 3 * r;
    for (int k = 0; k < 3; ++k) s.bonds.push_back({first + k, first + k + 1, 1});
    s.bonds.push_back({first + 3, first, 1});
  }
  s.rings = {{4, static_cast<std::size_t>(count)}};
  return s;
}

// (CH2-CH(C6H5))n with Kekulé phenyls: eight heavy atoms a unit, sixteen with hydrogens.
inline RingShape polystyrene(int units) {
  RingShape s;
  s.name = "polystyrene " + std::to_string(units) + " units";
  s.atoms = 8 * units;
  for (int u = 0; u < units; ++u) {
    const int ch2 = 8 * u, ch = ch2 + 1, ring = ch2 + 2;
    if (u > 0) s.bonds.push_back({ch2 - 7, ch2, 1});
    s.bonds.push_back({ch2, ch, 1});
    s.bonds.push_back({ch, ring, 1});
    for (int k = 0; k < 6; ++k) s.bonds.push_back({ring + k, ring + (k + 1) % 6, k % 2 ? 1 : 2});
  }
  s.rings = {{6, static_cast<std::size_t>(units)}};
  s.chainBonds = static_cast<std::size_t>(3 * units - 1);
  return s;
}

// The shape as Kekulé SMILES of carbons: a depth-first tree, smallest neighbour first, its
// other bonds as ring closures (%nn past nine; throws past 99 open at once).
inline std::string shapeSmiles(const RingShape& s) {
  const std::size_t n = static_cast<std::size_t>(s.atoms);
  std::vector<std::vector<std::pair<int, int>>> adjacency(n);  // neighbour, bond
  for (std::size_t b = 0; b < s.bonds.size(); ++b) {
    adjacency[static_cast<std::size_t>(s.bonds[b][0])].push_back(
        {s.bonds[b][1], static_cast<int>(b)});
    adjacency[static_cast<std::size_t>(s.bonds[b][1])].push_back(
        {s.bonds[b][0], static_cast<int>(b)});
  }
  for (auto& list : adjacency) std::sort(list.begin(), list.end());
  // The tree, from atom 0, in preorder.
  std::vector<int> parentBond(n, -1), order;
  std::vector<std::vector<int>> children(n);
  std::vector<bool> seen(n, false), treeBond(s.bonds.size(), false);
  std::vector<std::pair<int, std::size_t>> stack{{0, 0}};
  seen[0] = true;
  order.push_back(0);
  while (!stack.empty()) {
    auto& [v, next] = stack.back();
    if (next == adjacency[static_cast<std::size_t>(v)].size()) {
      stack.pop_back();
      continue;
    }
    const auto [w, b] = adjacency[static_cast<std::size_t>(v)][next++];
    if (seen[static_cast<std::size_t>(w)]) continue;
    seen[static_cast<std::size_t>(w)] = true;
    treeBond[static_cast<std::size_t>(b)] = true;
    parentBond[static_cast<std::size_t>(w)] = b;
    children[static_cast<std::size_t>(v)].push_back(w);
    order.push_back(w);
    stack.push_back({w, 0});
  }
  std::vector<std::size_t> rank(n);
  for (std::size_t k = 0; k < order.size(); ++k) rank[static_cast<std::size_t>(order[k])] = k;
  auto bondText = [&](int b) { return s.bonds[static_cast<std::size_t>(b)][2] == 2 ? "=" : ""; };
  std::vector<int> digitOfBond(s.bonds.size(), -1);
  std::vector<bool> digitUsed(100, false);
  std::string text;
  auto writeAtom = [&](int v) {
    text += 'C';
    for (const auto& [w, b] : adjacency[static_cast<std::size_t>(v)]) {
      if (treeBond[static_cast<std::size_t>(b)]) continue;
      int& digit = digitOfBond[static_cast<std::size_t>(b)];
      if (rank[static_cast<std::size_t>(w)] > rank[static_cast<std::size_t>(v)]) {
        digit = 1;
        while (digit < 100 && digitUsed[static_cast<std::size_t>(digit)]) ++digit;
        if (digit == 100) throw std::runtime_error("more than 99 rings open in " + s.name);
        digitUsed[static_cast<std::size_t>(digit)] = true;
        text += bondText(b);
      } else {
        digitUsed[static_cast<std::size_t>(digit)] = false;
      }
      text += digit > 9 ? "%" + std::to_string(digit) : std::to_string(digit);
    }
  };
  // Each frame: an atom whose children from `next` on are still to write; `close` when the
  // atom opened a branch.
  struct Frame {
    int atom;
    std::size_t next;
    bool close;
  };
  std::vector<Frame> frames{{0, 0, false}};
  writeAtom(0);
  while (!frames.empty()) {
    Frame& f = frames.back();
    const auto& kids = children[static_cast<std::size_t>(f.atom)];
    if (f.next == kids.size()) {
      if (f.close) text += ')';
      frames.pop_back();
      continue;
    }
    const int child = kids[f.next++];
    const bool last = f.next == kids.size();
    if (last) {
      // The last child continues the chain: this frame has nothing more to write but its
      // closing parenthesis, which the child's frame takes over.
      const bool close = f.close;
      frames.pop_back();
      text += bondText(parentBond[static_cast<std::size_t>(child)]);
      writeAtom(child);
      frames.push_back({child, 0, close});
    } else {
      text += '(';
      text += bondText(parentBond[static_cast<std::size_t>(child)]);
      writeAtom(child);
      frames.push_back({child, 0, true});
    }
  }
  return text;
}

// The shapes of the ring perception tests and benchmarks, at the sizes named.
inline std::vector<RingShape> ringShapes() {
  return {fullerene60(),         carbonTorus(6, 20), carbonTorus(12, 40), armchairTube(10, 100),
          grapheneFlake(50, 50), spiroChain(10000),  polystyrene(313)};
}

}  // namespace conformer::model::testing
