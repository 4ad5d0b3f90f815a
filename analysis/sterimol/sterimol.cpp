#include "analysis/sterimol/sterimol.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/element_table.h"

namespace sterimol {

namespace {

constexpr double kEps = 1e-5;

TVector3 atomPosition(const fileio::MoleculeData& m, int i) {
  const fileio::MoleculeAtom& a = m.atoms[static_cast<std::size_t>(i - 1)];
  return TVector3::Create(a.x, a.y, a.z);
}

bool inGroup(const fileio::MoleculeData& m, const SterimolGroup& group, int atom) {
  const auto at = static_cast<std::size_t>(atom - 1);
  return atom >= 1 && at < m.atoms.size() && at < group.size() && group[at] == 1;
}

}  // namespace

std::string SelectTargetAtomsText(bool japanese) {
  return japanese ? "CTRL+クリックで対象の原子を選択してください"
                  : "Select target atoms by CTRL+click";
}

TVector3 PerpendicularVector(const TVector3& v) {
  const double theta = std::acos(std::clamp(v.x, -1.0, 1.0));
  // Taking x less its part along v fails when v lies near ±x, so within 1.8° of either the y
  // axis is used instead.
  if (theta >= 0.01 * std::numbers::pi && theta <= 0.99 * std::numbers::pi) {
    const double s = std::sqrt(v.y * v.y + v.z * v.z);
    return TVector3::Create(s, -v.x * v.y / s, -v.x * v.z / s);
  }
  const double t = std::sqrt(v.x * v.x + v.z * v.z);
  return TVector3::Create(-v.y * v.x / t, t, -v.y * v.z / t);
}

void TangentLine(const TSteriAtom2d& a, const TSteriAtom2d& b, int k, TVector2& p0, TVector2& p1) {
  const double g = k == 0 ? 1.0 : -1.0;
  if (a.radius != b.radius) {
    const double ratio = b.radius / a.radius;
    // The external centre of similitude: both outer tangents pass through it.
    const TVector2 P = (b.pos - ratio * a.pos) / (1.0 - ratio);
    auto touch = [&](const TSteriAtom2d& c) {
      const double r = c.radius;
      const double dx = P.x - c.pos.x;
      const double dy = P.y - c.pos.y;
      double u = 0.0;
      double w = 0.0;
      // Tangent points relative to the circle's centre solve u·dx + w·dy = r² on the circle u² + w²
      // = r².
      if (std::fabs(dy) <= kEps) {
        u = r * r / dx;
        w = g * std::sqrt(r * r - u * u);
      } else {
        const double qa = 1.0 + (dx / dy) * (dx / dy);
        const double qb = -2.0 * dx * (r / dy) * (r / dy);
        const double qe = (r * r / dy) * (r * r / dy) - r * r;
        u = (g * std::sqrt(qb * qb - 4.0 * qa * qe) - qb) / (2.0 * qa);
        w = (r * r - u * dx) / dy;
      }
      return c.pos + TVector2::Create(u, w);
    };
    p0 = touch(a);
    p1 = touch(b);
    return;
  }
  // Equal radii: the outer tangents run parallel to the centre line, one radius off either side.
  const TVector2 n = (a.pos - b.pos).Normalize().Rotate90();
  p0 = a.pos + g * a.radius * n;
  p1 = b.pos + g * a.radius * n;
}

bool TSterimol::CheckTargetGroup(const fileio::MoleculeData& m, const SterimolGroup& group,
                                 bool japanese, std::string& error) const {
  int crossing = 0;
  for (const fileio::MoleculeBond& b : m.bonds)
    if (inGroup(m, group, b.atom1) != inGroup(m, group, b.atom2)) ++crossing;
  // The group must hang off the rest by exactly one bond: that bond is the Sterimol axis.
  if (crossing == 1) return true;
  error = japanese ? "ERROR: 選択された原子団に連結されていない箇所があります"
                   : "ERROR: Atom group selected may have some unconnected points.";
  return false;
}

void TSterimol::Calculate(const fileio::MoleculeData& m, const SterimolGroup& group,
                          const std::function<void(const std::string&)>& warning) {
  FindAxisBond(m, group);
  if (!BuildBasis() && warning) warning("ERROR: failed to determine basis vectors.");
  CollectTargetAtoms(m, group);
  ProjectTargetAtoms();
  FindContacts();
  CalcB1();
  CalcB2B4();
  CalcB5();
  CalcL();
}

void TSterimol::FindAxisBond(const fileio::MoleculeData& m, const SterimolGroup& group) {
  for (const fileio::MoleculeBond& b : m.bonds) {
    const int a1 = b.atom1;
    const int a2 = b.atom2;
    if (inGroup(m, group, a1) == inGroup(m, group, a2)) continue;
    const int target = inGroup(m, group, a1) ? a1 : a2;
    const int base = target == a1 ? a2 : a1;
    AxisTarget = atomPosition(m, target);
    AxisBase = atomPosition(m, base);
  }
}

bool TSterimol::BuildBasis() {
  const TVector3 e1 = (AxisTarget - AxisBase).GetNormalized();
  const TVector3 e2 = PerpendicularVector(e1);
  // e2 turned by a right angle about e1 (Rodrigues): cos 0, sin 1.
  const TVector3 e3 = TVector3::OuterProd(e1, e2) + e1 * (e1 * e2);
  GlobalBasis = {e1, e2, e3};
  const double right = std::numbers::pi / 2;
  for (const auto& [p, q] : {std::pair{e1, e2}, std::pair{e3, e2}, std::pair{e1, e3}})
    if (std::fabs(TVector3::GetAngleBetween(p, q) - right) > 1e-4) return false;
  return true;
}

void TSterimol::CollectTargetAtoms(const fileio::MoleculeData& m, const SterimolGroup& group) {
  TargetAtoms.clear();
  const int count = static_cast<int>(m.atoms.size());
  Table.assign(m.atoms.size() + 1, -1);
  for (int i = 1; i <= count; ++i) {
    // Coordinates along the axis (x, from the base atom) and across it (y, z).
    const TVector3 d = atomPosition(m, i) - AxisBase;
    if (inGroup(m, group, i)) {
      const int e = m.atoms[static_cast<std::size_t>(i - 1)].element;
      TSteriAtom atom;
      atom.pos = TVector3::Create((d * GlobalBasis[0]), (d * GlobalBasis[1]), (d * GlobalBasis[2]));
      atom.radius = model::ElementRadius[e];
      // ElementRGB rows 1–3 are red, green and blue; packed as 0xBBGGRR like a Windows COLORREF.
      atom.color = (model::ElementRGB[1][e] & 0xff) | ((model::ElementRGB[2][e] & 0xff) << 8) |
                   ((model::ElementRGB[3][e] & 0xff) << 16);
      Table[static_cast<std::size_t>(i)] = static_cast<int>(TargetAtoms.size());
      TargetAtoms.push_back(atom);
    } else if (d.Norm() < kEps) {
      // The base atom: it lies on the origin and belongs to no group.
      Table[static_cast<std::size_t>(i)] = -2;
    }
  }
}

void TSterimol::ProjectTargetAtoms() {
  TargetAtoms2d.clear();
  for (std::size_t i = 0; i < TargetAtoms.size(); ++i) {
    // Seen down the axis: only the y and z across it count.
    const TVector2 vi = TVector2::Create(TargetAtoms[i].pos.y, TargetAtoms[i].pos.z);
    const double ri = TargetAtoms[i].radius;
    bool enclosed = false;
    for (std::size_t j = 0; j < TargetAtoms.size() && !enclosed; ++j) {
      const TVector2 vj = TVector2::Create(TargetAtoms[j].pos.y, TargetAtoms[j].pos.z);
      const double rj = TargetAtoms[j].radius;
      // A circle inside a larger one cannot touch the outline, so it is dropped before the hull.
      enclosed = (vi - vj).Norm() < std::fabs(ri - rj) && ri < rj;
    }
    if (!enclosed) TargetAtoms2d.push_back({vi, ri});
  }
}

void TSterimol::FindContacts() {
  Contacts.clear();
  const int n = static_cast<int>(TargetAtoms2d.size());
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      for (int k = 0; k < 2; ++k) {
        TVector2 p0, p1;
        TangentLine(TargetAtoms2d[static_cast<std::size_t>(i)],
                    TargetAtoms2d[static_cast<std::size_t>(j)], k, p0, p1);
        // An outer tangent is an edge of the outline when every other circle lies on one side of
        // it.
        if (IsHullEdge(p0, p1, i, j)) Contacts.push_back({p0, p1, 0, 0});
      }
}

bool TSterimol::IsHullEdge(const TVector2& p0, const TVector2& p1, int i, int j) const {
  // The line as y over x, or as x over y when it stands near vertical, so the slope stays finite.
  std::function<double(const TVector2&)> offset;
  if (std::fabs(p1.x - p0.x) > kEps) {
    const double a = (p1.y - p0.y) / (p1.x - p0.x);
    const double c = p0.y - a * p0.x;
    offset = [a, c](const TVector2& p) { return p.y - (a * p.x + c); };
  } else if (std::fabs(p1.y - p0.y) > kEps) {
    const double a = (p1.x - p0.x) / (p1.y - p0.y);
    const double c = p0.x - a * p0.y;
    offset = [a, c](const TVector2& p) { return p.x - (a * p.y + c); };
  } else {
    return false;
  }
  const TVector2 n = (p1 - p0).Normalize().Rotate90();
  int side = 0;  // 1 above, -1 below, 0 not yet known
  auto test = [&](const TVector2& p) {
    const double o = offset(p);
    // A point on the line counts for either side.
    if (std::fabs(o) <= kEps) return true;
    const int s = o > 0 ? 1 : -1;
    if (side == 0) side = s;
    return side == s;
  };
  for (int m = 0; m < static_cast<int>(TargetAtoms2d.size()); ++m) {
    const TSteriAtom2d& circle = TargetAtoms2d[static_cast<std::size_t>(m)];
    // The pair's own circles touch the line, so only their centres are tested; the others must
    // lie wholly on one side, so both their extreme points across the line are.
    if (m == i || m == j) {
      if (!test(circle.pos)) return false;
    } else if (!test(circle.pos + circle.radius * n) || !test(circle.pos - circle.radius * n)) {
      return false;
    }
  }
  return true;
}

int TSterimol::FarthestAtom2d() const {
  int best = -1;
  double far = 0.0;
  for (int i = 0; i < static_cast<int>(TargetAtoms2d.size()); ++i) {
    const TSteriAtom2d& c = TargetAtoms2d[static_cast<std::size_t>(i)];
    // Distance of a circle's far side from the axis.
    const double d = c.pos.Norm() + c.radius;
    if (best < 0 || d > far) {
      best = i;
      far = d;
    }
  }
  return best;
}

void TSterimol::CalcB1() {
  BVector[0] = TVector2{};
  if (TargetAtoms2d.empty()) return;
  // One circle: its radius is the minimal width in every direction.
  if (TargetAtoms2d.size() < 2) {
    BVector[0] = TVector2::Create(TargetAtoms2d.front().radius, 0);
    return;
  }
  const TSteriAtom2d& f = TargetAtoms2d[static_cast<std::size_t>(FarthestAtom2d())];
  // B1 is the least distance from the axis to an outline edge; the farthest circle's reach bounds
  // it.
  double d = f.pos.Norm() + f.radius;
  for (const TSteriContact& contact : Contacts) {
    const TVector2& p0 = contact.pos0;
    const TVector2& p1 = contact.pos1;
    double distance = 0.0;
    TVector2 foot;
    // A vertical edge: the distance is its x.
    if (std::fabs(p1.x - p0.x) <= 1e-6) {
      distance = std::fabs(p0.x);
      foot = TVector2::Create(p0.x, 0);
    } else {
      const double a = (p1.y - p0.y) / (p1.x - p0.x);
      const double c = p0.y - a * p0.x;
      distance = std::fabs(c) / std::sqrt(a * a + 1);
      // The foot of the perpendicular from the origin on y = a·x + c.
      foot = TVector2::Create(-a * c, c) / (a * a + 1);
    }
    if (distance < d) {
      d = distance;
      BVector[0] = foot;
    }
  }
}

void TSterimol::CalcB2B4() {
  const TVector2 u = BVector[0].Normalize();
  const TVector2 w = BVector[0].Rotate90().Normalize();
  double m1 = 0.0;
  double m2 = 0.0;
  double m3 = 0.0;
  for (const TSteriAtom2d& c : TargetAtoms2d) {
    // How far the outline reaches opposite B1, and either side of it, from the axis.
    m1 = std::max(m1, c.radius - c.pos * u);
    m2 = std::max(m2, c.pos * w + c.radius);
    m3 = std::max(m3, c.radius - c.pos * w);
  }
  b1_inverse = -m1 * u;
  b1_perp0 = m2 * w;
  b1_perp1 = -m3 * w;
  std::array<TVector2, 3> sorted = {b1_inverse, b1_perp0, b1_perp1};
  // Stable, so equal widths keep the order opposite, left, right.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TVector2& a, const TVector2& b) { return a.Norm() < b.Norm(); });
  for (std::size_t k = 0; k < 3; ++k) BVector[k + 1] = sorted[k];
}

void TSterimol::CalcB5() {
  BVector[4] = TVector2{};
  const int f = FarthestAtom2d();
  if (f < 0) return;
  const TSteriAtom2d& c = TargetAtoms2d[static_cast<std::size_t>(f)];
  const double length = c.pos.Norm() + c.radius;
  // A farthest circle centred on the axis has no direction of its own: B5 then lies along y.
  BVector[4] = c.pos.Norm() > 0 ? c.pos.Normalize() * length : TVector2::Create(length, 0);
}

void TSterimol::CalcL() {
  double L = 0.0;
  // L: the group's reach along the axis, from the base atom.
  for (const TSteriAtom& a : TargetAtoms) L = std::max(L, a.pos.x + a.radius);
  LVector = TVector2::Create(L, 0);
}

}  // namespace sterimol
