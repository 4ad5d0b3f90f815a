// TBond and BOND_TYPE: a bond between two atoms of an atom group.
#pragma once

namespace model {

// Stored as 0 .. 4 in files and lists: keep the order.
enum BOND_TYPE : int {
  BOND_SINGLE = 0,
  BOND_DOUBLE = 1,
  BOND_TRIPLE = 2,
  BOND_CONJUGATE_DOUBLE = 3,
  BOND_RED = 4,
};

struct TBond {
  // Indices into an atom group, from 0.
  int m_iAtom1 = 0;
  int m_iAtom2 = 0;
  BOND_TYPE m_type = BOND_SINGLE;

  static TBond Create(int iA1, int iA2, BOND_TYPE t) { return TBond{iA1, iA2, t}; }
  void Assign(int iA1, int iA2, BOND_TYPE t) { *this = TBond{iA1, iA2, t}; }

  friend bool operator==(const TBond&, const TBond&) = default;
};

}  // namespace model
