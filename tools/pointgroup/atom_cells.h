// AtomCells: atoms bucketed in cubic cells, so that a search for the atoms near a point looks
// at a few cells instead of every atom.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/pointgroup/point.h"

namespace pointgroup {

struct SymAtom;

class AtomCells {
 public:
  // Buckets the positions in cubes of edge `cell` (Å, > 0). The index is left unusable when
  // a coordinate is not finite or lies more than a million cells out.
  void build(const std::vector<SymAtom>& atoms, double cell);
  bool usable() const { return m_usable; }

  // Calls visit(index) for every atom within `radius` of `p`, and for some further ones.
  template <typename Visit>
  void forEachNear(const Point& p, double radius, Visit&& visit) const {
    if (!m_usable) {
      for (std::uint32_t i = 0; i < m_count; ++i) visit(static_cast<std::size_t>(i));
      return;
    }
    std::int64_t low[3], high[3];
    const double centre[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      const double from = std::floor((centre[a] - radius) / m_cell);
      const double to = std::floor((centre[a] + radius) / m_cell);
      // Far out or spanning many cells (a radius much larger than the cell): all atoms.
      if (!(from > -kReach && to < kReach) || to - from > 8) {
        for (std::uint32_t i = 0; i < m_count; ++i) visit(static_cast<std::size_t>(i));
        return;
      }
      low[a] = static_cast<std::int64_t>(from);
      high[a] = static_cast<std::int64_t>(to);
    }
    for (std::int64_t x = low[0]; x <= high[0]; ++x)
      for (std::int64_t y = low[1]; y <= high[1]; ++y)
        for (std::int64_t z = low[2]; z <= high[2]; ++z) {
          const std::uint64_t wanted = key(x, y, z);
          for (std::size_t slot = slotOf(wanted);; slot = (slot + 1) & m_slotMask) {
            if (m_keys[slot] == kEmpty) break;
            if (m_keys[slot] != wanted) continue;
            for (std::uint32_t k = m_ranges[slot].first; k < m_ranges[slot].second; ++k)
              visit(static_cast<std::size_t>(m_order[k]));
            break;
          }
        }
  }

 private:
  static constexpr double kReach = 1 << 20;
  static std::uint64_t key(std::int64_t x, std::int64_t y, std::int64_t z) {
    const auto offset = [](std::int64_t c) {
      return static_cast<std::uint64_t>(c + (std::int64_t{1} << 20)) & 0x1fffff;
    };
    return offset(x) << 42 | offset(y) << 21 | offset(z);
  }

  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  // The top bits of the product: its low bits never see the x of the key, so cells in one
  // row along x would all share a slot.
  std::size_t slotOf(std::uint64_t k) const {
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> m_slotShift);
  }

  double m_cell = 1.0;
  bool m_usable = false;
  std::uint32_t m_count = 0;
  // An open-addressed table of the occupied cells: key and range in m_order per slot.
  std::vector<std::uint64_t> m_keys;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_ranges;
  std::size_t m_slotMask = 0;
  int m_slotShift = 60;                // 64 less the bits of the slot count
  std::vector<std::uint32_t> m_order;  // atom indices, grouped by cell
};

// Pairing marks kept between tests, so that a test need not clear one mark per atom.
struct PairingMarks {
  std::vector<std::uint32_t> taken;
  std::uint32_t round = 0;
  void start(std::size_t count) {
    if (taken.size() != count || ++round == 0) {
      taken.assign(count, 0);
      round = 1;
    }
  }
};

}  // namespace pointgroup
