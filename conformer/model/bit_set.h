// A set of the indices 0 .. size - 1 of a chain's atoms or bonds (ring and aromatic marks).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace conformer::model {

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
  // The bits in 32-bit blocks, bit i in block i / 32 at place i % 32.
  std::vector<std::uint32_t> blocks() const {
    std::vector<std::uint32_t> result((m_bits.size() + 31) / 32, 0);
    for (std::size_t i = 0; i < m_bits.size(); ++i)
      if (m_bits[i]) result[i / 32] |= std::uint32_t{1} << (i % 32);
    return result;
  }
  // Resizes to `size` bits (new ones cleared) and copies `stored` over the blocks, at most as
  // many as there are; bits beyond `size` in the last block are dropped.
  void assignBlocks(std::size_t size, const std::vector<std::uint32_t>& stored) {
    m_bits.assign(size, false);
    for (std::size_t i = 0; i < size && i / 32 < stored.size(); ++i)
      m_bits[i] = (stored[i / 32] >> (i % 32)) & 1u;
  }

 private:
  std::vector<bool> m_bits;
};

}  // namespace conformer::model
