#include "tools/polymer/unit_attachment.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdint>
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

// Torsions a join tries before it fails and so sends the chain builder to its next trial.
constexpr int kTorsionAttempts = 36;

// The atoms bonded to `atom` through `bonds`, apart from `skipped`.
std::vector<int32_t> bondedAtoms(const std::vector<TDLBond>& bonds,
                                 const std::vector<int32_t>& bondIndices, int32_t atom,
                                 int32_t skipped) {
  std::vector<int32_t> bonded;
  for (int32_t b : bondIndices) {
    const TDLBond& bond = bonds[b];
    const int32_t other = bond.atom1 == atom ? bond.atom2 : bond.atom1;
    if (other != skipped) bonded.push_back(other);
  }
  return bonded;
}

// Whether a placed copy brings an atom closer than `spread` to an atom the chain keeps. The
// caps that the join removes are left out, and so are the pairs the new bond makes: the
// bonded pair itself and the 1-3 pairs through it, which sit at bond length and bond angle
// whatever the torsion. Two cells of `spread` cover every such neighbour, so a copy atom
// looks only at the 27 cells around its own.
bool clashes(const TDLSystem& chain, const TDLSystem& copy, int32_t anchor, int32_t cap,
             double spread) {
  const int32_t joined = copy.backbone[1];
  std::vector<int32_t> copyBonds;
  for (std::size_t b = 0; b < copy.bonds.size(); ++b)
    if (copy.bonds[b].atom1 == joined || copy.bonds[b].atom2 == joined)
      copyBonds.push_back(static_cast<int32_t>(b));
  const std::vector<int32_t> nearJoined =
      bondedAtoms(copy.bonds, copyBonds, joined, copy.backbone[0]);
  const std::vector<int32_t> nearAnchor =
      bondedAtoms(chain.bonds, chain.atomBonds[anchor], anchor, cap);
  const auto contains = [](const std::vector<int32_t>& list, int32_t atom) {
    return std::find(list.begin(), list.end(), atom) != list.end();
  };
  for (std::size_t i = 0; i < copy.atoms.size(); ++i) {
    const auto atom = static_cast<int32_t>(i);
    if (atom == copy.backbone[0]) continue;
    const TDLVector& p = copy.atoms[i].pos;
    const std::array<int32_t, 3> key = cellKey(p, spread);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const int64_t x = key[0] + dx, y = key[1] + dy, z = key[2] + dz;
          constexpr int64_t low = INT32_MIN, high = INT32_MAX;
          if (x < low || x > high || y < low || y > high || z < low || z > high) continue;
          const auto cell = chain.cellIndex.find(
              {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)});
          if (cell == chain.cellIndex.end()) continue;
          for (int32_t other : cell->second) {
            if (other == cap || chain.atoms[other].removed) continue;
            if (atom == joined && (other == anchor || contains(nearAnchor, other))) continue;
            if (other == anchor && contains(nearJoined, atom)) continue;
            if (Length(chain.atoms[other].pos - p) < spread) return true;
          }
        }
  }
  return false;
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
    // A half turn about the axis half-way between the head and -x puts the head on the negative
    // x axis at its own distance.
    RotateAllAtoms(unit({head.x - g, head.y, head.z}), std::numbers::pi, unitSystem);
  }
  const TDLVector third = unitSystem.atoms[backbone[2]].pos;
  const double m = std::sqrt(third.y * third.y + third.z * third.z);
  // A third atom on the x axis leaves the turn about x free; the pose is then already
  // standard in every way the join relies on.
  if (m < 1e-10) return;
  // The turn about x that brings the third atom into the xy plane on the side of positive y.
  const double o = std::acos(std::clamp(third.y / m, -1.0, 1.0));
  RotateAllAtoms({1, 0, 0}, third.z > 0 ? -o : o, unitSystem);
}

bool AttachUnit(TDLSystem& chain, const TDLSystem& unitSystem, bool reverse, double ccdistance,
                double spread, RandomGenerator& random) {
  TDLSystem copy = unitSystem;
  if (reverse) ReverseBackbone(copy);
  if (chain.atoms.empty()) {
    const std::string name = chain.name;
    // The first unit becomes the chain as it is, caps and all.
    chain = copy;
    chain.name = name;
    (void)BuildCellIndex(chain, spread);
    return true;
  }
  const std::size_t n = chain.backbone.size();
  // The new unit replaces the chain's tail cap and bonds to the atom before it.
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
  // Takes the copy's x axis onto the cap bond's direction, so the copy's own head cap points
  // back at the anchor; y and z follow the plane of the chain's last three atoms.
  TransformAtoms(TDLMatrix{{{e.x, w.x, v.x}, {e.y, w.y, v.y}, {e.z, w.z, v.z}}}, copy);
  // The clash test needs the anchor's bonds; they are kept up to date join by join, since
  // rebuilding them for every join would take time growing with the chain.
  if (chain.atomBonds.size() != chain.atoms.size()) chain.MakeAtomBonds();
  // A torsion drawn at random puts a unit onto the chain's own atoms about as often as not
  // (syn-pentane contacts of 0.2 Å and rings speared by a neighbour), so a join that clashes
  // draws the torsion again before it gives up; a join that fits at once draws once.
  const std::vector<TDLAtom> posed = copy.atoms;
  bool fits = false;
  for (int attempt = 0; attempt < kTorsionAttempts && !fits; ++attempt) {
    copy.atoms = posed;
    const double theta = random.draw() * 6.283185307179586 / 32767;
    RotateAllAtoms(e, theta, copy);
    // The joined atom takes the place of the cap at the carbon-carbon distance.
    copy.Translate(a + ccdistance * e);
    fits = !(spread > 0.0) || !clashes(chain, copy, anchor, cap, spread);
  }
  if (!fits) return false;

  // Both caps give way to the bond between anchor and joined atom, added below as single.
  chain.atoms[cap].removed = true;
  copy.atoms[copy.backbone[0]].removed = true;
  const int32_t offset = static_cast<int32_t>(chain.atoms.size());
  chain.atoms.insert(chain.atoms.end(), copy.atoms.begin(), copy.atoms.end());
  chain.atomBonds.resize(chain.atoms.size());
  const auto addBond = [&chain](const TDLBond& bond) {
    const auto index = static_cast<int32_t>(chain.bonds.size());
    chain.bonds.push_back(bond);
    chain.atomBonds[bond.atom1].push_back(index);
    chain.atomBonds[bond.atom2].push_back(index);
  };
  for (const TDLBond& bond : copy.bonds)
    addBond({bond.atom1 + offset, bond.atom2 + offset, bond.type});
  addBond({anchor, copy.backbone[1] + offset, 0});
  for (int32_t entry : copy.backbone) chain.backbone.push_back(entry + offset);
  if (!(spread > 0.0)) return true;
  for (std::size_t i = static_cast<std::size_t>(offset); i < chain.atoms.size(); ++i)
    chain.cellIndex[cellKey(chain.atoms[i].pos, spread)].push_back(static_cast<int32_t>(i));
  return true;
}

JoinMark MarkChain(const TDLSystem& chain) {
  return {chain.atoms.size(), chain.bonds.size(), chain.backbone.size(),
          chain.backbone.empty() ? -1 : chain.backbone.back()};
}

void DetachLastUnit(TDLSystem& chain, const JoinMark& mark, double spread) {
  // Joins append to every list, so the entries of the last join are the last ones of each.
  if (spread > 0.0)
    for (std::size_t i = chain.atoms.size(); i-- > mark.atoms;) {
      const auto cell = chain.cellIndex.find(cellKey(chain.atoms[i].pos, spread));
      assert(cell != chain.cellIndex.end() && cell->second.back() == static_cast<int32_t>(i));
      cell->second.pop_back();
      if (cell->second.empty()) chain.cellIndex.erase(cell);
    }
  if (chain.atomBonds.size() == chain.atoms.size())
    for (std::size_t b = chain.bonds.size(); b-- > mark.bonds;) {
      chain.atomBonds[chain.bonds[b].atom1].pop_back();
      chain.atomBonds[chain.bonds[b].atom2].pop_back();
    }
  chain.atoms.resize(mark.atoms);
  chain.bonds.resize(mark.bonds);
  chain.backbone.resize(mark.backbone);
  if (chain.atomBonds.size() > mark.atoms) chain.atomBonds.resize(mark.atoms);
  if (mark.cap >= 0) chain.atoms[mark.cap].removed = false;
}

}  // namespace polymer
