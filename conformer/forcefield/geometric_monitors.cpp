#include "conformer/forcefield/geometric_monitors.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "conformer/forcefield/vector_lanes.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/chemical_predicates.h"
#include "conformer/model/hooks.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// Below this |cos| of a Wilson angle the bond j-l stands so nearly perpendicular to the
// plane that the gradient, which divides by it, would be infinite or meaningless; such a
// centre contributes no gradient rather than poisoning a minimisation.
constexpr double kSmallestWilsonCosine = 1e-8;

const Coordinate& positionOf(const Atom* atom) {
  return atom->getPosition();
}

}  // namespace

void setMonitorFactories() {
  // The molecule model sits below this library, so it makes its monitors through these hooks.
  MonitorFactories& factories = hooks().monitors;
  factories.createTorsionMonitor = [](Atom* a1, Atom* a2, Atom* a3, Atom* a4) {
    return std::shared_ptr<TorsionMonitor>(GeometricTorsionMonitor::create(a1, a2, a3, a4));
  };
  factories.createAngleMonitor = [](Atom* a, Atom* centre, Atom* c) {
    return std::shared_ptr<AngleMonitor>(GeometricAngleMonitor::create(a, centre, c));
  };
  factories.createOutOfPlaneMonitor = [](Atom* n0, Atom* centre, Atom* n1, Atom* n2) {
    return std::shared_ptr<OutOfPlaneMonitor>(
        GeometricOutOfPlaneMonitor::create(n0, centre, n1, n2));
  };
}

std::shared_ptr<GeometricTorsionMonitor> GeometricTorsionMonitor::create(Atom* a1, Atom* a2,
                                                                         Atom* a3, Atom* a4) {
  // A missing atom gives no monitor; the observer skips an empty one.
  if (!a1 || !a2 || !a3 || !a4) return {};
  return std::make_shared<GeometricTorsionMonitor>(Key(), std::array<Atom*, 4>{a1, a2, a3, a4});
}

double GeometricTorsionMonitor::getAngle() const {
  const auto& a = getAtoms();
  return dihedralAngle(positionOf(a[0]), positionOf(a[1]), positionOf(a[2]), positionOf(a[3]));
}

void GeometricTorsionMonitor::getAxis(Coordinate& axis) const {
  axis = positionOf(getAtoms()[2]) - positionOf(getAtoms()[1]);
  // Coincident atoms leave a zero axis rather than a division by zero.
  if (axis.squaredLength() > 0.0) axis /= axis.length();
}

double GeometricTorsionMonitor::getCosine() const {
  const auto& a = getAtoms();
  const Coordinate& p2 = positionOf(a[1]);
  const Coordinate& p3 = positionOf(a[2]);
  Coordinate n1 = cross(p2 - positionOf(a[0]), p2 - p3);
  Coordinate n2 = cross(p2 - p3, positionOf(a[3]) - p3);
  n1.normalize();
  n2.normalize();
  const double c = dot(n1, n2);
  // Rounding can push the cosine just past 1 in size, which acos would turn into NaN.
  return c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
}

bool GeometricTorsionMonitor::containsBond(const Bond* bond) const {
  if (!bond) return false;
  int found = 0;
  for (const Atom* atom : getAtoms())
    found += atom == bond->getFirstAtom() || atom == bond->getSecondAtom();
  return found >= 2;
}

std::shared_ptr<GeometricAngleMonitor> GeometricAngleMonitor::create(Atom* a, Atom* centre,
                                                                     Atom* c) {
  if (!a || !centre || !c) return {};
  return std::make_shared<GeometricAngleMonitor>(Key(), std::array<Atom*, 3>{a, centre, c});
}

bool isValid(const AngleMonitor& monitor) {
  for (const Atom* atom : monitor.getAtoms())
    if (!atom) return false;
  return true;
}

GeometricOutOfPlaneMonitor::GeometricOutOfPlaneMonitor(Key, const std::array<Atom*, 4>& atoms)
    : OutOfPlaneMonitor(atoms) {
  const Coordinate& p0 = positionOf(atoms[0]);
  m_planeNormal = cross(positionOf(atoms[1]) - p0, positionOf(atoms[2]) - p0);
  if (m_planeNormal.squaredLength() > 0.0) m_planeNormal /= m_planeNormal.length();
  m_planePoint = p0;
  m_planeOffset = -dot(m_planeNormal, p0);
}

std::shared_ptr<GeometricOutOfPlaneMonitor> GeometricOutOfPlaneMonitor::create(Atom* n0,
                                                                               Atom* centre,
                                                                               Atom* n1, Atom* n2) {
  if (!n0 || !centre || !n1 || !n2) return {};
  return std::make_shared<GeometricOutOfPlaneMonitor>(Key(),
                                                      std::array<Atom*, 4>{n0, centre, n1, n2});
}

double GeometricOutOfPlaneMonitor::measure(const Coordinate& pi, const Coordinate& pj,
                                           const Coordinate& pk, const Coordinate& pl) {
  m_measuredAt = {pi, pj, pk, pl};
  m_measured = true;
  m_ei = pi - pj;
  m_ek = pk - pj;
  m_el = pl - pj;
  m_lengthI = m_ei.length();
  m_lengthK = m_ek.length();
  m_lengthL = m_el.length();
  // A zero length leaves its vector as it is; the gradient below gives up on such a centre.
  if (m_lengthI > 0.0) m_ei /= m_lengthI;
  if (m_lengthK > 0.0) m_ek /= m_lengthK;
  if (m_lengthL > 0.0) m_el /= m_lengthL;
  m_normal = cross(m_ei, m_ek);
  m_normalLength = m_normal.length();
  if (m_normalLength > 0.0) m_normal /= m_normalLength;
  double s = dot(m_normal, m_el);
  if (s > 1.0) s = 1.0;
  if (s < -1.0) s = -1.0;
  // The Wilson angle is that of j-l against the i-j-k plane: the arcsine of e_l's normal part.
  m_wilsonAngle = arcSine(s);
  return m_wilsonAngle;
}

double GeometricOutOfPlaneMonitor::getWilsonAngle(const Coordinate* pi, const Coordinate* pj,
                                                  const Coordinate* pk, const Coordinate* pl) {
  return measure(*pi, *pj, *pk, *pl);
}

void GeometricOutOfPlaneMonitor::getWilsonAngles(const Coordinate* pi, const Coordinate* pj,
                                                 const Coordinate* pk, const Coordinate* pl,
                                                 double (&chi)[3]) {
  // The unit bonds to i, k and l: every one of the three measurements makes these very ones.
  Coordinate unit[3] = {*pi - *pj, *pk - *pj, *pl - *pj};
  double length[3];
  for (int n = 0; n < 3; ++n) {
    length[n] = unit[n].length();
    if (length[n] > 0.0) unit[n] /= length[n];
  }
  Coordinate normal;
  double normalLength = 0.0;
  // measure's steps from its unit bonds on: the plane of bonds a and b against bond c.
  const auto wilson = [&](int a, int b, int c) {
    normal = cross(unit[a], unit[b]);
    normalLength = normal.length();
    if (normalLength > 0.0) normal /= normalLength;
    double s = dot(normal, unit[c]);
    if (s > 1.0) s = 1.0;
    if (s < -1.0) s = -1.0;
    return arcSine(s);
  };
  chi[0] = wilson(0, 1, 2);
  chi[1] = wilson(0, 2, 1);
  chi[2] = wilson(2, 1, 0);
  // What measure(l, j, k, i) leaves.
  m_measuredAt = {*pl, *pj, *pk, *pi};
  m_measured = true;
  m_ei = unit[2];
  m_ek = unit[1];
  m_el = unit[0];
  m_lengthI = length[2];
  m_lengthK = length[1];
  m_lengthL = length[0];
  m_normal = normal;
  m_normalLength = normalLength;
  m_wilsonAngle = chi[2];
}

#if defined(QV_ARC_COSINE_WIDE)
namespace {

// What getWilsonAngles makes of four centres, lane by lane.
struct WilsonLanes {
  double unit[3][3][4];  // the unit bonds to i, k and l; x, y, z
  double length[3][4];
  double normal[3][4];  // the last plane's
  double normalLength[4];
  double chi[3][4];
};

[[gnu::target("avx")]] inline void storeWide(const WideVectors& v, double (&out)[3][4]) {
  _mm256_storeu_pd(out[0], v.x);
  _mm256_storeu_pd(out[1], v.y);
  _mm256_storeu_pd(out[2], v.z);
}

// getWilsonAngles' steps from its unit bonds on: the plane of bonds a and b against bond c.
[[gnu::target("avx")]] inline __m256d wilsonWide(const WideVectors& a, const WideVectors& b,
                                                 const WideVectors& c, WideVectors& normal,
                                                 __m256d& normalLength) {
  crossOfWide(a, b, normal);
  normalizeWide(normal, normalLength);
  return conformer::model::lanes::arcSineWide(clampedDotWide(normal, c));
}

[[gnu::target("avx")]] void wilsonAnglesWide(const std::array<const Coordinate*, 4>* points,
                                             WilsonLanes& out) {
  const auto at = [points](std::size_t n) {
    return std::array<const Coordinate*, 4>{points[0][n], points[1][n], points[2][n], points[3][n]};
  };
  const std::array<const Coordinate*, 4> pi = at(0), pj = at(1), pk = at(2), pl = at(3);
  const Coordinate* const i4[4] = {pi[0], pi[1], pi[2], pi[3]};
  const Coordinate* const j4[4] = {pj[0], pj[1], pj[2], pj[3]};
  const Coordinate* const k4[4] = {pk[0], pk[1], pk[2], pk[3]};
  const Coordinate* const l4[4] = {pl[0], pl[1], pl[2], pl[3]};
  WideVectors vi, vj, vk, vl, unit[3];
  loadWide(i4, vi);
  loadWide(j4, vj);
  loadWide(k4, vk);
  loadWide(l4, vl);
  differenceWide(vi, vj, unit[0]);
  differenceWide(vk, vj, unit[1]);
  differenceWide(vl, vj, unit[2]);
  __m256d length[3];
  for (int n = 0; n < 3; ++n) normalizeWide(unit[n], length[n]);
  WideVectors normal;
  __m256d normalLength;
  _mm256_storeu_pd(out.chi[0], wilsonWide(unit[0], unit[1], unit[2], normal, normalLength));
  _mm256_storeu_pd(out.chi[1], wilsonWide(unit[0], unit[2], unit[1], normal, normalLength));
  _mm256_storeu_pd(out.chi[2], wilsonWide(unit[2], unit[1], unit[0], normal, normalLength));
  for (int n = 0; n < 3; ++n) {
    storeWide(unit[n], out.unit[n]);
    _mm256_storeu_pd(out.length[n], length[n]);
  }
  storeWide(normal, out.normal);
  _mm256_storeu_pd(out.normalLength, normalLength);
}

}  // namespace
#endif

void GeometricOutOfPlaneMonitor::getWilsonAnglesOf(GeometricOutOfPlaneMonitor* const* monitors,
                                                   const std::array<const Coordinate*, 4>* points,
                                                   double* chi, std::size_t count) {
  std::size_t k = 0;
#if defined(QV_ARC_COSINE_WIDE)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx)
    for (; k + 4 <= count; k += 4) {
      WilsonLanes lanes;
      wilsonAnglesWide(points + k, lanes);
      for (std::size_t lane = 0; lane < 4; ++lane) {
        GeometricOutOfPlaneMonitor& m = *monitors[k + lane];
        const auto& p = points[k + lane];
        const auto unit = [&](int n) {
          return Coordinate{lanes.unit[n][0][lane], lanes.unit[n][1][lane], lanes.unit[n][2][lane]};
        };
        for (int c = 0; c < 3; ++c) chi[3 * (k + lane) + c] = lanes.chi[c][lane];
        // What measure(l, j, k, i) leaves, as getWilsonAngles leaves it.
        m.m_measuredAt = {*p[3], *p[1], *p[2], *p[0]};
        m.m_measured = true;
        m.m_ei = unit(2);
        m.m_ek = unit(1);
        m.m_el = unit(0);
        m.m_lengthI = lanes.length[2][lane];
        m.m_lengthK = lanes.length[1][lane];
        m.m_lengthL = lanes.length[0][lane];
        m.m_normal = {lanes.normal[0][lane], lanes.normal[1][lane], lanes.normal[2][lane]};
        m.m_normalLength = lanes.normalLength[lane];
        m.m_wilsonAngle = lanes.chi[2][lane];
      }
    }
#endif
  for (; k < count; ++k) {
    double three[3];
    monitors[k]->getWilsonAngles(points[k][0], points[k][1], points[k][2], points[k][3], three);
    for (int c = 0; c < 3; ++c) chi[3 * k + c] = three[c];
  }
}

void GeometricOutOfPlaneMonitor::addWilsonAngleGradient(const Coordinate* pi, const Coordinate* pj,
                                                        const Coordinate* pk, const Coordinate* pl,
                                                        Coordinate& gi, Coordinate& gj,
                                                        Coordinate& gk, Coordinate& gl) {
  // The same four points to the bit give the same measurement.
  const std::array<Coordinate, 4> at{*pi, *pj, *pk, *pl};
  const double chi = m_measured && std::memcmp(&at, &m_measuredAt, sizeof at) == 0
                         ? m_wilsonAngle
                         : measure(*pi, *pj, *pk, *pl);
  if (m_normalLength == 0.0 || m_lengthI == 0.0 || m_lengthK == 0.0 || m_lengthL == 0.0) return;
  const double cosChi = std::cos(chi);
  // Written as !(>=) so that a NaN cosine is caught too.
  if (!(std::fabs(cosChi) >= kSmallestWilsonCosine)) return;
  const double sinChi = std::sin(chi);
  // |e_i x e_k| is the sine of the i-j-k angle.
  const double sinTheta = m_normalLength;
  // The derivatives by the three outer positions; the centre takes the balance below.
  const Coordinate dl = (m_normal - sinChi * m_el) / (m_lengthL * cosChi);
  const Coordinate di =
      (cross(m_ek, m_el) + sinChi * cross(m_normal, m_ek)) / (m_lengthI * cosChi * sinTheta);
  const Coordinate dk =
      (cross(m_el, m_ei) + sinChi * cross(m_ei, m_normal)) / (m_lengthK * cosChi * sinTheta);
  gi += di;
  gk += dk;
  gl += dl;
  // Moving all four atoms together changes no angle, so the four gradients sum to zero.
  gj -= di + dk + dl;
}

double GeometricOutOfPlaneMonitor::planeDistance(int a, int b, int c, int point) {
  const auto& atoms = getAtoms();
  // The plane through a, b and c as unit normal and offset, so a distance is one dot product.
  const Coordinate& pa = positionOf(atoms[static_cast<std::size_t>(a)]);
  m_planeNormal = cross(positionOf(atoms[static_cast<std::size_t>(b)]) - pa,
                        positionOf(atoms[static_cast<std::size_t>(c)]) - pa);
  if (m_planeNormal.squaredLength() > 0.0) m_planeNormal /= m_planeNormal.length();
  m_planePoint = pa;
  m_planeOffset = -dot(m_planeNormal, pa);
  return std::fabs(dot(m_planeNormal, positionOf(atoms[static_cast<std::size_t>(point)])) +
                   m_planeOffset);
}

double GeometricOutOfPlaneMonitor::getFourthAtomDistance() {
  // Atoms are n0, centre, n1, n2: n2 against the plane of n0, the centre and n1.
  m_fourthAtomDistance = planeDistance(0, 1, 2, 3);
  return m_fourthAtomDistance;
}

double GeometricOutOfPlaneMonitor::getSecondAtomDistance() {
  // The centre against the plane of its three neighbours.
  m_secondAtomDistance = planeDistance(0, 2, 3, 1);
  return m_secondAtomDistance;
}

bool isInvertibleStereocenter(const Atom* atom) {
  if (!atom || atom->getStoredChirality() == NOT_CHIRAL) return false;
  // Outside rings, or with at most two neighbours in its ring system, the centre can be
  // inverted; past that only a spiro-type centre (two pairs of ring neighbours) can.
  if (!atom->isInRing()) return true;
  AtomSet system;
  atom->isInRingSystem(&system);
  int inSystem = 0;
  for (Atom* neighbour : atom->getNeighbourSet()) inSystem += system.count(neighbour) != 0;
  if (inSystem < 3) return true;
  std::vector<AtomSet> groups;
  if (!groupRingNeighbours(atom, nullptr, &groups)) return false;
  return groups.size() == 2 && groups[0].size() == 2 && groups[1].size() == 2;
}

}  // namespace conformer::forcefield
