#include "model/store_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/debug_log.h"
#include "model/element_table.h"
#include "model/molecule_store.h"
#include "model/store_cell.h"
#include "model/vector3.h"

namespace model {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Å per bohr: the grid box is given in bohr, as cube files are. Six digits, not
// model::kBohrInAngstrom: the box written for the cube programs has always been made with it.
constexpr double kBohr = 0.529177;  // kept for the box's written digits, see above

TVector3 position(int flag, int i) {
  const MoleculeStore& s = Store();
  // flag 1 takes the display coordinates, any other the Cartesian copy (AtomCoord).
  if (flag == 1) return {s.AtomX[i], s.AtomY[i], s.AtomZ[i]};
  return {s.AtomCoord[1][i], s.AtomCoord[2][i], s.AtomCoord[3][i]};
}

double massOf(int i) {
  const int e = Store().AtomElement[i];
  // An element outside the table weighs nothing rather than reading past it.
  return (e >= 0 && e <= kLastElementIndex) ? ElementMass[e] : 0.0;
}

// The cell corners are drawn in the frame of the display coordinates, so every shift and
// turn of all atoms moves them too.
template <typename F>
void forEachCellCorner(F f) {
  for (auto& plane : CellCorner)
    for (auto& row : plane)
      for (TVector3& corner : row) f(corner);
}

void shiftAll(double dx, double dy, double dz) {
  MoleculeStore& s = Store();
  // Every atom, the dipole arrow's too, so the drawn helpers stay with the molecule.
  for (int i = 1; i <= s.AtomCount; ++i) {
    s.AtomX[i] -= dx;
    s.AtomY[i] -= dy;
    s.AtomZ[i] -= dz;
  }
  forEachCellCorner([&](TVector3& c) { c -= TVector3{dx, dy, dz}; });
}

}  // namespace

double bangle(int flag, int a, int b, int c) {
  const TVector3 u = position(flag, a) - position(flag, b);
  const TVector3 v = position(flag, c) - position(flag, b);
  // A zero-length arm has no angle; the log notes the atoms so the caller's mistake can be found.
  if (u.Norm2() == 0.0 || v.Norm2() == 0.0) {
    WriteDebugLog("bangle error " + std::to_string(a) + " " + std::to_string(b) + " " +
                  std::to_string(c));
    return 0.0;
  }
  return TVector3::GetAngleBetween(u, v);
}

double dihedralOfPoints(const TVector3& a, const TVector3& b, const TVector3& c,
                        const TVector3& d) {
  const TVector3 b1 = b - a, b2 = c - b, b3 = d - c;
  const TVector3 n1 = TVector3::OuterProd(b1, b2);
  const TVector3 n2 = TVector3::OuterProd(b2, b3);
  if (n1.Norm2() == 0.0 || n2.Norm2() == 0.0 || b2.Norm2() == 0.0) return 0.0;
  // atan2 of the sine and cosine terms keeps the sign and stays accurate near 0° and 180°.
  return std::atan2(TVector3::OuterProd(n1, n2) * b2.GetNormalized(), n1 * n2);
}

double CalcDihedral(int flag, int a, int b, int c, int d) {
  return dihedralOfPoints(position(flag, a), position(flag, b), position(flag, c),
                          position(flag, d));
}

double Distance3D(int flag, int a, int b) {
  return (position(flag, a) - position(flag, b)).Norm();
}

double ArcTan2Deg(double x, double y) {
  // Arguments in x, y order, the reverse of std::atan2.
  return std::atan2(y, x) * 180.0 / kPi;
}

double PointDistance(double x1, double y1, double z1, double x2, double y2, double z2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

void RotateXYZ(double& x, double& y, double& z, double x0, double y0, double z0, double ax,
               double ay, double az) {
  // The three turns are about the fixed axes, x first, then y, then z; turns do not commute, so
  // undoing a turn takes the opposite angles one axis at a time, z first.
  const double rx = ax * kPi / 180.0, ry = ay * kPi / 180.0, rz = az * kPi / 180.0;
  // About x.
  double y1 = y0 * std::cos(rx) - z0 * std::sin(rx);
  double z1 = y0 * std::sin(rx) + z0 * std::cos(rx);
  // About y.
  double x2 = x0 * std::cos(ry) + z1 * std::sin(ry);
  double z2 = -x0 * std::sin(ry) + z1 * std::cos(ry);
  // About z.
  // y1, not y0: the turn about y leaves y as the turn about x set it.
  x = x2 * std::cos(rz) - y1 * std::sin(rz);
  y = x2 * std::sin(rz) + y1 * std::cos(rz);
  z = z2;
}

void CalcGeometricCentre() {
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  double x = 0, y = 0, z = 0;
  for (int i = 1; i <= n; ++i) {
    x += s.AtomX[i];
    y += s.AtomY[i];
    z += s.AtomZ[i];
  }
  // No atoms leaves the centre at the origin.
  const double f = n > 0 ? 1.0 / n : 0.0;
  s.CentreX = x * f;
  s.CentreY = y * f;
  s.CentreZ = z * f;
}

void CalcCentreOfMass() {
  MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  s.ElementAtomCount.resize(kLastElementIndex + 1);
  s.ElementAtomCount.fill(0);
  double m = 0, x = 0, y = 0, z = 0;
  for (int i = 1; i <= n; ++i) {
    const int e = s.AtomElement[i];
    if (e >= 0 && e <= kLastElementIndex) ++s.ElementAtomCount[e];
    const double w = massOf(i);
    m += w;
    x += w * s.AtomX[i];
    y += w * s.AtomY[i];
    z += w * s.AtomZ[i];
  }
  s.TotalMass = m;
  if (m > 0.0) {
    s.CentreX = x / m;
    s.CentreY = y / m;
    s.CentreZ = z / m;
  } else {
    // A molecule of dummies only has no mass; the plain centre stands in.
    CalcGeometricCentre();
  }
}

void CalcGroupCentre() {
  MoleculeStore& s = Store();
  double m = 0, x = 0, y = 0, z = 0;
  for (int i = 1; i <= s.AtomCount; ++i) {
    if (s.AtomWork[i] != 1) continue;
    const double w = massOf(i);
    m += w;
    x += w * s.AtomX[i];
    y += w * s.AtomY[i];
    z += w * s.AtomZ[i];
  }
  // A group of dummies only has no mass; the previous centre is then kept.
  if (m > 0.0) {
    s.CentreX = x / m;
    s.CentreY = y / m;
    s.CentreZ = z / m;
  }
}

void CenterMolecule(int flag) {
  MoleculeStore& s = Store();
  if (s.AtomCount >= 1) {
    // Atom 1's place before any shift: the anchor that turning to a view returns the molecule to.
    s.Atom1RecordedX = s.AtomX[1];
    s.Atom1RecordedY = s.AtomY[1];
    s.Atom1RecordedZ = s.AtomZ[1];
  }
  CalcCentreOfMass();
  if (flag != 1) {
    const int n = moleculeAtomCount();
    double sum = 0;
    // The mean city-block distance from the centre: a cheap size of the molecule.
    for (int i = 1; i <= n; ++i)
      sum += std::fabs(s.AtomX[i] - s.CentreX) + std::fabs(s.AtomY[i] - s.CentreY) +
             std::fabs(s.AtomZ[i] - s.CentreZ);
    const double mean = n > 0 ? sum / n : 0.0;
    // A single atom (or all at one point) gives 0, which could scale nothing.
    s.MoleculeScale = mean == 0.0 ? 1.0 : mean;
  }
  if (s.CentreAtOrigin) {
    shiftAll(s.CentreX, s.CentreY, s.CentreZ);
    s.CentreX = s.CentreY = s.CentreZ = 0.0;
  }
}

double RadiusOfGyration() {
  CalcCentreOfMass();
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  double m = 0, r2 = 0;
  for (int i = 1; i <= n; ++i) {
    // Without any mass every atom counts as 1.
    const double w = s.TotalMass > 0.0 ? massOf(i) : 1.0;
    const double dx = s.AtomX[i] - s.CentreX, dy = s.AtomY[i] - s.CentreY,
                 dz = s.AtomZ[i] - s.CentreZ;
    m += w;
    r2 += w * (dx * dx + dy * dy + dz * dz);
  }
  return m > 0.0 ? std::sqrt(r2 / m) : 0.0;
}

GridBox gridBoxOf(const std::vector<std::array<double, 3>>& positions, int points, double margin) {
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (std::size_t i = 0; i < positions.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      const double v = positions[i][static_cast<std::size_t>(k)];
      // The first position starts the bounds; with none the box starts at the origin.
      if (i == 0 || v < lo[k]) lo[k] = v;
      if (i == 0 || v > hi[k]) hi[k] = v;
    }
  }
  double edge[3];
  for (int k = 0; k < 3; ++k) {
    lo[k] -= margin;
    hi[k] += margin;
    edge[k] = hi[k] - lo[k];
  }
  // One spacing for all axes, set by the longest edge; the shorter edges get fewer points.
  const double longest = std::max({edge[0], edge[1], edge[2]});
  const double step = points > 1 ? longest / (points - 1) : longest;
  const auto count = [&](double e) {
    // All atoms at one point and no margin: a grid of one point.
    return step > 0.0 ? static_cast<int>(std::lround(e / step)) + 1 : 1;
  };
  GridBox box;
  box.nx = count(edge[0]);
  box.ny = count(edge[1]);
  box.nz = count(edge[2]);
  box.x0 = lo[0] / kBohr;
  box.y0 = lo[1] / kBohr;
  box.z0 = lo[2] / kBohr;
  box.spacing = step / kBohr;
  return box;
}

void CalcGridBox(int points, double& x0, double& y0, int& nz, int& ny, int& nx, double& spacing,
                 double& z0, double margin) {
  const MoleculeStore& s = Store();
  const int n = moleculeAtomCount();
  std::vector<std::array<double, 3>> positions;
  for (int i = 1; i <= n; ++i)
    positions.push_back({s.AtomCoord[1][i], s.AtomCoord[2][i], s.AtomCoord[3][i]});
  const GridBox box = gridBoxOf(positions, points, margin);
  x0 = box.x0;
  y0 = box.y0;
  z0 = box.z0;
  nx = box.nx;
  ny = box.ny;
  nz = box.nz;
  spacing = box.spacing;
}

void ShiftAtomsBack(double dx, double dy, double dz) {
  shiftAll(dx, dy, dz);
}

void MoveAtomToOrigin(int atom) {
  const MoleculeStore& s = Store();
  shiftAll(s.AtomX[atom], s.AtomY[atom], s.AtomZ[atom]);
}

void RotateAtoms(double a, double b, double c) {
  MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i)
    RotateXYZ(s.AtomX[i], s.AtomY[i], s.AtomZ[i], s.AtomX[i], s.AtomY[i], s.AtomZ[i], a, b, c);
  // The view frame and the cell corners turn with the atoms, so the axes and cell stay attached.
  for (int i = 0; i < 4; ++i)
    RotateXYZ(s.ViewFrameX[i], s.ViewFrameY[i], s.ViewFrameZ[i], s.ViewFrameX[i], s.ViewFrameY[i],
              s.ViewFrameZ[i], a, b, c);
  forEachCellCorner([&](TVector3& p) { RotateXYZ(p.x, p.y, p.z, p.x, p.y, p.z, a, b, c); });
}

}  // namespace model
