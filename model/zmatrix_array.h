// ZmatrixArray<T>: a Z-matrix array of the molecule store (the references and the internal
// coordinates). The store may owe the Z-matrix of its atoms (RegenerateZmatrix makes it only
// when something asks for it); every index through this type first settles what is owed up to
// that atom, so no reader can see a Z-matrix that was never made.
#pragma once

#include "model/store_array.h"

namespace model {

// True while the store owes atom i its Z-matrix; then buildOwedZmatrix(i) makes it.
bool zmatrixOwed(int i);
// Makes the owed Z-matrix of atom i and of the atoms before it (of every owed atom once the
// atom lies past the first few, where one pass over all of them costs no more than a few).
void buildOwedZmatrix(int i);

template <typename T>
class ZmatrixArray {
 public:
  T& operator[](int i) {
    settle(i);
    return m_items[i];
  }
  const T& operator[](int i) const {
    settle(i);
    return m_items[i];
  }
  int size() const { return m_items.size(); }
  void resize(int n) { m_items.resize(n); }
  void fill(const T& value) { m_items.fill(value); }
  void eraseShift(int from, int last) { m_items.eraseShift(from, last); }
  // The entries as they stand, owed or not: for the builder itself and for moves of whole
  // arrays that settle first.
  StoreArray<T>& raw() { return m_items; }
  const StoreArray<T>& raw() const { return m_items; }

  friend bool operator==(const ZmatrixArray&, const ZmatrixArray&) = default;

 private:
  static void settle(int i) {
    if (zmatrixOwed(i)) buildOwedZmatrix(i);
  }

  StoreArray<T> m_items;
};

}  // namespace model
