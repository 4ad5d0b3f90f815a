// TDLSystem::Join: appends one system to another.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tools/polymer/dl_system.h"

namespace polymer {

bool TDLSystem::Join(TDLSystem& target, const TDLSystem& other, const Console& console) {
  // An empty target takes the other as it is, cell and all.
  if (target.atoms.empty()) {
    target = other;
    return true;
  }
  for (int d = 0; d < 3; ++d) {
    if (target.boundary[d] != other.boundary[d]) {
      console.message("Could not join molecules of diffrent boundary condition types.");
      return false;
    }
    if (target.boundary[d] == 0) continue;
    const TDLVector& a = target.cell[d];
    const TDLVector& b = other.cell[d];
    // a . b equals |a| |b| only for vectors of one direction.
    if (std::abs(Dot(a, b) - Length(a) * Length(b)) > 1e-10) {
      console.message("Could not join molecules of diffrent box angles.");
      return false;
    }
  }

  // Residue names the target already uses get a suffix, so each joined part keeps its own.
  std::set<std::string> used;
  for (const TDLAtom& atom : target.atoms) used.insert(atom.residue);
  std::set<std::string> incoming;
  for (const TDLAtom& atom : other.atoms) incoming.insert(atom.residue);
  std::map<std::string, std::string> renamed;
  for (const std::string& residue : incoming) {
    std::string candidate = residue;
    for (int k = 1; used.count(candidate) > 0; ++k) candidate = residue + "_" + std::to_string(k);
    renamed[residue] = candidate;
    used.insert(candidate);
  }

  const int32_t offset = static_cast<int32_t>(target.atoms.size());
  for (const TDLAtom& atom : other.atoms) {
    target.atoms.push_back(atom);
    target.atoms.back().residue = renamed[atom.residue];
  }
  for (const TDLBond& bond : other.bonds)
    target.bonds.push_back({bond.atom1 + offset, bond.atom2 + offset, bond.type});
  target.angles.clear();
  for (int32_t entry : other.backbone) target.backbone.push_back(entry + offset);
  target.cellIndex.clear();
  target.atomBonds.clear();

  // The cell grows to hold both: the other's origin and far corner in the target's fractional
  // coordinates widen the target's range on each axis.
  const TDLVector far = other.origin + other.cell[0] + other.cell[1] + other.cell[2];
  const TDLVector f0 = target.CartToFrac(other.origin);
  const TDLVector f1 = target.CartToFrac(far);
  TDLVector lo;
  TDLVector hi;
  for (int d = 0; d < 3; ++d) {
    lo[d] = std::min(0.0, f0[d]);
    hi[d] = std::max(1.0, f1[d]);
  }
  target.origin = target.FracToCart(lo);
  const std::vector<TDLVector> old = target.cell;
  target.SetCell((hi.x - lo.x) * old[0], (hi.y - lo.y) * old[1], (hi.z - lo.z) * old[2]);
  return true;
}

}  // namespace polymer
