// pw.x's Bravais-lattice conventions: vectors from ibrav and celldm, celldm from a cell, and
// the classification of a crystal.
#include <cmath>
#include <numbers>

#include "crystal/crystal_maker.h"
#include "engines/solid/qe.h"

namespace solid {

namespace {

double cosDeg(double degrees) {
  return std::cos(degrees * std::numbers::pi / 180.0);
}

bool sameFraction(double a, double b) {
  // Equal up to whole cells, within 1e-4 of an edge.
  double d = a - b;
  d -= std::round(d);
  return std::fabs(d) < 1e-4;
}

// True when moving every atom by t (fractional) lands on an atom of the same element. An
// atom at (1/2, 1/2, 1/2) alone does not make a body-centred lattice (CsCl is primitive), so
// the centring is a translation of the whole structure, not a position someone holds.
bool isLatticeTranslation(const TCrystal& crystal, const TVector3& t) {
  for (const model::TAtom& a : crystal.m_FracSymm) {
    const TVector3 moved = a.m_position + t;
    bool found = false;
    for (const model::TAtom& b : crystal.m_FracSymm) {
      if (b.m_number == a.m_number && sameFraction(moved.x, b.m_position.x) &&
          sameFraction(moved.y, b.m_position.y) && sameFraction(moved.z, b.m_position.z)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return crystal.m_FracSymm.GetCount() > 0;
}

std::string centringLetter(const TCrystal& crystal) {
  const double h = 0.5, t = 1.0 / 3.0, tt = 2.0 / 3.0;
  const bool c = isLatticeTranslation(crystal, {h, h, 0});
  const bool a = isLatticeTranslation(crystal, {0, h, h});
  const bool b = isLatticeTranslation(crystal, {h, 0, h});
  // Centring on all three faces is F; on one face only, a base-centred cell.
  if (c && a && b) return "F";
  if (isLatticeTranslation(crystal, {h, h, h})) return "I";
  if (isLatticeTranslation(crystal, {t, t, t}) && isLatticeTranslation(crystal, {tt, tt, tt}))
    return "R";
  if (c) return "C";
  if (a) return "A";
  if (b) return "B";
  return "P";
}

}  // namespace

void TQE::GetCellParam(int ibrav, const Celldm& celldm, TVector3& v1, TVector3& v2, TVector3& v3) {
  // celldm(1) is a in bohr, celldm(2) and (3) are b/a and c/a; the vectors come out in Å.
  const double a = celldm[0] / kBohrPerAngstrom;
  const double b = celldm[1] * a;
  const double c = celldm[2] * a;
  const double s3 = std::sqrt(3.0);
  // The vectors of pw.x's own table for each ibrav.
  switch (ibrav) {
    case 1:
      v1 = {a, 0, 0}, v2 = {0, a, 0}, v3 = {0, 0, a};
      break;
    case 2:
      v1 = TVector3{-1, 0, 1} * (a / 2), v2 = TVector3{0, 1, 1} * (a / 2);
      v3 = TVector3{-1, 1, 0} * (a / 2);
      break;
    case 3:
      v1 = TVector3{1, 1, 1} * (a / 2), v2 = TVector3{-1, 1, 1} * (a / 2);
      v3 = TVector3{-1, -1, 1} * (a / 2);
      break;
    case 4:
      v1 = {a, 0, 0}, v2 = {-a / 2, a * s3 / 2, 0}, v3 = {0, 0, c};
      break;
    case 5:
    case -5: {
      // celldm(4) is cos(alpha) of the rhombohedral cell.
      const double cs = celldm[3];
      const double tx = std::sqrt((1 - cs) / 2), ty = std::sqrt((1 - cs) / 6);
      const double tz = std::sqrt((1 + 2 * cs) / 3);
      if (ibrav == 5) {
        v1 = TVector3{tx, -ty, tz} * a, v2 = TVector3{0, 2 * ty, tz} * a;
        v3 = TVector3{-tx, -ty, tz} * a;
      } else {
        const double ap = a / s3;
        const double u = tz - 2 * std::sqrt(2.0) * ty, v = tz + std::sqrt(2.0) * ty;
        v1 = TVector3{u, v, v} * ap, v2 = TVector3{v, u, v} * ap, v3 = TVector3{v, v, u} * ap;
      }
      break;
    }
    case 6:
      v1 = {a, 0, 0}, v2 = {0, a, 0}, v3 = {0, 0, c};
      break;
    case 7:
      v1 = {a / 2, -a / 2, c / 2}, v2 = {a / 2, a / 2, c / 2}, v3 = {-a / 2, -a / 2, c / 2};
      break;
    case 8:
      v1 = {a, 0, 0}, v2 = {0, b, 0}, v3 = {0, 0, c};
      break;
    case 9:
      v1 = {a / 2, b / 2, 0}, v2 = {-a / 2, b / 2, 0}, v3 = {0, 0, c};
      break;
    case -9:
      v1 = {a / 2, -b / 2, 0}, v2 = {a / 2, b / 2, 0}, v3 = {0, 0, c};
      break;
    case 10:
      v1 = {a / 2, 0, c / 2}, v2 = {a / 2, b / 2, 0}, v3 = {0, b / 2, c / 2};
      break;
    case 11:
      v1 = {a / 2, b / 2, c / 2}, v2 = {-a / 2, b / 2, c / 2}, v3 = {-a / 2, -b / 2, c / 2};
      break;
    case 12:
    case 13: {
      // For 12 and 13, celldm(4) is cos(gamma), the angle between a and b.
      const double g = std::acos(celldm[3]);
      v2 = {b * std::cos(g), b * std::sin(g), 0};
      if (ibrav == 12) {
        v1 = {a, 0, 0}, v3 = {0, 0, c};
      } else {
        v1 = {a / 2, 0, -c / 2}, v3 = {a / 2, 0, c / 2};
      }
      break;
    }
    case -12: {
      const double be = std::acos(celldm[4]);
      v1 = {a, 0, 0}, v2 = {0, b, 0}, v3 = {c * std::cos(be), 0, c * std::sin(be)};
      break;
    }
    case 14: {
      const double ca = celldm[3], cb = celldm[4], cg = celldm[5];
      const double sg = std::sin(std::acos(cg));
      const double w = std::sqrt(1 + 2 * ca * cb * cg - ca * ca - cb * cb - cg * cg);
      v1 = {a, 0, 0}, v2 = {b * cg, b * sg, 0};
      v3 = {c * cb, c * (ca - cb * cg) / sg, c * w / sg};
      break;
    }
    default:
      break;
  }
}

Celldm TQE::GetCelldmByConvenctionalCell(int ibrav, double a, double b, double c, double alpha,
                                         double beta, double gamma) {
  Celldm d{};
  d[0] = a * kBohrPerAngstrom;
  switch (ibrav) {
    case 4:
    case 6:
    case 7:
      d[2] = c / a;
      break;
    case 5:
      d[3] = cosDeg(alpha);
      break;
    case 8:
    case 9:
    case 10:
    case 11:
      d[1] = b / a, d[2] = c / a;
      break;
    case 12:
    case 13:
      d[1] = b / a, d[2] = c / a, d[3] = cosDeg(gamma);
      break;
    case -12:
      d[1] = b / a, d[2] = c / a, d[4] = cosDeg(beta);
      break;
    case 14:
      d[1] = b / a, d[2] = c / a, d[3] = cosDeg(alpha), d[4] = cosDeg(beta);
      d[5] = cosDeg(gamma);
      break;
    default:
      break;
  }
  return d;
}

Celldm TQE::GetCelldmByPrimitiveCell(int ibrav, const TVector3& v1, const TVector3& v2,
                                     const TVector3& v3) {
  Celldm d{};
  double length = v1.Norm();
  // For fcc and bcc, celldm(1) is the edge of the conventional cube, recovered from the
  // primitive vectors.
  if (ibrav == 2) length = (v1 - v2 + v3).Norm();
  if (ibrav == 3) length = (v1 - v2).Norm();
  d[0] = kBohrPerAngstrom * length;
  return d;
}

int TQE::CheckIBRAV(TCrystal& crystal, Celldm& celldm) {
  const crystal::TCrystalMaker maker;
  maker.Execute(crystal);
  crystal.m_FracSymm.Assign(crystal.m_FracAsym);
  crystal.m_CartSymm.Assign(crystal.m_CartAsym);
  crystal.m_iCoordType = 0;

  std::string letter;
  const int system = model::TLattice::CheckCrystalSystem(crystal, letter);
  // A centred cell from the system check: only the cubic F and I ones are mapped, the rest go
  // out as CELL_PARAMETERS.
  if (letter != "P") {
    int ibrav = 0;
    if (system == 7 && letter == "F") ibrav = 2;
    if (system == 7 && letter == "I") ibrav = 3;
    if (ibrav != 0)
      celldm = GetCelldmByPrimitiveCell(ibrav, crystal.m_vA, crystal.m_vB, crystal.m_vC);
    return ibrav;
  }
  // A primitive cell may still hold a centring in its atoms, which the translations find.
  letter = centringLetter(crystal);
  const double ga = crystal.GetGA(), be = crystal.GetBE();
  int ibrav = 0;
  switch (system) {
    case 7:
      ibrav = letter == "P" ? 1 : letter == "F" ? 2 : letter == "I" ? 3 : 0;
      break;
    case 6:
      ibrav = letter == "P" ? 4 : 0;
      break;
    case 5:
      // A primitive trigonal lattice is hexagonal.
      ibrav = letter == "P" ? 4 : letter == "R" ? 5 : 0;
      break;
    case 4:
      ibrav = letter == "P" ? 6 : letter == "I" ? 7 : 0;
      break;
    case 3:
      // pw.x's 9 is the C-centred cell (a/2, b/2, 0); a B- or A-centred one has no ibrav of
      // the same axes, and CELL_PARAMETERS keeps it exact.
      ibrav = letter == "P" ? 8 : letter == "C" ? 9 : letter == "F" ? 10 : letter == "I" ? 11 : 0;
      break;
    case 2:
      if (letter == "P") {
        if (std::fabs(be - 90) > 1e-6)
          ibrav = -12;
        else if (std::fabs(ga - 90) > 1e-6)
          ibrav = 12;
      } else if (letter == "B" && std::fabs(ga - 90) > 1e-6) {
        // pw.x's 13 centres (a/2, 0, c/2) with c the unique axis: the B-centred cell.
        ibrav = 13;
      }
      break;
    case 1:
      ibrav = letter == "P" ? 14 : 0;
      break;
    default:
      break;
  }
  if (ibrav == 0) return 0;
  celldm = GetCelldmByConvenctionalCell(ibrav, crystal.GetAA(), crystal.GetBB(), crystal.GetCC(),
                                        crystal.GetAL(), crystal.GetBE(), crystal.GetGA());
  TVector3 v1, v2, v3;
  GetCellParam(ibrav, celldm, v1, v2, v3);
  // The atoms are expressed in pw.x's own vectors for this ibrav.
  maker.ExpandTransformLattice(crystal, v1, v2, v3);
  return ibrav;
}

}  // namespace solid
