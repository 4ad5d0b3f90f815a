// TBravais: the image store and the seven lattice-centring routines of the expanders.
#pragma once

#include "model/atom.h"
#include "model/group.h"

namespace spacegroups {

using model::TAtom;
using model::TGroup;

// Holds nothing; every routine works on the atom group it is given, whose positions are
// fractional coordinates. Nothing is wrapped into the cell and no coincident image is removed:
// that is the crystal maker's work.
class TBravais {
 public:
  // Stores a copy of `a` with the position (x, y, z) at index i + n·(j − 1). The group must
  // already be long enough; otherwise model::RangeError is thrown and nothing is stored.
  static void S(TGroup<TAtom>& Atoms, TAtom a, int n, int i, int j, double x, double y, double z);

  // Each multiplies the group in place by its centring translations: with N atoms on entry
  // it ends with N·L, translation l of atom k at index k + N·(l − 1), block 1 unshifted.
  // A (0, ½, ½); B (½, 0, ½); C (½, ½, 0); I (½, ½, ½); F the A, C and B face translations
  // in this order; R (⅔, ⅓, ⅓) then (⅓, ⅔, ⅔), obverse on hexagonal axes. P does nothing.
  static void BravaisP(TGroup<TAtom>& Atoms);
  static void BravaisA(TGroup<TAtom>& Atoms);
  static void BravaisB(TGroup<TAtom>& Atoms);
  static void BravaisC(TGroup<TAtom>& Atoms);
  static void BravaisI(TGroup<TAtom>& Atoms);
  static void BravaisF(TGroup<TAtom>& Atoms);
  static void BravaisR(TGroup<TAtom>& Atoms);
};

}  // namespace spacegroups
