#include "tools/polymer/unit_attachment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace polymer {
namespace {

// Cell numbers saturate, so that a far-flung or non-finite position still gets a key.
int32_t cellNumber(double coordinate, double spread) {
  const double cell = std::trunc(coordinate / spread);
  if (std::isnan(cell)) return 0;
  return static_cast<int32_t>(std::clamp(cell, -2147483648.0, 2147483647.0));
}

std::array<int32_t, 3> cellKey(const TDLVector& p, double spread) {
  return {cellNumber(p.x, spread), cellNumber(p.y, spread), cellNumber(p.z, spread)};
}

TDLVector unit(const TDLVector& v) {
  const double length = Length(v);
  return {v.x / length, v.y / length, v.z / length};
}

// Any unit vector perpendicular to `e`, for a chain end whose last three atoms lie on a line
// and so define no plane.
TDLVector perpendicular(const TDLVector& e) {
  const TDLVector helper = std::abs(e.x) < 0.9 ? TDLVector{1, 0, 0} : TDLVector{0, 1, 0};
  return unit(Cross(e, helper));
}

}  // namespace

void ReverseBackbone(TDLSystem& system) {
  std::reverse(system.backbone.begin(), system.backbone.end());
}

void RotateAllAtoms(const TDLVector& axis, double angle, TDLSystem& system) {
  for (TDLAtom& atom : system.atoms) atom.pos = Rotate(atom.pos, axis, angle);
}

void TransformAtoms(const TDLMatrix& matrix, TDLSystem& system) {
  for (TDLAtom& atom : system.atoms) atom.pos = matrix * atom.pos;
}

bool BuildCellIndex(TDLSystem& system, double spread) {
  if (!(spread > 0.0)) return false;
  system.cellIndex.clear();
  for (std::size_t i = 0; i < system.atoms.size(); ++i)
    system.cellIndex[cellKey(system.atoms[i].pos, spread)].push_back(static_cast<int32_t>(i));
  return true;
}

void AlignBackbone(TDLSystem& unitSystem) {
  const auto& backbone = unitSystem.backbone;
  unitSystem.Translate(-unitSystem.atoms[backbone[1]].pos);
  const TDLVector head = unitSystem.atoms[backbone[0]].pos;
  if (std::abs(head.y) < 1e-10 && std::abs(head.z) < 1e-10) {
    if (head.x > 0) RotateAllAtoms({0, 1, 0}, std::numbers::pi, unitSystem);
  } else {
    const double g = Length(head);
    RotateAllAtoms(unit({head.x - g, head.y, head.z}), std::numbers::pi, unitSystem);
  }
  const TDLVector third = unitSystem.atoms[backbone[2]].pos;
  const double m = std::sqrt(third.y * third.y + third.z * third.z);
  // A third atom on the x axis leaves the turn about x free; the pose is then already
  // standard in every way the join relies on.
  if (m < 1e-10) return;
  const double o = std::acos(std::clamp(third.y / m, -1.0, 1.0));
  RotateAllAtoms({1, 0, 0}, third.z > 0 ? -o : o, unitSystem);
}

bool AttachUnit(TDLSystem& chain, const TDLSystem& unitSystem, bool reverse, double ccdistance,
                double spread, RandomGenerator& random) {
  TDLSystem copy = unitSystem;
  if (reverse) ReverseBackbone(copy);
  if (chain.atoms.empty()) {
    const std::string name = chain.name;
    chain = copy;
    chain.name = name;
    (void)BuildCellIndex(chain, spread);
    return true;
  }
  const std::size_t n = chain.backbone.size();
  const int32_t anchor = chain.backbone[n - 2];
  const int32_t cap = chain.backbone[n - 1];
  const TDLVector a = chain.atoms[anchor].pos;
  const TDLVector t = chain.atoms[cap].pos;
  const TDLVector p = chain.atoms[chain.backbone[n - 3]].pos;
  if (!(Length(t - a) > 1e-10)) return false;
  const TDLVector e = unit(t - a);
  const TDLVector normal = Cross(e, p - a);
  const TDLVector v = Length(normal) > 1e-10 ? unit(normal) : perpendicular(e);
  const TDLVector w = Cross(v, e);

  AlignBackbone(copy);
  TransformAtoms(TDLMatrix{{e.x, w.x, v.x, e.y, w.y, v.y, e.z, w.z, v.z}}, copy);
  const double theta = random.draw() * 6.283185307179586 / 32767;
  RotateAllAtoms(e, theta, copy);
  copy.Translate(a + ccdistance * e);

  chain.atoms[cap].removed = true;
  copy.atoms[copy.backbone[0]].removed = true;
  const int32_t offset = static_cast<int32_t>(chain.atoms.size());
  chain.atoms.insert(chain.atoms.end(), copy.atoms.begin(), copy.atoms.end());
  for (const TDLBond& bond : copy.bonds)
    chain.bonds.push_back({bond.atom1 + offset, bond.atom2 + offset, bond.type});
  chain.bonds.push_back({anchor, copy.backbone[1] + offset, 0});
  for (int32_t entry : copy.backbone) chain.backbone.push_back(entry + offset);
  chain.atomBonds.clear();
  if (!(spread > 0.0)) return true;
  for (std::size_t i = static_cast<std::size_t>(offset); i < chain.atoms.size(); ++i)
    chain.cellIndex[cellKey(chain.atoms[i].pos, spread)].push_back(static_cast<int32_t>(i));
  return true;
}

}  // namespace polymer
