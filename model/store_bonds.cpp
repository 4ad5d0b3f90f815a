#include "model/store_bonds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/pdb_atom_tag.h"
#include "model/process_globals.h"
#include "model/store_residues.h"

namespace model {

namespace {

double covalentRadius(int atom) {
  const int e = Store().AtomElement[atom];
  return (e >= 0 && e <= kLastElementIndex) ? ElementCovRadius[e] : 0.0;
}

bool bonded(int a, int b) {
  const MoleculeStore& s = Store();
  const double limit = BondFactor * (covalentRadius(a) + covalentRadius(b));
  // An element without a radius (outside the table, or 0) never bonds.
  if (limit <= 0.0) return false;
  const double dx = s.AtomX[a] - s.AtomX[b], dy = s.AtomY[a] - s.AtomY[b],
               dz = s.AtomZ[a] - s.AtomZ[b];
  const double d2 = dx * dx + dy * dy + dz * dz;
  return d2 <= limit * limit;
}

// The part of its chain each polymer atom (an ATOM record, else an amino acid's) lies in, counted
// over the chain ends the file gave (a TER record, a change of chain, a gap in the residue
// numbers); -1 for the other atoms and outside PDB mode.
std::vector<int> chainParts(int last) {
  const MoleculeStore& s = Store();
  std::vector<int> part(static_cast<std::size_t>(last) + 1, -1);
  if (!s.PdbMode) return part;
  int current = 0;
  for (int i = 1; i <= last; ++i) {
    const PdbAtomTag& tag = s.AtomPdbTag[i];
    const bool polymer =
        tag.record == 1 ||
        (tag.record == 0 && AminoAcidIndex(ResidueNameWithoutAltLoc(s.AtomFlagText[2][i])) > 0);
    if (polymer) part[static_cast<std::size_t>(i)] = current;
    if (tag.chainEnds) ++current;
  }
  return part;
}

// Whether the distances may join two atoms: polymer atoms of two parts the file keeps apart
// are not bonded, however close (the set-ups give each part its own ends there), but for the
// sulfurs of a disulfide between chains.
bool joinable(const std::vector<int>& part, int a, int b) {
  const int pa = part[static_cast<std::size_t>(a)], pb = part[static_cast<std::size_t>(b)];
  if (pa < 0 || pb < 0 || pa == pb) return true;
  const MoleculeStore& s = Store();
  return s.AtomElement[a] == 16 && s.AtomElement[b] == 16;
}

// Atoms in cubic cells of the largest bond length: bonded atoms lie in neighbouring cells.
// Cells sit in one array over the atoms' box when it is not much larger than the atom
// count, else in a hash map (a few atoms far apart); either way a cell's atoms come in
// index order, so the bonds are found in the same order.
class CellGrid {
 public:
  CellGrid(int first, int last) {
    double largest = 0;
    for (int i = first; i <= last; ++i) largest = std::max(largest, covalentRadius(i));
    // A cell as wide as the longest possible bond; the floor keeps the grid from exploding when
    // only tiny radii are present.
    m_cell = std::max(2.0 * largest * BondFactor, 0.5);
    const std::size_t count = static_cast<std::size_t>(last - first + 1);
    std::vector<Cell> cells(count);
    Cell low{}, high{};
    for (std::size_t i = 0; i < count; ++i) {
      cells[i] = cellOfAtom(first + static_cast<int>(i));
      for (int axis = 0; axis < 3; ++axis) {
        low[axis] = i == 0 ? cells[i][axis] : std::min(low[axis], cells[i][axis]);
        high[axis] = i == 0 ? cells[i][axis] : std::max(high[axis], cells[i][axis]);
      }
    }
    double volume = 1.0;
    for (int axis = 0; axis < 3; ++axis)
      volume *= static_cast<double>(high[axis] - low[axis]) + 1.0;
    // Sparse boxes (a few atoms far apart) would waste memory as a dense array.
    if (volume > 4.0 * static_cast<double>(count) + 64.0) {
      for (std::size_t i = 0; i < count; ++i)
        m_hashed[key(cells[i][0], cells[i][1], cells[i][2])].push_back(first + static_cast<int>(i));
      return;
    }
    m_dense = true;
    m_low = low;
    for (int axis = 0; axis < 3; ++axis) m_size[axis] = high[axis] - low[axis] + 1;
    m_start.assign(static_cast<std::size_t>(m_size[0] * m_size[1] * m_size[2]) + 1, 0);
    // Counting sort into the cells: atoms keep their index order within each cell.
    for (const Cell& c : cells) ++m_start[denseIndex(c) + 1];
    for (std::size_t k = 1; k < m_start.size(); ++k) m_start[k] += m_start[k - 1];
    m_atoms.resize(count);
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    for (std::size_t i = 0; i < count; ++i)
      m_atoms[static_cast<std::size_t>(fill[denseIndex(cells[i])]++)] = first + static_cast<int>(i);
  }

  template <typename F>
  void forNear(int atom, F&& f) const {
    const Cell c = cellOfAtom(atom);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          const Cell near{c[0] + dx, c[1] + dy, c[2] + dz};
          if (m_dense) {
            bool inside = true;
            for (int axis = 0; axis < 3; ++axis)
              inside =
                  inside && near[axis] >= m_low[axis] && near[axis] < m_low[axis] + m_size[axis];
            if (!inside) continue;
            const std::size_t k = denseIndex(near);
            for (int i = m_start[k]; i < m_start[k + 1]; ++i)
              f(m_atoms[static_cast<std::size_t>(i)]);
            continue;
          }
          const auto it = m_hashed.find(key(near[0], near[1], near[2]));
          if (it == m_hashed.end()) continue;
          for (int other : it->second) f(other);
        }
  }

 private:
  using Cell = std::array<long long, 3>;

  Cell cellOfAtom(int atom) const {
    const MoleculeStore& s = Store();
    return {cellOf(s.AtomX[atom]), cellOf(s.AtomY[atom]), cellOf(s.AtomZ[atom])};
  }
  long long cellOf(double v) const {
    // A damaged file can hold coordinates like 1e300 or NaN; clamped, the cell arithmetic
    // cannot overflow, and such atoms only share cells with each other.
    constexpr double limit = 1e12;
    const double c = std::floor(v / m_cell);
    if (!(c > -limit)) return static_cast<long long>(-limit);
    if (c > limit) return static_cast<long long>(limit);
    return static_cast<long long>(c);
  }
  std::size_t denseIndex(const Cell& c) const {
    return static_cast<std::size_t>(
        ((c[0] - m_low[0]) * m_size[1] + (c[1] - m_low[1])) * m_size[2] + (c[2] - m_low[2]));
  }
  static long long key(long long x, long long y, long long z) {
    // 21 bits per axis: cells far apart may share a key, which only costs extra tests.
    constexpr long long mask = (1LL << 21) - 1;
    return ((x & mask) << 42) | ((y & mask) << 21) | (z & mask);
  }

  double m_cell = 1.0;
  bool m_dense = false;
  Cell m_low{}, m_size{};
  std::vector<int> m_start;
  std::vector<int> m_atoms;
  std::unordered_map<long long, std::vector<int>> m_hashed;
};

long long pairKey(int a, int b) {
  // min in the high half, so (a, b) and (b, a) are one key.
  return (static_cast<long long>(std::min(a, b)) << 32) | static_cast<unsigned>(std::max(a, b));
}

// The bonds that already join two atoms of first .. last, looked up in one pass.
std::unordered_set<long long> bondsWithin(int first, int last) {
  const MoleculeStore& s = Store();
  std::unordered_set<long long> existing;
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    if (a >= first && a <= last && b >= first && b <= last) existing.insert(pairKey(a, b));
  }
  return existing;
}

void addBondsAmong(int first, int last, bool skipExisting,
                   const std::function<void(double)>& report = {}) {
  if (first > last) return;
  const std::unordered_set<long long> existing =
      skipExisting ? bondsWithin(first, last) : std::unordered_set<long long>();
  CellGrid grid(first, last);
  const std::vector<int> part = chainParts(last);
  // Often enough for a window to repaint during the search of a few million atoms.
  constexpr int kReportStride = 16384;
  for (int a = first; a <= last; ++a) {
    if (report && (a - first) % kReportStride == 0)
      report(static_cast<double>(a - first) / (last - first + 1));
    grid.forNear(a, [&](int b) {
      // b > a takes each pair once.
      if (b <= a || !bonded(a, b) || !joinable(part, a, b) || existing.count(pairKey(a, b))) return;
      addBond(a, b, 1);
    });
  }
}

}  // namespace

void MakeBonds(int first, int from) {
  // Every caller passes 1; the argument stays so the calls keep their old form.
  (void)from;
  if (SuspendUpdates == 1) return;
  const int n = moleculeAtomCount();
  if (first == 0) {
    makeAllBonds({});
  } else if (first < 0) {
    MakeBondsToAtom(-first, 1, n);
  }
}

void makeAllBonds(const std::function<void(double)>& report) {
  if (SuspendUpdates == 1) return;
  Store().BondCount = 0;
  // Allocates the bond arrays on the first call; an emptied list keeps its room.
  EnsureBondCapacity(0);
  addBondsAmong(1, moleculeAtomCount(), false, report);
  fitBondCapacity();
}

void makeMissingBonds(const std::function<void(double)>& report) {
  if (SuspendUpdates == 1) return;
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  if (s.BondCount == 0) {
    makeAllBonds(report);
    return;
  }
  // Taken before any bond is added: an atom the source left bare stays open to every
  // neighbour, and a pair of atoms the source bonded both is the source's to join or not.
  std::vector<bool> given(static_cast<std::size_t>(n) + 1, false);
  for (int k = 1; k <= s.BondCount; ++k)
    for (const int atom : {s.BondAtom1[k], s.BondAtom2[k]})
      if (atom >= 1 && atom <= n) given[static_cast<std::size_t>(atom)] = true;
  if (std::find(given.begin() + 1, given.end(), false) == given.end()) return;
  CellGrid grid(1, n);
  const std::vector<int> part = chainParts(n);
  constexpr int kReportStride = 16384;
  for (int a = 1; a <= n; ++a) {
    if (report && (a - 1) % kReportStride == 0) report(static_cast<double>(a - 1) / n);
    const bool aGiven = given[static_cast<std::size_t>(a)];
    grid.forNear(a, [&](int b) {
      // A pair with an open atom cannot be bonded yet: no lookup of the existing bonds.
      if (b <= a || (aGiven && given[static_cast<std::size_t>(b)]) || !bonded(a, b) ||
          !joinable(part, a, b))
        return;
      addBond(a, b, 1);
    });
  }
  fitBondCapacity();
}

void MakeBondsToAtom(int atom, int first, int last) {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  if (atom < 1 || atom > n) return;
  std::unordered_set<int> partners;
  for (int k = 1; k <= s.BondCount; ++k) {
    if (s.BondAtom1[k] == atom) partners.insert(s.BondAtom2[k]);
    if (s.BondAtom2[k] == atom) partners.insert(s.BondAtom1[k]);
  }
  for (int b = std::max(first, 1); b <= std::min(last, n); ++b)
    if (b != atom && !partners.count(b) && bonded(atom, b)) addBond(atom, b, 1);
}

void MakeBondsInRange(int first, int last) {
  addBondsAmong(std::max(first, 1), std::min(last, moleculeAtomCount()), true);
}

void addDistanceBonds(int first, int last) {
  addBondsAmong(std::max(first, 1), std::min(last, moleculeAtomCount()), false);
}

void AssignBondOrders() {
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  // P and S take their expanded valences, so the P=O and S=O bonds of phosphates and sulfones can
  // be found; elements not listed (0) get no multiple bonds.
  const auto maxValence = [](int element) {
    switch (element) {
      case 6:
        return 4;
      case 7:
        return 3;
      case 8:
        return 2;
      case 15:
        return 5;
      case 16:
        return 6;
      default:
        return 0;
    }
  };
  std::vector<double> used(static_cast<std::size_t>(n) + 1, 0.0);
  std::vector<std::pair<double, int>> candidates;
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    if (a < 1 || b < 1 || a > n || b > n) continue;
    const int type = s.BondType[k];
    // Aromatic counts as 1.5, and type 5 (a drawn link, no bond) as nothing.
    const double order = type == 4 ? 1.5 : type == 5 ? 0.0 : type;
    used[static_cast<std::size_t>(a)] += order;
    used[static_cast<std::size_t>(b)] += order;
    const int ea = s.AtomElement[a], eb = s.AtomElement[b];
    if (type != 1 || maxValence(ea) == 0 || maxValence(eb) == 0) continue;
    const double sum = ElementCovRadius[ea] + ElementCovRadius[eb];
    if (sum <= 0) continue;
    const double dx = s.AtomX[a] - s.AtomX[b], dy = s.AtomY[a] - s.AtomY[b],
                 dz = s.AtomZ[a] - s.AtomZ[b];
    candidates.emplace_back(std::sqrt(dx * dx + dy * dy + dz * dz) / sum, k);
  }
  // Shortest bonds relative to their single-bond length first: they are the likeliest multiple
  // bonds.
  std::sort(candidates.begin(), candidates.end());
  for (const auto& [ratio, k] : candidates) {
    // Below 0.905 of the summed radii a single bond is taken as multiple; below 0.83, between C
    // and N, as triple.
    if (ratio >= 0.905) break;
    const int a = s.BondAtom1[k], b = s.BondAtom2[k];
    const int ea = s.AtomElement[a], eb = s.AtomElement[b];
    const bool tripleAllowed = (ea == 6 || ea == 7) && (eb == 6 || eb == 7);
    int type = ratio < 0.83 && tripleAllowed ? 3 : 2;
    // The extra order must fit both atoms' valences; a triple may still fit as a double.
    while (type > 1 && (used[static_cast<std::size_t>(a)] + type - 1 > maxValence(ea) + 1e-9 ||
                        used[static_cast<std::size_t>(b)] + type - 1 > maxValence(eb) + 1e-9))
      --type;
    if (type == 1) continue;
    s.BondType[k] = static_cast<std::int8_t>(type);
    used[static_cast<std::size_t>(a)] += type - 1;
    used[static_cast<std::size_t>(b)] += type - 1;
  }
}

bool HasAromaticBonds() {
  const MoleculeStore& s = Store();
  for (int b = 1; b <= s.BondCount; ++b)
    if (s.BondType[b] == 4) return true;
  return false;
}

void bond44to21() {
  MoleculeStore& s = Store();
  std::vector<bool> hasDouble(static_cast<std::size_t>(s.AtomCount) + 1, false);
  for (int b = 1; b <= s.BondCount; ++b)
    if (s.BondType[b] == 2)
      hasDouble[static_cast<std::size_t>(s.BondAtom1[b])] =
          hasDouble[static_cast<std::size_t>(s.BondAtom2[b])] = true;
  for (int b = 1; b <= s.BondCount; ++b) {
    if (s.BondType[b] != 4) continue;
    const auto a1 = static_cast<std::size_t>(s.BondAtom1[b]),
               a2 = static_cast<std::size_t>(s.BondAtom2[b]);
    // Alternate: an aromatic bond becomes double only where neither atom has a double bond yet (a
    // Kekulé form).
    if (!hasDouble[a1] && !hasDouble[a2]) {
      s.BondType[b] = 2;
      hasDouble[a1] = hasDouble[a2] = true;
    } else {
      s.BondType[b] = 1;
    }
  }
}

int FindBond(int a, int b) {
  const MoleculeStore& s = Store();
  for (int k = 1; k <= s.BondCount; ++k)
    if ((s.BondAtom1[k] == a && s.BondAtom2[k] == b) ||
        (s.BondAtom1[k] == b && s.BondAtom2[k] == a))
      return k;
  return 0;
}

void DeleteBondsOfAtom(int atom) {
  MoleculeStore& s = Store();
  int kept = 0;
  for (int k = 1; k <= s.BondCount; ++k) {
    if (s.BondAtom1[k] == atom || s.BondAtom2[k] == atom) continue;
    ++kept;
    s.BondAtom1[kept] = s.BondAtom1[k];
    s.BondAtom2[kept] = s.BondAtom2[k];
    s.BondType[kept] = s.BondType[k];
  }
  s.BondCount = kept;
}

int CountAtomBondsOf(int atom) {
  const MoleculeStore& s = Store();
  int n = 0;
  for (int k = 1; k <= s.BondCount; ++k)
    if ((s.BondAtom1[k] == atom || s.BondAtom2[k] == atom) && s.BondType[k] != 5) ++n;
  return n;
}

void CountAtomBonds() {
  MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomWork[i] = 0;
  for (int k = 1; k <= s.BondCount; ++k) {
    if (s.BondType[k] == 5) continue;
    ++s.AtomWork[s.BondAtom1[k]];
    ++s.AtomWork[s.BondAtom2[k]];
  }
}

void RemapBonds(const std::vector<int>& map, int n) {
  MoleculeStore& s = Store();
  const auto mapped = [&](int atom) {
    return (atom >= 0 && atom <= n && atom < static_cast<int>(map.size()))
               ? map[static_cast<std::size_t>(atom)]
               : 0;
  };
  int kept = 0;
  for (int k = 1; k <= s.BondCount; ++k) {
    const int a = mapped(s.BondAtom1[k]), b = mapped(s.BondAtom2[k]);
    if (a == 0 || b == 0) continue;
    ++kept;
    s.BondAtom1[kept] = a;
    s.BondAtom2[kept] = b;
    s.BondType[kept] = s.BondType[k];
  }
  s.BondCount = kept;
}

int FindNeighbours(int atom, std::vector<int>& neighbours) {
  const MoleculeStore& s = Store();
  neighbours.assign(5, 0);
  int n = 0;
  for (int k = 1; k <= s.BondCount && n < 4; ++k) {
    int other = 0;
    if (s.BondAtom1[k] == atom)
      other = s.BondAtom2[k];
    else if (s.BondAtom2[k] == atom)
      other = s.BondAtom1[k];
    if (other == 0 || IsDummyElement(s.AtomElement[other])) continue;
    neighbours[static_cast<std::size_t>(++n)] = other;
  }
  return n;
}

int FindHeavyNeighbours(int atom, std::vector<int>& neighbours) {
  const int n = FindNeighbours(atom, neighbours);
  for (int k = 1; k <= n; ++k)
    if (Store().AtomElement[neighbours[static_cast<std::size_t>(k)]] == 1) return 0;
  return n;
}

}  // namespace model
