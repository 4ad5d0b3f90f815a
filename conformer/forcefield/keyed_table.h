// A force field's parameter table by key: ordered, as the parameter writer and the table
// getters walk it, with a flat hashed index for the look-ups every molecule's set-up makes (a
// few per bond, angle and torsion, which an ordered tree answers a level of pointers at a
// time, and a bucketed hash one node at a time): open addressing over a power-of-two array
// at most half full, so a look-up reads one slot, or a few neighbouring ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "conformer/forcefield/parameter_records.h"

namespace conformer::forcefield {

template <class Value>
class KeyedTable {
 public:
  using Ordered = std::map<ParameterKey, Value>;
  using const_iterator = typename Ordered::const_iterator;

  KeyedTable() = default;
  // The index points into the tree's own nodes, so a copy indexes its own.
  KeyedTable(const KeyedTable& other) : m_ordered(other.m_ordered) { reindex(); }
  KeyedTable& operator=(const KeyedTable& other) {
    if (this != &other) {
      m_ordered = other.m_ordered;
      reindex();
    }
    return *this;
  }
  // A moved tree keeps its nodes, and the index moves with it.
  KeyedTable(KeyedTable&&) noexcept = default;
  KeyedTable& operator=(KeyedTable&&) noexcept = default;

  const Ordered& ordered() const { return m_ordered; }
  const_iterator begin() const { return m_ordered.begin(); }
  const_iterator end() const { return m_ordered.end(); }
  std::size_t size() const { return m_ordered.size(); }

  // Files `value` under `key`, replacing what was there.
  void assign(ParameterKey key, Value value) {
    const auto [at, added] = m_ordered.insert_or_assign(key, std::move(value));
    if (added) index(key, &at->second);
  }
  // Files `value` under a free key only: false, storing nothing, when the key is taken.
  bool add(ParameterKey key, Value value) {
    const auto [at, added] = m_ordered.emplace(key, std::move(value));
    if (added) index(key, &at->second);
    return added;
  }
  // The value filed under `key`, null when none is.
  const Value* find(ParameterKey key) const {
    if (m_slots.empty() || key == kEmpty) return nullptr;
    for (std::size_t at = slotOf(key);; at = (at + 1) & m_mask) {
      const Slot& slot = m_slots[at];
      if (slot.key == key) return slot.value;
      if (slot.key == kEmpty) return nullptr;
    }
  }

 private:
  // No key a force field makes: keys are combinations of non-negative numbers, -1 the
  // invalid one.
  static constexpr ParameterKey kEmpty = std::numeric_limits<ParameterKey>::min();
  struct Slot {
    ParameterKey key = kEmpty;
    Value* value = nullptr;
  };

  std::size_t slotOf(ParameterKey key) const {
    // Fibonacci hashing spreads keys that differ only in their low digits.
    const auto mixed = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> m_shift) & m_mask;
  }
  // Files a key new to the index.
  void index(ParameterKey key, Value* value) {
    if (key == kEmpty) return;
    if (2 * (m_used + 1) > m_slots.size()) {
      grow();
    }
    std::size_t at = slotOf(key);
    while (m_slots[at].key != kEmpty) at = (at + 1) & m_mask;
    m_slots[at] = {key, value};
    ++m_used;
  }
  void grow() {
    std::vector<Slot> old = std::move(m_slots);
    const std::size_t size = old.empty() ? 64 : 2 * old.size();
    m_slots.assign(size, Slot());
    m_mask = size - 1;
    m_shift = 64;
    for (std::size_t s = size; s > 1; s >>= 1) --m_shift;
    m_used = 0;
    for (const Slot& slot : old)
      if (slot.key != kEmpty) index(slot.key, slot.value);
  }
  void reindex() {
    m_slots.clear();
    m_used = 0;
    for (auto& [key, value] : m_ordered) index(key, &value);
  }

  Ordered m_ordered;
  std::vector<Slot> m_slots;
  std::size_t m_used = 0;
  std::size_t m_mask = 0;
  unsigned m_shift = 64;
};

}  // namespace conformer::forcefield
