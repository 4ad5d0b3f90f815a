#include "conformer/search/distance_geometry.h"

#include <gtest/gtest.h>

#include <tnt/tnt_array2d.h>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <list>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "conformer/formats/stereo_checks.h"
#include "conformer/model/atom.h"
#include "conformer/model/bond.h"
#include "conformer/model/bond_length.h"
#include "conformer/model/element_data.h"
#include "conformer/model/molecule.h"
#include "conformer/model/tests/model_builder.h"
#include "conformer/model/tests/ring_shapes.h"
#include "conformer/search/distance_geometry_lanes.h"
#include "conformer/search/tests/search_fixture.h"

namespace conformer::search {

using namespace conformer::model;

namespace {

using namespace conformer::search::testing;
using Matrix = TNT::Array2D<double>;
using DistanceGeometryTest = SearchOperators;

// n unbonded atoms (one chain each) for tests that set bounds by hand.
std::shared_ptr<Molecule> atoms(int n) {
  auto m = std::make_shared<Molecule>();
  for (int i = 0; i < n; ++i) m->addAtom(6)->setPosition({0, 0, 0});
  return m;
}

Matrix bounds3(double u01, double u12, double u02, double l12) {
  Matrix m(3, 3, 0.0);
  m[0][1] = u01;
  m[1][2] = u12;
  m[0][2] = u02;
  m[2][1] = l12;
  return m;
}

TEST_F(DistanceGeometryTest, SetsPairBoundsByBondDistance) {
  auto methane = fromSmiles("C");
  ASSERT_TRUE(methane);
  DistanceGeometry dg;
  ASSERT_TRUE(dg.setMolecule(methane.get()));
  const Matrix& b = *dg.getBounds();
  const double ch = getBondLength(methane->getBonds()[0].get()) * 0.01;
  EXPECT_DOUBLE_EQ(b[0][1], ch);
  EXPECT_DOUBLE_EQ(b[1][0], ch);
  const double d13 =
      ch * std::sqrt(std::pow(0.9428090415820635, 2) + std::pow(1 + 0.33333333333333315, 2));
  EXPECT_NEAR(b[2][1], d13 - 0.05, 1e-12);
  EXPECT_NEAR(b[1][2], d13 + 0.1, 1e-12);
  if (getBondLength(methane->getBonds()[0].get()) == 109) {
    EXPECT_NEAR(b[2][1], 1.72996, 1e-5);
    EXPECT_NEAR(b[1][2], 1.87996, 1e-5);
  }

  // Separate fragments: upper 3N, lower the current distance or, closer than 0.7 Å, the
  // sum of the van der Waals radii.
  auto pair = atoms(2);
  ASSERT_TRUE(dg.setMolecule(pair.get()));
  EXPECT_DOUBLE_EQ((*dg.getBounds())[0][1], 6.0);
  EXPECT_NEAR((*dg.getBounds())[1][0], 2 * getVdWRadius(6) * 0.01, 1e-12);
  pair->getAtom(1)->setPosition({2.5, 0, 0});
  ASSERT_TRUE(dg.setMolecule(pair.get()));
  EXPECT_DOUBLE_EQ((*dg.getBounds())[1][0], 2.5);

  // Butane's 1-4 carbons: lower the middle bond, upper the sum of the three.
  auto butane = fromSmiles("CCCC");
  ASSERT_TRUE(dg.setMolecule(butane.get()));
  const double cc = getBondLength(butane->getBonds()[0].get()) * 0.01;
  EXPECT_NEAR((*dg.getBounds())[3][0], cc, 1e-12);
  EXPECT_NEAR((*dg.getBounds())[0][3], 3 * cc, 1e-12);

  // Expand and contract with pairs closer than 1 Å.
  pair->getAtom(1)->setPosition({0.5, 0, 0});
  ASSERT_TRUE(dg.setMolecule(pair.get()));
  dg.expandBounds();
  EXPECT_NEAR((*dg.getBounds())[1][0], 2 * getVdWRadius(6) * 0.01, 1e-12);
  dg.contractBounds();
  EXPECT_DOUBLE_EQ((*dg.getBounds())[0][1], 6.0);

  EXPECT_FALSE(dg.setMolecule(nullptr));
}

TEST_F(DistanceGeometryTest, SmoothsBoundsByTriangleInequalities) {
  struct Case {
    const char* label;
    Matrix bounds;
    double upper02, lower02;
  } cases[] = {
      {"upper bound lowered to the shortest path", bounds3(1, 1, 5, 0), 2, 0},
      {"lower bound raised by a triangle", bounds3(1, 6, 10, 4), 7, 3},
      {"consistent bounds stay", bounds3(1, 1.5, 2, 1), 2, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<double> lower(3), upper(3);
    DistanceGeometry::smoothBounds(c.bounds, lower, upper, 0, -1);
    EXPECT_DOUBLE_EQ(c.bounds[0][2], c.upper02);
    EXPECT_DOUBLE_EQ(c.bounds[2][0], c.lower02);
    EXPECT_DOUBLE_EQ(c.bounds[0][1], 1.0);
  }
}

// Triangle smoothing as first written: the open atoms in a list, and a scan for the smallest
// key before each relaxation pass.
void referenceSmoothing(Matrix& m, std::vector<double>& lower, std::vector<double>& upper, int a,
                        int previous) {
  const int n = m.dim1();
  auto up = [&m](int p, int q) -> double& { return p < q ? m[p][q] : m[q][p]; };
  auto low = [&m](int p, int q) -> double& { return p < q ? m[q][p] : m[p][q]; };
  if (previous < 0) {
    std::fill(upper.begin(), upper.end(), std::numeric_limits<double>::max());
    std::fill(lower.begin(), lower.end(), 0.0);
  } else if (previous != a) {
    const double f = up(a, previous);
    for (int v = 0; v < n; ++v) {
      upper[v] += f;
      lower[v] = std::min(lower[v] + f, 0.0);
    }
  }
  std::list<int> phase1, phase2;
  for (int v = 0; v < n; ++v) {
    phase1.push_back(v);
    phase2.push_back(v);
  }
  lower[a] = upper[a] = 0.0;
  auto smallest = [](std::list<int>& open, const std::vector<double>& key) {
    auto best = open.begin();
    for (auto it = open.begin(); it != open.end(); ++it)
      if (key[*it] < key[*best]) best = it;
    return best;
  };
  while (!phase1.empty()) {
    const auto at = smallest(phase1, upper);
    const int u = *at;
    const double t = upper[u];
    for (int v : phase1) {
      if (v == u) continue;
      upper[v] = std::min(upper[v], t + up(u, v));
      lower[v] = std::min(lower[v], t - low(u, v));
    }
    phase1.erase(at);
  }
  while (!phase2.empty()) {
    const auto at = smallest(phase2, lower);
    const int u = *at;
    const double t = lower[u];
    for (int v : phase2)
      if (v != u) lower[v] = std::min(lower[v], t + up(u, v));
    phase2.erase(at);
  }
  for (int v = 0; v < n; ++v) {
    if (v == a) continue;
    up(a, v) = upper[v];
    if (upper[v] >= -lower[v])
      low(a, v) = -lower[v];
    else
      low(a, v) = std::min(low(a, v), upper[v]);
  }
}

// Embedding smooths from every atom in turn, each search starting from the last one's; the
// bounds must come out as the list-based search left them, to the bit, ties and crossed bounds
// included (a ring's many equal path lengths, the drawn distances of a half-embedded matrix).
TEST_F(DistanceGeometryTest, SmoothingKeepsTheListSearchsBounds) {
  std::mt19937 random(11);
  for (const std::string& smiles :
       {drugLikeSmiles()[0], drugLikeSmiles()[2], std::string("c1ccc2ccccc2c1"),
        std::string("C/C=C/C(=O)N[C@@H](Cc1ccccc1)C(=O)OC")}) {
    SCOPED_TRACE(smiles);
    auto m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    DistanceGeometry dg;
    ASSERT_TRUE(dg.setMolecule(m.get()));
    const int n = static_cast<int>(m->getAtoms().size());
    Matrix ours = dg.getBounds()->copy(), theirs = dg.getBounds()->copy();
    std::vector<double> lower(n), upper(n), referenceLower(n), referenceUpper(n);
    std::uniform_int_distribution<int> atom(0, n - 1);
    int previous = -1;
    for (int step = 0; step < n; ++step) {
      const int a = atom(random);
      DistanceGeometry::smoothBounds(ours, lower, upper, a, previous);
      referenceSmoothing(theirs, referenceLower, referenceUpper, a, previous);
      // Fix one drawn distance, as embedding does, so later searches meet tight pairs.
      const int b = (a + 1 + step) % n;
      if (b != a) {
        const double d = a < b ? ours[b][a] + 0.5 * (ours[a][b] - ours[b][a])
                               : ours[a][b] + 0.5 * (ours[b][a] - ours[a][b]);
        ours[a][b] = ours[b][a] = theirs[a][b] = theirs[b][a] = d;
      }
      previous = a;
      ASSERT_EQ(lower, referenceLower) << step;
      ASSERT_EQ(upper, referenceUpper) << step;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          ASSERT_EQ(ours[i][j], theirs[i][j]) << step << " " << i << " " << j;
    }
  }
}

// Embedding's first visits fix one pair after another from the visited atom; updating the
// smoothed bounds through each fixed pair must leave what a new sweep from that atom leaves,
// to the bit: keys, bounds, ties of equal path lengths (benzene rings, a carbon torus, whose
// many equal paths make the closing order lean on the atom order) and crossed bounds (a
// distance fixed past its upper bound).
TEST_F(DistanceGeometryTest, UpdatingThroughAFixedPairGivesTheSweepsBounds) {
  struct Case {
    std::string label, smiles;
    int visits;
  } cases[] = {
      {"ibuprofen", drugLikeSmiles()[0], 4},
      {"aspartame", drugLikeSmiles()[3], 4},
      {"spiro alkane", drugLikeSmiles()[4], 4},
      {"naphthalene", "c1ccc2ccccc2c1", 4},
      {"a 14-membered macrocycle", "O=C1CCCCCCCCCCCCC(=O)N1", 4},
      {"carbon torus", model::testing::shapeSmiles(model::testing::carbonTorus(6, 20)), 2},
      // Bounds and distances in whole Å, lower bounds often past the upper: equal keys
      // everywhere, and the first lower step's terms decide the bounds.
      {"whole-number bounds", "", 6},
  };
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool whole = c.smiles.empty();
    Matrix updated;
    if (whole) {
      std::uniform_int_distribution<int> length(1, 6);
      updated = Matrix(16, 16, 0.0);
      for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j) {
          updated[i][j] = length(random);
          updated[j][i] = length(random) - 1;
        }
    } else {
      auto m = fromSmiles(c.smiles);
      ASSERT_TRUE(m);
      DistanceGeometry dg;
      ASSERT_TRUE(dg.setMolecule(m.get()));
      updated = dg.getBounds()->copy();
    }
    const int n = updated.dim1();
    double shortest = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) shortest = std::min(shortest, updated[i][j]);
    std::vector<double> lower(n), upper(n);
    int crossed = 0, previous = -1;
    for (int visit = 0; visit < c.visits; ++visit) {
      const int a = (visit * 7919) % n;
      DistanceGeometry::smoothBounds(updated, lower, upper, a, previous);
      previous = a;
      for (int j = 0; j < n; ++j) {
        if (j == a) continue;
        double& u = a < j ? updated[a][j] : updated[j][a];
        double& l = a < j ? updated[j][a] : updated[a][j];
        // Mostly within the bounds, at times at either end or a little past the upper one.
        const double r = unit(random);
        double d = r < 0.1 ? l : r < 0.2 ? u : r < 0.3 ? u * 1.1 : l + (u - l) * r;
        if (whole) d = std::max(1.0, std::round(d));
        u = l = d;
        shortest = std::min(shortest, d);
        Matrix swept = updated.copy();
        std::vector<double> sweptLower = lower, sweptUpper = upper;
        DistanceGeometry::smoothBounds(swept, sweptLower, sweptUpper, a, a);
        ASSERT_TRUE(DistanceGeometry::updateSmoothedBounds(updated, lower, upper, a, j, shortest))
            << visit << " " << j;
        ASSERT_EQ(lower, sweptLower) << visit << " " << j;
        ASSERT_EQ(upper, sweptUpper) << visit << " " << j;
        for (int p = 0; p < n; ++p)
          for (int q = 0; q < n; ++q)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(updated[p][q]),
                      std::bit_cast<std::uint64_t>(swept[p][q]))
                << visit << " " << j << " " << p << " " << q;
        for (int v = 0; v < n; ++v) crossed += v != a && upper[v] < -lower[v];
      }
    }
    EXPECT_GT(crossed, 0) << "no crossed bounds met";
  }
}

// Where the closing order could hang on rounding the update refuses and changes nothing.
TEST_F(DistanceGeometryTest, UpdatingThroughAFixedPairRefusesWhatItCannotFollow) {
  const double far = std::numeric_limits<double>::max();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* label;
    std::vector<double> lower, upper;
    double shortest;
  } cases[] = {
      {"no positive least bound known", {0, -1, -1}, {0, 1, 2}, 0.0},
      {"an atom out of reach", {0, -1, 0}, {0, 1, far}, 1.0},
      {"a NaN key", {0, nan, -1}, {0, 1, 2}, 1.0},
      {"a bound lost in rounding beside a key", {0, -1, -1}, {0, 1, 1e20}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Matrix m = bounds3(1, 1, 2, 0.5), before = m.copy();
    std::vector<double> lower = c.lower, upper = c.upper;
    EXPECT_FALSE(DistanceGeometry::updateSmoothedBounds(m, lower, upper, 0, 1, c.shortest));
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q) EXPECT_EQ(m[p][q], before[p][q]);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(lower.size(), 3u);
    if (!std::isnan(c.lower[1])) {
      EXPECT_EQ(lower, c.lower);
    }
  }
}

TEST_F(DistanceGeometryTest, VisitOrdersOfSmallMoleculesAreFixed) {
  struct Case {
    unsigned n;
    std::vector<int> order;
  } cases[] = {{2, {1, 0}}, {3, {1, 0, 2}}, {4, {2, 0, 1, 3}}};
  DistanceGeometry dg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    for (int round = 0; round < 5; ++round) EXPECT_EQ(dg.drawVisitOrder(c.n), c.order);
  }
}

TEST_F(DistanceGeometryTest, EmbedsATetrahedronFromItsMetricMatrix) {
  Matrix unit(4, 4, 1.0);
  for (int i = 0; i < 4; ++i) unit[i][i] = 0.0;
  Matrix metric(4, 4, 0.0);
  DistanceGeometry::buildMetricMatrix(unit, metric);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(metric[i][j], i == j ? 0.375 : -0.125, 1e-15);

  auto m = atoms(4);
  DistanceGeometry dg;
  ASSERT_TRUE(dg.setMolecule(m.get()));
  Matrix& bounds = *dg.getBounds();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) bounds[i][j] = i == j ? 0.0 : 1.0;
  dg.embed();
  EXPECT_EQ(dg.getMaximumDimension(), 3u);
  const Matrix& x = *dg.getCoordinates();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isnan(x[i][0]));  // the eigenvalue 0 gives no coordinate
    for (int j = i + 1; j < 4; ++j) {
      double s = 0.0;
      for (int k = 1; k < 4; ++k) s += std::pow(x[i][k] - x[j][k], 2);
      EXPECT_NEAR(std::sqrt(s), 1.0, 1e-9);
    }
  }
}

TEST_F(DistanceGeometryTest, NamesThePairAndMoleculeOfErroneousBounds) {
  // Smoothing from the visited atom leaves no lower bound above its upper one, so the
  // message is checked as composed.
  EXPECT_EQ(DistanceGeometry::erroneousBoundsMessage(4, 1, "broken"),
            "DistanceGeometry: Erroneous bounds for atom pair {4, 1} in 'broken'.");
}

TEST_F(DistanceGeometryTest, ObjectiveOfAStretchedPair) {
  auto m = atoms(2);
  DistanceGeometry dg;
  ASSERT_TRUE(dg.setMolecule(m.get()));
  (*dg.getBounds())[0][1] = 1.0;
  (*dg.getBounds())[1][0] = 0.0;
  dg.setCurrentDimension(3);
  const double x[6] = {0, 0, 0, 2, 0, 0};
  double g[6];
  EXPECT_DOUBLE_EQ(dg.violationAndGradient(x, g), 9.0);
  EXPECT_DOUBLE_EQ(g[0], -24.0);  // descent pulls the atoms together
  EXPECT_DOUBLE_EQ(g[3], 24.0);
  double f = 0.0, tg[6];
  EXPECT_EQ(DistanceGeometry::tncCallback(const_cast<double*>(x), &f, tg, &dg), 0);
  EXPECT_DOUBLE_EQ(f, 9.0);
  EXPECT_DOUBLE_EQ(tg[3], 24.0);
}

// The pair objective as first written: one loop for every dimension, bounds squared in place.
double referencePairs(const Matrix& b, const std::vector<double>& x, unsigned n, unsigned d,
                      std::vector<double>& gradient) {
  gradient.assign(std::size_t{n} * d, 0.0);
  double sum = 0.0;
  std::vector<double> delta(d);
  for (unsigned i = 0; i + 1 < n; ++i)
    for (unsigned j = i + 1; j < n; ++j) {
      double s = 0.0;
      for (unsigned k = 0; k < d; ++k) {
        delta[k] = x[j * d + k] - x[i * d + k];
        s += delta[k] * delta[k];
      }
      const double u = b[i][j], l = b[j][i];
      double c;
      if (s > u * u)
        c = u * u - s;
      else if (s < l * l)
        c = l * l - s;
      else
        continue;
      sum += c * c;
      for (unsigned k = 0; k < d; ++k) {
        gradient[i * d + k] += 4 * c * delta[k];
        gradient[j * d + k] -= 4 * c * delta[k];
      }
    }
  return sum;
}

TEST_F(DistanceGeometryTest, PairObjectiveKeepsItsBitsInEveryDimension) {
  // Stretched, squeezed and satisfied pairs, and one whose bounds cross (the upper one
  // counts), in the dimensions with their own loops and in others; and after a refinement,
  // bounds changed by hand are seen.
  constexpr unsigned n = 6;
  auto m = atoms(n);
  DistanceGeometry dg;
  ASSERT_TRUE(dg.setMolecule(m.get()));
  Matrix& bounds = *dg.getBounds();
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = i + 1; j < n; ++j) {
      bounds[i][j] = 0.7 + 0.37 * ((i * 7 + j * 3) % 5);
      bounds[j][i] = 0.3 + 0.29 * ((i * 5 + j) % 4);
    }
  // Crossed: whether a distance breaks the upper or the lower bound decides its sign.
  bounds[1][3] = 0.4;
  bounds[3][1] = 1.2;
  for (const unsigned d : {2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(d);
    dg.setCurrentDimension(d);
    std::vector<double> x(std::size_t{n} * d), expected, gradient(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) x[k] = std::sin(1.3 * double(k) + d) * 1.7;
    const double sum = referencePairs(bounds, x, n, d, expected);
    ASSERT_GT(sum, 0.0);
    EXPECT_EQ(dg.violation(x.data()), sum);
    EXPECT_EQ(dg.violationAndGradient(x.data(), gradient.data()), sum);
    EXPECT_EQ(gradient, expected);
  }
  (void)dg.refine(3, -1.0, 0.01, 5);
  dg.setCurrentDimension(3);
  bounds[0][2] = 0.1;
  bounds[4][1] = 2.9;
  std::vector<double> x(std::size_t{n} * 3), expected;
  for (std::size_t k = 0; k < x.size(); ++k) x[k] = std::cos(0.7 * double(k)) * 2.1;
  EXPECT_EQ(dg.violation(x.data()), referencePairs(bounds, x, n, 3, expected));
}

// A DG object over `n` free atoms in 3 dimensions, so constraints can be evaluated alone.
struct Free {
  explicit Free(int n) : m(atoms(n)) {
    EXPECT_TRUE(dg.setMolecule(m.get()));
    dg.setCurrentDimension(3);
  }
  std::shared_ptr<Molecule> m;
  DistanceGeometry dg;
};

TEST_F(DistanceGeometryTest, ConstraintPenaltiesAtKnownGeometries) {
  Free f(4);
  const double rightAngle[9] = {1, 0, 0, 0, 0, 0, 0, 1, 0};
  auto sp3 = DistanceGeometry::AngleConstraint::create(0, 1, 2, 1.9106332362490184, &f.dg);
  EXPECT_NEAR(sp3->penalty(rightAngle, nullptr, nullptr), 1.154891, 1e-6);
  auto straight = DistanceGeometry::AngleConstraint::create(0, 1, 2, 3.1, &f.dg);
  EXPECT_TRUE(straight->linear);
  const double folded[9] = {1, 0, 0, 0, 0, 0, 1, 0, 0};
  EXPECT_DOUBLE_EQ(straight->penalty(folded, nullptr, nullptr), 40.0);

  DistanceGeometry::DoubleBondConstraint cisE;
  cisE.sl = 0, cisE.l = 1, cisE.h = 2, cisE.sh = 3, cisE.configuration = E, cisE.owner = &f.dg;
  const double cis[12] = {-0.5, 1, 0, 0, 0, 0, 1.3, 0, 0, 1.8, 1, 0};
  const double trans[12] = {-0.5, 1, 0, 0, 0, 0, 1.3, 0, 0, 1.8, -1, 0};
  EXPECT_NEAR(cisE.penalty(cis, nullptr, nullptr), 40.0, 1e-12);
  EXPECT_NEAR(cisE.penalty(trans, nullptr, nullptr), 0.0, 1e-12);

  // In two dimensions nothing is penalised.
  f.dg.setCurrentDimension(2);
  EXPECT_EQ(sp3->penalty(rightAngle, nullptr, nullptr), 0.0);
}

TEST_F(DistanceGeometryTest, ConstraintDerivativesMatchFiniteDifferences) {
  Free f(4);
  auto planar = DistanceGeometry::VolumeConstraint::create(0, 1, 2, 3, &f.dg);
  planar->setPlanar();
  auto chiralR = DistanceGeometry::VolumeConstraint::create(0, 1, 2, 3, &f.dg);
  chiralR->upper = -0.01;
  DistanceGeometry::DoubleBondConstraint other;
  other.sl = 0, other.l = 1, other.h = 2, other.sh = 3, other.owner = &f.dg;
  DistanceGeometry::DoubleBondConstraint zBond = other;
  zBond.configuration = Z;
  struct Case {
    const char* label;
    std::shared_ptr<DistanceGeometry::Constraint> constraint;
    bool hessian;
  } cases[] = {
      {"sp3 angle", DistanceGeometry::AngleConstraint::create(0, 1, 2, 1.9106332362490184, &f.dg),
       true},
      {"sp2 angle", DistanceGeometry::AngleConstraint::create(3, 1, 0, 2.0944, &f.dg), true},
      {"linear angle", DistanceGeometry::AngleConstraint::create(0, 2, 3, std::numbers::pi, &f.dg),
       true},
      {"planar volume", planar, true},
      {"R volume", chiralR, true},
      {"Z double bond", std::make_shared<DistanceGeometry::DoubleBondConstraint>(zBond), false},
      {"open double bond", std::make_shared<DistanceGeometry::DoubleBondConstraint>(other), false},
  };
  const double x0[12] = {0.1, 0.9, 0.2, 0.0, 0.0, 0.0, 1.3, 0.1, -0.2, 1.9, -0.8, 0.7};
  constexpr int n = 12;
  const double step = 1e-6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<double> g(n, 0.0), hessian(n * (n + 1) / 2, 0.0);
    std::vector<double> x(x0, x0 + n);
    const double value = c.constraint->penalty(x.data(), g.data(), hessian.data());
    EXPECT_GT(value, 0.0);
    for (int r = 0; r < n; ++r) {
      std::vector<double> xp = x, xm = x;
      xp[r] += step;
      xm[r] -= step;
      std::vector<double> gp(n, 0.0), gm(n, 0.0);
      const double fp = c.constraint->penalty(xp.data(), gp.data(), nullptr);
      const double fm = c.constraint->penalty(xm.data(), gm.data(), nullptr);
      EXPECT_NEAR(g[r], (fp - fm) / (2 * step), 1e-5 * std::max(1.0, std::fabs(g[r]))) << r;
      if (!c.hessian) continue;
      for (int s = r; s < n; ++s)
        EXPECT_NEAR(hessian[s * (s + 1) / 2 + r], (gp[s] - gm[s]) / (2 * step),
                    1e-4 * std::max(1.0, std::fabs(hessian[s * (s + 1) / 2 + r])))
            << r << "," << s;
    }
  }
}

TEST_F(DistanceGeometryTest, ChiralityConstraintAgreesWithPerception) {
  // For every stereocentre of the fixtures, in scattered geometries, the constraint for the
  // stored configuration is satisfied exactly when perception finds that configuration.
  int agreed = 0;
  for (const std::string& smiles :
       {std::string("N[C@@H](C)C(=O)O"), std::string("C[C@H](O)[C@@H](F)CC"),
        std::string("F[C@](Cl)(Br)I"), std::string("C[S@@](=O)CC"), drugLikeSmiles()[0],
        drugLikeSmiles()[3]}) {
    SCOPED_TRACE(smiles);
    for (unsigned seed = 1; seed <= 8; ++seed) {
      auto m = fromSmiles(smiles, seed);
      ASSERT_TRUE(m);
      DistanceGeometry dg;
      ASSERT_TRUE(dg.setMolecule(m.get()));
      dg.setCurrentDimension(3);
      std::vector<double> x;
      for (const auto& atom : m->getAtoms()) {
        const Coordinate& p = atom->getPosition();
        x.insert(x.end(), {p.x, p.y, p.z});
      }
      for (const auto& atom : m->getAtoms()) {
        const chirality_values stored = atom->getStoredChirality();
        if (stored != R && stored != S) continue;
        const std::vector<Atom*> nb = atom->getNeighbours();
        ASSERT_GE(nb.size(), 3u);
        auto idx = [](const Atom* a) { return static_cast<int>(a->getIndex()); };
        const int self = idx(atom.get());
        auto volume = DistanceGeometry::VolumeConstraint::create(self, idx(nb[0]), idx(nb[1]),
                                                                 idx(nb[2]), &dg);
        ASSERT_TRUE(volume->setChirality(stored));
        const chirality_values perceived = m->getChirality(atom.get());
        const double p = volume->penalty(x.data(), nullptr, nullptr);
        // Inside 0.01 of the plane the two cannot be told apart; scattered atoms never are.
        EXPECT_EQ(p == 0.0, perceived == stored) << self << " penalty " << p;
        agreed += 1;
      }
    }
  }
  EXPECT_GE(agreed, 6 * 8);
}

TEST_F(DistanceGeometryTest, RefusesMoleculesTooLargeForItsMatrices) {
  auto big = atoms(static_cast<int>(DistanceGeometry::kMaxAtoms) + 1);
  DistanceGeometry dg;
  EXPECT_FALSE(dg.setMolecule(big.get()));
  EXPECT_NE(dg.getRefusal().find("4001 atoms"), std::string::npos) << dg.getRefusal();
  EXPECT_EQ(dg.getBounds(), nullptr);
  EXPECT_FALSE(dg.generate(big.get()));
}

TEST_F(DistanceGeometryTest, GeneratesReproducibleGeometriesThatKeepTheBonds) {
  for (const std::string& smiles : {drugLikeSmiles()[1], drugLikeSmiles()[2]}) {
    SCOPED_TRACE(smiles);
    // A refined embedding is rough: a hydrogen can stay trapped short of its bond length, and
    // some embeddings leave several so; one seed decides nothing, but over sixteen most bonds
    // come out near their reference lengths (nicotine about 87 %, the amide about 90 %).
    std::size_t near = 0, bonds = 0;
    for (std::uint32_t seed = 42; seed < 58; ++seed) {
      std::vector<Coordinate> first;
      // The same seed gives the same geometry to the last bit.
      const int runs = seed == 42 ? 2 : 1;
      for (int run = 0; run < runs; ++run) {
        auto m = fromSmiles(smiles);
        ASSERT_TRUE(m);
        DistanceGeometry dg;
        dg.setSeed(seed);
        ASSERT_TRUE(dg.setMolecule(m.get()));
        dg.embed();
        dg.refine(4, -1.0, 0.05, 400);
        const double final3 = dg.refine(3, -1.0, 0.05, 400);
        EXPECT_TRUE(std::isfinite(final3));
        for (std::size_t i = 0; i < m->getAtoms().size(); ++i) {
          if (run == 0)
            first.push_back(m->getAtom(i)->getPosition());
          else
            EXPECT_EQ((m->getAtom(i)->getPosition() - first[i]).length(), 0.0);
        }
        if (run == 1) continue;
        for (const auto& bond : m->getBonds()) {
          const double length =
              (bond->getFirstAtom()->getPosition() - bond->getSecondAtom()->getPosition()).length();
          near += std::fabs(length - getBondLength(bond.get()) * 0.01) < 0.25;
          ++bonds;
        }
      }
    }
    EXPECT_GE(near, bonds * 4 / 5);
  }
}

// The line searches ask the objective along a line by its step alone; that must be the
// objective at the point itself, with every kind of constraint in play (angles, planar and
// chiral centres, a double bond) and in four dimensions as in three.
TEST_F(DistanceGeometryTest, ValueAlongALineIsTheObjectiveAtItsPoint) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const std::string& smiles : {drugLikeSmiles()[0], drugLikeSmiles()[2],
                                    std::string("C/C=C/C(=O)N[C@@H](Cc1ccccc1)C(=O)OC")}) {
    SCOPED_TRACE(smiles);
    auto m = fromSmiles(smiles);
    ASSERT_TRUE(m);
    DistanceGeometry dg;
    dg.setSeed(3);
    ASSERT_TRUE(dg.setMolecule(m.get()));
    dg.embed();
    for (const unsigned d : {4u, 3u}) {
      dg.setCurrentDimension(d);
      const std::size_t size = m->getAtoms().size() * d;
      std::vector<double> origin(size), direction(size), point(size);
      // Atoms a few Å apart, so that some pairs and angles stray and others do not.
      for (double& x : origin) x = 4.0 * uniform(random);
      for (double& x : direction) x = uniform(random);
      dg.beginLine(origin.data(), direction.data());
      for (const double t : {0.0, 0.02, 0.3, 1.0, -0.7, 6.0}) {
        for (std::size_t j = 0; j < size; ++j) point[j] = origin[j] + t * direction[j];
        const double expected = dg.violation(point.data());
        EXPECT_NEAR(dg.valueAlong(t), expected, 1e-9 * (1.0 + expected)) << d << " " << t;
      }
    }
  }
}

// The pairs' part of the objective along a line as first written: per pair the squared
// distance's polynomial, min and max against the squared bounds, and four partial sums taken
// in turn. The line searches' values must keep these bits, for every count of pairs (a tail of
// 0-3 after the sums' blocks), crossed bounds, and steps that put every pair inside or outside.
TEST_F(DistanceGeometryTest, PairObjectiveAlongALineKeepsItsBits) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const unsigned n : {2u, 3u, 4u, 5u, 6u, 9u, 12u, 23u}) {
    auto m = atoms(static_cast<int>(n));
    DistanceGeometry dg;
    ASSERT_TRUE(dg.setMolecule(m.get()));
    Matrix& bounds = *dg.getBounds();
    for (unsigned i = 0; i < n; ++i)
      for (unsigned j = i + 1; j < n; ++j) {
        bounds[i][j] = 1.5 + 2.0 * std::fabs(uniform(random));
        bounds[j][i] = 1.0 + std::fabs(uniform(random));
      }
    if (n > 3) std::swap(bounds[1][3], bounds[3][1]);
    for (const unsigned d : {3u, 4u}) {
      SCOPED_TRACE(std::to_string(n) + " atoms, " + std::to_string(d) + " dimensions");
      dg.setCurrentDimension(d);
      std::vector<double> origin(std::size_t{n} * d), direction(origin.size());
      for (double& x : origin) x = 2.5 * uniform(random);
      for (double& x : direction) x = uniform(random);
      dg.beginLine(origin.data(), direction.data());
      std::vector<double> upper, lower, b, c;
      for (unsigned i = 0; i + 1 < n; ++i)
        for (unsigned j = i + 1; j < n; ++j) {
          double pp = 0.0, pq = 0.0, qq = 0.0;
          for (unsigned k = 0; k < d; ++k) {
            const double p = origin[j * d + k] - origin[i * d + k];
            const double q = direction[j * d + k] - direction[i * d + k];
            pp += p * p;
            pq += p * q;
            qq += q * q;
          }
          upper.push_back(bounds[i][j] * bounds[i][j] - pp);
          lower.push_back(bounds[j][i] * bounds[j][i] - pp);
          b.push_back(2.0 * pq);
          c.push_back(qq);
        }
      for (const double t : {0.0, 1e-4, 0.02, 0.3, 1.0, -0.7, 6.0, 1e3}) {
        double sums[4] = {0.0, 0.0, 0.0, 0.0};
        const std::size_t blocks = upper.size() / 4 * 4;
        for (std::size_t k = 0; k < upper.size(); ++k) {
          const double w = t * (b[k] + t * c[k]);
          const double e = std::min(upper[k] - w, 0.0) + std::max(lower[k] - w, 0.0);
          sums[k < blocks ? k % 4 : 0] += e * e;
        }
        EXPECT_EQ(dg.valueAlong(t), (sums[0] + sums[1]) + (sums[2] + sums[3])) << t;
      }
      EXPECT_TRUE(std::isnan(dg.valueAlong(std::numeric_limits<double>::quiet_NaN())));
    }
  }
}

#if defined(__SSE2__)
// The bits of a double, so that NaNs compare and -0 differs from 0.
std::uint64_t bitsOf(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

#if defined(QV_PAIR_SUMS_AVX)
[[gnu::target("avx")]] void wideArcCosines(const double* x, double out[4]) {
  _mm256_storeu_pd(out, lanes::arcCosineWide(_mm256_loadu_pd(x)));
}
#endif

std::array<double, 2> lanesOf(__m128d x) {
  std::array<double, 2> out;
  _mm_storeu_pd(out.data(), x);
  return out;
}

// Each two-lane term (and four-lane one, where the processor has AVX) gives its one-term form's
// bits in every lane: the arc cosine on a fine grid over [-1, 1] (both intervals and their edge
// at 1/2), past it and on NaN; the pair term on pairs inside, above and below their bounds,
// crossed bounds and non-finite steps; the angle term on bent and linear targets, bonds of
// length 0 and cosines past 1 before the clamp.
TEST_F(DistanceGeometryTest, LaneTermsKeepTheOneTermBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> xs = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            std::nextafter(0.5, 1.0),
                            std::nextafter(-0.5, -1.0),
                            1.0,
                            -1.0,
                            1e-300,
                            -1e-300,
                            1.0 + 1e-15,
                            -2.0,
                            nan,
                            inf,
                            -inf};
  for (int k = -20000; k <= 20000; ++k) xs.push_back(k / 20000.0 + 1e-7 * (k % 7));
  for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
    const auto two = lanesOf(lanes::arcCosine(_mm_set_pd(xs[k + 1], xs[k])));
    ASSERT_EQ(bitsOf(two[0]), bitsOf(arcCosine(xs[k]))) << xs[k];
    ASSERT_EQ(bitsOf(two[1]), bitsOf(arcCosine(xs[k + 1]))) << xs[k + 1];
  }
#if defined(QV_PAIR_SUMS_AVX)
  // The four-lane form where the processor has AVX.
  if (__builtin_cpu_supports("avx"))
    for (std::size_t k = 0; k + 3 < xs.size(); ++k) {
      double four[4];
      wideArcCosines(&xs[k], four);
      for (std::size_t lane = 0; lane < 4; ++lane)
        ASSERT_EQ(bitsOf(four[lane]), bitsOf(arcCosine(xs[k + lane]))) << xs[k + lane];
    }
#endif

  std::mt19937 random(23);
  std::uniform_real_distribution<double> uniform(-3.0, 3.0);
  std::vector<double> upper, lower, b, c;
  for (int k = 0; k < 4000; ++k) {
    upper.push_back(uniform(random));
    lower.push_back(k % 5 == 0 ? upper.back() + 1.0 : upper.back() - std::fabs(uniform(random)));
    b.push_back(uniform(random));
    c.push_back(std::fabs(uniform(random)));
  }
  upper.insert(upper.end(), {nan, 1.0, inf, 0.0});
  lower.insert(lower.end(), {0.0, nan, 0.0, -inf});
  b.insert(b.end(), {1.0, 1.0, 1.0, 1.0});
  c.insert(c.end(), {1.0, 1.0, 1.0, 1.0});
  for (const double t : {0.0, 1e-4, 0.37, -1.2, 40.0, nan, inf})
    for (std::size_t k = 0; k + 1 < upper.size(); k += 2) {
      const auto two =
          lanesOf(pairTermsAlong(upper.data(), lower.data(), b.data(), c.data(), k, t));
      for (std::size_t lane = 0; lane < 2; ++lane)
        ASSERT_EQ(bitsOf(two[lane]), bitsOf(pairTermAlong(upper.data(), lower.data(), b.data(),
                                                          c.data(), k + lane, t)))
            << k + lane << " at " << t;
    }

  struct Target {
    double k, targetAngle;
    bool linear;
  };
  struct Line {
    double uu[3], vv[3], uv[3];
    const Target* constraint;
  };
  struct Two {
    double uu[3][2], vv[3][2], uv[3][2], k[2], target[2], linear[2];
  };
  const Target targets[] = {
      {10.0, 1.91, false}, {10.0, std::numbers::pi, true}, {3.5, 2.09, false}};
  std::vector<Line> lines;
  for (int k = 0; k < 3000; ++k) {
    Line line{};
    // Squared lengths a + t (b + t c) >= 0 for a >= b^2 / 4c; the product's polynomial free.
    for (double* q : {line.uu, line.vv}) {
      q[2] = std::fabs(uniform(random)) + 0.1;
      q[1] = uniform(random);
      q[0] = q[1] * q[1] / (4 * q[2]) + std::fabs(uniform(random));
    }
    for (double& q : line.uv) q = uniform(random);
    line.constraint = &targets[k % 3];
    lines.push_back(line);
  }
  // A bond of length 0 at t = 0, and dot products past the lengths' product (cosine past 1).
  lines[0].uu[0] = lines[0].uu[1] = 0.0;
  lines[1].uv[0] = 1e3;
  lines[2].uv[0] = -1e3;
  std::vector<Two> packs;
  for (const double t : {0.0, 0.05, -0.8, 2.5})
    for (std::size_t k = 0; k + 1 < lines.size(); k += 2) {
      Two two{};
      for (std::size_t lane = 0; lane < 2; ++lane) {
        const Line& line = lines[k + lane];
        for (std::size_t q = 0; q < 3; ++q) {
          two.uu[q][lane] = line.uu[q];
          two.vv[q][lane] = line.vv[q];
          two.uv[q][lane] = line.uv[q];
        }
        two.k[lane] = line.constraint->k;
        two.target[lane] = line.constraint->targetAngle;
        two.linear[lane] = line.constraint->linear ? 1.0 : 0.0;
      }
      const auto terms = lanesOf(angleTermsAlong(two, t));
      for (std::size_t lane = 0; lane < 2; ++lane)
        ASSERT_EQ(bitsOf(terms[lane]), bitsOf(angleTermAlong(lines[k + lane], t)))
            << k + lane << " at " << t;
      if (t == 0.0) packs.push_back(two);
    }
#if defined(QV_PAIR_SUMS_AVX)
  // Four at a time from two packs, where the processor has AVX.
  if (__builtin_cpu_supports("avx"))
    for (const double t : {0.0, 0.05, -0.8, 2.5})
      for (std::size_t p = 0; p + 1 < packs.size(); ++p) {
        double four[4];
        angleTermsAlongWide(packs[p], packs[p + 1], t, four);
        for (std::size_t lane = 0; lane < 4; ++lane)
          ASSERT_EQ(bitsOf(four[lane]), bitsOf(angleTermAlong(lines[2 * p + lane], t)))
              << 2 * p + lane << " at " << t;
      }
#endif
}
#endif

// The pairs' four partial sums along a line, by the plain loop, two to a register and (where
// the processor has AVX) four: the same bits, on blocks of pairs that stray above, below or not
// at all, with non-finite bounds and steps.
TEST_F(DistanceGeometryTest, PairSumsKeepTheirBitsInEveryRegisterWidth) {
  std::mt19937 random(41);
  std::uniform_real_distribution<double> uniform(-3.0, 3.0);
  std::vector<double> upper, lower, b, c;
  for (int k = 0; k < 4096; ++k) {
    upper.push_back(uniform(random));
    lower.push_back(upper.back() - std::fabs(uniform(random)));
    b.push_back(uniform(random));
    c.push_back(std::fabs(uniform(random)));
  }
  upper[17] = std::numeric_limits<double>::quiet_NaN();
  lower[530] = -std::numeric_limits<double>::infinity();
  for (const std::size_t blocks :
       {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1024}})
    for (const double t : {0.0, 1e-3, 0.4, -2.0, 1e6}) {
      SCOPED_TRACE(std::to_string(blocks) + " blocks at " + std::to_string(t));
      double plain[4] = {0.0, 0.0, 0.0, 0.0};
      for (std::size_t k = 0; k < 4 * blocks; ++k)
        plain[k % 4] += pairTermAlong(upper.data(), lower.data(), b.data(), c.data(), k, t);
      double two[4] = {0.0, 0.0, 0.0, 0.0};
      pairSumsAlong(upper.data(), lower.data(), b.data(), c.data(), blocks, t, two);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(two[i]), std::bit_cast<std::uint64_t>(plain[i]))
            << i;
#if defined(QV_PAIR_SUMS_AVX)
      if (!__builtin_cpu_supports("avx")) continue;
      double four[4] = {0.0, 0.0, 0.0, 0.0};
      pairSumsAlongAvx(upper.data(), lower.data(), b.data(), c.data(), blocks, t, four);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(four[i]), std::bit_cast<std::uint64_t>(plain[i]))
            << i;
#endif
    }
}

TEST_F(DistanceGeometryTest, RefinementEdgeCases) {
  auto m = fromSmiles("CCO");
  DistanceGeometry dg;
  ASSERT_TRUE(dg.setMolecule(m.get()));
  dg.embed();
  // No iteration: the embedded coordinates, the value 0.
  EXPECT_EQ(dg.refine(3, -1.0, 0.05, 0), 0.0);
  const TNT::Array2D<double>& x = *dg.getCoordinates();
  const unsigned n = dg.getAtomCount();
  EXPECT_NEAR(
      (m->getAtom(0)->getPosition() - m->getAtom(1)->getPosition()).length(),
      std::sqrt(std::pow(x[0][n - 1] - x[1][n - 1], 2) + std::pow(x[0][n - 2] - x[1][n - 2], 2) +
                std::pow(x[0][n - 3] - x[1][n - 3], 2)),
      1e-9);
  EXPECT_NEAR(m->getCentroid().length(), 0.0, 1e-9);
  // Asking for more dimensions than the embedding has runs in those it has.
  dg.refine(1000, -1.0, 0.05, 10);
  EXPECT_EQ(dg.getCurrentDimension(), dg.getMaximumDimension());

  auto single = atoms(1);
  single->getAtom(0)->setPosition({1, 2, 3});
  ASSERT_TRUE(dg.setMolecule(single.get()));
  dg.embed();
  EXPECT_EQ(dg.refine(3, -1.0, 0.05, 10), 0.0);
  EXPECT_EQ(single->getAtom(0)->getPosition().length(), 0.0);
}

}  // namespace
}  // namespace conformer::search
