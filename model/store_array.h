// StoreArray<T>: a growable array of the molecule store, every index checked.
#pragma once

#include <string>
#include <vector>

#include "model/range_error.h"

namespace model {

// The store's per-atom and per-bond arrays: entries 0 .. size() - 1 (index 0 unused by the
// 1-based arrays). An index outside throws RangeError instead of overrunning.
template <typename T>
class StoreArray {
 public:
  T& operator[](int i) { return m_items[checked(i)]; }
  const T& operator[](int i) const { return m_items[checked(i)]; }
  int size() const { return static_cast<int>(m_items.size()); }
  // Keeps the entries below both sizes; new entries are value-initialised.
  void resize(int n) { m_items.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
  void fill(const T& value) { std::fill(m_items.begin(), m_items.end(), value); }
  // Entries 0 .. n - 1 kept and the room past them given back.
  void fit(int n) {
    resize(n);
    m_items.shrink_to_fit();
  }
  // Moves entries [from + 1 .. last] down by one (deleting entry `from`); for compaction.
  void eraseShift(int from, int last) {
    for (int i = from; i < last; ++i) m_items[checked(i)] = m_items[checked(i + 1)];
  }

  friend bool operator==(const StoreArray&, const StoreArray&) = default;

 private:
  std::size_t checked(int i) const {
    if (i < 0 || i >= size())
      throw RangeError("store index " + std::to_string(i) + " outside 0 .. " +
                       std::to_string(size() - 1));
    return static_cast<std::size_t>(i);
  }

  std::vector<T> m_items;
};

}  // namespace model
