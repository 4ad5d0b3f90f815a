#include "model/zmatrix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/earlier_atom_grid.h"
#include "model/molecule_store.h"
#include "model/range_error.h"
#include "model/store_geometry.h"
#include "model/vector3.h"

namespace model {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180.0 / kPi;
// Atoms that the Z-matrix builder compares with every earlier atom one by one.
constexpr int kScanLimit = 256;

TVector3 cart(int i) {
  const MoleculeStore& s = Store();
  return {s.AtomCoord[1][i], s.AtomCoord[2][i], s.AtomCoord[3][i]};
}

void setCart(int i, const TVector3& v) {
  MoleculeStore& s = Store();
  s.AtomCoord[1][i] = v.x;
  s.AtomCoord[2][i] = v.y;
  s.AtomCoord[3][i] = v.z;
}

int earlierRef(int i, int ref, const char* which) {
  if (ref < 1 || ref >= i)
    throw RangeError("Z-matrix atom " + std::to_string(i) + ": " + which + " reference " +
                     std::to_string(ref) + " is not an earlier atom");
  return ref;
}

double angleDeg(const TVector3& a, const TVector3& b, const TVector3& c) {
  return TVector3::GetAngleBetween(a - b, c - b) * kDeg;
}

double dihedralDeg(const TVector3& a, const TVector3& b, const TVector3& c, const TVector3& d) {
  return dihedralOfPoints(a, b, c, d) * kDeg;
}

}  // namespace

void gmetry() {
  MoleculeStore& s = Store();
  settleZmatrix();
  for (int i = 1; i <= s.AtomCount; ++i) {
    // Bonds in Å, angles and dihedrals in degrees, as Z-matrix files give them.
    const double r = s.AtomGeo[1][i];
    const double theta = s.AtomGeo[2][i] / kDeg;
    const double phi = s.AtomGeo[3][i] / kDeg;
    if (i == 1) {
      setCart(1, kZeroVector);
    } else if (i == 2) {
      const int a = earlierRef(i, s.AtomNA[i], "bond");
      // The second atom on the +x axis from its bond partner.
      setCart(2, cart(a) + TVector3::Create(r, 0, 0));
    } else {
      const int a = earlierRef(i, s.AtomNA[i], "bond");
      const int b = earlierRef(i, s.AtomNB[i], "angle");
      const TVector3 pa = cart(a), pb = cart(b);
      TVector3 pc;
      if (i == 3) {
        // The plane of the first three atoms is the xy-plane.
        pc = pb + TVector3::Create(0, 1, 0);
        // With the bond a–b along y the helper point along y gives no plane; z stands in.
        if (TVector3::OuterProd(pa - pb, pc - pb).Norm2() < 1e-20)
          pc = pb + TVector3::Create(0, 0, 1);
      } else {
        pc = cart(earlierRef(i, s.AtomNC[i], "dihedral"));
      }
      // Natural extension reference frame: bc along a-b, n normal to the a, b, c plane.
      const TVector3 bc = (pa - pb).GetNormalized();
      TVector3 n = TVector3::OuterProd(pb - pc, bc);
      // A reference on the a-b line leaves no plane: the z, then the y axis stands in.
      if (n.Norm2() < 1e-20) n = TVector3::OuterProd(kUnitZ, bc);
      if (n.Norm2() < 1e-20) n = TVector3::OuterProd(kUnitY, bc);
      n = n.GetNormalized();
      const TVector3 m = TVector3::OuterProd(n, bc);
      const TVector3 d2 =
          TVector3::Create(-r * std::cos(theta), r * std::sin(theta) * std::cos(phi),
                           r * std::sin(theta) * std::sin(phi));
      TVector3 local = bc * d2.x + m * d2.y + n * d2.z;
      // The third atom has no dihedral: it lies in the plane, on the +y side.
      if (i == 3) local = bc * d2.x + m * (r * std::sin(theta));
      setCart(i, pa + local);
    }
  }
}

namespace {

// Fresh references and internal coordinates for atoms from .. last (from >= 1) out of the
// Cartesian copy: each atom refers to its nearest earlier atom, that atom's nearest earlier
// neighbour and a third earlier atom not collinear with them. Only earlier atoms count, so
// atoms past `last` never change what these get.
void chooseFreshZmatrix(int from, int last) {
  MoleculeStore& s = Store();
  StoreArray<int>& na = s.AtomNA.raw();
  StoreArray<int>& nb = s.AtomNB.raw();
  StoreArray<int>& nc = s.AtomNC.raw();
  StoreArray<double>& length = s.AtomGeo[1].raw();
  StoreArray<double>& angle = s.AtomGeo[2].raw();
  StoreArray<double>& dihedral = s.AtomGeo[3].raw();
  std::vector<TVector3> points(static_cast<std::size_t>(std::max(last, 0)) + 1);
  for (int i = 1; i <= last; ++i) points[static_cast<std::size_t>(i)] = cart(i);
  std::optional<EarlierAtomGrid> grid;
  // A scan of every earlier atom for every atom is quadratic: a 100,000-atom file would take
  // minutes to open. The first atoms have few to look at, and a grid gains nothing there.
  if (last > kScanLimit) grid.emplace(points);
  const auto nearest = [&](const TVector3& to, int before, const std::function<bool(int)>& accept) {
    if (grid && before > kScanLimit) return grid->nearest(to, before, accept);
    int best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (int j = 1; j < before; ++j) {
      if (!accept(j)) continue;
      const double d = (points[static_cast<std::size_t>(j)] - to).Norm2();
      if (d < bestD) {
        bestD = d;
        best = j;
      }
    }
    return best;
  };
  const auto point = [&](int j) { return points[static_cast<std::size_t>(j)]; };
  if (from <= 1 && last >= 1) {
    // The first atom has no references.
    na[1] = nb[1] = nc[1] = 0;
    length[1] = angle[1] = dihedral[1] = 0.0;
  }
  for (int i = std::max(from, 2); i <= last; ++i) {
    const TVector3 p = point(i);
    const auto any = [](int) { return true; };
    // References: the nearest earlier atom, then the one nearest that, then a third not on their
    // line.
    const int a = nearest(p, i, any);
    const int b = i > 2 ? nearest(point(a), i, [a](int j) { return j != a; }) : 0;
    int c = 0;
    if (i > 3) {
      const TVector3 l1 = point(a), l2 = point(b);
      c = nearest(l2, i, [&](int j) {
        return j != a && j != b && TVector3::OuterProd(l1 - l2, point(j) - l2).Norm2() >= 1e-8;
      });
      // All earlier atoms collinear: any third one will do, the dihedral is then undefined
      // anyway.
      if (c == 0) c = nearest(l2, i, [a, b](int j) { return j != a && j != b; });
    }
    na[i] = a;
    nb[i] = b;
    nc[i] = c;
    length[i] = (p - point(a)).Norm();
    angle[i] = i > 2 ? angleDeg(p, point(a), point(b)) : 0.0;
    dihedral[i] = i > 3 ? dihedralDeg(p, point(a), point(b), point(c)) : 0.0;
  }
}

}  // namespace

bool zmatrixOwed(int i) {
  const MoleculeStore& s = Store();
  return i >= s.ZmatrixOwedFrom && i <= s.ZmatrixOwedTo;
}

void buildOwedZmatrix(int i) {
  MoleculeStore& s = Store();
  if (!zmatrixOwed(i)) return;
  const int from = s.ZmatrixOwedFrom;
  // The first atoms are made one by one as they are asked for (the atom panel shows one atom);
  // past them one pass over every owed atom on the grid costs less than a few asks more.
  const int last = i <= kScanLimit ? i : s.ZmatrixOwedTo;
  // Settled before the work, so the arrays' own reads cannot ask again.
  s.ZmatrixOwedFrom = last + 1;
  if (s.ZmatrixOwedFrom > s.ZmatrixOwedTo) {
    s.ZmatrixOwedFrom = 1;
    s.ZmatrixOwedTo = 0;
  }
  chooseFreshZmatrix(from, last);
}

void settleZmatrix() {
  const MoleculeStore& s = Store();
  if (s.ZmatrixOwedFrom <= s.ZmatrixOwedTo) buildOwedZmatrix(s.ZmatrixOwedTo);
}

void oweFreshZmatrix() {
  MoleculeStore& s = Store();
  s.ZmatrixOwedFrom = 1;
  s.ZmatrixOwedTo = s.AtomCount;
}

void xyzint() {
  MoleculeStore& s = Store();
  // References already set (atom 2 bound to atom 1, as a read Z-matrix has) are kept.
  const bool keep = s.AtomCount >= 2 && s.AtomNA[2] == 1;
  if (!keep) {
    // Whatever was owed is made afresh here.
    s.ZmatrixOwedFrom = 1;
    s.ZmatrixOwedTo = 0;
    chooseFreshZmatrix(1, s.AtomCount);
    return;
  }
  settleZmatrix();
  for (int i = 2; i <= s.AtomCount; ++i) {
    const int a = s.AtomNA[i], b = s.AtomNB[i], c = s.AtomNC[i];
    s.AtomGeo[1][i] = (cart(i) - cart(a)).Norm();
    s.AtomGeo[2][i] = i > 2 ? angleDeg(cart(i), cart(a), cart(b)) : 0.0;
    s.AtomGeo[3][i] = i > 3 ? dihedralDeg(cart(i), cart(a), cart(b), cart(c)) : 0.0;
  }
  // The first atom has no references; they are cleared even when kept from a file.
  s.AtomNA[1] = s.AtomNB[1] = s.AtomNC[1] = 0;
  s.AtomGeo[1][1] = s.AtomGeo[2][1] = s.AtomGeo[3][1] = 0.0;
}

void StoreCartesianCopy() {
  MoleculeStore& s = Store();
  // An owed Z-matrix is made from the coordinates it was owed for.
  settleZmatrix();
  for (int i = 1; i <= s.AtomCount; ++i) setCart(i, {s.AtomX[i], s.AtomY[i], s.AtomZ[i]});
}

void LoadCartesianCopy() {
  MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i) {
    s.AtomX[i] = s.AtomCoord[1][i];
    s.AtomY[i] = s.AtomCoord[2][i];
    s.AtomZ[i] = s.AtomCoord[3][i];
  }
}

void ClearAtomZmatTail() {
  MoleculeStore& s = Store();
  for (int i = 1; i <= s.AtomCount; ++i) s.AtomZmatTail[i].clear();
}

void completeReferences(int i) {
  MoleculeStore& s = Store();
  int* refs[] = {&s.AtomNA[i], &s.AtomNB[i], &s.AtomNC[i]};
  const int needed = std::min(i - 1, 3);
  std::vector<int> used;
  for (int k = 0; k < 3; ++k) {
    int& r = *refs[k];
    if (k >= needed) {
      r = 0;
      continue;
    }
    // A missing, later or repeated reference is replaced by the lowest free earlier atom.
    if (r < 1 || r >= i || std::find(used.begin(), used.end(), r) != used.end()) {
      r = 1;
      while (std::find(used.begin(), used.end(), r) != used.end()) ++r;
    }
    used.push_back(r);
  }
}

void zmtxyz() {
  gmetry();
  LoadCartesianCopy();
}

}  // namespace model
