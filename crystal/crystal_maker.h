// TCrystalMaker: builds the unit cell, the repeated block and the cleave view of a crystal.
#pragma once

#include "crystal/spacegroups/international_table.h"
#include "model/crystal.h"

namespace model {
struct ReadProgress;
}

namespace crystal {

using model::TCrystal;
using model::TVector3;

// Holds only tolerances and switches; every result lives in the crystal passed in. The
// asymmetric unit (m_FracAsym, or m_CartAsym for m_iCoordType 1) is expanded by the built-in
// tables (m_bHardCode) or by the crystal's operators and lattice letter, wrapped into the
// cell, cleared of coincident images (found by periodic distance; not for P 1 from the
// tables), repeated m_nA × m_nB × m_nC times and shifted.
// Bad input throws std::invalid_argument (a coordinate that is not finite) or
// std::length_error (a repeated block too large to hold) and leaves the crystal's atom groups
// in an unspecified but valid state.
class TCrystalMaker : public spacegroups::TInternationalTable {
 public:
  TCrystalMaker() = default;
  static TCrystalMaker Create() { return TCrystalMaker(); }

  void SetDelBound(bool b) { m_bDelBound = b; }
  // Told how far each build got; a request to stop ends the build with model::ReadCancelled
  // (the crystal's atom groups then as after bad input). Not owned; null reports nothing.
  void SetProgress(const model::ReadProgress* progress) { m_progress = progress; }
  // MakeCryst, then CutByPlane when the crystal's m_bCut is set.
  void Execute(TCrystal& crystal) const;
  void MakeCryst(TCrystal& crystal) const;
  // Sets m_visible of every atom of m_CartSymm: inside the slab of the Miller plane on the
  // side m_bPositiveSelect chooses, and inside the plane's rectangle.
  void CutByPlane(TCrystal& crystal) const;
  // Drops the atoms of m_FracSymm on the far faces x, y or z = 1 (not the asymmetric unit).
  void DeleteBound(TCrystal& crystal) const;
  // m_FracSymm := the kept entries of the work group, the asymmetric-unit ones unreplicated.
  void TempToFrac(TCrystal& crystal) const;
  // m_FracSlide := the work group shifted by m_vShift, wrapped back once by the repeat counts.
  void Translate(TCrystal& crystal) const;
  // Re-expresses the repeated block in the cell A, B, C (Cartesian, Å; turned in place into
  // the new cell's standard orientation): m_FracAsym gets the atoms inside the new cell.
  // Vectors that span no volume throw std::invalid_argument and change nothing.
  void TransformLattice(TCrystal& crystal, TVector3& A, TVector3& B, TVector3& C) const;
  // Builds a 10 × 10 × 10 block centred on the origin cell, then TransformLattice with the
  // right-handed (A, B, C).
  void ExpandTransformLattice(TCrystal& crystal, TVector3 A, TVector3 B, TVector3 C) const;
  // m_FracAsym := m_FracSymm without the face-centre points (F) or the body centre (I).
  void DeleteFPoints(TCrystal& crystal) const;
  void DeleteIPoints(TCrystal& crystal) const;

  double m_dError1 = 1e-5;   // fractional coordinate tolerance
  double m_dError2 = 0.001;  // squared fractional distance under which two images are one
  bool m_bBackToUnitCell = true;
  bool m_bDelBound = false;  // stored only; DeleteBound always runs
  bool m_bDelSame = true;

 private:
  const model::ReadProgress* m_progress = nullptr;

  void ExpandByOperators(TCrystal& crystal) const;
  void BackToUnitCell(model::TGroup<model::TAtom>& atoms) const;
  void AddBoundary(TCrystal& crystal, bool unitCell) const;
  void DeleteSame(TCrystal& crystal) const;
  void RepeatCells(TCrystal& crystal) const;
  void CartToFrac(TCrystal& crystal) const;
  void FracToCart(TCrystal& crystal) const;
};

}  // namespace crystal
