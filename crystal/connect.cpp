#include "crystal/connect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/element_symbols.h"

namespace crystal {
namespace {

using model::BOND_TYPE;

// A pair bonds up to 15 % beyond the sum of its covalent radii.
constexpr double kBondFactor = 1.15;

std::string lowerSymbol(int number) {
  std::string s = model::AtomicNumberToSymbol(number);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool isPair(const std::string& s1, const std::string& s2, const char* a, const char* b) {
  return (s1 == a && s2 == b) || (s1 == b && s2 == a);
}

}  // namespace

bool TConnect::IsBonded(const model::TAtom& a1, const model::TAtom& a2,
                        const model::TAtomParam& param) {
  if (!a1.m_visible || !a2.m_visible) return false;
  // Hydrogens that close are contacts between molecules, not bonds.
  if (a1.m_number == 1 && a2.m_number == 1) return false;
  // Dummy atoms mark points, not atoms, and bond to nothing.
  if (param.IsDummyAtom(a1.m_number) || param.IsDummyAtom(a2.m_number)) return false;
  const double limit =
      kBondFactor * (param.GetCovalentRadius(a1.m_number) + param.GetCovalentRadius(a2.m_number));
  return (a1.m_position - a2.m_position).Norm2() < limit * limit;
}

BOND_TYPE TConnect::GetBondType(const model::TAtom& a1, const model::TAtom& a2) {
  // Distances in Å; each band sits between the typical lengths of the bond orders.
  const double d = (a1.m_position - a2.m_position).Norm();
  const std::string s1 = lowerSymbol(a1.m_number);
  const std::string s2 = lowerSymbol(a2.m_number);
  if (isPair(s1, s2, "c", "c")) {
    if (d < 1.26) return model::BOND_TRIPLE;
    if (d < 1.36) return model::BOND_DOUBLE;
    if (d < 1.45) return model::BOND_CONJUGATE_DOUBLE;
    return model::BOND_SINGLE;
  }
  if (isPair(s1, s2, "c", "o")) return d < 1.3 ? model::BOND_DOUBLE : model::BOND_SINGLE;
  if (isPair(s1, s2, "c", "n")) {
    if (d < 1.22) return model::BOND_TRIPLE;
    if (d < 1.3) return model::BOND_DOUBLE;
    if (d < 1.384) return model::BOND_CONJUGATE_DOUBLE;
    return model::BOND_SINGLE;
  }
  if (isPair(s1, s2, "n", "o")) return d < 1.25 ? model::BOND_DOUBLE : model::BOND_SINGLE;
  if (isPair(s1, s2, "n", "n")) {
    if (d < 1.22) return model::BOND_DOUBLE;
    if (d < 1.35) return model::BOND_CONJUGATE_DOUBLE;
    return model::BOND_SINGLE;
  }
  if (isPair(s1, s2, "s", "o")) return d < 1.5 ? model::BOND_DOUBLE : model::BOND_SINGLE;
  if (isPair(s1, s2, "p", "o")) return d < 1.51 ? model::BOND_DOUBLE : model::BOND_SINGLE;
  return model::BOND_SINGLE;
}

void TConnect::FindBondsAllPairs(const model::TGroup<model::TAtom>& atoms,
                                 model::TGroup<model::TBond>& bonds,
                                 const model::TAtomParam& param) {
  model::TGroup<model::TBond> found;
  const int n = atoms.GetCount();
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (IsBonded(atoms.Item(i), atoms.Item(j), param)) {
        found.Add(model::TBond::Create(i, j, GetBondType(atoms.Item(i), atoms.Item(j))));
      }
    }
  }
  bonds = std::move(found);
}

void TConnect::FindBonds(const model::TGroup<model::TAtom>& atoms,
                         model::TGroup<model::TBond>& bonds, const model::TAtomParam& param) {
  model::TGroup<model::TBond> found;
  const int n = atoms.GetCount();
  if (n < 2) {
    bonds = std::move(found);
    return;
  }
  // A grid as fine as the longest bond any two of these atoms may form: every bonded pair
  // then lies in the same or in neighbouring cells. (A fixed 3 Å grid misses the longer
  // bonds between heavy atoms.)
  double largestRadius = 0;
  model::TVector3 low = atoms.Item(0).m_position;
  for (const model::TAtom& a : atoms) {
    largestRadius = std::max(largestRadius, param.GetCovalentRadius(a.m_number));
    low.x = std::min(low.x, a.m_position.x);
    low.y = std::min(low.y, a.m_position.y);
    low.z = std::min(low.z, a.m_position.z);
  }
  // The floor keeps the division below sane when no atom has a radius; none bonds then.
  const double edge = std::max(kBondFactor * 2 * largestRadius, 1e-3);
  for (const model::TAtom& a : atoms) {
    const model::TVector3& p = a.m_position;
    // Positions that are not numbers have no place in a grid; test every pair instead, as
    // the all-pairs search would.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      FindBondsAllPairs(atoms, bonds, param);
      return;
    }
  }
  // 21 bits a component keep the key unique; atoms farther out share the outermost cells,
  // which keeps neighbours neighbours.
  // Below 2^21 - 1, so one neighbour step past the last cell still fits in its 21 bits.
  constexpr double kLastCell = (1 << 21) - 3;
  auto cellOf = [&](double v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(v / edge), 0.0, kLastCell));
  };
  auto key = [](std::int64_t i, std::int64_t j, std::int64_t k) {
    return static_cast<std::uint64_t>(i) | (static_cast<std::uint64_t>(j) << 21) |
           (static_cast<std::uint64_t>(k) << 42);
  };
  std::vector<std::int64_t> cell(static_cast<std::size_t>(3 * n));
  std::unordered_map<std::uint64_t, std::vector<int>> grid;
  grid.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const model::TVector3 p = atoms.Item(i).m_position - low;
    std::int64_t* c = &cell[3 * static_cast<std::size_t>(i)];
    c[0] = cellOf(p.x);
    c[1] = cellOf(p.y);
    c[2] = cellOf(p.z);
    grid[key(c[0], c[1], c[2])].push_back(i);
  }
  for (int i = 0; i < n; ++i) {
    const std::int64_t* c = &cell[3 * static_cast<std::size_t>(i)];
    for (std::int64_t dk = -1; dk <= 1; ++dk) {
      for (std::int64_t dj = -1; dj <= 1; ++dj) {
        for (std::int64_t di = -1; di <= 1; ++di) {
          if (c[0] + di < 0 || c[1] + dj < 0 || c[2] + dk < 0) continue;
          const auto it = grid.find(key(c[0] + di, c[1] + dj, c[2] + dk));
          if (it == grid.end()) continue;
          for (int j : it->second) {
            // Each pair once, from its lower index.
            if (j <= i) continue;
            if (IsBonded(atoms.Item(i), atoms.Item(j), param)) {
              found.Add(model::TBond::Create(i, j, GetBondType(atoms.Item(i), atoms.Item(j))));
            }
          }
        }
      }
    }
  }
  bonds = std::move(found);
}

}  // namespace crystal
