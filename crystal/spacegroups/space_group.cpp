#include "crystal/spacegroups/space_group.h"

#include "crystal/spacegroups/image_arithmetic.h"

namespace spacegroups {

void TSpaceGroup::expand(TGroup<TAtom>& Atoms, MemberId id) {
  const Member& m = member(id);
  const auto shifts = centringTranslations(m.centring);
  const int count = static_cast<int>(m.operations.size());
  const int n = Atoms.GetCount();
  const int block = n * count;
  // The positions and the centring are written in one pass into a group sized once to its
  // final length: the same images at the same indices as the member's pattern followed by its
  // centring routine, since each centring image is computed from the stored double image.
  // Block 1 (the identity) rewrites each atom with itself and every other block lies beyond
  // the atoms, so the atoms can be read again for each later position.
  Atoms.SetCount(block * static_cast<int>(shifts.size()));
  if (n == 0) return;
  // Every index below lies inside the group just sized, so the items are reached directly.
  TAtom* const items = &Atoms.Item(0);
  for (int j = 0; j < count; ++j) {
    const SymmetryOperation& op = m.operations[static_cast<std::size_t>(j)];
    for (int i = 0; i < n; ++i) {
      const TAtom& source = items[i];
      const model::TVector3 p = source.GetPosition();
      const double x = imageComponent(op, 0, p.x, p.y, p.z);
      const double y = imageComponent(op, 1, p.x, p.y, p.z);
      const double z = imageComponent(op, 2, p.x, p.y, p.z);
      // Later blocks first, so that the source is still unchanged when it is copied.
      for (int l = static_cast<int>(shifts.size()) - 1; l >= 0; --l) {
        const Twelfths3& t = shifts[static_cast<std::size_t>(l)];
        TAtom& slot = items[i + n * j + block * l];
        if (&slot != &source) slot = source;
        slot.SetPosition(model::TVector3::Create(
            shiftedCoordinate(x, t[0]), shiftedCoordinate(y, t[1]), shiftedCoordinate(z, t[2])));
      }
    }
  }
}

#define QV_DEFINE_MEMBER(name)                   \
  void TSpaceGroup::name(TGroup<TAtom>& Atoms) { \
    expand(Atoms, MemberId::name);               \
  }
QV_SPACE_GROUP_MEMBERS(QV_DEFINE_MEMBER)
#undef QV_DEFINE_MEMBER

}  // namespace spacegroups
