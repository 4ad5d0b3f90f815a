// The geometric constraints of distance geometry and the rules that create them.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/codes.h"
#include "conformer/model/molecule.h"
#include "conformer/model/numeric_utilities.h"
#include "conformer/search/distance_geometry.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

using Vec = std::array<double, 3>;

Vec point(const double* x, int atom, unsigned d) {
  return {x[atom * d], x[atom * d + 1], x[atom * d + 2]};
}
Vec operator-(const Vec& a, const Vec& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec operator+(const Vec& a, const Vec& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec operator*(double f, const Vec& a) {
  return {f * a[0], f * a[1], f * a[2]};
}
double dotOf(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec crossOf(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double lengthOf(const Vec& a) {
  return std::sqrt(dotOf(a, a));
}

// Derivatives of a penalty of the m difference vectors p_i = x(n_i) - x(centre), carried
// over to the atoms: the centre takes minus the sum.
template <std::size_t M>
struct DifferenceDerivatives {
  int centre;
  std::array<int, M> others;
  unsigned dimension;

  void addGradient(double* gradient, const std::array<Vec, M>& byDifference) const {
    if (!gradient) return;
    for (std::size_t i = 0; i < M; ++i)
      for (int k = 0; k < 3; ++k) {
        gradient[others[i] * dimension + k] += byDifference[i][k];
        gradient[centre * dimension + k] -= byDifference[i][k];
      }
  }

  // `local` is the 3M x 3M Hessian over the differences, row-major.
  void addHessian(double* hessian, const std::array<double, 9 * M * M>& local) const {
    if (!hessian) return;
    // Atom slots: 0 the centre, 1..M the others; each difference i is +slot i+1, -slot 0.
    auto atomOf = [this](std::size_t slot) { return slot == 0 ? centre : others[slot - 1]; };
    for (std::size_t s = 0; s <= M; ++s)
      for (std::size_t t = 0; t <= M; ++t)
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) {
            double sum = 0.0;
            for (std::size_t i = 0; i < M; ++i) {
              const double si = s == 0 ? -1.0 : (s == i + 1 ? 1.0 : 0.0);
              if (si == 0.0) continue;
              for (std::size_t j = 0; j < M; ++j) {
                const double tj = t == 0 ? -1.0 : (t == j + 1 ? 1.0 : 0.0);
                if (tj != 0.0) sum += si * tj * local[(3 * i + a) * 3 * M + 3 * j + b];
              }
            }
            const std::size_t r = atomOf(s) * dimension + a, c = atomOf(t) * dimension + b;
            if (r <= c) hessian[c * (c + 1) / 2 + r] += sum;
          }
  }

  // The Hessian of a penalty f(q) of one measure q of the differences, by the chain rule:
  // f'' dq/dp_i,a dq/dp_j,b + f' d2q/dp_i,a dp_j,b, where `second`(i, j, a, b) gives the
  // second derivative of q and `firstOf` the first ones, difference by difference.
  template <class Second>
  void addChainHessian(double* hessian, double curvature, double slope,
                       const std::array<Vec, M>& firstOf, const Second& second) const {
    if (!hessian) return;
    std::array<double, 9 * M * M> local{};
    for (std::size_t i = 0; i < M; ++i)
      for (std::size_t j = 0; j < M; ++j)
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            local[(3 * i + a) * 3 * M + 3 * j + b] =
                curvature * firstOf[i][a] * firstOf[j][b] + slope * second(i, j, a, b);
    addHessian(hessian, local);
  }
};

}  // namespace

// The outer atoms in ascending order, so an angle has one constraint whichever way round.
// Within 0.05 rad of straight the linear form k (1 + cos) serves: the quadratic in theta
// has its slope through 1/sin, which blows up there.
DistanceGeometry::AngleConstraint::AngleConstraint(int a, int c, int b, double target,
                                                   const DistanceGeometry* ownerObject)
    : first(std::min(a, b)),
      centre(c),
      second(std::max(a, b)),
      targetAngle(target),
      linear(std::fabs(std::fabs(target) - std::numbers::pi) < 0.05),
      owner(ownerObject) {}

std::shared_ptr<DistanceGeometry::AngleConstraint> DistanceGeometry::AngleConstraint::create(
    int a, int c, int b, double target, const DistanceGeometry* ownerObject) {
  return std::make_shared<AngleConstraint>(a, c, b, target, ownerObject);
}

double DistanceGeometry::AngleConstraint::penalty(const double* x, double* gradient,
                                                  double* hessian) {
  const unsigned d = owner->getCurrentDimension();
  // Fewer than three dimensions leave nothing to measure.
  if (d < 3) return 0.0;
  const Vec c = point(x, centre, d);
  const Vec u = point(x, first, d) - c, v = point(x, second, d) - c;
  const double lu = lengthOf(u), lv = lengthOf(v);
  const Vec uh = lu > 0 ? (1 / lu) * u : u, vh = lv > 0 ? (1 / lv) * v : v;
  const double cosine = std::clamp(dotOf(uh, vh), -1.0, 1.0);
  double value, slope, curvature;
  // Most calls come from the line search and want the value alone: the sine and the
  // derivatives are skipped for them.
  const bool valueOnly = !gradient && !hessian;
  if (linear) {
    value = 2 * k * (cosine + 1);
    if (valueOnly) return value;
    slope = 2 * k;
    curvature = 0.0;
  } else {
    const double theta = arcCosine(cosine);
    value = k * (theta - targetAngle) * (theta - targetAngle);
    if (valueOnly) return value;
    const double sine = std::sin(theta);
    // A straight angle has no direction to bend towards.
    if (sine == 0.0) return value;
    slope = -2 * k * (theta - targetAngle) / sine;
    curvature =
        2 * k / (sine * sine) - 2 * k * (theta - targetAngle) * cosine / (sine * sine * sine);
  }
  if (lu == 0.0 || lv == 0.0) return value;
  const Vec du = (1 / lu) * (vh - cosine * uh), dv = (1 / lv) * (uh - cosine * vh);
  const DifferenceDerivatives<2> map{centre, {first, second}, d};
  map.addGradient(gradient, {slope * du, slope * dv});
  map.addChainHessian(
      hessian, curvature, slope, {du, dv}, [&](std::size_t i, std::size_t j, int a, int b) {
        // d2 cos / d p_i,a d p_j,b
        const double delta = a == b ? 1.0 : 0.0;
        const Vec& e = i == 0 ? uh : vh;
        const Vec& f = i == 0 ? vh : uh;
        if (i == j) {
          const double l = i == 0 ? lu : lv;
          return (-(f[a] * e[b] + e[a] * f[b]) + 3 * cosine * e[a] * e[b] - cosine * delta) /
                 (l * l);
        }
        // e is the row's side, f the column's.
        return (delta - f[a] * f[b] - e[a] * e[b] + cosine * e[a] * f[b]) / (lu * lv);
      });
  return value;
}

DistanceGeometry::VolumeConstraint::VolumeConstraint(int c, int a, int b, int e,
                                                     const DistanceGeometry* ownerObject)
    : centre(c), owner(ownerObject), upper(kLargest), lower(-kLargest) {
  // The neighbours in ascending order, so the sign of the volume stands for one handedness.
  std::array<int, 3> sorted = {a, b, e};
  std::sort(sorted.begin(), sorted.end());
  n1 = sorted[0];
  n2 = sorted[1];
  n3 = sorted[2];
}

std::shared_ptr<DistanceGeometry::VolumeConstraint> DistanceGeometry::VolumeConstraint::create(
    int c, int a, int b, int e, const DistanceGeometry* ownerObject) {
  return std::make_shared<VolumeConstraint>(c, a, b, e, ownerObject);
}

double DistanceGeometry::VolumeConstraint::penalty(const double* x, double* gradient,
                                                   double* hessian) {
  const unsigned d = owner->getCurrentDimension();
  if (d < 3) return 0.0;
  const Vec c = point(x, centre, d);
  const std::array<Vec, 3> p = {point(x, n1, d) - c, point(x, n2, d) - c, point(x, n3, d) - c};
  const double volume = dotOf(p[0], crossOf(p[1], p[2]));
  if (!std::isfinite(volume)) return 0.0;
  const double above = std::max(0.0, volume - upper), below = std::max(0.0, lower - volume);
  const double value = above * above + below * below;
  if (!gradient && !hessian) return value;
  const double slope = 2 * above - 2 * below;
  const std::array<Vec, 3> dV = {crossOf(p[1], p[2]), crossOf(p[2], p[0]), crossOf(p[0], p[1])};
  const DifferenceDerivatives<3> map{centre, {n1, n2, n3}, d};
  map.addGradient(gradient, {slope * dV[0], slope * dV[1], slope * dV[2]});
  const double curvature = (above > 0 || below > 0) ? 2.0 : 0.0;
  map.addChainHessian(
      hessian, curvature, slope, dV, [&p](std::size_t row, std::size_t column, int a, int b) {
        // d2 V / d p_i,a d p_j,b = eps(a, b, c) p_k,c for (i, j, k) an even
        // permutation.
        const int i = static_cast<int>(row), j = static_cast<int>(column);
        if (i == j || a == b) return 0.0;
        const int kk = 3 - i - j;
        const int cc = 3 - a - b;
        const double sign =
            ((j - i + 3) % 3 == 1 ? 1.0 : -1.0) * ((b - a + 3) % 3 == 1 ? 1.0 : -1.0);
        return sign * p[kk][cc];
      });
  return value;
}

double DistanceGeometry::DoubleBondConstraint::penalty(const double* x, double* gradient, double*) {
  const unsigned d = owner->getCurrentDimension();
  if (d < 3) return 0.0;
  const Vec xl = point(x, l, d), xh = point(x, h, d);
  const Vec b = xl - xh, p1 = point(x, sl, d) - xl, p2 = point(x, sh, d) - xh;
  const Vec m1 = crossOf(p1, b), m2 = crossOf(p2, b);
  const double l1 = lengthOf(m1), l2 = lengthOf(m2);
  if (dotOf(b, b) == 0.0 || l1 == 0.0 || l2 == 0.0) return 0.0;
  // The cosine of the dihedral sl-l-h-sh, from the two plane normals.
  const double c = std::clamp(dotOf(m1, m2) / (l1 * l2), -1.0, 1.0);
  double s, dsdc;
  // E wants the substituents opposite (cosine -1), Z on one side (1); an open configuration
  // either, which keeps the bond planar.
  if (configuration == E) {
    s = c + 1;
    dsdc = 1;
  } else if (configuration == Z) {
    s = c - 1;
    dsdc = 1;
  } else {
    s = c * c - 1;
    dsdc = 2 * c;
  }
  if (s == 0.0 || !std::isfinite(s)) return 0.0;
  const double value = 10 * s * s;
  // At a cosine of 1 in size the cosine is at an extreme, so its gradient is zero.
  if (!gradient || std::fabs(c) == 1.0) return value;
  const double slope = 20 * s * dsdc;
  const Vec g1 = (1 / l1) * ((1 / l2) * m2 - (c / l1) * m1);
  const Vec g2 = (1 / l2) * ((1 / l1) * m1 - (c / l2) * m2);
  // For m = p x b: the derivative of g . m is b x g by p and g x p by b.
  const Vec bySl = crossOf(b, g1), bySh = crossOf(b, g2);
  const Vec byB = crossOf(g1, p1) + crossOf(g2, p2);
  const Vec byL = byB - bySl, byH = (-1.0) * byB - bySh;
  const std::pair<int, Vec> parts[] = {{sl, bySl}, {l, byL}, {h, byH}, {sh, bySh}};
  for (const auto& [atom, g] : parts)
    for (int k = 0; k < 3; ++k) gradient[atom * d + k] += slope * g[k];
  return value;
}

namespace {

// The substituent of double-bond atom `end` (other than `partner`): with two, the one of the
// higher symmetry class, then the lower index; with more, the lowest index, where the set's
// order would depend on where the atoms lie in memory.
const Atom* substituent(const Atom* end, const Atom* partner,
                        const std::map<Atom*, std::int64_t>& classes) {
  std::vector<Atom*> others;
  for (Atom* n : end->getNeighbours())
    if (n != partner) others.push_back(n);
  if (others.empty()) return nullptr;
  if (others.size() != 2) return others.front();
  const auto ca = classes.find(others[0]), cb = classes.find(others[1]);
  if (ca == classes.end() || cb == classes.end() || ca->second == cb->second) return others[0];
  return cb->second > ca->second ? others[1] : others[0];
}

}  // namespace

std::shared_ptr<DistanceGeometry::DoubleBondConstraint>
DistanceGeometry::DoubleBondConstraint::create(const Bond* bond, const DistanceGeometry* owner) {
  // A cumulated double bond has no E or Z to keep.
  for (const Bond* adjacent : bond->getAdjacentBonds())
    if (adjacent->getType() == DOUBLEBOND) return nullptr;
  const Atom* low = bond->getFirstAtom();
  const Atom* high = bond->getSecondAtom();
  // The lower-index end first, so the constraint does not depend on the bond's direction.
  if (high->getIndex() < low->getIndex()) std::swap(low, high);
  const auto& classes = low->getMolecule()->getSymmetryClasses();
  const Atom* onLow = substituent(low, high, classes);
  const Atom* onHigh = substituent(high, low, classes);
  if (!onLow || !onHigh) return nullptr;
  auto constraint = std::make_shared<DoubleBondConstraint>();
  constraint->sl = static_cast<int>(onLow->getIndex());
  constraint->l = static_cast<int>(low->getIndex());
  constraint->h = static_cast<int>(high->getIndex());
  constraint->sh = static_cast<int>(onHigh->getIndex());
  constraint->configuration = bond->getConfiguration();
  constraint->owner = owner;
  return constraint;
}

bool DistanceGeometry::VolumeConstraint::setChirality(int chirality) {
  Molecule* m = owner->getMolecule();
  const Atom* atom = m->getAtoms()[centre].get();
  const auto& classes = m->getSymmetryClasses();
  std::vector<std::pair<std::int64_t, const Atom*>> ranked;
  for (const Bond* bond : atom->getBonds()) {
    Atom* n = bond->getOtherAtom(atom);
    const auto it = classes.find(n);
    // The neighbours must rank apart by symmetry class; otherwise no chirality is kept.
    if (it == classes.end()) return false;
    for (const auto& r : ranked)
      if (r.first == it->second) return false;
    ranked.emplace_back(it->second, n);
  }
  if (ranked.size() < 3) return false;
  std::sort(ranked.begin(), ranked.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t k = ranked.size();
  auto index = [](const Atom* a) { return static_cast<int>(a->getIndex()); };
  // The model's signed volume is ((c - a) x (b - a)) . (d - a) over the three highest-ranked
  // neighbours b < c < d and a, the lowest-ranked fourth neighbour or the centre itself; the
  // same triple product in this constraint's form is (c - a) . ((b - a) x (d - a)).
  centre = k >= 4 ? index(ranked[0].second) : index(atom);
  n1 = index(ranked[k - 2].second);
  n2 = index(ranked[k - 3].second);
  n3 = index(ranked[k - 1].second);
  // R wants a negative volume and S a positive one, at least 0.01 from zero; anything else
  // leaves the volume free.
  if (chirality == R) {
    upper = -0.01;
    lower = -kLargest;
  } else if (chirality == S) {
    upper = kLargest;
    lower = 0.01;
  } else {
    upper = kLargest;
    lower = -kLargest;
  }
  return true;
}

void DistanceGeometry::createConstraints() {
  Molecule* m = m_molecule;
  for (const auto& atomPointer : m->getAtoms()) {
    Atom* atom = atomPointer.get();
    const int self = static_cast<int>(atom->getIndex());
    const std::vector<Atom*> nb = atom->getNeighbours();
    auto idx = [](const Atom* a) { return static_cast<int>(a->getIndex()); };
    if (nb.size() >= 2) {
      const std::uint8_t hybridization = atom->getHybridization();
      // Ideal angles in radians: 120 degrees at sp2, 180 at sp, tetrahedral otherwise.
      const double target = hybridization == kSp2  ? 2.0944
                            : hybridization == kSp ? std::numbers::pi
                                                   : 1.9106332362490184;
      for (std::size_t l = 0; l < nb.size(); ++l)
        for (std::size_t q = l + 1; q < nb.size(); ++q)
          m_constraints.push_back(
              AngleConstraint::create(idx(nb[l]), self, idx(nb[q]), target, this));
    }
    // Only atoms with three neighbours, or nitrogen for amides, carry a volume constraint.
    if (nb.size() < 3 && atom->getElement() != 7) continue;
    const int element = atom->getElement();
    // A non-aromatic sp2 C, N or O with three bonds is kept planar.
    if (nb.size() >= 3 && (element == 6 || element == 7 || element == 8) &&
        atom->getBonds().size() == 3 && atom->getHybridization() == kSp2 && !atom->isAromatic()) {
      auto planar = VolumeConstraint::create(self, idx(nb[0]), idx(nb[1]), idx(nb[2]), this);
      planar->setPlanar();
      m_constraints.push_back(planar);
    } else if (element == 7) {
      // An amide nitrogen: its other substituents and the carbonyl oxygen in one plane with it,
      // and the nitrogen itself flat.
      for (Atom* carbon : nb) {
        if (atom->getBond(carbon)->getType() != SINGLEBOND || carbon->getElement() != 6) continue;
        for (const Bond* bond : carbon->getBonds()) {
          const Atom* oxygen = bond->getOtherAtom(carbon);
          if (bond->getType() != DOUBLEBOND || oxygen->getElement() != 8 ||
              oxygen->getBonds().size() != 1)
            continue;
          std::vector<Atom*> rest;
          for (Atom* n : nb)
            if (n != carbon) rest.push_back(n);
          if (rest.size() >= 2) {
            auto amide =
                VolumeConstraint::create(self, idx(rest[0]), idx(rest[1]), idx(oxygen), this);
            amide->setPlanar();
            m_constraints.push_back(amide);
            if (nb.size() == 3) {
              auto centreFlat =
                  VolumeConstraint::create(self, idx(carbon), idx(rest[0]), idx(rest[1]), this);
              centreFlat->setPlanar();
              m_constraints.push_back(centreFlat);
            }
          }
          break;
        }
      }
    } else if (nb.size() >= 3 && atom->getStoredChirality() != UNDEF_CHIRALITY &&
               atom->getStoredChirality() != UNKNOWN_CHIRALITY) {
      // A stored R or S gives a volume constraint of that sign.
      auto chiral = VolumeConstraint::create(self, idx(nb[0]), idx(nb[1]), idx(nb[2]), this);
      chiral->setChirality(atom->getStoredChirality());
      m_constraints.push_back(chiral);
    }
  }

  std::vector<std::vector<int>> rings;
  // Each aromatic ring and every atom bonded to it lie in one plane: each further atom is held
  // to the plane of the first three.
  for (const RingPtr& ring : m->getAromaticRings()) {
    std::set<int> around;
    for (const Atom* atom : *ring)
      for (const Atom* n : atom->getNeighbours()) around.insert(static_cast<int>(n->getIndex()));
    rings.emplace_back(around.begin(), around.end());
  }
  // Sorted, so the constraints come in one order whatever the ring list's order.
  std::sort(rings.begin(), rings.end());
  for (const auto& s : rings)
    for (std::size_t k = 3; k < s.size(); ++k) {
      auto flat = VolumeConstraint::create(s[0], s[1], s[2], s[k], this);
      flat->setPlanar();
      m_constraints.push_back(flat);
    }

  for (const auto& bond : m->getBonds())
    if (bond->getType() == DOUBLEBOND && !bond->isAromatic())
      if (auto constraint = DoubleBondConstraint::create(bond.get(), this))
        m_constraints.push_back(constraint);
}

}  // namespace conformer::search
