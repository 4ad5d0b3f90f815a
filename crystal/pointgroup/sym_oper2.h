// TSymOper2: the operation matrices of a set of point-symmetry elements, and the snapping of
// atoms onto the elements they nearly lie on.
#pragma once

#include <vector>

#include "model/atom.h"
#include "model/group.h"
#include "model/matrix33.h"
#include "model/symmetry.h"
#include "model/vector3.h"

namespace crystal::pointgroup {

class TSymOper2 {
 public:
  TSymOper2();
  static TSymOper2 Create() { return TSymOper2(); }
  void SetInv();
  // The n rotations about v (a unit vector) by multiples of 2 pi / n; none for n = 0.
  void SetCn(const model::TVector3& v, int n);
  // The powers 0 .. n - 1 of the reflection through the plane normal to v times the
  // rotation by 2 pi / n.
  void SetSn(const model::TVector3& v, int n);
  void SetMirror(const model::TVector3& v);
  // The flat list: the identity, then every matrix of every list but its first.
  void Update();
  // Appends the image of every given vector under every operation but the identity.
  void Execute(std::vector<model::TVector3>& vectors);

  const std::vector<model::TMatrix33>& operations() const { return m_Sm1; }

 private:
  static model::TMatrix33 MirrorMatrix(const model::TVector3& v);

  model::TMatrix33 m_mE;
  // Identity, inversion, proper rotations (a list per axis), improper ones, mirrors.
  std::vector<std::vector<std::vector<model::TMatrix33>>> m_Sm0;
  std::vector<model::TMatrix33> m_Sm1;
};

// Moves atoms closer than 0.01 Å to the inversion centre onto it, then atoms closer than
// 0.01 Å to a proper or improper axis (through the origin) onto the axis. Mirror planes
// leave the atoms where they are.
void Symmetrize(const model::TSymmetry& symmetry, model::TGroup<model::TAtom>& atoms);

}  // namespace crystal::pointgroup
