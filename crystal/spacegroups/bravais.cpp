/*
 * Multiplies an atom group in place by the translations of a lattice centring. The public routines
 * for A to R differ only in the centring they hand to the shared helper, which enlarges the group
 * once and then stores every copy through S.
 */
#include "crystal/spacegroups/bravais.h"

#include <utility>

#include "crystal/spacegroups/centring.h"
#include "crystal/spacegroups/image_arithmetic.h"

namespace spacegroups {
namespace {

void centre(TGroup<TAtom>& Atoms, Centring centring) {
  const auto shifts = centringTranslations(centring);
  const int L = static_cast<int>(shifts.size());
  const int N = Atoms.GetCount();
  // Copy l of atom k goes to slot k + N (l - 1); copy 1 has the zero shift, so the first N atoms
  // stay where they were.
  Atoms.SetCount(N * L);
  for (int k = 0; k < N; ++k) {
    // The source is read once, before its slots are written, so every copy is shifted from the
    // original position. With N = 2, copy 3 of atom 1 goes to slot 1 + 2·2 = 5.
    const TAtom record = Atoms.GetItem(k);
    const model::TVector3 p = record.GetPosition();
    for (int l = 1; l <= L; ++l) {
      const Twelfths3& t = shifts[static_cast<std::size_t>(l - 1)];
      TBravais::S(Atoms, record, N, k, l, shiftedCoordinate(p.x, t[0]),
                  shiftedCoordinate(p.y, t[1]), shiftedCoordinate(p.z, t[2]));
    }
  }
  TBravais::BravaisP(Atoms);
}

}  // namespace

void TBravais::S(TGroup<TAtom>& Atoms, TAtom a, int n, int i, int j, double x, double y, double z) {
  // The record arrives by value, so the caller's keeps its unshifted position for the next copy.
  a.SetPosition(model::TVector3::Create(x, y, z));
  Atoms.Item(i + n * (j - 1)) = std::move(a);
}

void TBravais::BravaisP(TGroup<TAtom>&) {}
void TBravais::BravaisA(TGroup<TAtom>& Atoms) {
  centre(Atoms, Centring::A);
}
void TBravais::BravaisB(TGroup<TAtom>& Atoms) {
  centre(Atoms, Centring::B);
}
void TBravais::BravaisC(TGroup<TAtom>& Atoms) {
  centre(Atoms, Centring::C);
}
void TBravais::BravaisI(TGroup<TAtom>& Atoms) {
  centre(Atoms, Centring::I);
}
void TBravais::BravaisF(TGroup<TAtom>& Atoms) {
  centre(Atoms, Centring::F);
}
void TBravais::BravaisR(TGroup<TAtom>& Atoms) {
  centre(Atoms, Centring::R);
}

}  // namespace spacegroups
