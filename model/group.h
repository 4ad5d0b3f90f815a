// TGroup<T>: the store's dynamic array, items numbered from 0, every access range-checked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/range_error.h"

namespace model {

template <typename T>
class TGroup {
 public:
  TGroup() = default;
  // Empty; the Delphi-style spelling of the default constructor.
  static TGroup Create() { return TGroup(); }

  int GetCount() const { return static_cast<int>(m_items.size()); }
  // Items below both counts keep their content, new items are value-initialised (zero
  // numbers, false flags, empty strings). Throws RangeError for n < 0; on out of memory
  // std::bad_alloc propagates and the group is unchanged.
  void SetCount(int n) {
    if (n < 0) throw RangeError("TGroup.SetCount: negative count " + std::to_string(n));
    m_items.resize(static_cast<std::size_t>(n));
  }

  // A copy of item i; throws RangeError outside 0 .. GetCount() - 1.
  T GetItem(int i) const { return m_items[checked(i, "GetItem")]; }
  // Throws RangeError outside 0 .. GetCount() - 1, storing nothing.
  void SetItem(int i, const T& item) { m_items[checked(i, "SetItem")] = item; }
  // Range-checked direct access, for callers that change an item in place.
  T& Item(int i) { return m_items[checked(i, "Item")]; }
  const T& Item(int i) const { return m_items[checked(i, "Item")]; }

  void Add(const T& item) { m_items.push_back(item); }
  void Add(T&& item) { m_items.push_back(std::move(item)); }
  // Removes item i, later items move down; throws RangeError outside the stored items.
  void Delete(int i) { m_items.erase(m_items.begin() + checked(i, "Delete")); }
  void DeleteAll() { m_items.clear(); }
  void Assign(const TGroup& other) {
    if (this != &other) m_items = other.m_items;
  }

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  const std::vector<T>& items() const { return m_items; }

  friend bool operator==(const TGroup&, const TGroup&) = default;

 private:
  std::ptrdiff_t checked(int i, const char* what) const {
    if (i < 0 || i >= GetCount()) {
      throw RangeError(std::string("TGroup.") + what + ": index " + std::to_string(i) +
                       " outside 0 .. " + std::to_string(GetCount() - 1));
    }
    return i;
  }

  std::vector<T> m_items;
};

}  // namespace model
