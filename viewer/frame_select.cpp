#include "viewer/frame_select.h"

#include <cmath>

#include "model/vector3.h"

namespace viewer {

using model::TMatrix33;
using model::TVector3;

bool InvertMatrix33(const TMatrix33& in, TMatrix33& out) {
  const auto& e = in.e;
  const double det = e[0][0] * e[1][1] * e[2][2] + e[0][1] * e[1][2] * e[2][0] +
                     e[0][2] * e[1][0] * e[2][1] - e[0][2] * e[1][1] * e[2][0] -
                     e[0][1] * e[1][0] * e[2][2] - e[0][0] * e[1][2] * e[2][1];
  if (det == 0) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The cofactors are not transposed: exact for a symmetric matrix (the cell metric, its one
      // use), but a general matrix would get its inverse transposed.
      out.e[i][j] = (e[i1][j1] * e[i2][j2] - e[i2][j1] * e[i1][j2]) / det;
    }
  return true;
}

namespace {

TVector3 position(const ViewerModel& m, int i) {
  return TVector3::Create(m.x[i], m.y[i], m.z[i]);
}

void setPosition(ViewerModel& m, int i, const TVector3& p) {
  m.x[i] = float(p.x);
  m.y[i] = float(p.y);
  m.z[i] = float(p.z);
}

TVector3 referencePoint(const ViewerModel& m, int i, BoundaryCondition boundary) {
  if (boundary == BoundaryCondition::Atom) return position(m, i);
  const Vec3f& c = m.moleculeCentre[std::size_t(m.moleculeNumber[i])];
  return TVector3::Create(c.x, c.y, c.z);
}

void wrapInBox(ViewerModel& m, const StoredFrame& f, BoundaryCondition boundary) {
  if (boundary == BoundaryCondition::Molecule) ComputeMoleculeCentres(m);
  // Reference points first, so "Mol." moves every atom of a molecule by the same amount.
  std::vector<TVector3> reference(std::size_t(m.atomCount) + 1);
  for (int i = 1; i <= m.atomCount; ++i) reference[std::size_t(i)] = referencePoint(m, i, boundary);
  for (int i = 1; i <= m.atomCount; ++i) {
    float* coordinate[3] = {&m.x[i], &m.y[i], &m.z[i]};
    for (int axis = 0; axis < 3; ++axis) {
      const double high = f.cellEdgeExtent[std::size_t(axis)];
      const double low = f.cellEdgeExtent[std::size_t(axis) + 3];
      const double length = high - low;
      const double r = reference[std::size_t(i)][axis];
      double n = 0;
      // Whole box lengths only, so an atom moves by a lattice vector and keeps its place in the
      // pattern.
      if (r > high)
        n = std::trunc((r - low) / length);
      else if (r < low)
        n = std::trunc((r - high) / length);
      *coordinate[axis] = float(*coordinate[axis] - n * length);
    }
  }
  if (boundary != BoundaryCondition::Atom) return;
  // After wrapping, a bond stretched across the box joins atoms on opposite faces; such bonds (5 Å
  // or more) are dropped, cell edges kept.
  int kept = 0;
  for (int k = 1; k <= f.bondCount; ++k) {
    const Bond& b = f.bonds[std::size_t(k)];
    if ((position(m, b.first) - position(m, b.second)).Norm() < 5.0 ||
        m.element[b.first] == kCellCornerElement)
      m.bonds[std::size_t(++kept)] = b;
  }
  m.bondCount = kept;
}

void wrapInCell(ViewerModel& m, const StoredFrame& f, BoundaryCondition boundary) {
  m.cell = f.cell;
  m.hasCell = true;
  const model::CellCorners& corner = f.cell;
  const TVector3 origin = corner[0][0][0];
  // The edges in the order of the corner list's bits, lowest first (c, b, a): the wrap's sums
  // are taken in that order.
  const TVector3 a[3] = {corner[0][0][1] - origin, corner[0][1][0] - origin,
                         corner[1][0][0] - origin};
  TMatrix33 metric, inverse;
  // The metric G = A·Aᵀ; fractional coordinates are G⁻¹ (A·d).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) metric.e[i][j] = a[i] * a[j];
  // A flat cell has no fractional coordinates: the atoms stay where they are.
  if (boundary != BoundaryCondition::None && InvertMatrix33(metric, inverse)) {
    if (boundary == BoundaryCondition::Molecule) ComputeMoleculeCentres(m);
    std::vector<TVector3> reference(std::size_t(m.atomCount) + 1);
    for (int i = 1; i <= m.atomCount; ++i)
      reference[std::size_t(i)] = referencePoint(m, i, boundary);
    for (int i = 1; i <= m.atomCount; ++i) {
      const TVector3 d = reference[std::size_t(i)] - origin;
      const TVector3 fractional = inverse * TVector3::Create(d * a[0], d * a[1], d * a[2]);
      TVector3 p = position(m, i);
      // floor, not trunc: a point below the origin moves up into the cell too, so every reference
      // point lands at fractions in [0, 1).
      for (int k = 0; k < 3; ++k) p = p - a[k] * std::floor(fractional[k]);
      setPosition(m, i, p);
    }
  }
  int kept = 0;
  for (int k = 1; k <= f.bondCount; ++k) {
    const Bond& b = f.bonds[std::size_t(k)];
    const TVector3 d = position(m, b.first) - position(m, b.second);
    const double direct = d.Norm();
    // A bond is kept only if no lattice vector makes it shorter: otherwise it now spans the cell.
    bool shortest = true;
    for (const TVector3& v : a)
      if ((d - v).Norm() < direct || (d + v).Norm() < direct) shortest = false;
    if (shortest) m.bonds[std::size_t(++kept)] = b;
  }
  m.bondCount = kept;
}

}  // namespace

bool framei(ViewerModel& m, int i, BoundaryCondition boundary) {
  // The readers store frames from slot 1; slot 0 is unused.
  if (i < 1 || i > m.frameCount || std::size_t(i) >= m.frames.size()) return false;
  const StoredFrame& f = m.frames[std::size_t(i)];
  GrowAtomArrays(m, f.atomCount);
  m.atomCount = f.atomCount;
  for (int a = 1; a <= f.atomCount; ++a) {
    m.element[a] = f.element[std::size_t(a)];
    m.symbol[a] = f.symbol[std::size_t(a)];
    m.x[a] = f.x[std::size_t(a)];
    m.y[a] = f.y[std::size_t(a)];
    m.z[a] = f.z[std::size_t(a)];
  }
  m.frameLabel = f.label;
  if (m.bonds.size() < std::size_t(f.bondCount) + 1) m.bonds.resize(std::size_t(f.bondCount) + 11);
  for (int k = 1; k <= f.bondCount; ++k) m.bonds[std::size_t(k)] = f.bonds[std::size_t(k)];
  m.bondCount = f.bondCount;

  // The edge box is set only when the frame has cell-edge atoms (low below high).
  if (f.cellEdgeExtent[3] < f.cellEdgeExtent[0] && boundary != BoundaryCondition::None)
    wrapInBox(m, f, boundary);
  if (f.hasCell)
    wrapInCell(m, f, boundary);
  else
    m.hasCell = false;
  return true;
}

}  // namespace viewer
