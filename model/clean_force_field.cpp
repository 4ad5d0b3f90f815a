#include "model/clean_force_field.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/vector3.h"

namespace model {

namespace {

constexpr double kBondK = 350.0;
constexpr double kAngleK = 120.0;
constexpr double kPlaneK = 10.0;
// Candidates for the repulsion are kept this much beyond their contact distance, so that the
// list stays valid until an atom has moved half of it.
constexpr double kPairMargin = 1.0;

// The coordinates x[3i .. 3i + 2], Å.
TVector3 at(const double* x, int i) {
  return {x[3 * i], x[3 * i + 1], x[3 * i + 2]};
}
void addTo(double* g, int i, const TVector3& v, double f) {
  g[3 * i] += f * v.x;
  g[3 * i + 1] += f * v.y;
  g[3 * i + 2] += f * v.z;
}

double bondScale(int type) {
  switch (type) {
    case 2:
      return 0.87;
    case 3:
      return 0.78;
    case 4:
      return 0.91;
    default:
      return 1.0;
  }
}

long long pairKey(int a, int b, int n) {
  if (a > b) std::swap(a, b);
  return static_cast<long long>(a) * n + b;
}

}  // namespace

double termEnergy(const BondStretchTerm& t, const double* x, double* g) {
  const TVector3 d = at(x, t.b) - at(x, t.a);
  const double r = std::sqrt(d * d);
  const double dr = r - t.length;
  if (r > 1e-9) {
    const double f = 2.0 * t.k * dr / r;
    addTo(g, t.b, d, f);
    addTo(g, t.a, d, -f);
  }
  return t.k * dr * dr;
}

double termEnergy(const AngleBendTerm& t, const double* x, double* g) {
  const TVector3 u = at(x, t.a) - at(x, t.centre);
  const TVector3 v = at(x, t.c) - at(x, t.centre);
  const double lu = std::sqrt(u * u), lv = std::sqrt(v * v);
  // Atoms on top of each other have no angle to bend.
  if (lu < 1e-9 || lv < 1e-9) return 0.0;
  const double cosine = std::clamp((u * v) / (lu * lv), -1.0, 1.0);
  const double diff = cosine - t.cosine;
  const double f = 2.0 * t.k * diff;
  // d cos / du = v / (|u||v|) - cos u / |u|^2, and the same with u and v exchanged.
  const TVector3 du{v.x / (lu * lv) - cosine * u.x / (lu * lu),
                    v.y / (lu * lv) - cosine * u.y / (lu * lu),
                    v.z / (lu * lv) - cosine * u.z / (lu * lu)};
  const TVector3 dv{u.x / (lu * lv) - cosine * v.x / (lv * lv),
                    u.y / (lu * lv) - cosine * v.y / (lv * lv),
                    u.z / (lu * lv) - cosine * v.z / (lv * lv)};
  addTo(g, t.a, du, f);
  addTo(g, t.c, dv, f);
  addTo(g, t.centre, du, -f);
  addTo(g, t.centre, dv, -f);
  return t.k * diff * diff;
}

double termEnergy(const PlanarityTerm& t, const double* x, double* g) {
  const TVector3 pa = at(x, t.a);
  const TVector3 u = at(x, t.b) - pa, v = at(x, t.c) - pa, w = at(x, t.d) - pa;
  const TVector3 vw = TVector3::OuterProd(v, w), wu = TVector3::OuterProd(w, u),
                 uv = TVector3::OuterProd(u, v);
  // The triple product, six times the volume of the four atoms' tetrahedron: zero when they lie in
  // one plane.
  const double volume = u * vw;
  const double f = 2.0 * t.k * volume;
  addTo(g, t.b, vw, f);
  addTo(g, t.c, wu, f);
  addTo(g, t.d, uv, f);
  addTo(g, t.a, {vw.x + wu.x + uv.x, vw.y + wu.y + uv.y, vw.z + wu.z + uv.z}, -f);
  return t.k * volume * volume;
}

double termEnergy(const RepulsionPair& t, double k, const double* x, double* g) {
  const TVector3 d = at(x, t.b) - at(x, t.a);
  const double r2 = d * d;
  // Only overlapping pairs push apart; beyond contact the term is zero.
  if (r2 >= t.contact * t.contact) return 0.0;
  const double r = std::sqrt(r2);
  const double overlap = t.contact - r;
  if (r > 1e-9) {
    const double f = -2.0 * k * overlap / r;
    addTo(g, t.b, d, f);
    addTo(g, t.a, d, -f);
  }
  return k * overlap * overlap;
}

CleanForceField::CleanForceField(const CleanInput& input)
    : m_atomCount(static_cast<int>(input.element.size())) {
  const int n = m_atomCount;
  // Carbon's covalent radius, 0.77 Å, for an atom the table gives none.
  std::vector<double> radius(static_cast<std::size_t>(n), 0.77);
  for (int i = 0; i < n && i < static_cast<int>(input.covalentRadius.size()); ++i)
    if (input.covalentRadius[static_cast<std::size_t>(i)] > 0)
      radius[static_cast<std::size_t>(i)] = input.covalentRadius[static_cast<std::size_t>(i)];
  // A rough van der Waals radius: the covalent one and 0.8 Å.
  m_vdwRadius.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    m_vdwRadius[static_cast<std::size_t>(i)] = radius[static_cast<std::size_t>(i)] + 0.8;

  // Neighbours over the bonds that shape angles (type 5 only stretches).
  std::vector<std::vector<int>> around(static_cast<std::size_t>(n));
  std::vector<int> doubles(static_cast<std::size_t>(n), 0);
  std::vector<bool> triple(static_cast<std::size_t>(n), false),
      aromatic(static_cast<std::size_t>(n), false);
  std::vector<std::vector<int>> all(static_cast<std::size_t>(n));
  for (const CleanInput::Bond& b : input.bonds) {
    if (b.a < 0 || b.b < 0 || b.a >= n || b.b >= n || b.a == b.b) continue;
    const auto ua = static_cast<std::size_t>(b.a), ub = static_cast<std::size_t>(b.b);
    m_bonds.push_back({b.a, b.b, (radius[ua] + radius[ub]) * bondScale(b.type), kBondK});
    all[ua].push_back(b.b);
    all[ub].push_back(b.a);
    if (b.type == 5) continue;
    around[ua].push_back(b.b);
    around[ub].push_back(b.a);
    for (std::size_t e : {ua, ub}) {
      if (b.type == 2) ++doubles[e];
      if (b.type == 3) triple[e] = true;
      if (b.type == 4) aromatic[e] = true;
    }
  }

  enum class Shape { Tetrahedral, Trigonal, Linear, None };
  std::vector<Shape> shape(static_cast<std::size_t>(n), Shape::None);
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const std::size_t count = around[u].size();
    if (count < 2 || count > 4) continue;
    // Two neighbours with a triple bond or two double bonds (an allene's centre, CO2) lie in a
    // line.
    if (count == 2 && (triple[u] || doubles[u] >= 2))
      shape[u] = Shape::Linear;
    else if (count <= 3 && (doubles[u] > 0 || aromatic[u] || triple[u]))
      shape[u] = Shape::Trigonal;
    else
      shape[u] = Shape::Tetrahedral;
  }
  // A nitrogen or oxygen beside a double or aromatic bond shares its plane (amides, anilines,
  // esters).
  std::vector<bool> conjugated(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const int e = input.element[u];
    if ((e != 7 && e != 8) || shape[u] != Shape::Tetrahedral || around[u].size() > 3) continue;
    for (int j : around[u]) {
      const auto v = static_cast<std::size_t>(j);
      if (doubles[v] > 0 || aromatic[v]) conjugated[u] = true;
    }
    if (conjugated[u]) shape[u] = Shape::Trigonal;
  }

  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (shape[u] == Shape::None) continue;
    // The cosines of 180, 120 and 109.47 degrees.
    const double cosine = shape[u] == Shape::Linear     ? -1.0
                          : shape[u] == Shape::Trigonal ? -0.5
                                                        : -1.0 / 3.0;
    const std::vector<int>& nb = around[u];
    for (std::size_t p = 0; p < nb.size(); ++p)
      for (std::size_t q = p + 1; q < nb.size(); ++q)
        m_angles.push_back({nb[p], i, nb[q], cosine, kAngleK});
    if (shape[u] == Shape::Trigonal && nb.size() == 3)
      m_planes.push_back({i, nb[0], nb[1], nb[2], kPlaneK});
  }
  // Across double and aromatic bonds, and the single bonds to a conjugated N or O, the
  // neighbours of both ends lie in one plane.
  for (const CleanInput::Bond& b : input.bonds) {
    if (b.a < 0 || b.b < 0 || b.a >= n || b.b >= n || b.a == b.b) continue;
    const auto ua = static_cast<std::size_t>(b.a), ub = static_cast<std::size_t>(b.b);
    if (shape[ua] != Shape::Trigonal || shape[ub] != Shape::Trigonal) continue;
    if (b.type != 2 && b.type != 4 && !(b.type == 1 && (conjugated[ua] || conjugated[ub])))
      continue;
    for (int i : around[ua])
      for (int l : around[ub])
        if (i != b.b && l != b.a && i != l) m_planes.push_back({i, b.a, b.b, l, kPlaneK});
  }

  // Bonded pairs and pairs across an angle never repel: the bond and angle terms hold them.
  for (int i = 0; i < n; ++i) {
    const auto& nb = all[static_cast<std::size_t>(i)];
    for (std::size_t p = 0; p < nb.size(); ++p) {
      m_excluded.push_back(pairKey(i, nb[p], n));
      for (std::size_t q = p + 1; q < nb.size(); ++q)
        m_excluded.push_back(pairKey(nb[p], nb[q], n));
    }
  }
  std::sort(m_excluded.begin(), m_excluded.end());
  m_excluded.erase(std::unique(m_excluded.begin(), m_excluded.end()), m_excluded.end());
}

void CleanForceField::updatePairs(const std::vector<double>& x) {
  const int n = m_atomCount;
  m_pairs.clear();
  m_pairsBuiltAt = x;
  if (n < 2) return;
  double widest = 0;
  for (double r : m_vdwRadius) widest = std::max(widest, r);
  // The widest reach, 0.8 (ri + rj) + margin, so that every pair in reach lies in neighbouring
  // cells.
  const double cell = 1.6 * widest + kPairMargin;
  // Cells keyed by their integer coordinates; each atom looks at its own and the 26 around.
  const auto cellOf = [&](int i, int axis) {
    const double c = std::floor(x[static_cast<std::size_t>(3 * i + axis)] / cell);
    // Absurd coordinates share one cell rather than overflow the integer.
    return std::fabs(c) < 1e15 ? static_cast<long long>(c) : 0LL;
  };
  const auto key = [](long long a, long long b, long long c) {
    // Three large primes: the usual spatial hash.
    return (a * 73856093LL) ^ (b * 19349663LL) ^ (c * 83492791LL);
  };
  std::unordered_map<long long, std::vector<int>> cells;
  for (int i = 0; i < n; ++i) cells[key(cellOf(i, 0), cellOf(i, 1), cellOf(i, 2))].push_back(i);
  for (int i = 0; i < n; ++i) {
    const long long cx = cellOf(i, 0), cy = cellOf(i, 1), cz = cellOf(i, 2);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          const auto found = cells.find(key(cx + dx, cy + dy, cz + dz));
          if (found == cells.end()) continue;
          for (int j : found->second) {
            // Hash collisions may put far atoms into one list; the distance test sorts them out.
            if (j <= i) continue;
            const double contact = 0.8 * (m_vdwRadius[static_cast<std::size_t>(i)] +
                                          m_vdwRadius[static_cast<std::size_t>(j)]);
            const TVector3 d = at(x.data(), j) - at(x.data(), i);
            const double reach = contact + kPairMargin;
            if (d * d >= reach * reach) continue;
            if (std::binary_search(m_excluded.begin(), m_excluded.end(), pairKey(i, j, n)))
              continue;
            m_pairs.push_back({i, j, contact});
          }
        }
  }
  // Colliding keys can list a pair twice.
  std::sort(m_pairs.begin(), m_pairs.end(), [](const RepulsionPair& p, const RepulsionPair& q) {
    return p.a != q.a ? p.a < q.a : p.b < q.b;
  });
  m_pairs.erase(std::unique(m_pairs.begin(), m_pairs.end(),
                            [](const RepulsionPair& p, const RepulsionPair& q) {
                              return p.a == q.a && p.b == q.b;
                            }),
                m_pairs.end());
}

double CleanForceField::energy(const std::vector<double>& x, std::vector<double>& g) {
  g.assign(x.size(), 0.0);
  bool rebuild = m_pairsBuiltAt.size() != x.size();
  for (std::size_t i = 0; !rebuild && i + 2 < x.size(); i += 3) {
    const double dx = x[i] - m_pairsBuiltAt[i], dy = x[i + 1] - m_pairsBuiltAt[i + 1],
                 dz = x[i + 2] - m_pairsBuiltAt[i + 2];
    rebuild = dx * dx + dy * dy + dz * dz > 0.25 * kPairMargin * kPairMargin;
  }
  if (rebuild) updatePairs(x);
  double e = 0;
  for (const auto& t : m_bonds) e += termEnergy(t, x.data(), g.data());
  for (const auto& t : m_angles) e += termEnergy(t, x.data(), g.data());
  for (const auto& t : m_planes) e += termEnergy(t, x.data(), g.data());
  for (const auto& t : m_pairs) e += termEnergy(t, kRepulsionK, x.data(), g.data());
  return e;
}

}  // namespace model
