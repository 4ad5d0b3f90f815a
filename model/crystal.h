// TCrystal: a cell with its atoms (fractional and Cartesian), symmetry and cleave plane.
#pragma once

#include <string>
#include <vector>

#include "model/atom.h"
#include "model/group.h"
#include "model/lattice.h"
#include "model/miller.h"
#include "model/sym_oper.h"
#include "model/vector3.h"

namespace model {

class TCrystal : public TLattice {
 public:
  // An empty crystal as Init leaves it.
  TCrystal() { Init(); }
  static TCrystal Create() { return TCrystal(); }

  // Cell 5 x 5 x 5 Å with right angles, axis order 1 2 3, repeats 1, crystal system 0,
  // space group 1, setting 1, no operators, lattice "P", built-in tables, empty symbol,
  // Miller plane reset, zero shift, positive selection, other flags false, coordinate type
  // 0, all seven atom groups empty.
  void Init();
  // TLattice::SetConstants, then CalcExtra.
  void SetConstants(double a, double b, double c, double alpha, double beta, double gamma);
  // Recomputes the Miller plane (normal, origin, in-plane half-diagonals) from the cell, the
  // indices, m_dPlanePos, m_vMin and m_vMax. Indices 0 0 0 give a zero normal and zero
  // in-plane vectors with the origin at m_vMin (never NaN).
  void CalcExtra();
  // Deep copy of everything the crystal holds.
  void Assign(const TCrystal& source) { *this = source; }
  // Turns the repeated crystal into one P 1 cell.
  void DiscardSymmetry();
  // Centring letter ("F", "I", "R", "C", "A", "B" or "P") from the translations found among
  // the fractional symmetric atoms (tolerance 1e-5), given an atom at the origin.
  static std::string CheckBravais(const TCrystal& crystal);

  TGroup<TAtom> m_FracAsym;
  TGroup<TAtom> m_FracSymm;
  TGroup<TAtom> m_CartAsym;
  TGroup<TAtom> m_CartSymm;
  TGroup<TAtom> m_FracSlide;
  TGroup<TAtom> m_CartSlide;
  TGroup<TAtom> m_TempWork;
  std::vector<TSymOper> m_SymOpers;
  int m_iCS = 0;  // crystal system 0 .. 7, 0 when none is chosen
  int m_iSG = 1;
  int m_iSt = 1;
  std::string m_strBravais;
  int m_nA = 1;
  int m_nB = 1;
  int m_nC = 1;
  TMiller m_Miller;
  // Axis order: the signed number 1 .. 3 of the starting axis now along a, b, c.
  int m_iA = 1;
  int m_iB = 2;
  int m_iC = 3;
  TVector3 m_vCenter;
  TVector3 m_vShift;  // in fractions of the cell
  std::string m_strHM;
  // 0: the asymmetric unit is given fractional in m_FracAsym; 1: Cartesian in m_CartAsym.
  int m_iCoordType = 0;
  bool m_bEvenRepeat = false;
  bool m_bLatticeDone = false;
  bool m_bIntegratedCell = false;
  bool m_bAutoCellAjusted = false;
  bool m_bDeleteBoundary = false;
  bool m_bPositiveSelect = true;
  bool m_bHardCode = true;
  bool m_bCut = false;
};

}  // namespace model
