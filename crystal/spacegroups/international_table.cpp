#include "crystal/spacegroups/international_table.h"

#include <cmath>
#include <utility>

#include "model/matrix33.h"

namespace spacegroups {

void TInternationalTable::SpaceGroup(int iSG, int iSt, TGroup<TAtom>& Atoms) {
  if (const auto id = memberFor(iSG, iSt)) expand(Atoms, *id);
}

bool EnsureRightHanded(model::TVector3& a, model::TVector3& b, const model::TVector3& c) {
  const model::TVector3 n = model::TVector3::OuterProd(a, b);
  // The matrix below has the determinant |a × b|²: without a normal there is no inverse, and
  // exchanging a and b would not make the cell any better.
  if (!(n.Norm2() > 0.0)) return false;
  model::TMatrix33 m;
  m.Assign(a.x, b.x, n.x, a.y, b.y, n.y, a.z, b.z, n.z);
  m.Inverse();
  const model::TVector3 r = m * c;
  if (!std::isfinite(r.z)) return false;
  if (r.z > 0.0) return true;
  std::swap(a, b);
  return false;
}

}  // namespace spacegroups
