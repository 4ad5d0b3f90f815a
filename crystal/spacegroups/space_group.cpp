#include "crystal/spacegroups/space_group.h"

#include "crystal/spacegroups/image_arithmetic.h"

namespace spacegroups {

void TSpaceGroup::expand(TGroup<TAtom>& Atoms, MemberId id) {
  const Member& m = member(id);
  const int count = static_cast<int>(m.operations.size());
  const int n = Atoms.GetCount();
  // One resize to the final length, then every image stored by index: block 1 rewrites the
  // atoms in place and the other blocks lie beyond them, so no atom is overwritten before it
  // has been read.
  Atoms.SetCount(n * count);
  for (int i = 0; i < n; ++i) {
    const TAtom record = Atoms.GetItem(i);
    const model::TVector3 p = record.GetPosition();
    for (int j = 1; j <= count; ++j) {
      const SymmetryOperation& op = m.operations[static_cast<std::size_t>(j - 1)];
      S(Atoms, record, n, i, j, imageComponent(op, 0, p.x, p.y, p.z),
        imageComponent(op, 1, p.x, p.y, p.z), imageComponent(op, 2, p.x, p.y, p.z));
    }
  }
  switch (m.centring) {
    case Centring::P:
      BravaisP(Atoms);
      break;
    case Centring::A:
      BravaisA(Atoms);
      break;
    case Centring::B:
      BravaisB(Atoms);
      break;
    case Centring::C:
      BravaisC(Atoms);
      break;
    case Centring::I:
      BravaisI(Atoms);
      break;
    case Centring::F:
      BravaisF(Atoms);
      break;
    case Centring::R:
      BravaisR(Atoms);
      break;
  }
}

#define QV_DEFINE_MEMBER(name)                   \
  void TSpaceGroup::name(TGroup<TAtom>& Atoms) { \
    expand(Atoms, MemberId::name);               \
  }
QV_SPACE_GROUP_MEMBERS(QV_DEFINE_MEMBER)
#undef QV_DEFINE_MEMBER

}  // namespace spacegroups
