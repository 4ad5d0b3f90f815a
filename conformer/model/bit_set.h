// A set of the indices 0 .. size - 1 of a chain's atoms or bonds (ring and aromatic marks).
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace molecule {

class BitSet {
 public:
  BitSet() = default;
  // Holds the indices below `size`, none of them set.
  explicit BitSet(std::size_t size) : m_bits(size, false) {}
  std::size_t size() const { return m_bits.size(); }
  // New indices come unset.
  void resize(std::size_t size) { m_bits.resize(size, false); }
  // Holds no index afterwards (size 0).
  void clear() { m_bits.clear(); }
  void set(std::size_t index) {
    assert(index < m_bits.size());
    m_bits[index] = true;
  }
  bool test(std::size_t index) const {
    assert(index < m_bits.size());
    return m_bits[index];
  }

 private:
  std::vector<bool> m_bits;
};

}  // namespace molecule
