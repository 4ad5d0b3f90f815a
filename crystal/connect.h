// TConnect: bonds among atoms from their Cartesian positions and covalent radii.
#pragma once

#include "model/atom.h"
#include "model/atom_param.h"
#include "model/bond.h"
#include "model/group.h"

namespace crystal {

// Knows nothing of cells: a bond across a cell face exists only between atoms present in the
// list. Positions in Å.
class TConnect {
 public:
  // Bonds by a cell grid whose cells are as wide as the longest possible bond, so that it
  // finds exactly the bonds of FindBondsAllPairs, in time that grows linearly with the atoms.
  // The indices of a bond are in no particular order. `bonds` is replaced.
  static void FindBonds(const model::TGroup<model::TAtom>& atoms,
                        model::TGroup<model::TBond>& bonds, const model::TAtomParam& param);
  // Every pair tested: bonds ordered by first, then second atom, first index < second.
  static void FindBondsAllPairs(const model::TGroup<model::TAtom>& atoms,
                                model::TGroup<model::TBond>& bonds, const model::TAtomParam& param);
  // Both visible, not both hydrogen, neither a dummy, and closer than 1.15 × (r1 + r2).
  static bool IsBonded(const model::TAtom& a1, const model::TAtom& a2,
                       const model::TAtomParam& param);
  // The order guessed from the element pair and the distance.
  static model::BOND_TYPE GetBondType(const model::TAtom& a1, const model::TAtom& a2);
};

}  // namespace crystal
