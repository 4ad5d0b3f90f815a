// TLattice: a crystal cell, its constants, vectors and conversion matrices.
#pragma once

#include <string>

#include "model/matrix33.h"
#include "model/vector3.h"

namespace model {

class TLattice {
 public:
  double GetAA() const { return m_aa; }
  double GetBB() const { return m_bb; }
  double GetCC() const { return m_cc; }
  double GetAL() const { return m_al; }
  double GetBE() const { return m_be; }
  double GetGA() const { return m_ga; }

  // Lengths in Å, angles in degrees. Builds a along x, b in the xy-plane, c with a positive
  // z; values are not checked, so angles that admit no cell give a NaN component.
  void SetConstants(double a, double b, double c, double alpha, double beta, double gamma);
  // Takes lengths and angles from three Cartesian vectors and rebuilds the cell in the
  // standard orientation of SetConstants.
  void SetTV(const TVector3& a, const TVector3& b, const TVector3& c);
  static void SetTV(TLattice& crystal, const TVector3& a, const TVector3& b, const TVector3& c) {
    crystal.SetTV(a, b, c);
  }
  // The inverse of the upper-triangular matrix whose columns are a (along x), b (in the
  // xy-plane) and c: the Cartesian-to-fractional matrix of that cell.
  static TMatrix33 MatP(const TVector3& a, const TVector3& b, const TVector3& c);
  // Crystal system from the cell metrics: 1 triclinic, 2 monoclinic, 3 orthorhombic,
  // 4 tetragonal, 5 trigonal, 6 hexagonal, 7 cubic. `letter` becomes "P", or "F" / "I" for the
  // primitive cells of cubic F and I lattices, or "R" for a rhombohedral cell.
  static int CheckCrystalSystem(const TLattice& crystal, std::string& letter);

  double m_aa = 0.0;
  double m_bb = 0.0;
  double m_cc = 0.0;
  double m_al = 0.0;
  double m_be = 0.0;
  double m_ga = 0.0;
  TVector3 m_vA;
  TVector3 m_vB;
  TVector3 m_vC;
  // Reciprocal vectors without the factor 2 pi: m_vRA . m_vA = 1.
  TVector3 m_vRA;
  TVector3 m_vRB;
  TVector3 m_vRC;
  TMatrix33 m_MatToFrac;
  TMatrix33 m_MatToReal;
};

}  // namespace model
