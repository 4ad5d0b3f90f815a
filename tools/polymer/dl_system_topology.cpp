// Bonded terms, atom removal and molecules of TDLSystem.
#include <algorithm>
#include <array>

#include "tools/polymer/dl_dreiding_lib.h"
#include "tools/polymer/dl_system.h"

namespace polymer {
namespace {

// Improper neighbours are listed by this key of their type codes (index = code).
constexpr std::array<int, 38> kImproperKey{1,  2,  3,  30, 29, 28, 27, 26, 25, 24, 23, 22, 21,
                                           19, 18, 20, 32, 33, 34, 35, 36, 37, 31, 15, 13, 14,
                                           15, 16, 17, 4,  5,  6,  7,  8,  9,  10, 11, 12};

int otherAtom(const TDLBond& bond, int32_t atom) {
  return bond.atom1 == atom ? bond.atom2 : bond.atom1;
}

}  // namespace

void TDLSystem::MakeAtomBonds() {
  atomBonds.assign(atoms.size(), {});
  for (std::size_t b = 0; b < bonds.size(); ++b) {
    atomBonds[bonds[b].atom1].push_back(static_cast<int32_t>(b));
    atomBonds[bonds[b].atom2].push_back(static_cast<int32_t>(b));
  }
}

void TDLSystem::MakeAngles() {
  if (atomBonds.empty()) MakeAtomBonds();
  angles.clear();
  for (std::size_t v = 0; v < atoms.size(); ++v) {
    const auto& list = atomBonds[v];
    const int32_t vertex = static_cast<int32_t>(v);
    // Every pair of bonds at an atom is one angle, with the atom in the middle.
    for (std::size_t p = 0; p < list.size(); ++p)
      for (std::size_t q = p + 1; q < list.size(); ++q)
        angles.push_back(
            {otherAtom(bonds[list[p]], vertex), vertex, otherAtom(bonds[list[q]], vertex)});
  }
}

void TDLSystem::MakeDihedrals() {
  if (atomBonds.empty()) MakeAtomBonds();
  dihedrals.clear();
  for (const TDLBond& bond : bonds) {
    const int32_t j = bond.atom1;
    const int32_t k = bond.atom2;
    for (int32_t first : atomBonds[j]) {
      const int32_t i = otherAtom(bonds[first], j);
      // A torsion needs four distinct ends: i and l may not be the bond's own atoms.
      if (i == k) continue;
      for (int32_t last : atomBonds[k]) {
        const int32_t l = otherAtom(bonds[last], k);
        if (l == j) continue;
        // Only torsions the library has an entry for; the others would have no parameters.
        if (TDLDreidingLib::FindDihedral(atoms[i].type, atoms[j].type, atoms[k].type, atoms[l].type,
                                         bond.type) >= 0)
          dihedrals.push_back({i, j, k, l});
      }
    }
  }
}

void TDLSystem::MakeImpropers() {
  if (atomBonds.empty()) MakeAtomBonds();
  impropers.clear();
  for (std::size_t c = 0; c < atoms.size(); ++c) {
    const int32_t centre = static_cast<int32_t>(c);
    const int type = atoms[c].type;
    // Inversions belong to planar centres only (sp2, aromatic and planar N).
    if (!TDLAtom::IsPlanar(type)) continue;
    const auto& list = atomBonds[c];
    for (std::size_t p = 0; p < list.size(); ++p)
      for (std::size_t q = p + 1; q < list.size(); ++q)
        for (std::size_t r = q + 1; r < list.size(); ++r) {
          std::array<int32_t, 3> outer{otherAtom(bonds[list[p]], centre),
                                       otherAtom(bonds[list[q]], centre),
                                       otherAtom(bonds[list[r]], centre)};
          if (TDLDreidingLib::FindImproper(type, atoms[outer[0]].type, atoms[outer[1]].type,
                                           atoms[outer[2]].type) < 0)
            continue;
          // IsPlanar above has already refused every centre outside 0–37; the neighbours
          // are checked here before they index the key table.
          for (int32_t atom : outer) TDLAtom::IsPlanar(atoms[atom].type);
          // A fixed order of the outer atoms by type, so one centre always gives the same term;
          // stable, so atoms of one type keep their bond order.
          std::stable_sort(outer.begin(), outer.end(), [this](int32_t a, int32_t b) {
            return kImproperKey[atoms[a].type] < kImproperKey[atoms[b].type];
          });
          impropers.push_back({centre, outer[0], outer[1], outer[2]});
        }
  }
}

void TDLSystem::RemoveFlaggedAtoms() {
  std::vector<int32_t> newIndex(atoms.size(), -1);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < atoms.size(); ++i)
    if (!atoms[i].removed) {
      newIndex[i] = static_cast<int32_t>(kept);
      // Atoms keep their order; newIndex maps each old index to its new one, -1 when removed.
      if (kept != i) atoms[kept] = std::move(atoms[i]);
      ++kept;
    }
  atoms.resize(kept);
  std::size_t keptBonds = 0;
  for (const TDLBond& bond : bonds) {
    const int32_t a = newIndex[bond.atom1];
    const int32_t b = newIndex[bond.atom2];
    // A bond to a removed atom goes with it.
    if (a < 0 || b < 0) continue;
    bonds[keptBonds++] = {a, b, bond.type};
  }
  bonds.resize(keptBonds);
  std::vector<int32_t> path;
  for (int32_t entry : backbone)
    if (newIndex[entry] >= 0) path.push_back(newIndex[entry]);
  backbone = std::move(path);
  // The caches hold old indices.
  cellIndex.clear();
  atomBonds.clear();
}

int32_t TDLSystem::GetMolecules(std::vector<int32_t>& molecule) const {
  std::vector<std::vector<int32_t>> neighbours(atoms.size());
  for (const TDLBond& bond : bonds) {
    neighbours[bond.atom1].push_back(bond.atom2);
    neighbours[bond.atom2].push_back(bond.atom1);
  }
  molecule.assign(atoms.size(), -1);
  int32_t count = 0;
  std::vector<int32_t> stack;
  for (std::size_t s = 0; s < atoms.size(); ++s) {
    if (molecule[s] != -1) continue;
    stack.push_back(static_cast<int32_t>(s));
    while (!stack.empty()) {
      const int32_t atom = stack.back();
      stack.pop_back();
      // An atom may be pushed twice before it is popped; setting it again does no harm.
      molecule[atom] = count;
      for (int32_t next : neighbours[atom])
        if (molecule[next] == -1) stack.push_back(next);
    }
    ++count;
  }
  return count;
}

}  // namespace polymer
