#include "model/crystal.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace model {

void TCrystal::Init() {
  TLattice::SetConstants(5, 5, 5, 90, 90, 90);
  m_iA = 1;
  m_iB = 2;
  m_iC = 3;
  m_nA = m_nB = m_nC = 1;
  m_iCS = 0;
  m_iSG = 1;
  m_iSt = 1;
  m_SymOpers.clear();
  m_strBravais = "P";
  m_bHardCode = true;
  m_strHM.clear();
  m_Miller.Init();
  m_vShift = kZeroVector;
  m_bPositiveSelect = true;
  m_bEvenRepeat = m_bLatticeDone = m_bIntegratedCell = m_bAutoCellAjusted = false;
  m_bDeleteBoundary = m_bCut = false;
  m_iCoordType = 0;
  for (auto* g : {&m_FracAsym, &m_FracSymm, &m_CartAsym, &m_CartSymm, &m_FracSlide, &m_CartSlide,
                  &m_TempWork})
    g->DeleteAll();
  // The Miller plane depends on the constants just set.
  CalcExtra();
}

void TCrystal::SetConstants(double a, double b, double c, double alpha, double beta, double gamma) {
  TLattice::SetConstants(a, b, c, alpha, beta, gamma);
  CalcExtra();
}

void TCrystal::CalcExtra() {
  TMiller& m = m_Miller;
  m.m_vMiller = m_vRA * m.m_m1 + m_vRB * m.m_m2 + m_vRC * m.m_m3;
  const double normalLength = m.m_vMiller.Norm();
  // Written as !(> 0) so a NaN length from a broken cell takes this branch too.
  if (!(normalLength > 0.0)) {
    m.m_vDir1 = m.m_vDir2 = kZeroVector;
    m.m_vPlaneOrigin = m.m_vMin;
    return;
  }
  const TVector3 n = m.m_vMiller / normalLength;

  // The plane lies at the chosen share of the travel, and its rectangle is centred on the
  // point where the line through the cell centre along the normal meets it.
  const TVector3 centre = (m_vA + m_vB + m_vC) * 0.5;
  const TVector3 level = m.m_vMin + (m.m_vMax - m.m_vMin) * (m.m_dPlanePos / 100.0);
  m.m_vPlaneOrigin = centre + n * ((level - centre) * n);

  // In-plane axes: the cell vector least parallel to the normal, projected into the plane.
  const std::array<TVector3, 3> axes{m_vA, m_vB, m_vC};
  TVector3 best = axes[0];
  double bestSine = -1.0;
  for (const TVector3& v : axes) {
    const double len = v.Norm();
    if (!(len > 0.0)) continue;
    const double cosine = std::fabs(v * n) / len;
    // Clamped: rounding can push the cosine just past 1.
    const double sine = std::sqrt(std::max(0.0, 1.0 - cosine * cosine));
    if (sine > bestSine) {
      bestSine = sine;
      best = v;
    }
  }
  // e1, e2 and n make a right-handed set.
  const TVector3 e1 = (best - n * (best * n)).GetNormalized();
  const TVector3 e2 = TVector3::OuterProd(n, e1);

  double h1 = 0.0, h2 = 0.0;
  // The cell's eight corners, one for each set of the three bits of i: the rectangle is made wide
  // enough to cover the whole cell seen along the normal.
  for (int i = 0; i < 8; ++i) {
    const TVector3 corner = m_vA * (i & 1) + m_vB * ((i >> 1) & 1) + m_vC * ((i >> 2) & 1);
    const TVector3 d = corner - m.m_vPlaneOrigin;
    h1 = std::max(h1, std::fabs(d * e1));
    h2 = std::max(h2, std::fabs(d * e2));
  }
  const TVector3 u = e1 * h1;
  const TVector3 w = e2 * h2;
  // Half-diagonals of the rectangle from its centre.
  m.m_vDir1 = u - w;
  m.m_vDir2 = u + w;
}

void TCrystal::DiscardSymmetry() {
  const double na = m_nA, nb = m_nB, nc = m_nC;
  TGroup<TAtom> asym;
  constexpr double kEdge = 1e-5;
  for (const TAtom& source : m_FracSymm) {
    TAtom a = source;
    const TVector3 p = a.m_position;
    // The repeated cells become one P 1 cell: fractions are rescaled to it below, and the constants
    // multiplied.
    a.m_position = TVector3::Create(p.x / na, p.y / nb, p.z / nc);
    const TVector3 q = a.m_position;
    // An atom on a far face (fraction 1) is the image of one at 0 and is left out.
    if (std::fabs(q.x - 1.0) < kEdge || std::fabs(q.y - 1.0) < kEdge ||
        std::fabs(q.z - 1.0) < kEdge)
      continue;
    a.m_visible = true;
    a.m_replicated = false;
    asym.Add(a);
  }
  // The constants grow by the repeats, matching the fractions rescaled above.
  SetConstants(m_aa * na, m_bb * nb, m_cc * nc, m_al, m_be, m_ga);
  m_FracAsym = asym;
  m_FracSymm.DeleteAll();
  m_CartAsym.DeleteAll();
  m_CartSymm.DeleteAll();
  m_SymOpers.clear();
  m_strHM = "P 1";
  m_iSG = 1;
  m_iCS = 0;
  m_iSt = 1;
  m_nA = m_nB = m_nC = 1;
  m_bDeleteBoundary = false;
}

std::string TCrystal::CheckBravais(const TCrystal& crystal) {
  constexpr double kTol = 1e-5;
  const auto occurs = [&](double x, double y, double z) {
    for (const TAtom& a : crystal.m_FracSymm) {
      const TVector3& p = a.m_position;
      if (std::fabs(p.x - x) < kTol && std::fabs(p.y - y) < kTol && std::fabs(p.z - z) < kTol)
        return true;
    }
    return false;
  };
  const double h = 0.5, t = 1.0 / 3.0, tt = 2.0 / 3.0;
  const bool c = occurs(h, h, 0), a = occurs(0, h, h), b = occurs(h, 0, h);
  // Face centring is the three translations together, so it is asked before any one of them.
  if (c && a && b) return "F";
  if (occurs(h, h, h)) return "I";
  if (occurs(t, t, t) && occurs(tt, tt, tt)) return "R";
  if (c) return "C";
  if (a) return "A";
  if (b) return "B";
  return "P";
}

}  // namespace model
