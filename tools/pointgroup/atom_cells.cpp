#include "tools/pointgroup/atom_cells.h"

#include <algorithm>

#include "tools/pointgroup/point_group_analysis.h"

namespace pointgroup {

void AtomCells::build(const std::vector<SymAtom>& atoms, double cell) {
  m_cell = cell;
  m_count = static_cast<std::uint32_t>(atoms.size());
  m_keys.clear();
  m_ranges.clear();
  m_order.clear();
  m_usable = cell > 0.0 && std::isfinite(cell) && atoms.size() < (std::size_t{1} << 31);
  if (!m_usable) return;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
  keyed.reserve(atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Point& p = atoms[i].position;
    std::int64_t c[3];
    const double coordinates[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      const double scaled = std::floor(coordinates[a] / cell);
      // 21 bits per axis hold the cell number; past that keys would collide, and an unusable
      // index makes every look-up visit all atoms instead.
      if (!(scaled > -kReach + 2 && scaled < kReach - 2)) {
        m_usable = false;
        return;
      }
      c[a] = static_cast<std::int64_t>(scaled);
    }
    keyed.emplace_back(key(c[0], c[1], c[2]), static_cast<std::uint32_t>(i));
  }
  // Sorted by key, the atoms of one cell lie together in m_order.
  std::sort(keyed.begin(), keyed.end());
  // At least twice as many slots as atoms, so the linear probing stays short.
  std::size_t slots = 16;
  m_slotShift = 60;
  while (slots < 2 * keyed.size()) {
    slots *= 2;
    --m_slotShift;
  }
  m_slotMask = slots - 1;
  m_keys.assign(slots, kEmpty);
  m_ranges.assign(slots, {0, 0});
  m_order.reserve(keyed.size());
  for (std::size_t k = 0; k < keyed.size(); ++k) {
    const std::uint64_t cellKey = keyed[k].first;
    if (k == 0 || keyed[k - 1].first != cellKey) {
      std::size_t slot = slotOf(cellKey);
      while (m_keys[slot] != kEmpty) slot = (slot + 1) & m_slotMask;
      m_keys[slot] = cellKey;
      m_ranges[slot] = {static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(k)};
    }
    m_order.push_back(keyed[k].second);
  }
  // Each cell's range ends where the next cell's atoms begin.
  for (std::size_t slot = 0; slot < slots; ++slot) {
    if (m_keys[slot] == kEmpty) continue;
    std::uint32_t end = m_ranges[slot].first;
    while (end < keyed.size() && keyed[end].first == m_keys[slot]) ++end;
    m_ranges[slot].second = end;
  }
}

}  // namespace pointgroup
