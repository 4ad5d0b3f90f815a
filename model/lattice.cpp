#include "model/lattice.h"

#include <cmath>

namespace model {

namespace {
constexpr double kPi = 3.14159265358979323846;
double toRad(double deg) {
  return deg * kPi / 180.0;
}
double toDeg(double rad) {
  return rad * 180.0 / kPi;
}

// Tolerances of the metric tests: cells read from files carry 4 to 6 decimals.
constexpr double kLengthTolerance = 1e-4;
constexpr double kAngleTolerance = 1e-3;
bool same(double a, double b, double tol) {
  return std::fabs(a - b) <= tol;
}
}  // namespace

void TLattice::SetConstants(double a, double b, double c, double alpha, double beta, double gamma) {
  m_aa = a;
  m_bb = b;
  m_cc = c;
  m_al = alpha;
  m_be = beta;
  m_ga = gamma;
  const double ca = std::cos(toRad(alpha));
  const double cb = std::cos(toRad(beta));
  const double cg = std::cos(toRad(gamma));
  const double sb = std::sin(toRad(beta));
  const double sg = std::sin(toRad(gamma));
  // The standard orientation: a along x, b in the xy plane, c completing the cell (its z from its
  // length).
  m_vA = TVector3::Create(a, 0, 0);
  m_vB = TVector3::Create(b * cg, b * sg, 0);
  const double cy = c * (ca - cb * cg) / sg;
  m_vC = TVector3::Create(c * cb, cy, std::sqrt(c * c * sb * sb - cy * cy));
  m_MatToFrac = MatP(m_vA, m_vB, m_vC);
  m_MatToReal = m_MatToFrac;
  m_MatToReal.Inverse();
  // The rows of the Cartesian-to-fractional matrix are the reciprocal vectors.
  const auto& f = m_MatToFrac.e;
  m_vRA = TVector3::Create(f[0][0], f[0][1], f[0][2]);
  m_vRB = TVector3::Create(f[1][0], f[1][1], f[1][2]);
  m_vRC = TVector3::Create(f[2][0], f[2][1], f[2][2]);
}

void TLattice::SetTV(const TVector3& a, const TVector3& b, const TVector3& c) {
  SetConstants(a.Norm(), b.Norm(), c.Norm(), toDeg(TVector3::GetAngleBetween(b, c)),
               toDeg(TVector3::GetAngleBetween(a, c)), toDeg(TVector3::GetAngleBetween(a, b)));
}

TMatrix33 TLattice::MatP(const TVector3& a, const TVector3& b, const TVector3& c) {
  TMatrix33 m;
  // The cell vectors as columns take fractions to Cartesians, so the inverse goes the other way.
  m.Assign(a.x, b.x, c.x, 0, b.y, c.y, 0, 0, c.z);
  m.Inverse();
  return m;
}

int TLattice::CheckCrystalSystem(const TLattice& crystal, std::string& letter) {
  letter = "P";
  const double a = crystal.m_aa, b = crystal.m_bb, c = crystal.m_cc;
  const double al = crystal.m_al, be = crystal.m_be, ga = crystal.m_ga;
  const auto lengthEq = [](double x, double y) { return same(x, y, kLengthTolerance); };
  const auto angleEq = [](double x, double y) { return same(x, y, kAngleTolerance); };
  const bool abEq = lengthEq(a, b), bcEq = lengthEq(b, c);
  const bool right = angleEq(al, 90) && angleEq(be, 90) && angleEq(ga, 90);
  if (abEq && bcEq) {
    if (right) return 7;
    if (angleEq(al, be) && angleEq(be, ga)) {
      // Primitive cells of the centred cubic lattices are rhombohedra of fixed angle.
      if (angleEq(al, 60)) {
        letter = "F";
        return 7;
      }
      if (angleEq(al, toDeg(std::acos(-1.0 / 3.0)))) {
        letter = "I";
        return 7;
      }
      letter = "R";
      return 5;
    }
  }
  // a = b = c with 90, 90, 120 falls through to here as well: hexagonal.
  if (abEq && angleEq(al, 90) && angleEq(be, 90) && angleEq(ga, 120)) return 6;
  if (right) return abEq ? 4 : 3;
  const int rightCount = angleEq(al, 90) + angleEq(be, 90) + angleEq(ga, 90);
  if (rightCount == 2) return 2;
  return 1;
}

}  // namespace model
