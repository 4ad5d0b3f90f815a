// FixedArray<T, Low, High>: an array with declared bounds, every index checked.
#pragma once

#include <array>
#include <string>

#include "model/range_error.h"

namespace model {

// Stands for the original's declared arrays (array[1..2000] of ...): an index outside
// Low .. High throws RangeError naming the index, instead of overrunning.
template <typename T, int Low, int High>
class FixedArray {
  static_assert(High >= Low);

 public:
  static constexpr int low() { return Low; }
  static constexpr int high() { return High; }
  static constexpr int size() { return High - Low + 1; }

  T& operator[](int i) { return m_items[checked(i)]; }
  const T& operator[](int i) const { return m_items[checked(i)]; }
  void fill(const T& value) { m_items.fill(value); }
  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  friend bool operator==(const FixedArray&, const FixedArray&) = default;

 private:
  static std::size_t checked(int i) {
    if (i < Low || i > High)
      throw RangeError("index " + std::to_string(i) + " outside " + std::to_string(Low) + " .. " +
                       std::to_string(High));
    return static_cast<std::size_t>(i - Low);
  }

  std::array<T, static_cast<std::size_t>(High - Low + 1)> m_items{};
};

}  // namespace model
