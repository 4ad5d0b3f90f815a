#include "crystal/pointgroup/sym_oper2.h"

#include <numbers>

namespace crystal::pointgroup {

namespace {
constexpr double kSnapTolerance = 0.01;

model::TMatrix33 Negated(const model::TMatrix33& m) {
  model::TMatrix33 r = m;
  for (auto& row : r.e) {
    for (double& x : row) x = -x;
  }
  return r;
}

std::vector<model::TMatrix33> Powers(const model::TMatrix33& e, const model::TMatrix33& r, int n) {
  std::vector<model::TMatrix33> list;
  model::TMatrix33 m = e;
  for (int i = 0; i < n; ++i) {
    list.push_back(m);
    m = m * r;
  }
  return list;
}
}  // namespace

TSymOper2::TSymOper2() : m_mE(model::TMatrix33::Identity()) {
  // Five kinds: identity, inversion, proper rotations, improper rotations and mirrors; a list
  // that is not empty starts with the identity.
  for (int c = 0; c < 5; ++c) m_Sm0.push_back({{m_mE}});
  Update();
}

void TSymOper2::SetInv() {
  m_Sm0[1][0] = {m_mE, Negated(m_mE)};
}

void TSymOper2::SetCn(const model::TVector3& v, int n) {
  if (n <= 0) {
    // An axis without an order keeps its place, so the lists stay in step with the axes.
    m_Sm0[2].push_back({});
    return;
  }
  const model::TMatrix33 r = model::TMatrix33::GetRotMatAround(v, 2 * std::numbers::pi / n);
  m_Sm0[2].push_back(Powers(m_mE, r, n));
}

void TSymOper2::SetSn(const model::TVector3& v, int n) {
  if (n <= 0) {
    m_Sm0[3].push_back({});
    return;
  }
  const model::TMatrix33 s =
      MirrorMatrix(v) * model::TMatrix33::GetRotMatAround(v, 2 * std::numbers::pi / n);
  m_Sm0[3].push_back(Powers(m_mE, s, n));
}

void TSymOper2::SetMirror(const model::TVector3& v) {
  m_Sm0[4][0].push_back(MirrorMatrix(v));
}

model::TMatrix33 TSymOper2::MirrorMatrix(const model::TVector3& v) {
  model::TMatrix33 m;
  const double c[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    // The reflection across the plane of unit normal v: I - 2 v v^T.
    for (int j = 0; j < 3; ++j) m.e[i][j] = (i == j ? 1.0 : 0.0) - 2 * c[i] * c[j];
  }
  return m;
}

void TSymOper2::Update() {
  m_Sm1 = {m_mE};
  for (const auto& category : m_Sm0) {
    for (const auto& list : category) {
      // Each list's first entry is the identity, already in the set.
      for (std::size_t k = 1; k < list.size(); ++k) m_Sm1.push_back(list[k]);
    }
  }
}

void TSymOper2::Execute(std::vector<model::TVector3>& vectors) {
  Update();
  const std::size_t count = vectors.size();
  for (std::size_t m = 1; m < m_Sm1.size(); ++m) {
    // Images of the vectors given only: the new ones are not operated on again.
    for (std::size_t j = 0; j < count; ++j) vectors.push_back(m_Sm1[m] * vectors[j]);
  }
}

void Symmetrize(const model::TSymmetry& symmetry, model::TGroup<model::TAtom>& atoms) {
  if (symmetry.m_bCenter) {
    // An atom within kSnapTolerance of a symmetry element is put on it, so its images coincide
    // instead of lying side by side.
    for (model::TAtom& a : atoms) {
      if ((a.m_position - symmetry.m_vCenter).Norm() < kSnapTolerance) {
        a.m_position = symmetry.m_vCenter;
      }
    }
  }
  auto snapToAxes = [&](const std::vector<model::TCrystalLine>& axes) {
    for (model::TAtom& a : atoms) {
      for (const model::TCrystalLine& axis : axes) {
        if (axis.m_vDirect.Norm2() == 0) continue;
        const model::TVector3 d = axis.m_vDirect.GetNormalized();
        // The axes pass through the origin: this is the atom's foot on the axis.
        const model::TVector3 q = d * (a.m_position * d);
        if ((q - a.m_position).Norm() < kSnapTolerance) a.m_position = q;
      }
    }
  };
  snapToAxes(symmetry.m_lCRot);
  snapToAxes(symmetry.m_lSRot);
}

}  // namespace crystal::pointgroup
