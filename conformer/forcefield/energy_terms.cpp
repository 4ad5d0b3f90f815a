#include "conformer/forcefield/energy_terms.h"

#include <cmath>
#include <utility>

#include "conformer/forcefield/geometric_monitors.h"
#include "conformer/forcefield/vector_lanes.h"
#include "conformer/model/arc_lanes.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/numeric_utilities.h"

namespace conformer::forcefield {

using namespace conformer::model;

namespace {

// getType hands out a reference, so a record without a type needs a lasting empty pointer.
const AtomTypePtr kNoType;

Atom* atomOf(const AtomRecord* record) {
  return record ? record->atom : nullptr;
}

// The record of `term` whose atom is not `atom` (the first when neither is).
AtomRecord* otherRecord(const BondTerm& term, const Atom* atom) {
  return atomOf(term.atom1) == atom ? term.atom2 : term.atom1;
}

double clampCosine(double c) {
  if (c > 1.0) return 1.0;
  if (c < -1.0) return -1.0;
  return c;
}

// Opposite to IUPAC's sign: negative when the turn of the first normal onto the second is
// along the axis.
double signedAngle(double cosine, double turn) {
  return turn < 0.0 ? -arcCosine(cosine) : arcCosine(cosine);
}

void loadBondVectors(TorsionTerm& t) {
  const Coordinate& pb = t.atomB->getCoordinate();
  const Coordinate& pc = t.atomC->getCoordinate();
  t.bondVector1 = t.atomA->getCoordinate() - pb;
  t.bondVector2 = pb - pc;
  t.bondVector3 = t.atomD->getCoordinate() - pc;
}

// The singularity-free derivatives of Blondel and Karplus (J. Comput. Chem. 17, 1132, 1996),
// signs flipped with the angle's, from the plane normals m and n and their squares. A and D
// move along their plane normals; B and C take what keeps the four summing to zero.
void setDerivatives(TorsionTerm& t, const Coordinate& m, const Coordinate& n, double mSquared,
                    double nSquared, double axisSquared) {
  t.gradientA = (t.length2 / mSquared) * m;
  t.gradientD = -(t.length2 / nSquared) * n;
  const double k = -1.0 / axisSquared;
  const Coordinate s = k * dot(t.bondVector2, t.bondVector3) * t.gradientD +
                       k * dot(t.bondVector2, t.bondVector1) * t.gradientA;
  t.gradientC = -t.gradientD - s;
  t.gradientB = s - t.gradientA;
}

}  // namespace

const AtomTypePtr& AtomRecord::getType() const {
  return types.empty() ? kNoType : types.back();
}

int AtomRecord::getTypeNumber() const {
  return types.empty() ? -1 : types.back()->number;
}

void AtomRecord::copyChargeToAtom() const {
  if (atom) atom->setPartialCharge(partialCharge);
}

std::shared_ptr<BondTerm> BondTerm::create(Bond* bond, AtomRecord* first, AtomRecord* second) {
  if (!bond || !first || !second) return {};
  auto term = std::make_shared<BondTerm>();
  term->bond = bond;
  term->atom1 = first;
  term->atom2 = second;
  return term;
}

std::shared_ptr<AngleTerm> AngleTerm::create(const std::shared_ptr<AngleMonitor>& monitor,
                                             const BondTermPtr& first, const BondTermPtr& second) {
  if (!monitor || !isValid(*monitor) || !first || !second) return {};
  Atom* const i = monitor->getAtoms()[0];
  Atom* const j = monitor->getAtoms()[1];
  // The bond terms may come in either order: make toI the i-j bond and toK the j-k bond.
  BondTermPtr toI = first;
  BondTermPtr toK = second;
  Bond* const ij = i->getBond(j);
  Bond* const jk = j->getBond(monitor->getAtoms()[2]);
  if (ij == second->bond && jk == first->bond) std::swap(toI, toK);
  auto term = std::make_shared<AngleTerm>();
  term->monitor = monitor;
  // atom1 is i, the end of toI away from j; atom2 is the end of toK away from j, found through
  // the bond's atom order, which the records of a bond term follow.
  term->atom1 = otherRecord(*toI, j);
  term->centre = term->atom1 == toI->atom1 ? toI->atom2 : toI->atom1;
  term->atom2 = toK->bond && toK->bond->getFirstAtom() == j ? toK->atom2 : toK->atom1;
  term->bond1 = toI;
  term->bond2 = toK;
  // The smaller outer type first, so a bend and its mirror image give one parameter key.
  if (term->atom1->getTypeNumber() > term->atom2->getTypeNumber()) {
    std::swap(term->atom1, term->atom2);
    std::swap(term->bond1, term->bond2);
  }
  return term;
}

bool AngleTerm::isDefined() const {
  return monitor && isValid(*monitor);
}

bool AngleTerm::getAtoms(Atom*& first, Atom*& centreAtom, Atom*& second) const {
  if (!isDefined()) return false;
  first = atomOf(atom1);
  centreAtom = atomOf(centre);
  second = atomOf(atom2);
  return true;
}

void AngleTerm::computeGeometry() {
  const Coordinate& pc = centre->getCoordinate();
  unit1 = atom1->getCoordinate() - pc;
  distance1 = unit1.length();
  if (distance1 > 0.0) unit1 /= distance1;
  unit2 = atom2->getCoordinate() - pc;
  distance2 = unit2.length();
  if (distance2 > 0.0) unit2 /= distance2;
  cosine = clampCosine(dot(unit1, unit2));
  angle = arcCosine(cosine);
}

#if defined(QV_ARC_COSINE_WIDE)
namespace {

// computeGeometry's steps for the four terms at `terms`, lane by lane.
[[gnu::target("avx")]] void angleGeometriesWide(AngleTerm* const* terms) {
  using namespace conformer::model::lanes;
  const auto at = [terms](std::size_t lane, AtomRecord* AngleTerm::*record) {
    return &((*terms[lane]).*record)->getCoordinate();
  };
  const Coordinate* const ones[4] = {at(0, &AngleTerm::atom1), at(1, &AngleTerm::atom1),
                                     at(2, &AngleTerm::atom1), at(3, &AngleTerm::atom1)};
  const Coordinate* const centres[4] = {at(0, &AngleTerm::centre), at(1, &AngleTerm::centre),
                                        at(2, &AngleTerm::centre), at(3, &AngleTerm::centre)};
  const Coordinate* const twos[4] = {at(0, &AngleTerm::atom2), at(1, &AngleTerm::atom2),
                                     at(2, &AngleTerm::atom2), at(3, &AngleTerm::atom2)};
  WideVectors p1, pc, p2, u, v;
  loadWide(ones, p1);
  loadWide(centres, pc);
  loadWide(twos, p2);
  // From the centre towards atom1 and atom2.
  differenceWide(p1, pc, u);
  differenceWide(p2, pc, v);
  __m256d length[2];
  normalizeWide(u, length[0]);
  normalizeWide(v, length[1]);
  const __m256d x[2] = {u.x, v.x}, y[2] = {u.y, v.y}, z[2] = {u.z, v.z};
  const __m256d cosine = clampedDotWide(u, v);
  double out[10][4];
  _mm256_storeu_pd(out[0], x[0]);
  _mm256_storeu_pd(out[1], y[0]);
  _mm256_storeu_pd(out[2], z[0]);
  _mm256_storeu_pd(out[3], x[1]);
  _mm256_storeu_pd(out[4], y[1]);
  _mm256_storeu_pd(out[5], z[1]);
  _mm256_storeu_pd(out[6], length[0]);
  _mm256_storeu_pd(out[7], length[1]);
  _mm256_storeu_pd(out[8], cosine);
  _mm256_storeu_pd(out[9], arcCosineWide(cosine));
  for (std::size_t lane = 0; lane < 4; ++lane) {
    AngleTerm& t = *terms[lane];
    t.unit1 = {out[0][lane], out[1][lane], out[2][lane]};
    t.unit2 = {out[3][lane], out[4][lane], out[5][lane]};
    t.distance1 = out[6][lane];
    t.distance2 = out[7][lane];
    t.cosine = out[8][lane];
    t.angle = out[9][lane];
  }
}

}  // namespace
#endif

void AngleTerm::computeGeometries(AngleTerm* const* terms, std::size_t count) {
  std::size_t k = 0;
#if defined(QV_ARC_COSINE_WIDE)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx)
    for (; k + 4 <= count; k += 4) angleGeometriesWide(terms + k);
#endif
  for (; k < count; ++k) terms[k]->computeGeometry();
}

double AngleTerm::computeAngle(bool cached) {
  if (!cached) computeGeometry();
  return angle;
}

void AngleTerm::computeDerivativesOf(AngleTerm* const* terms, std::size_t count) {
  computeGeometries(terms, count);
  for (std::size_t k = 0; k < count; ++k) terms[k]->derivativesFromGeometry();
}

void AngleTerm::computeDerivatives() {
  computeGeometry();
  derivativesFromGeometry();
}

void AngleTerm::derivativesFromGeometry() {
  // d(angle)/d(cosine). Near-straight angles make it huge; only the infinite case is caught.
  const double inverseSine = -1.0 / std::sin(angle);
  if (distance1 > 0.0 && distance2 > 0.0 && std::isfinite(inverseSine)) {
    // cross(unit1, normal) is unit2 - cosine * unit1, the part of unit2 across unit1: the
    // derivative of the cosine by atom1's position, times distance1.
    const Coordinate normal = cross(unit2, unit1);
    gradient1 = inverseSine / distance1 * cross(unit1, normal);
    gradient2 = -inverseSine / distance2 * cross(unit2, normal);
    // Moving all three atoms alike leaves the angle as it is, so the centre takes the balance.
    gradientCentre = -gradient1 - gradient2;
  } else {
    gradient1 = gradientCentre = gradient2 = Coordinate();
  }
}

std::shared_ptr<StretchBendTerm> StretchBendTerm::create(const AngleTermPtr& angleTerm) {
  if (!angleTerm || !angleTerm->isDefined()) return {};
  auto term = std::make_shared<StretchBendTerm>();
  term->angleTerm = angleTerm;
  return term;
}

std::shared_ptr<TorsionTerm> TorsionTerm::create(const std::shared_ptr<TorsionMonitor>& monitor,
                                                 const BondTermPtr& first,
                                                 const BondTermPtr& second,
                                                 const BondTermPtr& third) {
  if (!monitor || !first || !second || !third) return {};
  if (first == second || second == third || first == third) return {};
  const auto& atoms = monitor->getAtoms();
  Bond* const g = atoms[0]->getBond(atoms[1]);
  Bond* const h = atoms[1]->getBond(atoms[2]);
  Bond* const l = atoms[2]->getBond(atoms[3]);
  if (!g || !h || !l) return {};
  // Put the terms in the order A-B, B-C, C-D; the first branch is that order already, and an
  // order that matches no branch is taken as it comes.
  BondTermPtr t1 = first, t2 = second, t3 = third;
  if (t1->bond == g && t2->bond == h) {
  } else if (t1->bond == g && t3->bond == h && t2->bond == l) {
    std::swap(t2, t3);
  } else if (t2->bond == g && t1->bond == h && t3->bond == l) {
    std::swap(t1, t2);
  } else if (t3->bond == g && t2->bond == h && t1->bond == l) {
    std::swap(t1, t3);
  }
  auto term = std::make_shared<TorsionTerm>();
  term->monitor = monitor;
  // Walk the chain from A: each record is the far end of its bond from the one before.
  AtomRecord* a = otherRecord(*t1, atoms[1]);
  AtomRecord* b = a == t1->atom1 ? t1->atom2 : t1->atom1;
  AtomRecord* c = otherRecord(*t2, atomOf(b));
  AtomRecord* d = otherRecord(*t3, atomOf(c));
  const int nA = a->getTypeNumber(), nB = b->getTypeNumber();
  const int nC = c->getTypeNumber(), nD = d->getTypeNumber();
  if (nB < nC || (nB == nC && nA <= nD)) {
    term->atomA = a, term->atomB = b, term->atomC = c, term->atomD = d;
    term->bond1 = t1, term->bond2 = t2, term->bond3 = t3;
  } else {
    term->atomA = d, term->atomB = c, term->atomC = b, term->atomD = a;
    term->bond1 = t3, term->bond2 = t2, term->bond3 = t1;
  }
  return term;
}

bool TorsionTerm::getAtoms(Atom*& a, Atom*& b, Atom*& c, Atom*& d) const {
  if (!bond1 || !bond2 || !bond3) return false;
  a = atomOf(atomA);
  b = atomOf(atomB);
  c = atomOf(atomC);
  d = atomOf(atomD);
  return true;
}

double TorsionTerm::computeAngle() {
  loadBondVectors(*this);
  // The unit normals are kept in the B and C gradient fields as scratch.
  gradientB = cross(bondVector1, bondVector2);
  gradientB.normalize();
  gradientC = cross(bondVector3, bondVector2);
  gradientC.normalize();
  angle = signedAngle(clampCosine(dot(gradientB, gradientC)),
                      dot(bondVector2, cross(gradientB, gradientC)));
  return angle;
}

double TorsionTerm::computeCosine() {
  loadBondVectors(*this);
  Coordinate m = cross(bondVector1, bondVector2), n = cross(bondVector3, bondVector2);
  m.normalize();
  n.normalize();
  return clampCosine(dot(m, n));
}

#if defined(QV_ARC_COSINE_WIDE)
namespace {

// computeCosine's steps for the four terms at `terms`, lane by lane.
[[gnu::target("avx")]] void torsionCosinesWide(TorsionTerm* const* terms, double* cosines) {
  using namespace conformer::model::lanes;
  for (std::size_t lane = 0; lane < 4; ++lane) loadBondVectors(*terms[lane]);
  const Coordinate* const b1[4] = {&terms[0]->bondVector1, &terms[1]->bondVector1,
                                   &terms[2]->bondVector1, &terms[3]->bondVector1};
  const Coordinate* const b2[4] = {&terms[0]->bondVector2, &terms[1]->bondVector2,
                                   &terms[2]->bondVector2, &terms[3]->bondVector2};
  const Coordinate* const b3[4] = {&terms[0]->bondVector3, &terms[1]->bondVector3,
                                   &terms[2]->bondVector3, &terms[3]->bondVector3};
  WideVectors u, v, w;
  loadWide(b1, u);
  loadWide(b2, v);
  loadWide(b3, w);
  // cross(u, v) and cross(w, v), then normalize().
  WideVectors m, n;
  crossOfWide(u, v, m);
  crossOfWide(w, v, n);
  __m256d length;
  normalizeWide(m, length);
  normalizeWide(n, length);
  _mm256_storeu_pd(cosines, clampedDotWide(m, n));
}

// What computeAngleAndDerivatives measures of four terms, lane by lane.
struct TorsionLanes {
  double m[3][4], n[3][4];
  double unitCosine[4], unitTurn[4], axisSquared[4], length1[4], length2[4], length3[4];
  double mSquared[4], nSquared[4], c[4], turn[4], unitArc[4], arc[4];
};

[[gnu::target("avx")]] void torsionMeasuresWide(TorsionTerm* const* terms, TorsionLanes& out) {
  using namespace conformer::model::lanes;
  for (std::size_t lane = 0; lane < 4; ++lane) loadBondVectors(*terms[lane]);
  const Coordinate* const b1[4] = {&terms[0]->bondVector1, &terms[1]->bondVector1,
                                   &terms[2]->bondVector1, &terms[3]->bondVector1};
  const Coordinate* const b2[4] = {&terms[0]->bondVector2, &terms[1]->bondVector2,
                                   &terms[2]->bondVector2, &terms[3]->bondVector2};
  const Coordinate* const b3[4] = {&terms[0]->bondVector3, &terms[1]->bondVector3,
                                   &terms[2]->bondVector3, &terms[3]->bondVector3};
  WideVectors u, v, w, m, n;
  loadWide(b1, u);
  loadWide(b2, v);
  loadWide(b3, w);
  crossOfWide(u, v, m);
  crossOfWide(w, v, n);
  WideVectors mUnit = m, nUnit = n, turnAxis, normalsCross;
  __m256d length;
  normalizeWide(mUnit, length);
  normalizeWide(nUnit, length);
  const __m256d unitCosine = clampedDotWide(mUnit, nUnit);
  crossOfWide(mUnit, nUnit, turnAxis);
  const __m256d mSquared = dotWide(m, m), nSquared = dotWide(n, n);
  const __m256d c = _mm256_div_pd(
      dotWide(m, n), _mm256_mul_pd(_mm256_sqrt_pd(nSquared), _mm256_sqrt_pd(mSquared)));
  crossOfWide(m, n, normalsCross);
  const __m256d one = _mm256_set1_pd(1.0), minusOne = _mm256_set1_pd(-1.0);
  const __m256d clamped =
      selectWide(_mm256_cmp_pd(c, one, _CMP_GT_OQ), one,
                 selectWide(_mm256_cmp_pd(c, minusOne, _CMP_LT_OQ), minusOne, c));
  const __m256d axisSquared = dotWide(v, v);
  _mm256_storeu_pd(out.m[0], m.x);
  _mm256_storeu_pd(out.m[1], m.y);
  _mm256_storeu_pd(out.m[2], m.z);
  _mm256_storeu_pd(out.n[0], n.x);
  _mm256_storeu_pd(out.n[1], n.y);
  _mm256_storeu_pd(out.n[2], n.z);
  _mm256_storeu_pd(out.unitCosine, unitCosine);
  _mm256_storeu_pd(out.unitTurn, dotWide(v, turnAxis));
  _mm256_storeu_pd(out.axisSquared, axisSquared);
  _mm256_storeu_pd(out.length1, _mm256_sqrt_pd(dotWide(u, u)));
  _mm256_storeu_pd(out.length2, _mm256_sqrt_pd(axisSquared));
  _mm256_storeu_pd(out.length3, _mm256_sqrt_pd(dotWide(w, w)));
  _mm256_storeu_pd(out.mSquared, mSquared);
  _mm256_storeu_pd(out.nSquared, nSquared);
  _mm256_storeu_pd(out.c, c);
  _mm256_storeu_pd(out.turn, dotWide(normalsCross, v));
  _mm256_storeu_pd(out.unitArc, arcCosineWide(unitCosine));
  _mm256_storeu_pd(out.arc, arcCosineWide(clamped));
}

}  // namespace
#endif

void TorsionTerm::computeCosines(TorsionTerm* const* terms, std::size_t count, double* cosines) {
  std::size_t k = 0;
#if defined(QV_ARC_COSINE_WIDE)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx)
    for (; k + 4 <= count; k += 4) torsionCosinesWide(terms + k, cosines + k);
#endif
  for (; k < count; ++k) cosines[k] = terms[k]->computeCosine();
}

void TorsionTerm::computeAnglesAndDerivatives(TorsionTerm* const* terms, std::size_t count,
                                              double* cosines) {
  std::size_t k = 0;
#if defined(QV_ARC_COSINE_WIDE)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx)
    for (; k + 4 <= count; k += 4) {
      TorsionLanes lanes;
      torsionMeasuresWide(terms + k, lanes);
      for (std::size_t lane = 0; lane < 4; ++lane) {
        TorsionTerm& t = *terms[k + lane];
        // computeAngleAndDerivatives' choices on the lane's measurements.
        const double unitCosine = lanes.unitCosine[lane], unitTurn = lanes.unitTurn[lane];
        const double unitArc = lanes.unitArc[lane];
        cosines[k + lane] = unitCosine;
        t.length1 = lanes.length1[lane];
        const double axisSquared = lanes.axisSquared[lane];
        if (axisSquared == 0.0) {
          t.gradientA = t.gradientB = t.gradientC = t.gradientD = Coordinate();
          t.angle = unitTurn < 0.0 ? -unitArc : unitArc;
          continue;
        }
        t.length2 = lanes.length2[lane];
        t.length3 = lanes.length3[lane];
        const double c = lanes.c[lane], turn = lanes.turn[lane];
        if (std::isnan(c))
          t.angle = c;
        else if (clampCosine(c) == unitCosine)
          t.angle = turn < 0.0 ? -unitArc : unitArc;
        else
          t.angle = turn < 0.0 ? -lanes.arc[lane] : lanes.arc[lane];
        if (!std::isfinite(t.angle)) {
          t.gradientA = t.gradientB = t.gradientC = t.gradientD = Coordinate();
          continue;
        }
        const Coordinate m{lanes.m[0][lane], lanes.m[1][lane], lanes.m[2][lane]};
        const Coordinate n{lanes.n[0][lane], lanes.n[1][lane], lanes.n[2][lane]};
        setDerivatives(t, m, n, lanes.mSquared[lane], lanes.nSquared[lane], axisSquared);
      }
    }
#endif
  for (; k < count; ++k) static_cast<void>(terms[k]->computeAngleAndDerivatives(&cosines[k]));
}

void TorsionTerm::computeDerivatives() {
  loadBondVectors(*this);
  length1 = bondVector1.length();
  const double axisSquared = bondVector2.squaredLength();
  // B on C leaves no axis to turn about; the old angle stays.
  if (axisSquared == 0.0) {
    gradientA = gradientB = gradientC = gradientD = Coordinate();
    return;
  }
  length2 = std::sqrt(axisSquared);
  length3 = bondVector3.length();
  const Coordinate m = cross(bondVector1, bondVector2);
  const Coordinate n = cross(bondVector3, bondVector2);
  const double mSquared = m.squaredLength();
  const double nSquared = n.squaredLength();
  // A collinear A-B-C or B-C-D makes a normal zero and this 0/0.
  const double c = dot(m, n) / (std::sqrt(nSquared) * std::sqrt(mSquared));
  // NaN passes the clamp and marks the dihedral undefined.
  angle = std::isnan(c) ? c : signedAngle(clampCosine(c), dot(cross(m, n), bondVector2));
  if (!std::isfinite(angle)) {
    gradientA = gradientB = gradientC = gradientD = Coordinate();
    return;
  }
  setDerivatives(*this, m, n, mSquared, nSquared, axisSquared);
}

double TorsionTerm::computeAngleAndDerivatives(double* cosine) {
  loadBondVectors(*this);
  const Coordinate m = cross(bondVector1, bondVector2);
  const Coordinate n = cross(bondVector3, bondVector2);
  // computeAngle's dihedral, from the unit normals.
  Coordinate mUnit = m, nUnit = n;
  mUnit.normalize();
  nUnit.normalize();
  const double unitCosine = clampCosine(dot(mUnit, nUnit));
  if (cosine) *cosine = unitCosine;
  const double unitTurn = dot(bondVector2, cross(mUnit, nUnit));
  const double axisSquared = bondVector2.squaredLength();
  length1 = bondVector1.length();
  if (axisSquared == 0.0) {
    gradientA = gradientB = gradientC = gradientD = Coordinate();
    angle = signedAngle(unitCosine, unitTurn);
    return angle;
  }
  length2 = std::sqrt(axisSquared);
  length3 = bondVector3.length();
  const double mSquared = m.squaredLength();
  const double nSquared = n.squaredLength();
  const double c = dot(m, n) / (std::sqrt(nSquared) * std::sqrt(mSquared));
  const double turn = dot(cross(m, n), bondVector2);
  double phi = 0.0;
  if (std::isnan(c)) {
    phi = signedAngle(unitCosine, unitTurn);
    angle = c;
  } else if (clampCosine(c) == unitCosine) {
    // The same cosine: the same arc cosine serves both, each with its own sign.
    const double arc = arcCosine(unitCosine);
    phi = unitTurn < 0.0 ? -arc : arc;
    angle = turn < 0.0 ? -arc : arc;
  } else {
    phi = signedAngle(unitCosine, unitTurn);
    angle = signedAngle(clampCosine(c), turn);
  }
  if (!std::isfinite(angle)) {
    gradientA = gradientB = gradientC = gradientD = Coordinate();
    return phi;
  }
  setDerivatives(*this, m, n, mSquared, nSquared, axisSquared);
  return phi;
}

std::shared_ptr<OutOfPlaneTerm> OutOfPlaneTerm::create(
    const std::shared_ptr<OutOfPlaneMonitor>& monitor, const BondTermPtr& first,
    const BondTermPtr& second, const BondTermPtr& third) {
  if (!monitor || !first || !second || !third) return {};
  const auto& atoms = monitor->getAtoms();
  for (Atom* atom : atoms)
    if (!atom) return {};
  Bond* const ij = atoms[0]->getBond(atoms[1]);
  Bond* const jk = atoms[1]->getBond(atoms[2]);
  Bond* const jl = atoms[1]->getBond(atoms[3]);
  if (!ij || !jk || !jl) return {};
  BondTermPtr t1 = first, t2 = second, t3 = third;
  // Put the terms in the order I-J, J-K, J-L; bonds that match none of these give no term.
  if (t1->bond == ij && t2->bond == jk && t3->bond == jl) {
  } else if (t1->bond == ij && t2->bond == jl && t3->bond == jk) {
    std::swap(t2, t3);
  } else if (t1->bond == jk && t2->bond == ij && t3->bond == jl) {
    std::swap(t1, t2);
  } else if (t1->bond == jl && t2->bond == jk && t3->bond == ij) {
    std::swap(t1, t3);
  } else {
    return {};
  }
  auto term = std::make_shared<OutOfPlaneTerm>();
  term->monitor = monitor;
  term->bond1 = t1, term->bond2 = t2, term->bond3 = t3;
  // J is the monitor's second atom; the outer records are the far ends of the three bonds.
  term->centre = atomOf(t1->atom1) == atoms[1] ? t1->atom1 : t1->atom2;
  term->atom1 = term->centre == t1->atom1 ? t1->atom2 : t1->atom1;
  term->atom2 = t2->atom1 == term->centre ? t2->atom2 : t2->atom1;
  term->atom3 = t3->atom1 == term->centre ? t3->atom2 : t3->atom1;
  return term;
}

}  // namespace conformer::forcefield
