#include "mainwindow/edit/ring_commands.h"

#include <vector>

#include "model/molecule_store.h"
#include "model/store_bonds.h"
#include "model/store_geometry.h"

namespace edit {

RingPlan PlanRing(int a, int b) {
  const model::MoleculeStore& s = model::Store();
  RingPlan plan;
  if (a < 1 || b < 1 || a > s.AtomCount || b > s.AtomCount || a == b) return plan;
  std::vector<int> around;
  if (model::FindNeighbours(a, around) != 1) return plan;
  const int x = around[1];
  if (model::FindNeighbours(b, around) != 1) return plan;
  const int y = around[1];
  if (x == y) return plan;
  plan.x = x;
  plan.y = y;
  const bool bonded = model::FindBond(x, y) != 0;
  // For Five and Overlapping the terminal atoms must point at each other: their neighbours
  // lie further apart than they do.
  const double d1 = model::Distance3D(1, a, b), d2 = model::Distance3D(1, x, y);
  if (bonded) {
    if (d1 > 2.3 && d1 < 2.99) plan.kind = RingKind::SixOnBondedPair;
  } else if (d1 > 2.2 && d1 < 3.5 && d2 < d1 + 0.2) {
    plan.kind = RingKind::SixAcrossCommon;
  } else if (d1 > 1.3 && d1 < 2.6 && d2 > d1 + 0.6) {
    plan.kind = RingKind::Five;
  } else if (d1 < 1.2 && d2 > d1 + 0.6) {
    plan.kind = RingKind::Overlapping;
  }
  return plan;
}

}  // namespace edit
